#pragma once
// The input kinds the program's forms are made of, with the value rules of
// each: text boxes that stop at their maximum length, numeric boxes, masked
// date and digit boxes, money boxes and two-option radio groups.
#include <QLineEdit>
#include <QStringList>
#include <QWidget>

class QButtonGroup;

namespace qev::kit {

// One-line text. Typing stops at maxLength (a longer text set by the program
// is shown whole); only characters CP1252 can hold are accepted, and with
// dataFileSafe also no ' (the data file has no escape for it).
class TextBox : public QLineEdit {
    Q_OBJECT
public:
    TextBox(QWidget* parent, int maxLength, bool lowerCase, bool dataFileSafe);
    // A text set by the program shows without its trailing blanks.
    void setValue(const QString& text);

private:
    friend class TextRule;
    int maxInput_;
    int lastLength_ = 0;
    bool byProgram_ = false;
};

// Right-aligned number: keeps digits, a leading minus, one decimal point and
// commas before the point. Its value is the integer at the start of its text.
class NumericBox : public QLineEdit {
    Q_OBJECT
public:
    NumericBox(QWidget* parent, int maxLength);
    qlonglong value() const;
    void setValue(qlonglong number);
};

// Integer value of a numeric box's text: the number at its start, a comma or
// any other non-digit ends it; no digits give 0.
qlonglong leadingInteger(const QString& text);

// Masked box: every '9' of the mask is a digit or a blank, other characters
// are fixed ("99/99/9999" for dates, "99999999999" for digit fields). Its
// value is the whole shown text, blanks included.
class MaskedBox : public QLineEdit {
    Q_OBJECT
public:
    MaskedBox(QWidget* parent, const QString& mask);
    QString value() const { return displayText(); }
    void setValue(const QString& text);

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    // The place just after the last typed character (0 when none is typed).
    int entryEnd() const;
    QString mask_;
};

// Money from 0 to 99999.99: shown as " 1.500,50" without the focus, edited as
// 1500.50 with it. Its value is the canonical text "1500.50", never a double,
// so the caller keeps it exact.
class MoneyBox : public QLineEdit {
    Q_OBJECT
public:
    explicit MoneyBox(QWidget* parent);
    // While the box has the focus, its edited text once it is an amount
    // (a save pressed from inside the box).
    QString value() const;
    // Takes "1500.5", "1500,50", "" (0), and from the program also an
    // amount beyond the mask with two decimals ("150000.00", "-5.00");
    // refuses other text with false.
    bool setValue(const QString& number);

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void showValue();
    QString value_ = QStringLiteral("0.00");
};

// " 1.500,50" for "1500.50".
QString moneyDisplay(const QString& canonical);
// "1500.50" for "1500.5", "1.500,50", " 1500,5"; empty for text that is not
// an amount from 0 to 99999.99.
QString moneyCanonical(const QString& text);

// Options side by side (or stacked); value is the 1-based chosen option, 0
// when none. Setting 0 clears the choice; a value out of range changes nothing.
class RadioGroup : public QWidget {
    Q_OBJECT
public:
    RadioGroup(QWidget* parent, const QStringList& options, int spacing, bool horizontal);
    int value() const;
    void setValue(int position);
    QStringList options() const;

signals:
    void changed();

private:
    QButtonGroup* group_;
};

} // namespace qev::kit
