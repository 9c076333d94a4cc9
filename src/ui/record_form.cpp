/*
 * Builds the record form's inputs on Form_Main's Tab1 from the layout table, moves values between
 * records and inputs, and ties the form to Grid_1. To show a row, its code goes through
 * recordOfRow to a position in MATGERAL, and showRecord then applies each field's shown value
 * according to the input's widget kind. A new record gets the unused code from newRecordCode. A
 * save reads the inputs back through readInput and collectRecord, after the checks for unstorable
 * text, uncommitted amounts and impossible dates. The register MATGERAL, the grid model GRID_1 and
 * the mode flag LNOVO all live in app(); LNOVO decides whether SETAVAL shows anything.
 */
#include "ui/record_form.h"

#include <algorithm>

#include "register/call_trail.h"

#include <QComboBox>
#include <QTabWidget>
#include <QTableView>

#include "kit/inputs.h"
#include "kit/kit.h"
#include "kit/message_box.h"
#include "register/code_tables.h"
#include "register/cp1252.h"
#include "register/data_file.h"
#include "register/text.h"
#include "ui/app.h"
#include "ui/check_digit_handlers.h"
#include "ui/record_layout.h"

namespace qev::ui {

namespace {

const QString kTab = QStringLiteral("Tab1");
const QString kGrid = QStringLiteral("Grid_1");
const QString kCode = QStringLiteral("T_codi");

// The items of a list or radio group: the code table its record position names.
QStringList itemsOfInput(const QString& control)
{
    // A control with no field, or a field naming no table, throws KitError, so a layout mistake
    // fails while the form is being defined instead of giving an empty list.
    const FieldDescriptor* field = recordFieldByControl(control.toStdString());
    if (!field || field->table.empty())
        throw kit::KitError(QStringLiteral("%1 has no code table").arg(control));
    return itemsOf(QString::fromStdString(field->table));
}

kit::Look lookOf(const InputSpec& s)
{
    kit::Look look;
    look.font = kit::Font{s.fontName, s.fontSize};
    look.visible = !s.hidden;
    return look;
}

// Browse mode shows the employee in disabled inputs: their text stays
// dark enough to read.
void readableWhenDisabled(QWidget* widget, const QColor& color)
{
    // Only the Disabled color group changes; enabled inputs keep their palette.
    QPalette p = widget->palette();
    for (QPalette::ColorRole role : {QPalette::Text, QPalette::ButtonText, QPalette::WindowText})
        p.setColor(QPalette::Disabled, role, color);
    widget->setPalette(p);
}

void createInput(kit::Window& w, const InputSpec& s)
{
    const kit::Geom at{s.col, s.row, s.width, s.height};
    const kit::Look look = lookOf(s);
    switch (s.kind) {
    case InputKind::Text:
    case InputKind::LowerText: {
        // The last argument is true only for LowerText inputs.
        auto* box = w.textBox(s.name, at, s.maxLength, look, s.kind == InputKind::LowerText);
        if (!s.initialText.isEmpty())
            box->setValue(s.initialText);
        break;
    }
    case InputKind::Numeric:
        w.numericBox(s.name, at, s.maxLength, look)->setValue(s.initial);
        break;
    case InputKind::Date:
        w.dateBox(s.name, at, look);
        break;
    case InputKind::Digit:
        // Digit boxes always take 11 characters, whatever the spec's maxLength says.
        w.digitBox(s.name, at, 11, look);
        break;
    case InputKind::Money:
        w.moneyBox(s.name, at, look)->setFieldName(inputTitle(s));
        break;
    case InputKind::List:
        w.comboBox(s.name, at, itemsOfInput(s.name), look);
        w.set(s.name, kit::Prop::CurrentRow, s.initial);
        break;
    case InputKind::Radio: {
        kit::Look radio = look;
        radio.fore = kit::Rgb{0, 0, 128};
        w.radioGroup(s.name, at, itemsOfInput(s.name), 30, true, radio);
        // Radio groups get a bluer disabled color and return at once, skipping the gray set below.
        readableWhenDisabled(w.widget(s.name), QColor(50, 50, 110));
        return;
    }
    }
    readableWhenDisabled(w.widget(s.name), QColor(55, 55, 55));
}

// Puts one value on its input by the input's kind.
void apply(kit::Window& w, const QString& name, const ShownValue& v)
{
    QWidget* widget = w.widget(name);
    switch (w.kind(name)) {
    case kit::Kind::TextBox:
        static_cast<kit::TextBox*>(widget)->setValue(toQString(v.text));
        return;
    case kit::Kind::DigitBox:
        static_cast<kit::MaskedBox*>(widget)->setValue(toQString(v.text));
        return;
    case kit::Kind::DateBox:
        static_cast<kit::MaskedBox*>(widget)->setValue(toQString(v.date.dmy()));
        return;
    case kit::Kind::ComboBox:
        // A value that is not an item selects index -1, so no item is chosen.
        static_cast<QComboBox*>(widget)->setCurrentIndex(v.kind == ShownValue::Kind::Item ? v.item : -1);
        return;
    case kit::Kind::RadioGroup:
        if (v.kind == ShownValue::Kind::Item)
            static_cast<kit::RadioGroup*>(widget)->setValue(v.item + 1);
        return;
    case kit::Kind::NumericBox:
        // A number with no integer value shows 0.
        static_cast<kit::NumericBox*>(widget)->setValue(v.number.toInteger().value_or(0));
        return;
    case kit::Kind::MoneyBox: {
        // Amounts beyond the box's mask are kept as stored (the kit shows them).
        auto* money = static_cast<kit::MoneyBox*>(widget);
        // NTO2 formats the number; when the box refuses that text it falls back to 0.00.
        if (!money->setValue(QString::fromStdString(NTO2(v.number))))
            money->setValue(QStringLiteral("0.00"));
        return;
    }
    default:
        throw kit::KitError(QStringLiteral("%1 is no input of the record form").arg(name));
    }
}

// An input showing nothing: no text, no date, no item chosen, and a
// numeric box not even the 0 a number would show.
void blank(kit::Window& w, const QString& name)
{
    // The numeric box is cleared directly, because apply would put 0 in it.
    if (w.kind(name) == kit::Kind::NumericBox) {
        static_cast<QLineEdit*>(w.widget(name))->clear();
        return;
    }
    ShownValue none;
    none.kind = ShownValue::Kind::Item; // item -1: none chosen, a radio group too
    apply(w, name, none);
}

// The grid goes to `row` (row 1 when it holds fewer), from no current row
// so that the change event runs even for the same number.
void gridGoTo(int row)
{
    kit::Window& w = mainWindow();
    // For example, a grid of 4 rows asked for row 7 goes to row 1.
    if (row < 1 || row > int(app().GRID_1->rows().size()))
        row = 1;
    // Going to 0 first makes the second set a real change, so the change event runs even when the
    // row number is the same.
    w.set(kGrid, kit::Prop::CurrentRow, 0);
    w.set(kGrid, kit::Prop::CurrentRow, row);
    w.widget(kGrid)->update();
}

void showRecord(const Record& record)
{
    kit::Window& w = mainWindow();
    for (const FieldDescriptor& f : recordFields())
        if (!f.control.empty())
            apply(w, QString::fromStdString(f.control), shownValue(f, record));
}

// Every input but the code box takes a new record's value.
void showNewValues(const std::string& code)
{
    kit::Window& w = mainWindow();
    for (const FieldDescriptor& f : recordFields()) {
        if (f.control.empty())
            continue;
        // Record position 1 is the code; it goes to T_codi with the code passed in, not with the
        // field's new-record value.
        if (f.position == 1) {
            ShownValue c;
            c.text = code;
            apply(w, kCode, c);
            continue;
        }
        apply(w, QString::fromStdString(f.control), newRecordShown(f));
    }
}

} // namespace

QStringList itemsOf(const QString& table)
{
    QStringList out;
    // An unknown table name gives an empty list, without throwing as itemsOfInput does.
    if (const CodeItems* items = codeTableByName(table.toStdString()))
        for (const std::string& item : *items)
            out << toQString(item);
    return out;
}

kit::Window& mainWindow()
{
    return kit::window(kMainWindow);
}

void defineRecordForm()
{
    kit::Window& w = mainWindow();
    for (int page = 1; page <= 5; ++page) {
        // Controls created while scope lives are placed on this page of Tab1.
        auto scope = w.onPage(kTab, page);
        if (page == 5) {
            kit::Look caption;
            caption.font = kit::Font{QStringLiteral("Arial"), 10};
            caption.fore = kit::Rgb{0, 0, 128};
            caption.transparent = true;
            int i = 0;
            for (const DocumentRow& row : documentRows()) {
                ++i;
                // Labels go at column 17, with rows from documentLabelRow(i), where i counts from
                // 1.
                w.label(row.label, {17, documentLabelRow(i), 350, 28}, row.caption, caption);
                createInput(w, *recordInput(row.group));
            }
            continue;
        }
        for (const InputSpec& s : recordInputs())
            if (s.page == page)
                createInput(w, s);
    }
    // The handlers are installed once every input exists.
    installCheckDigitHandlers();
}

const QStringList& editableInputs()
{
    // Built once, on the first call, from the non-hidden inputs.
    static const QStringList names = [] {
        QStringList out;
        for (const InputSpec& s : recordInputs())
            if (!s.hidden)
                out << s.name;
        return out;
    }();
    return names;
}

int selectedRow()
{
    kit::Window* w = kit::findWindow(kMainWindow);
    // Returns 0 while the window, the grid or the model is absent, so it can be called before
    // Form_Main is defined.
    if (!w || !w->has(kGrid) || !app().GRID_1)
        return 0;
    const int row = w->get(kGrid, kit::Prop::CurrentRow).toInt();
    return row >= 1 && row <= int(app().GRID_1->rows().size()) ? row : 0;
}

int employeeRow()
{
    const int row = selectedRow();
    // The placeholder row counts as no employee.
    return row > 0 && !app().GRID_1->row(row).isPlaceholder() ? row : 0;
}

long recordOfRow(int row)
{
    if (row < 1 || !app().GRID_1 || row > int(app().GRID_1->rows().size()))
        return -1;
    return app().state.MATGERAL.findByCode(app().GRID_1->row(row).code);
}

int gridRowOfCode(std::string_view code)
{
    if (!app().GRID_1)
        return 0;
    const auto& rows = app().GRID_1->rows();
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (!rows[i].isPlaceholder() && alltrim(rows[i].code) == alltrim(code))
            return int(i) + 1;
    return 0;
}

void gridTakeRows(GridRows rows, int row)
{
    app().GRID_1->setRows(std::move(rows));
    gridGoTo(row);
}

void gridDropRow(int number, int row)
{
    // No current row while it goes: no other employee is shown on the way.
    mainWindow().set(kGrid, kit::Prop::CurrentRow, 0);
    app().GRID_1->removeRow(number);
    gridGoTo(row);
}

void setTotcad(std::size_t count)
{
    showCount(mainWindow(), QStringLiteral(" Cadastrados : %1").arg(count));
}

void SETAVAL()
{
    QEV_ROUTINE("SETAVAL");
    // A nonzero LNOVO means an edit is in progress, and a change of grid row must not overwrite
    // it.
    if (app().state.LNOVO != 0)
        return;
    showSelectedRow();
}

void showSelectedRow()
{
    kit::Window* w = kit::findWindow(kMainWindow);
    if (!w || !w->has(kCode))
        return;
    const int row = employeeRow();
    if (row == 0) {
        // The placeholder row lists nobody: no employee stays on the form.
        if (listsNobody(app().GRID_1->rows()))
            clearRecordForm();
        return;
    }
    const long at = recordOfRow(row);
    if (at < 0) {
        // Only after a write that failed: the row's employee is gone from
        // the register, and showing the previous one would invite editing it.
        clearRecordForm();
        return;
    }
    showRecordOnForm(app().state.MATGERAL.record(std::size_t(at)));
}

void showRecordOnForm(const Record& record)
{
    showRecord(record);
    mainWindow().widget(QStringLiteral("T_nome"))->setFocus();
    focusGrid();
}

std::string newRecordCode()
{
    std::string code = app().state.MATGERAL.unusedCode();
    // The code is raised by one while a grid row still carries it. For example, if unusedCode
    // gives "105" and a grid row lists 105, the result is "106".
    while (gridRowOfCode(code) > 0)
        code = std::to_string(std::stoll(code) + 1);
    return code;
}

void renewTakenCode()
{
    kit::Window& w = mainWindow();
    const std::string code = fromQString(w.get(kCode, kit::Prop::Value).toString());
    // The code is replaced when the register or the grid already carries it.
    if (app().state.MATGERAL.findByCode(code) >= 0 || gridRowOfCode(code) > 0)
        static_cast<kit::TextBox*>(w.widget(kCode))->setValue(toQString(newRecordCode()));
}

void SETAVAZ()
{
    QEV_ROUTINE("SETAVAZ");
    showNewValues(newRecordCode());
    // LNOVO becomes 1 only after every value is on the form.
    app().state.LNOVO = 1;
}

void clearRecordForm()
{
    kit::Window& w = mainWindow();
    for (const FieldDescriptor& f : recordFields())
        if (!f.control.empty())
            blank(w, QString::fromStdString(f.control));
}

bool employeeChosenOnGrid()
{
    if (employeeRow() == 0) {
        kit::infoBox(QStringLiteral("Nenhum trabalhador escolhido na grade"), QStringLiteral("Informação"));
        return false;
    }
    return true;
}

void recordNotFound()
{
    clearRecordForm();
    kit::infoBox(QStringLiteral("Registro nao localizado no cadastro"));
}

InputReading readInput(const FieldDescriptor& field)
{
    kit::Window& w = mainWindow();
    const QString name = QString::fromStdString(field.control);
    QWidget* widget = w.widget(name);
    InputReading in;
    switch (w.kind(name)) {
    case kit::Kind::TextBox:
    case kit::Kind::NumericBox:
        in.text = fromQString(static_cast<QLineEdit*>(widget)->text());
        break;
    case kit::Kind::DigitBox:
        // Digit boxes are read as displayed, mask included, not as their raw text.
        in.text = fromQString(static_cast<QLineEdit*>(widget)->displayText());
        break;
    case kit::Kind::DateBox:
        in.date = Date::fromDmyText(fromQString(static_cast<QLineEdit*>(widget)->displayText()));
        break;
    case kit::Kind::MoneyBox:
        // An amount that does not parse is read as a zero Decimal.
        in.number = Decimal::parse(static_cast<kit::MoneyBox*>(widget)->value().toStdString()).value_or(Decimal());
        break;
    case kit::Kind::ComboBox:
        in.item = static_cast<QComboBox*>(widget)->currentIndex();
        break;
    case kit::Kind::RadioGroup:
        // The group's 1-based value becomes a 0-based item again, undoing what apply does.
        in.item = static_cast<kit::RadioGroup*>(widget)->value() - 1;
        break;
    default:
        throw kit::KitError(QStringLiteral("%1 is no input of the record form").arg(name));
    }
    return in;
}

SavedRecord collectForm()
{
    return collectRecord(readInput);
}

std::optional<QString> unstorableInput()
{
    kit::Window& w = mainWindow();
    for (const InputSpec& s : recordInputs()) {
        const kit::Kind kind = w.kind(s.name);
        if (kind != kit::Kind::TextBox && kind != kit::Kind::DigitBox && kind != kit::Kind::NumericBox)
            continue;
        bool ok = true;
        // ok reports whether the conversion succeeded; a failed conversion, like unstorable text,
        // names the input.
        const std::string text = fromQString(static_cast<QLineEdit*>(w.widget(s.name))->text(), &ok);
        if (!ok || !isStorableText(text))
            return s.name;
    }
    return std::nullopt;
}

bool takeEditedAmounts()
{
    kit::Window& w = mainWindow();
    for (const InputSpec& s : recordInputs())
        if (w.kind(s.name) == kit::Kind::MoneyBox && !static_cast<kit::MoneyBox*>(w.widget(s.name))->commit())
            return false;
    return true;
}

std::optional<QString> invalidDateInput()
{
    kit::Window& w = mainWindow();
    for (const InputSpec& s : recordInputs()) {
        if (w.kind(s.name) != kit::Kind::DateBox)
            continue;
        const QString shown = static_cast<QLineEdit*>(w.widget(s.name))->displayText();
        // A date box with no digits counts as empty and passes; one with any digit must parse, so
        // 12/  /2020 fails.
        const bool typed = std::any_of(shown.begin(), shown.end(), [](QChar c) { return c.isDigit(); });
        if (typed && Date::fromDmyText(fromQString(shown)).isEmpty())
            return s.name;
    }
    return std::nullopt;
}

void focusInput(const QString& name)
{
    kit::Window& w = mainWindow();
    // The input's page is brought to the front before the input takes focus.
    if (const InputSpec* s = recordInput(name); s && w.has(kTab))
        w.set(kTab, kit::Prop::Value, s->page);
    w.widget(name)->setFocus(Qt::OtherFocusReason);
}

void focusGrid()
{
    kit::Window* w = kit::findWindow(kMainWindow);
    if (w && w->has(kGrid))
        w->widget(kGrid)->setFocus(Qt::OtherFocusReason);
}

} // namespace qev::ui
