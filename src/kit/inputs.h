#pragma once
// The input kinds the program's forms are made of, with the value rules of
// each: text boxes that stop at their maximum length, numeric boxes, masked
// date and digit boxes, money boxes, two-option radio groups, multi-line
// text boxes and check-box lists.
#include <QLineEdit>
#include <QSpinBox>
#include <QPlainTextEdit>
#include <QTableView>
#include <QStringList>
#include <QValidator>
#include <QWidget>
#include <optional>
#include <vector>

class QAction;
class QButtonGroup;
class QMenu;

namespace qev::kit {

// A one-line box that takes every paste and drop through pasteText: the
// paste keys, the X11 middle button, a drop and its context menu's entry.
class PastingBox : public QLineEdit {
    Q_OBJECT
public:
    using QLineEdit::QLineEdit;
    virtual void pasteText(const QString& text) = 0;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
};

// One-line text. Typing stops at maxLength (a longer text set by the program
// is shown whole); only characters CP1252 can hold are accepted, no control
// characters (C1 included). With dataFileSafe a typed or pasted ' becomes ’
// (CP1252 0x92): the data file has no escape for ', and names such as D'AVILA
// keep their apostrophe.
class TextBox : public PastingBox {
    Q_OBJECT
public:
    TextBox(QWidget* parent, int maxLength, bool lowerCase, bool dataFileSafe);
    // A text set by the program shows without its trailing blanks.
    void setValue(const QString& text);
    // Inserts what the box can hold of the text at the cursor, cut at the
    // length limit as typing is; TAB, CR, LF and a CR LF pair each become one
    // blank. One information box names the characters left out or blanked.
    void pasteText(const QString& text) override;
    // What the box takes of an incoming text, and the characters it leaves
    // out or turns into a blank.
    struct Admitted {
        QString kept;
        std::vector<char32_t> leftOut; // each once, in order of appearance
    };
    Admitted admit(const QString& text) const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;

private:
    friend class TextRule;
    int maxInput_;
    int lastLength_ = 0;
    int heldControls_ = 0; // control characters of a stored text stay editable
    bool byProgram_ = false;
    bool dataFileSafe_;
};

// The paste entry of a text box's standard context menu.
QAction* pasteAction(const QMenu* menu);

// How a left-out character is named to the user: itself, or a name for the
// invisible ones ("TAB", "LF", "U+0001").
QString characterName(char32_t cp);

// The focus only passing to a drop-down list or another window (a box, a
// menu), or coming back from one: for the control it is no change.
bool passingFocus(const QFocusEvent& event);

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
// 1500.50 with it, where "," is the decimal separator as "." is. Its value is
// the canonical text "1500.50", never a double, so the caller keeps it exact.
// An edit or a paste that cannot be read as an amount gives the box its
// previous value back, and a box says so.
class MoneyBox : public PastingBox {
    Q_OBJECT
public:
    explicit MoneyBox(QWidget* parent);
    // While the box has the focus, its edited text once it is an amount
    // (a save pressed from inside the box).
    QString value() const;
    // Takes "1500.5", "1500,50", "1.500,50", "" (0), and from the program
    // also an amount beyond the mask with two decimals ("150000.00",
    // "-5.00"); refuses other text with false.
    bool setValue(const QString& number);
    // The field the box's messages name ("Salário").
    void setFieldName(const QString& name) { fieldName_ = name; }
    // Takes what is being edited as the value; false, with the previous value
    // back and a box that says so, when it is no amount.
    bool commit();
    // Replaces the selection with the text when the result is an amount;
    // otherwise the text stays as it was and a box says so.
    void pasteText(const QString& text) override;

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void showValue();
    void endEdit();
    void refuse(const QString& text) const;
    QString value_ = QStringLiteral("0.00");
    QString fieldName_;
    bool editing_ = false;
};

// " 1.500,50" for "1500.50".
QString moneyDisplay(const QString& canonical);
// "1500.50" for "1500.5", "1500,5", " 1.500,5", ",5" (0.50); empty for text
// that is not an amount from 0 to 99999.99 with at most two decimals
// ("100000", "1.234", "12,345,6", "1,234.56").
QString moneyCanonical(const QString& text);

// Whole numbers beside up and down arrows. The arrows step within
// [minimum, maximum]; typing takes any number of as many digits as maximum
// has, so what the box shows is what the program reads and checks. An empty
// box shows no number (and 0 shows as an empty box).
class Spinner : public QSpinBox {
    Q_OBJECT
public:
    Spinner(QWidget* parent, int minimum, int maximum);
    // The number the box shows; nullopt when it shows none.
    std::optional<int> shownValue() const;
    void stepBy(int steps) override;

protected:
    StepEnabled stepEnabled() const override;
    // An emptied box stays empty (value 0) rather than going back to the
    // number it showed before.
    QValidator::State validate(QString& input, int& pos) const override;
    int valueFromText(const QString& text) const override;
    QString textFromValue(int value) const override;

private:
    int low_;
    int high_;
};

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

namespace qev::kit {

// Multi-line text without scroll bars: lines wrap at the box's width, Enter
// inserts a line break, Tab moves on, and the caret goes to the start of the
// text when the box gets the focus. Its value joins lines with CR LF.
class MemoBox : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit MemoBox(QWidget* parent);
    QString value() const;
    // Takes CR LF, LF or CR line breaks.
    void setValue(const QString& text);

protected:
    void focusInEvent(QFocusEvent* event) override;
};

// One column of a check-box list.
struct ListColumn {
    QString heading;
    int width = 0;
    Qt::Alignment align = Qt::AlignLeft;
};

class CheckListModel;

// A list with a check box in front of each row, column headings and grid
// lines; several rows can be selected, and ticking a box is the only way to
// mark a row. Rows are 1-based.
class CheckList : public QTableView {
    Q_OBJECT
public:
    CheckList(QWidget* parent, const QList<ListColumn>& columns);
    // Replaces the rows, every one unticked.
    void setRows(const QList<QStringList>& rows);
    int rowCount() const;
    bool isTicked(int row) const;
    void setTicked(int row, bool ticked);
    void tickAll(bool ticked);
    QList<int> tickedRows() const;
    // The first column's texts.
    QStringList texts() const;
    // 0 when no row is current; a number outside the rows makes none current.
    int currentRow() const;
    void setCurrentRow(int row);

signals:
    // Once for each change of the ticks, however many rows it touched.
    void tickChanged();

private:
    CheckListModel* rows_;
};

} // namespace qev::kit
