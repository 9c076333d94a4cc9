// Value rules of the kit's input kinds.
#include "kit/inputs.h"

#include "kit/message_box.h"
#include "register/cp1252.h"
#include "register/form_values.h"

#include <QAbstractTableModel>
#include <QAction>
#include <QButtonGroup>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QFocusEvent>
#include <QHeaderView>
#include <QHBoxLayout>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QRadioButton>
#include <QRegularExpression>
#include <QValidator>
#include <QVBoxLayout>
#include <algorithm>
#include <vector>

namespace qev::kit {

namespace {

// Provides input boxes for the kit's forms together with the rules on what each may hold. TextBox
// keeps only characters that map to CP1252 and are not controls. It checks typing with a validator
// and pastes, drops and middle-clicks with admit(), and in data-file-safe mode turns the
// apostrophe into ’. PastingBox sends each of those paste paths through pasteText instead of
// QLineEdit's own paste. NumericBox, MaskedBox, MoneyBox and Spinner shape numbers and amounts;
// MoneyBox keeps a canonical "1234.50" value and swaps between edited and display text as focus
// comes and goes. RadioGroup, MemoBox and CheckList map button ids, CR LF text and one-based rows
// onto Qt widgets and a flat table model.
constexpr QChar kApostrophe = u'\'';
constexpr QChar kTypographicApostrophe = QChar(0x2019); // CP1252 0x92

// Controls are C0 (below 0x20), DEL and the C1 range up to 0x9F. TAB (0x09) counts as a control;
// 0xA0 does not.
bool isControl(char32_t cp)
{
    return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F);
}

// CP1252 holds the five bytes it leaves undefined as C1 controls; they
// name nothing and reach no file from an input.
bool holdable(char32_t cp)
{
    unsigned char byte;
    // A character is holdable only when it is not a control and unicodeToCp1252 reports a byte for
    // it; the byte itself is unused.
    return !isControl(cp) && unicodeToCp1252(cp, byte);
}

int controlCount(const QString& text)
{
    // This counts code points, not UTF-16 units.
    const QList<uint> cps = text.toUcs4();
    return int(std::count_if(cps.begin(), cps.end(), [](uint cp) { return isControl(cp); }));
}

// Pasted line and column breaks keep the words apart.
bool blankedOnPaste(char32_t cp)
{
    return cp == U'\t' || cp == U'\r' || cp == U'\n';
}

QString clipboardText(QClipboard::Mode mode = QClipboard::Clipboard)
{
    return QGuiApplication::clipboard()->text(mode);
}

} // namespace

// Returns null when no entry matches, in which case the menu's own Paste stays wired to QLineEdit.
QAction* pasteAction(const QMenu* menu)
{
    // Qt names the entry "&Paste" with its shortcut after a tab, translated.
    const QString caption = QLineEdit::tr("&Paste");
    for (QAction* a : menu->actions())
        if (a->text() == caption || a->text().startsWith(caption + u'\t'))
            return a;
    return nullptr;
}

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
        int controls = 0;
        for (char32_t cp : input.toUcs4()) {
            // Controls are counted rather than refused, so that the check after the loop can
            // compare them with heldControls_, the count in the text as it last changed.
            if (isControl(cp)) {
                ++controls;
                continue;
            }
            if (!holdable(cp))
                return Invalid;
            // Typing and pasting bring it as ’; nothing else may.
            if (dataFileSafe_ && cp == U'\'')
                return Invalid;
        }
        // Control characters of a stored text may stay; none come in.
        if (controls > box_->heldControls_)
            return Invalid;
        // Only what the user brings is lower-cased; text set through setValue keeps its case
        // because byProgram_ is true during that setText.
        if (lowerCase_ && !box_->byProgram_)
            input = input.toLower();
        return Acceptable;
    }

private:
    TextBox* box_;
    bool lowerCase_;
    bool dataFileSafe_;
};

// Produces the names listed in the paste notice. TAB, LF and CR are named; other controls and
// unprintable characters show as U+ with at least four upper-case hex digits (0x7F gives
// "U+007F"); printable characters show as themselves.
QString characterName(char32_t cp)
{
    switch (cp) {
    case 0x09:
        return QStringLiteral("TAB");
    case 0x0A:
        return QStringLiteral("LF");
    case 0x0D:
        return QStringLiteral("CR");
    default:
        break;
    }
    const QString shown = QString::fromUcs4(&cp, 1);
    if (isControl(cp) || shown.isEmpty() || !shown.at(0).isPrint())
        return QStringLiteral("U+%1").arg(qulonglong(cp), 4, 16, QLatin1Char('0')).toUpper();
    return shown;
}

// A focus loss to a popup or to another window is not the end of an edit, so MoneyBox and MemoBox
// keep their state across a menu, a drop-down or a message box.
bool passingFocus(const QFocusEvent& event)
{
    return event.reason() == Qt::PopupFocusReason || event.reason() == Qt::ActiveWindowFocusReason;
}

// Splits text into what the box can hold and the distinct characters it cannot, in first-seen
// order. For example, "a\tb\r\nc" keeps "a b c" and leaves out TAB, CR and LF. In data-file-safe
// mode the apostrophe is swapped before the check, so it is kept as ’ and never reported.
TextBox::Admitted TextBox::admit(const QString& text) const
{
    Admitted out;
    const QList<uint> cps = text.toUcs4();
    for (qsizetype i = 0; i < cps.size(); ++i) {
        char32_t cp = cps[i];
        if (dataFileSafe_ && cp == U'\'')
            cp = kTypographicApostrophe.unicode();
        if (holdable(cp)) {
            out.kept += QString::fromUcs4(&cp, 1);
            continue;
        }
        // A CR LF pair is one line break, one blank.
        if (blankedOnPaste(cp) && !(cp == U'\n' && i > 0 && cps[i - 1] == U'\r'))
            out.kept += u' ';
        if (std::find(out.leftOut.begin(), out.leftOut.end(), cp) == out.leftOut.end())
            out.leftOut.push_back(cp);
    }
    return out;
}

void TextBox::pasteText(const QString& text)
{
    if (isReadOnly())
        return;
    const Admitted a = admit(text);
    // As typing does: what passes the limit is cut off.
    const qsizetype room = std::max<qsizetype>(0, maxInput_ - (this->text().size() - selectedText().size()));
    const QString kept = a.kept.left(room);
    // Even when nothing is kept, a selection still goes through insert, so pasting only refused
    // characters deletes the selected text.
    if (!kept.isEmpty() || hasSelectedText())
        insert(kept);
    if (a.leftOut.empty())
        return;
    QStringList names;
    for (char32_t cp : a.leftOut)
        names << characterName(cp);
    const bool blanked = std::any_of(a.leftOut.begin(), a.leftOut.end(), blankedOnPaste);
    infoBox(QStringLiteral("Os caracteres a seguir nao podem ser usados neste campo e foram deixados de fora%1: %2")
                .arg(blanked ? QStringLiteral(" (TAB, CR e LF viraram espaco)") : QString(),
                     names.join(QStringLiteral(" "))));
}

void PastingBox::keyPressEvent(QKeyEvent* event)
{
    // The platform's paste keys go through pasteText instead of QLineEdit's own paste, so pasted
    // text is filtered and reported.
    if (event->matches(QKeySequence::Paste)) {
        pasteText(clipboardText());
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void TextBox::keyPressEvent(QKeyEvent* event)
{
    // The validator refuses a plain apostrophe in this mode. So the key's text is rewritten in a
    // copied event that inserts ’ instead, and the original event takes over the copy's accepted
    // state.
    if (dataFileSafe_ && event->text().contains(kApostrophe)) {
        QString mapped = event->text();
        mapped.replace(kApostrophe, kTypographicApostrophe);
        QKeyEvent typed(event->type(), event->key(), event->modifiers(), event->nativeScanCode(),
                        event->nativeVirtualKey(), event->nativeModifiers(), mapped, event->isAutoRepeat(),
                        event->count());
        QLineEdit::keyPressEvent(&typed);
        event->setAccepted(typed.isAccepted());
        return;
    }
    PastingBox::keyPressEvent(event);
}

void TextBox::inputMethodEvent(QInputMethodEvent* event)
{
    // A compose or dead key may commit the apostrophe.
    if (dataFileSafe_ && event->commitString().contains(kApostrophe)) {
        QString mapped = event->commitString();
        mapped.replace(kApostrophe, kTypographicApostrophe);
        // The rebuilt event keeps the preedit text, its attributes and the replacement range,
        // changing only the committed text.
        QInputMethodEvent composed(event->preeditString(), event->attributes());
        composed.setCommitString(mapped, event->replacementStart(), event->replacementLength());
        QLineEdit::inputMethodEvent(&composed);
        event->setAccepted(composed.isAccepted());
        return;
    }
    QLineEdit::inputMethodEvent(event);
}

void PastingBox::mouseReleaseEvent(QMouseEvent* event)
{
    // The X11 middle-button paste of the selection.
    if (event->button() == Qt::MiddleButton && QGuiApplication::clipboard()->supportsSelection()) {
        // Clearing the selection first makes the primary selection land at the cursor instead of
        // replacing the selected text.
        deselect();
        pasteText(clipboardText(QClipboard::Selection));
        event->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
}

void PastingBox::dropEvent(QDropEvent* event)
{
    // Drops from inside the box, onto a read-only box, or without text are left to QLineEdit.
    if (event->source() == this || isReadOnly() || !event->mimeData()->hasText()) {
        QLineEdit::dropEvent(event); // a move inside the box brings nothing new
        return;
    }
    // The cursor moves to the drop point so that pasteText inserts the text there.
    setCursorPosition(cursorPositionAt(event->position().toPoint()));
    event->acceptProposedAction();
    pasteText(event->mimeData()->text());
    QDragLeaveEvent over; // hides the drop cursor
    QLineEdit::dragLeaveEvent(&over);
}

void PastingBox::contextMenuEvent(QContextMenuEvent* event)
{
    // The standard menu's Paste is rewired to pasteText. Because popup does not wait,
    // WA_DeleteOnClose frees the menu once it closes.
    QMenu* menu = createStandardContextMenu();
    if (QAction* paste = pasteAction(menu)) {
        disconnect(paste, &QAction::triggered, this, &QLineEdit::paste);
        connect(paste, &QAction::triggered, this, [this] { pasteText(clipboardText()); });
    }
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

// A maxLength of 0 or below means 255. The textChanged hook keeps lastLength_ and heldControls_ up
// to date for the validator, including after setValue.
TextBox::TextBox(QWidget* parent, int maxLength, bool lowerCase, bool dataFileSafe)
    : PastingBox(parent), maxInput_(maxLength > 0 ? maxLength : 255), dataFileSafe_(dataFileSafe)
{
    setValidator(new TextRule(this, lowerCase, dataFileSafe));
    connect(this, &QLineEdit::textChanged, this, [this](const QString& t) {
        lastLength_ = int(t.size());
        heldControls_ = controlCount(t);
    });
}

void TextBox::setValue(const QString& text)
{
    // Trailing blanks are dropped ("Ana   " becomes "Ana"), and the cursor returns to 0 so the
    // text shows from its start.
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
        // Allows an optional leading minus, digits and commas, then an optional dot with digits.
        // "-1,200.5", "" and "-" pass; "1.2.3" fails. A max_ of 0 or below means no length limit.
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
    // Every character other than '9' is escaped to a literal, and "; " makes the blank the fill
    // character. The mask "99/99" becomes "00\/00; ".
    for (QChar c : mask)
        qtMask += c == u'9' ? QStringLiteral("0") : (QString(u'\\') + c);
    setInputMask(qtMask + QStringLiteral("; "));
}

void MaskedBox::setValue(const QString& text)
{
    setText(text);
    setCursorPosition(0);
}

// Returns the position after the last digit place that holds a non-blank. With mask "99/99", a
// display of "12/  " gives 2 and an all-blank display gives 0.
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

// Returns "whole.cc", or an empty string when the text is no amount. Examples: "1500,5" gives
// "1500.50", "12.345,6" gives "12345.60", "007" gives "7.00", ",5" gives "0.50". No minus is
// accepted, and the whole part is capped at five digits, so 99999.99 is the largest amount.
QString moneyCanonical(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return QStringLiteral("0.00");
    // As edited, "," or "." before the cents; as shown, "." between the
    // thousands and "," before the cents. A dot before three digits could be
    // either, so "1.234" is no amount.
    static const QRegularExpression edited(QStringLiteral("^([0-9]{0,5})(?:[.,]([0-9]{0,2}))?$"));
    static const QRegularExpression shown(QStringLiteral("^([0-9]{1,2})\\.([0-9]{3}),([0-9]{0,2})$"));
    QString whole, cents;
    if (const auto m = edited.match(t); m.hasMatch()) {
        whole = m.captured(1);
        cents = m.captured(2);
    } else if (const auto g = shown.match(t); g.hasMatch()) {
        whole = g.captured(1) + g.captured(2);
        cents = g.captured(3);
    } else {
        return {};
    }
    while (whole.size() > 1 && whole.startsWith(u'0'))
        whole.remove(0, 1);
    if (whole.isEmpty())
        whole = QStringLiteral("0");
    return whole + u'.' + cents.leftJustified(2, u'0');
}

// Puts a dot every three digits from the right and a comma before the cents, after a leading blank
// or " -". For example, "12345.60" gives " 12.345,60", "-1500.00" gives " -1.500,00", and a value
// without a dot gets ",00".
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
// Typing brings digits and separators; whether they make an amount is
// judged when the edit ends, so a mistyped amount is told, never cut.
class MoneyRule : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int&) const override
    {
        static const QRegularExpression shape(QStringLiteral("^[0-9.,]*$"));
        return shape.match(input).hasMatch() ? Acceptable : Invalid;
    }
};

// 1500.50 as edited: 1500 when whole.
QString editedForm(const QString& canonical)
{
    return canonical.endsWith(QStringLiteral(".00")) ? canonical.chopped(3) : canonical;
}
} // namespace

MoneyBox::MoneyBox(QWidget* parent) : PastingBox(parent)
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
    // A value such as "123456.78" fails moneyCanonical because it has six whole digits, but it
    // matches the stored shape and is kept unchanged. When neither applies, the method returns
    // false and the old value stays.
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
    // While editing, a text that reads as an amount is returned without being committed, so a save
    // that reads the box sees the typed amount. Otherwise the last committed value is returned.
    if (editing_)
        if (QString edited = moneyCanonical(text()); !edited.isEmpty())
            return edited;
    return value_;
}

bool MoneyBox::commit()
{
    // Unchanged text is accepted without parsing, so a stored amount beyond the editable range
    // survives a focus pass. A bad text is captured, then replaced by the previous value before
    // the stop box reports it, and false is returned.
    if (!editing_ || text() == editedForm(value_))
        return true;
    if (const QString edited = moneyCanonical(text()); !edited.isEmpty()) {
        value_ = edited;
        return true;
    }
    const QString typed = text().trimmed();
    showValue();
    refuse(typed);
    return false;
}

void MoneyBox::pasteText(const QString& text)
{
    if (isReadOnly())
        return;
    const QString pasted = text.trimmed();
    // Dropped on a box not being edited, it replaces the amount.
    QString result = pasted;
    // While editing, the paste is spliced in at the selection or the cursor, and the whole result
    // must read as an amount. For example, "15" with the cursor at the end and a paste of ",5"
    // gives "15.50".
    if (editing_) {
        result = this->text();
        const int at = hasSelectedText() ? selectionStart() : cursorPosition();
        result.remove(at, selectedText().size());
        result.insert(at, pasted);
    }
    const QString canonical = moneyCanonical(result);
    if (canonical.isEmpty()) {
        showValue();
        refuse(pasted);
        return;
    }
    if (editing_) {
        setText(editedForm(canonical)); // shown as it was read
        return;
    }
    value_ = canonical;
    showValue();
}

void MoneyBox::refuse(const QString& text) const
{
    const QString field = fieldName_.isEmpty() ? QString() : QStringLiteral(" no campo \"%1\"").arg(fieldName_);
    stopBox(QStringLiteral("Valor invalido%1: %2\r\nO valor vai de 0,00 a 99.999,99, com virgula antes dos centavos. "
                           "O campo ficou com o valor anterior:%3")
                .arg(field, text, moneyDisplay(value_)),
            QStringLiteral("Erro de preenchimento"));
}

// While editing, the edited form is fully selected, so typing replaces the whole amount; otherwise
// the display form is shown.
void MoneyBox::showValue()
{
    setText(editing_ ? editedForm(value_) : moneyDisplay(value_));
    if (editing_)
        selectAll();
}

void MoneyBox::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    // Back from a menu or another window the edit goes on as it was.
    if (editing_)
        return;
    editing_ = true;
    showValue();
}

void MoneyBox::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    // Focus passing to a popup or to another window leaves the edit open; any other focus loss
    // ends it.
    if (!passingFocus(*event))
        endEdit();
}

void MoneyBox::changeEvent(QEvent* event)
{
    QLineEdit::changeEvent(event);
    // Disabling the box ends the edit without a message, as endEdit explains.
    if (event->type() == QEvent::EnabledChange && !isEnabled())
        endEdit();
}

void MoneyBox::endEdit()
{
    if (!editing_)
        return;
    // Disabled, the edit is over without a word (a cancel, or a save that
    // has read the box).
    if (isEnabled())
        commit();
    else if (const QString edited = moneyCanonical(text()); !edited.isEmpty())
        value_ = edited;
    // Ending the edit switches the text back to the display form of whatever value_ now holds.
    editing_ = false;
    showValue();
}

// The upper bound is the all-nines number with at least as many digits as maximum, capped at
// 99999999, so typing is not cut short by Qt's range; maximum 150 gives 999. The lower bound,
// min(0, minimum), keeps 0 in range.
Spinner::Spinner(QWidget* parent, int minimum, int maximum) : QSpinBox(parent), low_(minimum), high_(maximum)
{
    int widest = 9;
    while (widest < maximum && widest < 99999999)
        widest = widest * 10 + 9;
    setRange(std::min(0, minimum), widest);
}

std::optional<int> Spinner::shownValue() const
{
    bool ok = false;
    const int v = cleanText().toInt(&ok);
    return ok ? std::optional<int>(v) : std::nullopt;
}

void Spinner::stepBy(int steps)
{
    // Steps from a blank or unreadable text start at low_. The result is clamped to low_..high_,
    // the real limits that only the arrows enforce.
    setValue(std::clamp(shownValue().value_or(low_) + steps, low_, high_));
    selectAll();
}

QValidator::State Spinner::validate(QString& input, int& pos) const
{
    // A blank text is accepted, reads as 0, and 0 is shown blank, so an empty box and 0 are the
    // same value.
    return input.trimmed().isEmpty() ? QValidator::Acceptable : QSpinBox::validate(input, pos);
}

int Spinner::valueFromText(const QString& text) const
{
    return text.trimmed().isEmpty() ? 0 : QSpinBox::valueFromText(text);
}

QString Spinner::textFromValue(int value) const
{
    return value == 0 ? QString() : QSpinBox::textFromValue(value);
}

QAbstractSpinBox::StepEnabled Spinner::stepEnabled() const
{
    // When no number can be read, both arrows stay enabled.
    const std::optional<int> v = shownValue();
    StepEnabled on = StepNone;
    if (!v || *v < high_)
        on |= StepUpEnabled;
    if (!v || *v > low_)
        on |= StepDownEnabled;
    return on;
}

RadioGroup::RadioGroup(QWidget* parent, const QStringList& options, int spacing, bool horizontal)
    : QWidget(parent), group_(new QButtonGroup(this))
{
    QBoxLayout* box = horizontal ? static_cast<QBoxLayout*>(new QHBoxLayout(this))
                                 : static_cast<QBoxLayout*>(new QVBoxLayout(this));
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(spacing);
    // Button ids start at 1 so that 0 can mean that no option is chosen, as in value() and
    // setValue(0).
    int id = 1;
    for (const QString& option : options) {
        auto* b = new QRadioButton(option, this);
        group_->addButton(b, id++);
        box->addWidget(b);
    }
    box->addStretch(1);
    // Only the toggle that checks a button emits, so switching options emits changed once, not a
    // second time for the button that was unchecked.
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
    // A position with no button is ignored and leaves the current choice.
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

namespace qev::kit {

MemoBox::MemoBox(QWidget* parent) : QPlainTextEdit(parent)
{
    // The memo has no scroll bars, wraps at the widget's width, and Tab moves focus instead of
    // inserting a tab.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setTabChangesFocus(true);
}

QString MemoBox::value() const
{
    // Qt's line and paragraph separators become newlines first, then every newline becomes CR LF:
    // "a\nb" gives "a\r\nb".
    QString text = toPlainText();
    text.replace(QChar(QChar::ParagraphSeparator), u'\n');
    text.replace(QChar(QChar::LineSeparator), u'\n');
    text.replace(u'\n', QStringLiteral("\r\n"));
    return text;
}

void MemoBox::setValue(const QString& text)
{
    QString plain = text;
    // CR LF pairs are handled before lone CRs, so each break becomes one newline, not two.
    plain.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    plain.replace(u'\r', u'\n');
    setPlainText(plain);
    moveCursor(QTextCursor::Start);
}

void MemoBox::focusInEvent(QFocusEvent* event)
{
    QPlainTextEdit::focusInEvent(event);
    // Coming back from a message box or a drop-down keeps the caret where it was.
    if (!passingFocus(*event))
        moveCursor(QTextCursor::Start);
}

// The texts and ticks of a CheckList's rows: a string a cell and a flag a
// row, no item objects, so a list of the whole register is built at once.
class CheckListModel : public QAbstractTableModel {
public:
    CheckListModel(const QList<ListColumn>& columns, QObject* parent) : QAbstractTableModel(parent), columns_(columns) {}

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(rows_.size()); }
    int columnCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : int(columns_.size());
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!checkIndex(index, CheckIndexOption::IndexIsValid))
            return {};
        switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
            // QStringList::value gives an empty string past a row's end, so short rows show
            // blanks.
            return rows_[index.row()].value(index.column());
        case Qt::TextAlignmentRole:
            return alignment(index.column());
        case Qt::CheckStateRole:
            // Only column 0 carries the tick box.
            if (index.column() == 0)
                return int(ticks_[std::size_t(index.row())] ? Qt::Checked : Qt::Unchecked);
            return {};
        default:
            return {};
        }
    }

    // Only the box's tick changes; the texts are the rows given.
    bool setData(const QModelIndex& index, const QVariant& value, int role) override
    {
        if (role != Qt::CheckStateRole || index.column() != 0 || !checkIndex(index, CheckIndexOption::IndexIsValid))
            return false;
        setTicked(index.row(), value.toInt() == Qt::Checked);
        return true;
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        if (!index.isValid())
            return Qt::NoItemFlags;
        Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        if (index.column() == 0)
            f |= Qt::ItemIsUserCheckable;
        return f;
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Horizontal && section >= 0 && section < columns_.size()) {
            if (role == Qt::DisplayRole)
                return columns_[section].heading;
            if (role == Qt::TextAlignmentRole)
                return alignment(section);
        }
        return QAbstractTableModel::headerData(section, orientation, role);
    }

    void setRows(const QList<QStringList>& rows)
    {
        beginResetModel();
        rows_ = rows;
        // Setting new rows clears every tick.
        ticks_.assign(std::size_t(rows.size()), false);
        endResetModel();
    }

    bool isTicked(int row) const { return ticks_[std::size_t(row)]; }

    void setTicked(int row, bool ticked)
    {
        if (ticks_[std::size_t(row)] == ticked)
            return;
        ticks_[std::size_t(row)] = ticked;
        const QModelIndex at = index(row, 0);
        emit dataChanged(at, at, {Qt::CheckStateRole});
    }

    void tickAll(bool ticked)
    {
        // When no row differs from the wanted state, this returns without a signal, which also
        // covers an empty list. Otherwise a single dataChanged spans column 0 of all rows.
        if (std::find(ticks_.begin(), ticks_.end(), !ticked) == ticks_.end())
            return;
        std::fill(ticks_.begin(), ticks_.end(), ticked);
        emit dataChanged(index(0, 0), index(rowCount() - 1, 0), {Qt::CheckStateRole});
    }

private:
    int alignment(int column) const { return int(columns_[column].align | Qt::AlignVCenter); }

    QList<ListColumn> columns_;
    QList<QStringList> rows_;
    std::vector<bool> ticks_;
};

CheckList::CheckList(QWidget* parent, const QList<ListColumn>& columns)
    : QTableView(parent), rows_(new CheckListModel(columns, this))
{
    setModel(rows_);
    for (int c = 0; c < columns.size(); ++c)
        setColumnWidth(c, columns[c].width);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setShowGrid(true);
    setWordWrap(false);
    setTabKeyNavigation(false);
    verticalHeader()->hide();
    horizontalHeader()->setSectionsClickable(false);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    // Each tick change, single or all, emits tickChanged once; setRows resets the model and emits
    // no dataChanged.
    connect(rows_, &QAbstractItemModel::dataChanged, this, [this] { emit tickChanged(); });
}

void CheckList::setRows(const QList<QStringList>& rows)
{
    rows_->setRows(rows);
}

int CheckList::rowCount() const
{
    return rows_->rowCount();
}

bool CheckList::isTicked(int row) const
{
    // CheckList rows are one-based: out-of-range rows read as unticked, and setTicked ignores
    // them.
    return row >= 1 && row <= rowCount() && rows_->isTicked(row - 1);
}

void CheckList::setTicked(int row, bool ticked)
{
    if (row >= 1 && row <= rowCount())
        rows_->setTicked(row - 1, ticked);
}

void CheckList::tickAll(bool ticked)
{
    rows_->tickAll(ticked);
}

QList<int> CheckList::tickedRows() const
{
    QList<int> out;
    for (int r = 1; r <= rowCount(); ++r)
        if (isTicked(r))
            out << r;
    return out;
}

QStringList CheckList::texts() const
{
    QStringList out;
    out.reserve(rowCount());
    for (int r = 0; r < rowCount(); ++r)
        out << rows_->index(r, 0).data().toString();
    return out;
}

int CheckList::currentRow() const
{
    // Without a current index the model row is -1, so this gives 0.
    return currentIndex().row() + 1;
}

void CheckList::setCurrentRow(int row)
{
    // Row n maps to model row n - 1 in column 0.
    setCurrentIndex(rows_->index(row - 1, 0));
}

} // namespace qev::kit
