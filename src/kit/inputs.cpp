// Value rules of the kit's input kinds.
#include "kit/inputs.h"

#include "register/cp1252.h"
#include "register/form_values.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QRegularExpression>
#include <QValidator>
#include <QVBoxLayout>

namespace qev::kit {

// Validates what a text box would hold after an edit.
class TextRule : public QValidator {
public:
    TextRule(TextBox* box, bool lowerCase, bool dataFileSafe)
        : QValidator(box), box_(box), lowerCase_(lowerCase), dataFileSafe_(dataFileSafe)
    {
    }
    State validate(QString& input, int&) const override
    {
        // Typing stops at the limit; a longer text set by the program may
        // still be shortened.
        if (input.size() > box_->maxInput_ && input.size() > box_->lastLength_)
            return Invalid;
        for (char32_t cp : input.toUcs4()) {
            unsigned char byte;
            if (!unicodeToCp1252(cp, byte) || cp < 0x20 || cp == 0x7F)
                return Invalid;
            if (dataFileSafe_ && cp == U'\'')
                return Invalid;
        }
        if (lowerCase_ && !box_->byProgram_)
            input = input.toLower();
        return Acceptable;
    }

private:
    TextBox* box_;
    bool lowerCase_;
    bool dataFileSafe_;
};

TextBox::TextBox(QWidget* parent, int maxLength, bool lowerCase, bool dataFileSafe)
    : QLineEdit(parent), maxInput_(maxLength > 0 ? maxLength : 255)
{
    setValidator(new TextRule(this, lowerCase, dataFileSafe));
    connect(this, &QLineEdit::textChanged, this, [this](const QString& t) { lastLength_ = int(t.size()); });
}

void TextBox::setValue(const QString& text)
{
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1) == u' ')
        --end;
    byProgram_ = true;
    setText(text.left(end));
    byProgram_ = false;
    setCursorPosition(0);
}

namespace {
class NumericRule : public QValidator {
public:
    NumericRule(QObject* parent, int maxLength) : QValidator(parent), max_(maxLength) {}
    State validate(QString& input, int&) const override
    {
        static const QRegularExpression shape(QStringLiteral("^-?[0-9,]*(\\.[0-9]*)?$"));
        if (max_ > 0 && input.size() > max_)
            return Invalid;
        return shape.match(input).hasMatch() ? Acceptable : Invalid;
    }

private:
    int max_;
};
} // namespace

qlonglong leadingInteger(const QString& text)
{
    // The record form's save reads the box by the same rule.
    return numericBoxValue(fromQString(text));
}

NumericBox::NumericBox(QWidget* parent, int maxLength) : QLineEdit(parent)
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setValidator(new NumericRule(this, maxLength));
}

qlonglong NumericBox::value() const
{
    return leadingInteger(text());
}

void NumericBox::setValue(qlonglong number)
{
    setText(QString::number(number));
}

MaskedBox::MaskedBox(QWidget* parent, const QString& mask) : QLineEdit(parent), mask_(mask)
{
    // Qt's '9' demands a digit; the program's '9' also allows a blank.
    QString qtMask;
    for (QChar c : mask)
        qtMask += c == u'9' ? QStringLiteral("0") : (QString(u'\\') + c);
    setInputMask(qtMask + QStringLiteral("; "));
}

void MaskedBox::setValue(const QString& text)
{
    setText(text);
    setCursorPosition(0);
}

int MaskedBox::entryEnd() const
{
    const QString shown = displayText();
    int end = 0;
    for (int i = 0; i < shown.size() && i < mask_.size(); ++i)
        if (mask_.at(i) == u'9' && shown.at(i) != u' ')
            end = i + 1;
    return end;
}

void MaskedBox::mousePressEvent(QMouseEvent* event)
{
    QLineEdit::mousePressEvent(event);
    // The blank places are narrow: a click in the empty part of the box puts
    // the cursor past the last place, where typing goes nowhere. Bring it
    // back to where the entry ends.
    if (!hasSelectedText() && cursorPosition() > entryEnd())
        setCursorPosition(entryEnd());
}

QString moneyCanonical(const QString& text)
{
    QString t = text.trimmed();
    if (t.isEmpty())
        return QStringLiteral("0.00");
    // "1.500,50" (shown form) or "1500.50" (edited form)
    if (t.contains(u','))
        t = t.remove(u'.').replace(u',', u'.');
    static const QRegularExpression shape(QStringLiteral("^([0-9]{0,5})(?:\\.([0-9]{0,2}))?$"));
    const auto m = shape.match(t);
    if (!m.hasMatch())
        return {};
    QString whole = m.captured(1);
    QString cents = m.captured(2);
    while (whole.size() > 1 && whole.startsWith(u'0'))
        whole.remove(0, 1);
    if (whole.isEmpty())
        whole = QStringLiteral("0");
    return whole + u'.' + cents.leftJustified(2, u'0');
}

QString moneyDisplay(const QString& canonical)
{
    const bool negative = canonical.startsWith(u'-');
    const QString digits = negative ? canonical.mid(1) : canonical;
    const qsizetype dot = digits.indexOf(u'.');
    QString whole = dot < 0 ? digits : digits.left(dot);
    const QString cents = dot < 0 ? QStringLiteral("00") : digits.mid(dot + 1);
    for (qsizetype i = whole.size() - 3; i > 0; i -= 3)
        whole.insert(i, u'.');
    return (negative ? QStringLiteral(" -") : QStringLiteral(" ")) + whole + u',' + cents;
}

namespace {
class MoneyRule : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int&) const override
    {
        static const QRegularExpression shape(QStringLiteral("^[0-9]{0,5}(\\.[0-9]{0,2})?$"));
        if (!hasFocus(input))
            return Acceptable;
        return shape.match(input).hasMatch() ? Acceptable : Invalid;
    }

private:
    bool hasFocus(const QString&) const
    {
        auto* box = qobject_cast<QLineEdit*>(parent());
        return box && box->hasFocus();
    }
};
} // namespace

MoneyBox::MoneyBox(QWidget* parent) : QLineEdit(parent)
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setValidator(new MoneyRule(this));
    showValue();
}

bool MoneyBox::setValue(const QString& number)
{
    QString canonical = moneyCanonical(number);
    // An amount the mask cannot hold, set by the program (a stored salary
    // above 99,999.99), is shown and kept as it is rather than lost.
    static const QRegularExpression stored(QStringLiteral("^-?[0-9]+\\.[0-9]{2}$"));
    if (canonical.isEmpty() && stored.match(number.trimmed()).hasMatch())
        canonical = number.trimmed();
    if (canonical.isEmpty())
        return false;
    value_ = canonical;
    showValue();
    return true;
}

QString MoneyBox::value() const
{
    if (hasFocus())
        if (QString edited = moneyCanonical(text()); !edited.isEmpty())
            return edited;
    return value_;
}

void MoneyBox::showValue()
{
    if (hasFocus()) {
        QString edit = value_;
        if (edit.endsWith(QStringLiteral(".00")))
            edit.chop(3);
        setText(edit);
    } else {
        setText(moneyDisplay(value_));
    }
}

void MoneyBox::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    showValue();
    selectAll();
}

void MoneyBox::focusOutEvent(QFocusEvent* event)
{
    const QString canonical = moneyCanonical(text());
    if (!canonical.isEmpty())
        value_ = canonical;
    QLineEdit::focusOutEvent(event);
    showValue();
}

RadioGroup::RadioGroup(QWidget* parent, const QStringList& options, int spacing, bool horizontal)
    : QWidget(parent), group_(new QButtonGroup(this))
{
    QBoxLayout* box = horizontal ? static_cast<QBoxLayout*>(new QHBoxLayout(this))
                                 : static_cast<QBoxLayout*>(new QVBoxLayout(this));
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(spacing);
    int id = 1;
    for (const QString& option : options) {
        auto* b = new QRadioButton(option, this);
        group_->addButton(b, id++);
        box->addWidget(b);
    }
    box->addStretch(1);
    connect(group_, &QButtonGroup::idToggled, this, [this](int, bool on) {
        if (on)
            emit changed();
    });
}

int RadioGroup::value() const
{
    const int id = group_->checkedId();
    return id < 0 ? 0 : id;
}

void RadioGroup::setValue(int position)
{
    if (position == 0) {
        // An exclusive group cannot be emptied by unchecking its button.
        group_->setExclusive(false);
        for (auto* b : group_->buttons())
            b->setChecked(false);
        group_->setExclusive(true);
        return;
    }
    if (auto* b = group_->button(position))
        b->setChecked(true);
}

QStringList RadioGroup::options() const
{
    QStringList out;
    for (auto* b : group_->buttons())
        out << b->text();
    return out;
}

} // namespace qev::kit
