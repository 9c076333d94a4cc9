// Kit windows: creation of named controls, their events, hot keys, modality.
#include "kit/window.h"

#include <QPointer>
#include "kit/focus_marks.h"
#include "kit/fonts.h"
#include "kit/hot_keys.h"
#include "kit/inputs.h"
#include "kit/kit.h"
#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QEventLoop>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QWindow>
#include <memory>

namespace qev::kit {

namespace {

// Copies the widget's palette, changes one role and sets it back, so the widget keeps the colours
// of its other roles.
void setRole(QWidget* w, QPalette::ColorRole role, const QColor& c)
{
    QPalette p = w->palette();
    p.setColor(role, c);
    w->setPalette(p);
}
} // namespace

// font_ keeps the window's named font so that controls given only a size can take the name from it
// (see add).
Window::Window(const QString& name, const WindowDef& def) : QWidget(nullptr), font_(def.font)
{
    installFocusMarks();
    setObjectName(name);
    // Once closeEvent accepts, closing deletes the window object.
    setAttribute(Qt::WA_DeleteOnClose);
    Qt::WindowFlags flags = Qt::Window;
    // Without a caption bar the frame is dropped entirely; with one, CustomizeWindowHint clears
    // the default buttons, so only those the definition asks for appear.
    if (!def.captionBar) {
        flags |= Qt::FramelessWindowHint;
    } else {
        flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
        if (def.systemMenu)
            flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
        if (def.minimizeBox)
            flags |= Qt::WindowMinimizeButtonHint;
        if (def.maximizeBox)
            flags |= Qt::WindowMaximizeButtonHint;
    }
    if (def.topMost)
        flags |= Qt::WindowStaysOnTopHint;
    setWindowFlags(flags);
    setWindowTitle(def.caption);
    setFont(makeFont(def.font));
    if (def.background) {
        setAutoFillBackground(true);
        setRole(this, QPalette::Window, def.background->color());
    }
    move(def.at.col, def.at.row);
    // A window that is not resizable gets a fixed size, so neither the user nor a layout can
    // change it.
    if (def.resizable)
        resize(def.at.width, def.at.height);
    else
        setFixedSize(def.at.width, def.at.height);
    installKeyFilter();
}

Window::~Window() = default;

// ---------------------------------------------------------------- creation

QWidget* Window::host() const
{
    // Inside a page scope, new controls become children of the tab widget itself, not of a page
    // widget, and applyVisible switches them as pages change.
    if (pageTab_.isEmpty())
        return const_cast<Window*>(this);
    return entry(pageTab_).widget;
}

QString Window::freeKey(const QString& name) const
{
    const QString key = nameKey(name);
    // Names clash when their keys are equal; an empty key is refused as well.
    if (key.isEmpty() || controls_.contains(key))
        throw KitError(QStringLiteral("control %1 already defined in window %2").arg(name, objectName()));
    return key;
}

template <class W>
W* Window::add(const QString& name, Kind kind, W* widget, Geom at, const Look& look)
{
    // Ownership is held before freeKey can throw, so a refused name deletes the new widget instead
    // of leaving it on the host.
    std::unique_ptr<W> owned(widget); // deleted when the name is refused
    const QString key = freeKey(name);
    owned.release();
    widget->setObjectName(name);
    widget->setGeometry(at.col, at.row, at.width, at.height);
    // A look with only a size, e.g. {"", 12}, keeps the window's font name at size 12; a look with
    // neither name nor size keeps the inherited font.
    if (!look.font.name.isEmpty() || look.font.size > 0) {
        Font f = look.font;
        if (f.name.isEmpty())
            f.name = font_.name;
        widget->setFont(makeFont(f));
    }
    if (look.clickThrough)
        widget->setAttribute(Qt::WA_TransparentForMouseEvents);
    Control c;
    c.widget = widget;
    c.kind = kind;
    c.visible = look.visible;
    // Controls created inside a page remember the tab's key and the 1-based page number.
    if (!pageTab_.isEmpty()) {
        c.tab = nameKey(pageTab_);
        c.page = page_;
    }
    controls_.insert(key, c);
    // order_ keeps the names in creation order, which enterNext and controlNames rely on.
    order_ << name;
    widget->setEnabled(look.enabled);
    widget->installEventFilter(this);
    // Colours go through set only after the entry is inserted, since set is given the control by
    // name.
    if (look.fore)
        set(name, Prop::ForeColor, look.fore->color());
    if (look.back && !look.transparent)
        set(name, Prop::BackColor, look.back->color());
    // The newest control is placed above earlier ones that overlap it.
    widget->raise();
    applyVisible(controls_[key]);
    return widget;
}

QLabel* Window::label(const QString& name, Geom at, const QString& text, const Look& look)
{
    auto* l = new QLabel(host());
    // Labels show names from the settings and the register: "<" and "&" are text.
    l->setTextFormat(Qt::PlainText);
    l->setText(text);
    l->setAlignment(look.align ? look.align : (Qt::AlignLeft | Qt::AlignVCenter));
    if (look.border) {
        l->setFrameShape(QFrame::Box);
        l->setLineWidth(1);
        // Bordered labels draw their text in black.
        setRole(l, QPalette::WindowText, QColor(0, 0, 0));
    }
    add(name, Kind::Label, l, at, look);
    return l;
}

QPushButton* Window::button(const QString& name, Geom at, const QString& caption, const Look& look,
                            const QString& picture, bool flat)
{
    auto* b = new QPushButton(caption, host());
    if (!picture.isEmpty())
        b->setIcon(QIcon(picture));
    b->setFlat(flat);
    // With autoDefault off, Enter elsewhere in the window does not press this button.
    b->setAutoDefault(false);
    add(name, Kind::Button, b, at, look);
    const QString key = nameKey(name);
    // The lambda captures the key, not the handler, so a handler set later with onClick is the one
    // that runs.
    connect(b, &QPushButton::clicked, this, [this, key] { fire(key, &Control::click); });
    return b;
}

QCheckBox* Window::checkBox(const QString& name, Geom at, const QString& caption, const Look& look)
{
    auto* b = new QCheckBox(caption, host());
    add(name, Kind::CheckBox, b, at, look);
    const QString key = nameKey(name);
    connect(b, &QCheckBox::clicked, this, [this, key] { fire(key, &Control::click); });
    // clicked comes only from the user or click(), while toggled also fires when the program sets
    // the state, so a program change fires change but not click.
    connect(b, &QCheckBox::toggled, this, [this, key] { fire(key, &Control::change); });
    return b;
}

QComboBox* Window::comboBox(const QString& name, Geom at, const QStringList& items, const Look& look)
{
    auto* c = new QComboBox(host());
    c->addItems(items);
    // Starts with no item chosen (index -1).
    c->setCurrentIndex(-1);
    // The given height is read as the drop-down's height; after add sets the geometry, the closed
    // box is shrunk to the style's own height.
    const int dropped = at.height;
    add(name, Kind::ComboBox, c, at, look);
    c->resize(at.width, c->sizeHint().height());
    const int itemHeight = std::max(1, c->fontMetrics().height() + 2);
    // Each item is taken as the font height plus 2 pixels: a height of 100 with a 18-pixel font
    // shows 100 / 20 = 5 items; max(1, …) keeps at least one.
    c->setMaxVisibleItems(std::max(1, dropped / itemHeight));
    const QString key = nameKey(name);
    connect(c, &QComboBox::currentIndexChanged, this, [this, key] { fire(key, &Control::change); });
    return c;
}

QListWidget* Window::listBox(const QString& name, Geom at, const QStringList& items, const Look& look)
{
    auto* l = new QListWidget(host());
    l->addItems(items);
    add(name, Kind::ListBox, l, at, look);
    const QString key = nameKey(name);
    // currentRowChanged also fires when the program moves the row; itemClicked fires only for
    // mouse clicks.
    connect(l, &QListWidget::currentRowChanged, this, [this, key] { fire(key, &Control::change); });
    connect(l, &QListWidget::itemClicked, this, [this, key] { fire(key, &Control::click); });
    return l;
}

TextBox* Window::textBox(const QString& name, Geom at, int maxLength, const Look& look, bool lowerCase,
                         bool dataFileSafe)
{
    auto* t = new TextBox(host(), maxLength, lowerCase, dataFileSafe);
    if (look.align)
        t->setAlignment(look.align);
    add(name, Kind::TextBox, t, at, look);
    const QString key = nameKey(name);
    connect(t, &QLineEdit::textChanged, this, [this, key] { fire(key, &Control::change); });
    return t;
}

TextBox* Window::passwordBox(const QString& name, Geom at, int maxLength, const Look& look)
{
    auto* t = new TextBox(host(), maxLength, false, false);
    t->setEchoMode(QLineEdit::Password);
    add(name, Kind::PasswordBox, t, at, look);
    const QString key = nameKey(name);
    connect(t, &QLineEdit::textChanged, this, [this, key] { fire(key, &Control::change); });
    return t;
}

MemoBox* Window::memoBox(const QString& name, Geom at, const Look& look)
{
    auto* t = new MemoBox(host());
    add(name, Kind::MemoBox, t, at, look);
    const QString key = nameKey(name);
    connect(t, &QPlainTextEdit::textChanged, this, [this, key] { fire(key, &Control::change); });
    return t;
}

CheckList* Window::checkList(const QString& name, Geom at, const QList<ListColumn>& columns, const Look& look)
{
    auto* l = new CheckList(host(), columns);
    add(name, Kind::CheckList, l, at, look);
    // Rows take their height from the list's own font.
    l->verticalHeader()->setDefaultSectionSize(l->fontMetrics().height() + 4);
    const QString key = nameKey(name);
    connect(l, &CheckList::tickChanged, this, [this, key] { fire(key, &Control::change); });
    connect(l, &QTableView::clicked, this, [this, key] { fire(key, &Control::click); });
    return l;
}

NumericBox* Window::numericBox(const QString& name, Geom at, int maxLength, const Look& look)
{
    auto* t = new NumericBox(host(), maxLength);
    add(name, Kind::NumericBox, t, at, look);
    const QString key = nameKey(name);
    connect(t, &QLineEdit::textChanged, this, [this, key] { fire(key, &Control::change); });
    return t;
}

MaskedBox* Window::dateBox(const QString& name, Geom at, const Look& look)
{
    auto* t = new MaskedBox(host(), QStringLiteral("99/99/9999"));
    add(name, Kind::DateBox, t, at, look);
    const QString key = nameKey(name);
    connect(t, &QLineEdit::textChanged, this, [this, key] { fire(key, &Control::change); });
    return t;
}

MaskedBox* Window::digitBox(const QString& name, Geom at, int places, const Look& look)
{
    // The mask is `places` nines, e.g. places 4 gives "9999".
    auto* t = new MaskedBox(host(), QString(places, u'9'));
    add(name, Kind::DigitBox, t, at, look);
    const QString key = nameKey(name);
    connect(t, &QLineEdit::textChanged, this, [this, key] { fire(key, &Control::change); });
    return t;
}

MoneyBox* Window::moneyBox(const QString& name, Geom at, const Look& look)
{
    auto* t = new MoneyBox(host());
    add(name, Kind::MoneyBox, t, at, look);
    const QString key = nameKey(name);
    // textEdited is Qt's user-only signal, so text the program sets does not fire change here,
    // unlike the other boxes.
    connect(t, &QLineEdit::textEdited, this, [this, key] { fire(key, &Control::change); });
    return t;
}

RadioGroup* Window::radioGroup(const QString& name, Geom at, const QStringList& options, int spacing,
                               bool horizontal, const Look& look)
{
    auto* g = new RadioGroup(host(), options, spacing, horizontal);
    add(name, Kind::RadioGroup, g, at, look);
    const QString key = nameKey(name);
    connect(g, &RadioGroup::changed, this, [this, key] { fire(key, &Control::change); });
    return g;
}

QSpinBox* Window::spinner(const QString& name, Geom at, int minimum, int maximum, const Look& look)
{
    auto* s = new Spinner(host(), minimum, maximum);
    add(name, Kind::Spinner, s, at, look);
    const QString key = nameKey(name);
    connect(s, &QSpinBox::valueChanged, this, [this, key] { fire(key, &Control::change); });
    return s;
}

QLabel* Window::picture(const QString& name, Geom at, const QString& path, bool stretch, const Look& look)
{
    auto* l = new QLabel(host());
    l->setPixmap(QPixmap(path));
    // The picture's path is stored on the widget next to the pixmap.
    l->setProperty("qevPicture", path);
    l->setScaledContents(stretch);
    if (look.border)
        l->setFrameShape(QFrame::Box);
    l->setAlignment(look.align ? look.align : Qt::AlignCenter);
    add(name, Kind::Picture, l, at, look);
    return l;
}

QTableView* Window::grid(const QString& name, Geom at, QAbstractItemModel* model, const GridStyle& style)
{
    auto* v = new QTableView(host());
    v->setModel(model);
    // A model without a parent is handed to the view and deleted with it; a model that already has
    // a parent keeps its owner.
    if (model && !model->parent())
        model->setParent(v);
    // The grid is read-only with single whole-row selection and no sorting; with tab-key
    // navigation off, Tab leaves the grid instead of moving between cells.
    v->setEditTriggers(QAbstractItemView::NoEditTriggers);
    v->setSelectionBehavior(QAbstractItemView::SelectRows);
    v->setSelectionMode(QAbstractItemView::SingleSelection);
    v->setSortingEnabled(false);
    v->setTabKeyNavigation(false);
    v->verticalHeader()->hide();
    v->horizontalHeader()->setSectionsClickable(false);
    v->horizontalHeader()->setHighlightSections(false);
    v->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    v->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    if (!style.scrollBars) {
        v->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        v->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }
    // The grid takes only the style's font; every other look field keeps its default.
    Look look;
    look.font = style.font;
    add(name, Kind::Grid, v, at, look);
    // Read after add so the metrics reflect the style's font: a 16-pixel font with rowExtra 4
    // gives 20-pixel rows.
    const int fontHeight = v->fontMetrics().height();
    v->verticalHeader()->setDefaultSectionSize(fontHeight + style.rowExtra);
    v->horizontalHeader()->setFixedHeight(fontHeight + style.headExtra);
    for (int i = 0; i < style.columnWidths.size(); ++i) {
        // A width of 0 hides the column instead of sizing it.
        if (style.columnWidths[i] == 0)
            v->setColumnHidden(i, true);
        else
            v->setColumnWidth(i, style.columnWidths[i]);
    }
    QPalette p = v->palette();
    p.setColor(QPalette::Text, style.text.color());
    p.setColor(QPalette::Base, style.background.color());
    // AlternateBase matches Base, so alternate rows look like the rest.
    p.setColor(QPalette::AlternateBase, style.background.color());
    v->setPalette(p);
    v->setStyleSheet(QStringLiteral("QTableView { gridline-color: %1; }"
                                    "QHeaderView::section { color: %2; background-color: %3;"
                                    " border: 1px solid %1; border-left: none; border-top: none; }")
                         .arg(style.lines.color().name(), style.headText.color().name(),
                              style.headBack.color().name()));
    const QString key = nameKey(name);
    // Without a model there is no selection model, and the grid never fires change.
    if (v->selectionModel())
        connect(v->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                [this, key] { fire(key, &Control::change); });
    connect(v, &QTableView::clicked, this, [this, key] { fire(key, &Control::click); });
    return v;
}

QTabWidget* Window::tab(const QString& name, Geom at, const QStringList& pages, const Look& look)
{
    // Tab controls cannot be nested in a page.
    if (!pageTab_.isEmpty())
        throw KitError(QStringLiteral("tab control %1 inside a page").arg(name));
    auto* t = new QTabWidget(host());
    for (const QString& caption : pages)
        t->addTab(new QWidget(t), caption);
    add(name, Kind::Tab, t, at, look);
    const QString key = nameKey(name);
    connect(t, &QTabWidget::currentChanged, this, [this, key] {
        // Pages are switched before the change handler runs, so the handler already sees the new
        // page's controls.
        showPage(key);
        fire(key, &Control::change);
    });
    return t;
}

QToolBar* Window::toolBar(const QString& name, Geom at, const ToolBarStyle& style)
{
    auto* t = new QToolBar(host());
    t->setMovable(false);
    t->setFloatable(false);
    t->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    // The button size is kept on the toolbar for toolButton to read.
    t->setProperty("qevButtonWidth", style.buttonWidth);
    t->setProperty("qevButtonHeight", style.buttonHeight);
    Look look;
    look.font = style.font;
    add(name, Kind::ToolBar, t, at, look);
    // Buttons in a toolbar draw their icons at the toolbar's size.
    int icon = style.iconSize;
    // Without an icon size, it is derived from the button height: height 60 with a 16-pixel font
    // gives 60 - 16 - 10 = 34, never below 16.
    if (icon <= 0 && style.buttonWidth > 0 && style.buttonHeight > 0)
        icon = std::max(16, style.buttonHeight - t->fontMetrics().height() - 10);
    if (icon > 0)
        t->setIconSize(QSize(icon, icon));
    return t;
}

QToolButton* Window::toolButton(const QString& toolBarName, const QString& name, const QString& caption,
                                const QString& picture, Command onClick, bool separatorAfter)
{
    // widget throws for an undefined name; the cast yields null for a control that is not a
    // toolbar.
    auto* bar = qobject_cast<QToolBar*>(widget(toolBarName));
    if (!bar)
        throw KitError(QStringLiteral("%1 is not a toolbar").arg(toolBarName));
    // The name is checked before the button exists, so a refusal leaves nothing behind.
    const QString key = freeKey(name);
    auto* b = new QToolButton(bar);
    b->setObjectName(name);
    b->setText(caption);
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    b->setAutoRaise(true);
    // Reached by Tab, never taken by a click: the grid keeps the focus.
    b->setFocusPolicy(Qt::TabFocus);
    if (!picture.isEmpty())
        b->setIcon(QIcon(picture));
    // The toolbar's style sheet would keep its font from the button.
    b->setFont(bar->font());
    const int w = bar->property("qevButtonWidth").toInt();
    const int h = bar->property("qevButtonHeight").toInt();
    if (w > 0 && h > 0)
        b->setFixedSize(w, h);
    // Tool buttons bypass add: they get no geometry, look or event filter, so no focus handlers
    // fire for them.
    Control c;
    c.widget = b;
    c.kind = Kind::ToolButton;
    // The action from addWidget is what applyVisible toggles to show or hide the button in the
    // toolbar.
    c.action = bar->addWidget(b);
    c.click = std::move(onClick);
    controls_.insert(key, c);
    order_ << name;
    if (separatorAfter)
        bar->addSeparator();
    connect(b, &QToolButton::clicked, this, [this, key] { fire(key, &Control::click); });
    return b;
}

namespace {
// A menu opened from the keyboard shows its first entry lit, so Enter
// chooses it and the arrows go on from there; under the mouse nothing is lit.
class KeyboardMenu : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* menu = qobject_cast<QMenu*>(watched);
        // Acts only when the menu shows with no mouse button held and nothing lit, and lights the
        // first visible, enabled non-separator entry.
        if (menu && event->type() == QEvent::Show && QGuiApplication::mouseButtons() == Qt::NoButton
            && !menu->activeAction()) {
            for (QAction* a : menu->actions())
                if (!a->isSeparator() && a->isVisible() && a->isEnabled()) {
                    menu->setActiveAction(a);
                    break;
                }
        }
        // Never consumes the event, so the menu handles its Show as usual.
        return false;
    }
};

QMenu* newMenu(QWidget* button)
{
    auto* menu = new QMenu(button);
    // The filter is a child of the menu and is deleted with it.
    menu->installEventFilter(new KeyboardMenu(menu));
    return menu;
}
} // namespace

QMenu* Window::menuOf(const QString& button)
{
    QWidget* w = widget(button);
    if (auto* tb = qobject_cast<QToolButton*>(w)) {
        // A button gets its menu only once; later calls return the same menu.
        if (!tb->menu()) {
            auto* menu = newMenu(tb);
            tb->setMenu(menu);
            // InstantPopup makes any click open the menu rather than click the button, and the
            // style sheet hides the menu arrow.
            tb->setPopupMode(QToolButton::InstantPopup);
            tb->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; width: 0px; }"));
        }
        return tb->menu();
    }
    if (auto* pb = qobject_cast<QPushButton*>(w)) {
        if (!pb->menu())
            pb->setMenu(newMenu(pb));
        return pb->menu();
    }
    // Controls of any other kind cannot hold a menu.
    throw KitError(QStringLiteral("%1 cannot hold a menu").arg(button));
}

QAction* Window::menuItem(const QString& button, const QString& name, const QString& caption, Command onChoose)
{
    QMenu* menu = menuOf(button);
    // The button is checked before the name, so a wrong button is reported first.
    const QString key = freeKey(name);
    QAction* a = menu->addAction(caption);
    a->setObjectName(name);
    Control c;
    // Menu items have an action and no widget; entry accepts either.
    c.action = a;
    c.kind = Kind::MenuItem;
    c.click = std::move(onChoose);
    controls_.insert(key, c);
    order_ << name;
    connect(a, &QAction::triggered, this, [this, key] { fire(key, &Control::click); });
    return a;
}

void Window::menuSeparator(const QString& button)
{
    menuOf(button)->addSeparator();
}

Window::PageScope::PageScope(Window& w, const QString& tab, int page) : w_(w)
{
    auto* t = qobject_cast<QTabWidget*>(w.widget(tab));
    // Pages are 1-based, so a tab with 3 pages accepts 1 to 3.
    if (!t || page < 1 || page > t->count())
        throw KitError(QStringLiteral("no page %1 in tab control %2").arg(page).arg(tab));
    // While the scope lives, host returns the tab widget and add records the tab and page; the
    // destructor clears both, so later controls go on the window.
    w.pageTab_ = tab;
    w.page_ = page;
}

Window::PageScope::~PageScope()
{
    w_.pageTab_.clear();
    w_.page_ = 0;
}

QTabWidget* Window::tabControl(const QString& key) const
{
    const auto it = controls_.constFind(key);
    // Null both for an unknown key and for a control that is not a tab control.
    return it == controls_.cend() ? nullptr : qobject_cast<QTabWidget*>(it->widget.data());
}

void Window::applyVisible(Control& c)
{
    // A page control shows only when its own flag is set and its page is current: page 2 shows
    // when currentIndex is 1.
    bool show = c.visible;
    if (!c.tab.isEmpty()) {
        const QTabWidget* t = tabControl(c.tab);
        show = show && t && t->currentIndex() == c.page - 1;
    }
    // The action is tried before the widget, so tool buttons are hidden through their toolbar
    // action.
    if (c.action)
        c.action->setVisible(show);
    else if (c.widget)
        c.widget->setVisible(show);
}

void Window::showPage(const QString& tab)
{
    // Every control of that tab is rechecked on each page switch.
    for (Control& c : controls_)
        if (c.tab == tab)
            applyVisible(c);
}

// ---------------------------------------------------------------- Enter

const Window::Control* Window::holding(QWidget* w) const
{
    // Climbs from the focus widget up to the window, so an inner child such as a group's option
    // maps to its control.
    for (; w && w != this; w = w->parentWidget())
        for (const Control& c : controls_)
            if (c.widget == w)
                return &c;
    return nullptr;
}

bool Window::takesEnter(const Control& c)
{
    // These kinds never take Enter; any other kind does only while it has a widget, its visible
    // flag and is enabled.
    switch (c.kind) {
    case Kind::Label:
    case Kind::Button:
    case Kind::ToolBar:
    case Kind::ToolButton:
    case Kind::Tab:
    case Kind::Picture:
    case Kind::Grid:
    case Kind::MenuItem:
        return false;
    default:
        return c.widget && c.visible && c.widget->isEnabled();
    }
}

namespace {
// The widget of a control that takes the focus: a group of options gives it
// to its chosen option, or to its first.
QWidget* focusTarget(QWidget* w)
{
    // A widget that takes Tab focus itself is returned as it is.
    if (w->focusPolicy() & Qt::TabFocus)
        return w;
    const auto options = w->findChildren<QAbstractButton*>();
    for (QAbstractButton* b : options)
        if (b->isChecked())
            return b;
    return options.isEmpty() ? nullptr : options.first();
}
} // namespace

void Window::enterNext(QWidget* from)
{
    const Control* at = holding(from);
    // Outside a tab control, Enter follows Qt's own focus chain.
    if (!at || at->tab.isEmpty()) {
        focusNextChild();
        return;
    }
    QList<const Control*> walk; // the tab control's inputs, as created
    int here = -1;
    for (const QString& name : order_) {
        const Control& c = *controls_.constFind(nameKey(name));
        if (&c == at)
            here = int(walk.size());
        // The current control is always part of the walk, even if it would not take Enter, so that
        // here finds its place.
        if (c.tab == at->tab && (&c == at || takesEnter(c)))
            walk << &c;
    }
    QTabWidget* tab = tabControl(at->tab);
    // With fewer than two stops there is nowhere to move.
    if (!tab || walk.size() < 2)
        return;
    // Wraps around: in a walk of 3 with here at 2, the next is index 0.
    const Control& next = *walk[(here + 1) % walk.size()];
    QWidget* target = focusTarget(next.widget);
    if (!target)
        return;
    if (tab->currentIndex() != next.page - 1) {
        // Leave the input while its page shows: a lost-focus handler may
        // keep the focus there.
        tab->setFocus(Qt::TabFocusReason);
        // When a lost-focus handler kept the focus, Enter stops and the page stays.
        if (!tab->hasFocus())
            return;
        tab->setCurrentIndex(next.page - 1);
    }
    target->setFocus(Qt::TabFocusReason);
}

// ---------------------------------------------------------------- lookup

bool Window::has(const QString& control) const
{
    return controls_.contains(nameKey(control));
}

Window::Control& Window::entry(const QString& control)
{
    auto it = controls_.find(nameKey(control));
    // An entry with neither a widget nor an action counts as undefined.
    if (it == controls_.end() || (!it->widget && !it->action))
        throw KitError(QStringLiteral("control %1 of window %2 is not defined").arg(control, objectName()));
    return *it;
}

const Window::Control& Window::entry(const QString& control) const
{
    return const_cast<Window*>(this)->entry(control);
}

QWidget* Window::widget(const QString& control) const
{
    const Control& c = entry(control);
    if (!c.widget)
        throw KitError(QStringLiteral("control %1 of window %2 is not a widget").arg(control, objectName()));
    return c.widget;
}

QAction* Window::action(const QString& control) const
{
    // Null for controls that are widgets only.
    return entry(control).action;
}

Kind Window::kind(const QString& control) const
{
    return entry(control).kind;
}

QStringList Window::controlNames() const
{
    return order_;
}

// ---------------------------------------------------------------- events

void Window::fire(const QString& key, Command Control::*event)
{
    auto it = controls_.constFind(key);
    // Events for a key that is not defined are ignored.
    if (it == controls_.cend())
        return;
    // A copy: the handler may replace itself or release the window.
    const Command cmd = (*it).*event;
    cmd();
}

void Window::onClick(const QString& control, Command cmd)
{
    Control& c = entry(control);
    c.click = std::move(cmd);
}

void Window::onChange(const QString& control, Command cmd)
{
    entry(control).change = std::move(cmd);
}

void Window::onLostFocus(const QString& control, Command cmd)
{
    entry(control).lostFocus = std::move(cmd);
}

void Window::onGotFocus(const QString& control, Command cmd)
{
    entry(control).gotFocus = std::move(cmd);
}

void Window::onPaint(Command cmd)
{
    paint_ = std::move(cmd);
}

void Window::onMouseMove(Command cmd)
{
    mouseMove_ = std::move(cmd);
    // Mouse tracking is on only while a handler is set, so moves without a button held reach
    // mouseMoveEvent only then.
    setMouseTracking(bool(mouseMove_));
}

void Window::onMousePress(Command cmd)
{
    mousePress_ = std::move(cmd);
}

void Window::onRelease(Command cmd)
{
    release_ = std::move(cmd);
}

bool Window::eventFilter(QObject* watched, QEvent* event)
{
    const auto type = event->type();
    // Only focus changes and mouse releases interest the filter; other events pass.
    if (type != QEvent::FocusIn && type != QEvent::FocusOut && type != QEvent::MouseButtonRelease)
        return QWidget::eventFilter(watched, event);
    auto it = controls_.cbegin();
    // Finds the control by a linear search over all entries.
    while (it != controls_.cend() && it->widget != watched)
        ++it;
    if (it == controls_.cend())
        return QWidget::eventFilter(watched, event);
    const QString key = it.key();
    const Kind k = it->kind;
    if (type == QEvent::MouseButtonRelease) {
        auto* me = static_cast<QMouseEvent*>(event);
        auto* w = static_cast<QWidget*>(watched);
        // Labels and pictures have no click signal, so a left release inside the widget counts as
        // a click; one dragged outside does not.
        if ((k == Kind::Label || k == Kind::Picture) && me->button() == Qt::LeftButton
            && w->rect().contains(me->position().toPoint()))
            fire(key, &Control::click);
    } else if (!passingFocus(*static_cast<QFocusEvent*>(event))) {
        fire(key, type == QEvent::FocusIn ? &Control::gotFocus : &Control::lostFocus);
    }
    // The filter never consumes the event.
    return QWidget::eventFilter(watched, event);
}

void Window::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    if (paint_)
        paint_();
}

void Window::mouseMoveEvent(QMouseEvent* event)
{
    QWidget::mouseMoveEvent(event);
    if (mouseMove_)
        mouseMove_();
}

void Window::mousePressEvent(QMouseEvent* event)
{
    QWidget::mousePressEvent(event);
    // Only the left button fires the press handler.
    if (mousePress_ && event->button() == Qt::LeftButton)
        mousePress_();
}

void Window::onCloseQuery(std::function<bool()> mayClose)
{
    closeQuery_ = std::move(mayClose);
}

void Window::release()
{
    // A close from the program skips the close query.
    programClose_ = true;
    close();
}

void Window::closeEvent(QCloseEvent* event)
{
    // The query runs only for user closes, and not once the window is being released.
    if (!releasing_ && !programClose_ && closeQuery_) {
        // One question at a time; a handler that fails keeps the window.
        bool mayClose = false;
        // While a question is open, a second close is refused, since mayClose stays false.
        if (!asking_) {
            asking_ = true;
            dispatch([&] { mayClose = closeQuery_(); });
            asking_ = false;
        }
        if (!mayClose) {
            event->ignore();
            return;
        }
    }
    // The release handler runs at most once.
    if (!releasing_) {
        releasing_ = true;
        if (release_)
            release_();
    }
    event->accept();
    forgetWindow(this); // the name is free from now on
    // Ends a showModal loop waiting on this window.
    emit released();
}

// ---------------------------------------------------------------- hot keys

void Window::setHotKey(QKeyCombination key, Command cmd)
{
    // Keys are stored by combined key and modifiers, so setting the same combination again
    // replaces the command.
    hotKeys_.insert(key.toCombined(), std::move(cmd));
}

void Window::releaseHotKey(QKeyCombination key)
{
    hotKeys_.remove(key.toCombined());
}

void Window::releaseHotKeys()
{
    hotKeys_.clear();
}

void Window::setHotKeys(const QList<QPair<QKeyCombination, Command>>& keys)
{
    // Replaces the whole set rather than adding to it.
    hotKeys_.clear();
    for (const auto& [key, cmd] : keys)
        hotKeys_.insert(key.toCombined(), cmd);
}

bool Window::holdsHotKey(QKeyCombination key) const
{
    return hotKeys_.contains(key.toCombined());
}

bool Window::runHotKey(QKeyCombination key)
{
    auto it = hotKeys_.constFind(key.toCombined());
    if (it == hotKeys_.cend())
        return false;
    // A copy, so the command may change or clear the hot keys while it runs.
    const Command cmd = *it;
    cmd();
    return true;
}

// ---------------------------------------------------------------- actions

void Window::centre()
{
    // Falls back to the primary screen; with no screen at all the window stays where it is.
    QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    if (!s)
        return;
    const QRect area = s->availableGeometry();
    // The frame geometry includes the decorations, so the whole window, title bar included, is
    // centred.
    QRect frame = frameGeometry();
    frame.moveCenter(area.center());
    move(frame.topLeft());
}

void Window::showModal(QWidget* ownerWidget)
{
    // A window manager keeps a dialog above the window it is transient for;
    // X11 marks only dialogs so.
    if (windowType() != Qt::Dialog)
        setWindowFlags((windowFlags() & ~Qt::WindowType_Mask) | Qt::Dialog);
    // Creating the native window first gives a handle to set the transient parent on before
    // showing.
    if (!windowHandle())
        create();
    // The owner is the given widget's top-level window, else the active window, and never the
    // window itself.
    QWidget* owner = ownerWidget ? ownerWidget->window() : QApplication::activeWindow();
    if (owner == this)
        owner = nullptr;
    if (owner && owner->windowHandle())
        windowHandle()->setTransientParent(owner->windowHandle());
    // The window that opened the dialog takes the keys again afterwards.
    const ActivationReturn back(owner);
    setWindowModality(Qt::ApplicationModal);
    QEventLoop loop;
    // The loop ends on release or on destruction, whichever comes first.
    connect(this, &Window::released, &loop, &QEventLoop::quit);
    connect(this, &QObject::destroyed, &loop, &QEventLoop::quit);
    show();
    activateWindow();
    // Blocks the caller until the window is released.
    loop.exec();
}

} // namespace qev::kit
