// Generic property access of kit windows and controls. Values by kind:
// lists, radio groups, tabs and grids use 1-based positions (0 = none); text
// boxes their text; numeric boxes the leading integer; date and digit boxes
// the whole masked text; money boxes the canonical "1500.50"; check boxes bool.
#include "kit/inputs.h"
#include "kit/window.h"
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>

namespace qev::kit {

namespace {
// Being [[noreturn]] lets each switch case below end in this call without a return or a
// fall-through.
[[noreturn]] void noSuchProperty(const QString& window, const QString& control)
{
    throw KitError(QStringLiteral("control %1 of window %2 has no such property").arg(control, window));
}

QPalette::ColorRole foreRole(Kind k)
{
    // Picks the palette role a kind draws its text with, so colour reads and writes hit the role
    // actually painted. Labels, pictures, check boxes, radio groups, tabs and tool bars use
    // WindowText; buttons use ButtonText; everything else, edit boxes, lists and grids among them,
    // uses Text.
    switch (k) {
    case Kind::Label:
    case Kind::Picture:
    case Kind::CheckBox:
    case Kind::RadioGroup:
    case Kind::Tab:
    case Kind::ToolBar:
        return QPalette::WindowText;
    case Kind::Button:
    case Kind::ToolButton:
        return QPalette::ButtonText;
    default:
        return QPalette::Text;
    }
}

QPalette::ColorRole backRole(Kind k)
{
    // Derived from foreRole, so each background role pairs with its text role: Window with
    // WindowText, Button with ButtonText, Base with Text.
    switch (foreRole(k)) {
    case QPalette::WindowText:
        return QPalette::Window;
    case QPalette::ButtonText:
        return QPalette::Button;
    default:
        return QPalette::Base;
    }
}

// 1-based position to a 0-based index, -1 when out of range.
int indexOf(const QVariant& v, int count)
{
    // With count 3, "2" gives index 1, while 0, 4 or a non-number (which toInt reads as 0) give
    // -1.
    const int n = v.toInt();
    return n >= 1 && n <= count ? n - 1 : -1;
}

QString abstractText(QWidget* w)
{
    // Labels, any button, and line edits give their text; any other widget gives "".
    if (auto* l = qobject_cast<QLabel*>(w))
        return l->text();
    if (auto* b = qobject_cast<QAbstractButton*>(w))
        return b->text();
    if (auto* e = qobject_cast<QLineEdit*>(w))
        return e->text();
    return {};
}

void setGridRow(QTableView* v, int row)
{
    QAbstractItemModel* m = v->model();
    // Without a model or a selection model there is nothing to select.
    if (!m || !v->selectionModel())
        return;
    // Row 0, or any row outside the model, clears both the current index and the selection, so the
    // grid reports 0 afterwards.
    if (row < 1 || row > m->rowCount()) {
        v->selectionModel()->clearCurrentIndex();
        v->clearSelection();
        return;
    }
    int col = 0;
    // The current index goes on the first visible column, so it lands on a cell that is shown.
    // When every column is hidden, column 0 is used.
    while (col < m->columnCount() && v->isColumnHidden(col))
        ++col;
    const QModelIndex at = m->index(row - 1, col < m->columnCount() ? col : 0);
    // The whole row is selected, replacing any earlier selection, and is scrolled into view.
    v->selectionModel()->setCurrentIndex(at, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    v->scrollTo(at);
}
} // namespace

QVariant Window::get(const QString& control, Prop prop) const
{
    // An empty control name means the window itself, which has only the properties listed here;
    // any other property throws.
    if (control.isEmpty()) {
        switch (prop) {
        case Prop::Caption:
            return windowTitle();
        case Prop::Visible:
            return isVisible();
        case Prop::Enabled:
            return isEnabled();
        case Prop::Col:
            return pos().x();
        case Prop::Row:
            return pos().y();
        case Prop::Width:
            return width();
        case Prop::Height:
            return height();
        case Prop::BackColor:
            return palette().color(QPalette::Window);
        default:
            noSuchProperty(objectName(), control);
        }
    }
    const Control& c = entry(control);
    QWidget* w = c.widget;
    switch (prop) {
    case Prop::Enabled:
        // A menu item without a widget reports its action. A widget uses isEnabledTo(this), so a
        // disabled window does not make its controls read as disabled.
        return c.action && !w ? c.action->isEnabled() : w->isEnabledTo(const_cast<Window*>(this));
    case Prop::Visible:
        // Returns the flag set() stored. It does not depend on whether the window is currently
        // shown.
        return c.visible;
    case Prop::Caption:
        // A menu item reports its action text and a tab the title of its current page.
        if (c.kind == Kind::MenuItem)
            return c.action->text();
        if (c.kind == Kind::Tab) {
            auto* t = static_cast<QTabWidget*>(w);
            return t->tabText(t->currentIndex());
        }
        if (c.kind == Kind::Label || c.kind == Kind::Button || c.kind == Kind::ToolButton
            || c.kind == Kind::CheckBox)
            return abstractText(w);
        // Any other kind has no caption and throws.
        noSuchProperty(objectName(), control);
    case Prop::ForeColor:
    case Prop::BackColor:
        // A control without a widget, such as a menu item, has no palette.
        if (!w)
            noSuchProperty(objectName(), control);
        return w->palette().color(prop == Prop::ForeColor ? foreRole(c.kind) : backRole(c.kind));
    case Prop::Col:
        return w->x();
    case Prop::Row:
        return w->y();
    case Prop::Width:
        return w->width();
    case Prop::Height:
        return w->height();
    // Combo boxes, lists, radio groups, check lists and tabs give their texts in order; any other
    // kind throws.
    case Prop::Items:
        if (auto* cb = qobject_cast<QComboBox*>(w)) {
            QStringList items;
            for (int i = 0; i < cb->count(); ++i)
                items << cb->itemText(i);
            return items;
        }
        if (auto* lb = qobject_cast<QListWidget*>(w)) {
            QStringList items;
            for (int i = 0; i < lb->count(); ++i)
                items << lb->item(i)->text();
            return items;
        }
        if (auto* rg = qobject_cast<RadioGroup*>(w))
            return rg->options();
        if (auto* cl = qobject_cast<CheckList*>(w))
            return cl->texts();
        if (auto* t = qobject_cast<QTabWidget*>(w)) {
            QStringList items;
            for (int i = 0; i < t->count(); ++i)
                items << t->tabText(i);
            return items;
        }
        noSuchProperty(objectName(), control);
    // Positions are 1-based, with 0 for none: a combo box or list with no current item has index
    // -1 and reports 0, and a grid without a current index reports 0.
    case Prop::CurrentRow:
        if (auto* cl = qobject_cast<CheckList*>(w))
            return cl->currentRow();
        if (auto* v = qobject_cast<QTableView*>(w)) {
            const QModelIndex cur = v->selectionModel() ? v->selectionModel()->currentIndex() : QModelIndex();
            return cur.isValid() ? cur.row() + 1 : 0;
        }
        if (auto* cb = qobject_cast<QComboBox*>(w))
            return cb->currentIndex() + 1;
        if (auto* lb = qobject_cast<QListWidget*>(w))
            return lb->currentRow() + 1;
        noSuchProperty(objectName(), control);
    // The text as shown rather than the value. For date, digit and password boxes this is
    // QLineEdit::displayText, so a password box gives its echo characters, not the password.
    case Prop::DisplayValue:
        switch (c.kind) {
        case Kind::ComboBox:
            return static_cast<QComboBox*>(w)->currentText();
        case Kind::ListBox: {
            auto* item = static_cast<QListWidget*>(w)->currentItem();
            return item ? item->text() : QString();
        }
        case Kind::DateBox:
        case Kind::DigitBox:
        case Kind::PasswordBox:
            return static_cast<QLineEdit*>(w)->displayText();
        case Kind::MemoBox:
            return static_cast<MemoBox*>(w)->value();
        case Kind::RadioGroup: {
            auto* rg = static_cast<RadioGroup*>(w);
            // A radio group's value is a 1-based option position; 0 gives "".
            return rg->value() > 0 ? rg->options().value(rg->value() - 1) : QString();
        }
        case Kind::Spinner:
            // QSpinBox::text includes any prefix and suffix.
            return static_cast<QSpinBox*>(w)->text();
        case Kind::Tab:
        case Kind::MenuItem:
            // Tabs and menu items show their caption, so the lookup is delegated to Caption.
            return get(control, Prop::Caption);
        case Kind::Grid: {
            auto* v = static_cast<QTableView*>(w);
            const QModelIndex cur = v->selectionModel() ? v->selectionModel()->currentIndex() : QModelIndex();
            // The current cell's display data as a string.
            return cur.isValid() ? cur.data().toString() : QString();
        }
        default:
            return abstractText(w);
        }
    case Prop::Value:
        switch (c.kind) {
        case Kind::CheckBox:
            return static_cast<QCheckBox*>(w)->isChecked();
        case Kind::ComboBox:
        // The value of a combo box, list or grid is its 1-based current row, read as CurrentRow.
        case Kind::ListBox:
        case Kind::Grid:
            return get(control, Prop::CurrentRow);
        case Kind::NumericBox:
            return static_cast<NumericBox*>(w)->value();
        case Kind::DateBox:
        case Kind::DigitBox:
            return static_cast<MaskedBox*>(w)->value();
        case Kind::MoneyBox:
            return static_cast<MoneyBox*>(w)->value();
        case Kind::MemoBox:
            return static_cast<MemoBox*>(w)->value();
        case Kind::CheckList: {
            // The rows ticked, as a list of numbers.
            QVariantList ticked;
            for (int r : static_cast<CheckList*>(w)->tickedRows())
                ticked << r;
            return ticked;
        }
        case Kind::RadioGroup:
            return static_cast<RadioGroup*>(w)->value();
        case Kind::Spinner: {
            // The number shown, also one typed outside the arrows' range;
            // no value when the box shows none.
            const std::optional<int> v = static_cast<Spinner*>(w)->shownValue();
            return v ? QVariant(*v) : QVariant();
        }
        case Kind::Picture:
            // The path set() stored with the pixmap; an invalid QVariant if no picture was ever
            // set.
            return w->property("qevPicture");
        case Kind::Tab:
            return static_cast<QTabWidget*>(w)->currentIndex() + 1;
        // A tool bar has no value and throws.
        case Kind::ToolBar:
            noSuchProperty(objectName(), control);
        case Kind::MenuItem:
            return c.action->text();
        default:
            return abstractText(w);
        }
    }
    // Reached by properties the switch does not handle, which throw like any other unknown
    // property.
    noSuchProperty(objectName(), control);
}

void Window::set(const QString& control, Prop prop, const QVariant& value)
{
    // An empty control name addresses the window itself, as in get().
    if (control.isEmpty()) {
        switch (prop) {
        case Prop::Caption:
            setWindowTitle(value.toString());
            return;
        case Prop::Visible:
            setVisible(value.toBool());
            return;
        case Prop::Enabled:
            setEnabled(value.toBool());
            return;
        case Prop::Col:
            move(value.toInt(), y());
            return;
        case Prop::Row:
            move(x(), value.toInt());
            return;
        case Prop::Width:
            resize(value.toInt(), height());
            return;
        case Prop::Height:
            resize(width(), value.toInt());
            return;
        case Prop::BackColor: {
            QPalette p = palette();
            p.setColor(QPalette::Window, value.value<QColor>());
            setPalette(p);
            // Autofill is needed for the window's background to be painted in the new Window
            // colour.
            setAutoFillBackground(true);
            return;
        }
        default:
            noSuchProperty(objectName(), control);
        }
    }
    Control& c = entry(control);
    QWidget* w = c.widget;
    switch (prop) {
    case Prop::Enabled:
        // A menu item is enabled through its action; any other control through its widget.
        if (c.kind == Kind::MenuItem)
            c.action->setEnabled(value.toBool());
        else
            w->setEnabled(value.toBool());
        return;
    case Prop::Visible:
        // The flag is stored first because get() reports it; applyVisible then acts on it.
        c.visible = value.toBool();
        applyVisible(c);
        return;
    case Prop::Caption:
        if (c.kind == Kind::MenuItem) {
            c.action->setText(value.toString());
            return;
        }
        // Only the Label kind takes a caption here. A Picture control, also a QLabel, is left
        // alone, because setText would clear its pixmap; it goes on to the error below.
        if (auto* l = qobject_cast<QLabel*>(w); l && c.kind == Kind::Label) {
            l->setText(value.toString());
            return;
        }
        // Any button takes the caption except a control of the RadioGroup kind.
        if (auto* b = qobject_cast<QAbstractButton*>(w); b && c.kind != Kind::RadioGroup) {
            b->setText(value.toString());
            return;
        }
        // A tab's caption renames only its current page.
        if (auto* t = qobject_cast<QTabWidget*>(w)) {
            t->setTabText(t->currentIndex(), value.toString());
            return;
        }
        noSuchProperty(objectName(), control);
    case Prop::ForeColor:
    case Prop::BackColor: {
        if (!w)
            noSuchProperty(objectName(), control);
        const QPalette::ColorRole role = prop == Prop::ForeColor ? foreRole(c.kind) : backRole(c.kind);
        QPalette p = w->palette();
        p.setColor(role, value.value<QColor>());
        w->setPalette(p);
        // Only the Window role needs autofill to be painted; Button and Base are painted by the
        // widgets themselves.
        if (role == QPalette::Window)
            w->setAutoFillBackground(true);
        return;
    }
    case Prop::Col:
        w->move(value.toInt(), w->y());
        return;
    case Prop::Row:
        w->move(w->x(), value.toInt());
        return;
    case Prop::Width:
        w->resize(value.toInt(), w->height());
        return;
    case Prop::Height:
        w->resize(w->width(), value.toInt());
        return;
    case Prop::Items: {
        const QStringList items = value.toStringList();
        if (auto* cb = qobject_cast<QComboBox*>(w)) {
            cb->clear();
            cb->addItems(items);
            // Filling an empty combo box makes its first item current. Resetting to -1 leaves no
            // item chosen, so CurrentRow reads 0 until one is picked.
            cb->setCurrentIndex(-1);
            return;
        }
        if (auto* lb = qobject_cast<QListWidget*>(w)) {
            lb->clear();
            lb->addItems(items);
            return;
        }
        // Radio groups, check lists, tabs and other kinds do not take new items and throw.
        noSuchProperty(objectName(), control);
    }
    // For combo boxes and lists, a position out of range becomes -1 and clears the current item. A
    // check list is given the number as it is.
    case Prop::CurrentRow:
        if (auto* cl = qobject_cast<CheckList*>(w)) {
            cl->setCurrentRow(value.toInt());
            return;
        }
        if (auto* v = qobject_cast<QTableView*>(w)) {
            setGridRow(v, value.toInt());
            return;
        }
        if (auto* cb = qobject_cast<QComboBox*>(w)) {
            cb->setCurrentIndex(indexOf(value, cb->count()));
            return;
        }
        if (auto* lb = qobject_cast<QListWidget*>(w)) {
            lb->setCurrentRow(indexOf(value, lb->count()));
            return;
        }
        noSuchProperty(objectName(), control);
    // Only labels, text boxes and memo boxes take DisplayValue, handled as Value; every other kind
    // throws.
    case Prop::DisplayValue:
        // What is shown follows from the value; only plain texts take it.
        if (c.kind == Kind::Label || c.kind == Kind::TextBox || c.kind == Kind::MemoBox) {
            set(control, Prop::Value, value);
            return;
        }
        noSuchProperty(objectName(), control);
    case Prop::Value:
        switch (c.kind) {
        case Kind::Label:
            static_cast<QLabel*>(w)->setText(value.toString());
            return;
        case Kind::CheckBox:
            static_cast<QCheckBox*>(w)->setChecked(value.toBool());
            return;
        case Kind::ComboBox:
        case Kind::ListBox:
        // Sets the 1-based current row through CurrentRow, so an out-of-range number clears the
        // choice.
        case Kind::Grid:
            set(control, Prop::CurrentRow, value);
            return;
        case Kind::TextBox:
        case Kind::PasswordBox:
            static_cast<TextBox*>(w)->setValue(value.toString());
            return;
        case Kind::MemoBox:
            static_cast<MemoBox*>(w)->setValue(value.toString());
            return;
        case Kind::CheckList: {
            auto* cl = static_cast<CheckList*>(w);
            // All rows are unticked first, so the list given is the full set: {2, 5} leaves only
            // rows 2 and 5 ticked. A value that is not a list unticks every row.
            cl->tickAll(false);
            for (const QVariant& r : value.toList())
                cl->setTicked(r.toInt(), true);
            return;
        }
        case Kind::NumericBox: {
            // A string goes through leadingInteger. A double is truncated toward zero, so 3.9
            // gives 3 and -3.9 gives -3. Any other type is converted with toLongLong.
            qlonglong n = 0;
            if (value.typeId() == QMetaType::QString)
                n = leadingInteger(value.toString());
            else if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float)
                n = qlonglong(value.toDouble()); // the integer part, as shown
            else
                n = value.toLongLong();
            static_cast<NumericBox*>(w)->setValue(n);
            return;
        }
        case Kind::DateBox:
        case Kind::DigitBox:
            static_cast<MaskedBox*>(w)->setValue(value.toString());
            return;
        case Kind::MoneyBox: {
            // A double is written with two decimals, 1500.5 as "1500.50", the box's canonical
            // form. Other types are passed as text, and a text the box refuses throws, naming the
            // control.
            const QString text = value.typeId() == QMetaType::Double ? QString::number(value.toDouble(), 'f', 2)
                                                                      : value.toString();
            if (!static_cast<MoneyBox*>(w)->setValue(text))
                throw KitError(QStringLiteral("%1 is not an amount for %2").arg(text, control));
            return;
        }
        case Kind::RadioGroup:
            static_cast<RadioGroup*>(w)->setValue(value.toInt());
            return;
        case Kind::Spinner:
            // QSpinBox clamps the number into its range; a value that is not a number is read as
            // 0.
            static_cast<QSpinBox*>(w)->setValue(value.toInt());
            return;
        case Kind::Picture:
            // A missing file gives a null pixmap, which leaves the label blank. The path is stored
            // regardless, so get() returns it.
            static_cast<QLabel*>(w)->setPixmap(QPixmap(value.toString()));
            w->setProperty("qevPicture", value.toString());
            return;
        case Kind::Tab: {
            auto* t = static_cast<QTabWidget*>(w);
            // Out of range leaves the current tab as it is, whereas combo boxes and lists clear
            // their choice.
            if (const int i = indexOf(value, t->count()); i >= 0)
                t->setCurrentIndex(i);
            return;
        }
        // Kinds without a settable value throw, among them buttons, tool buttons, tool bars and
        // menu items.
        default:
            noSuchProperty(objectName(), control);
        }
    }
    // Reached by properties the switch does not handle.
    noSuchProperty(objectName(), control);
}

} // namespace qev::kit
