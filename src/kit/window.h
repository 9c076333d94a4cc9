#pragma once
// A window of the kit: a top-level widget named as the program names it,
// whose controls are created by name at pixel places and addressed by name
// without regard to case. It holds its own hot keys and event handlers.
#include "kit/dispatch.h"
#include "kit/types.h"
#include <QHash>
#include <QKeyCombination>
#include <QPointer>
#include <QStringList>
#include <QVariant>
#include <QWidget>
#include <optional>

class QAbstractItemModel;
class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QMenu;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTableView;
class QToolBar;
class QToolButton;

namespace qev::kit {

class CheckList;
class MaskedBox;
class MemoBox;
class MoneyBox;
struct ListColumn;
class NumericBox;
class RadioGroup;
class TextBox;

// How a control looks; every field has the kind's usual default.
struct Look {
    Font font;                 // empty name: the window's font
    std::optional<Rgb> fore;   // text colour
    std::optional<Rgb> back;   // background colour
    bool border = false;       // one-pixel dark outline (labels, pictures)
    bool transparent = false;  // no background of its own
    bool clickThrough = false; // mouse input goes to what lies beneath
    Qt::Alignment align = {};  // empty: the kind's usual alignment
    bool visible = true;
    bool enabled = true;
};

struct WindowDef {
    Geom at;                 // screen column and row; client width and height
    QString caption;
    std::optional<Rgb> background;
    Font font;               // default font of the window's controls
    bool captionBar = true;  // false: a frameless dialog drawing its own frame
    bool systemMenu = true;  // false: a caption bar without system menu, hence no close box
    bool minimizeBox = true;
    bool maximizeBox = true;
    bool resizable = true;
    bool topMost = false;
};

struct ToolBarStyle {
    int buttonWidth = 0;  // 0: the button's natural size
    int buttonHeight = 0;
    int iconSize = 0;     // 0: fit the button
    Font font;            // captions under the pictures
};

struct GridStyle {
    Font font;
    Rgb text{0, 0, 0};
    Rgb background{255, 255, 255};
    Rgb headText{0, 0, 0};
    Rgb headBack{212, 208, 200};
    Rgb lines{0, 0, 0};
    int rowExtra = 3;        // row height: font height plus this
    int headExtra = 7;       // heading height: font height plus this
    bool scrollBars = true;
    QList<int> columnWidths; // 0 hides the column
};

class Window : public QWidget {
    Q_OBJECT
public:
    // Created through defineWindow() (kit.h), which registers the name.
    Window(const QString& name, const WindowDef& def);
    ~Window() override;

    QString name() const { return objectName(); }

    // --- controls (column, row, width, height in pixels; inside a page
    // scope the place is relative to the tab control's top-left corner)
    QLabel* label(const QString& name, Geom at, const QString& text, const Look& look = {});
    QPushButton* button(const QString& name, Geom at, const QString& caption, const Look& look = {},
                        const QString& picture = {}, bool flat = false);
    QCheckBox* checkBox(const QString& name, Geom at, const QString& caption, const Look& look = {});
    // at.height is the height of the dropped-down list; nothing can be typed.
    QComboBox* comboBox(const QString& name, Geom at, const QStringList& items, const Look& look = {});
    QListWidget* listBox(const QString& name, Geom at, const QStringList& items, const Look& look = {});
    TextBox* textBox(const QString& name, Geom at, int maxLength = 255, const Look& look = {},
                     bool lowerCase = false, bool dataFileSafe = true);
    // Characters hidden; any character CP1252 holds.
    TextBox* passwordBox(const QString& name, Geom at, int maxLength = 255, const Look& look = {});
    MemoBox* memoBox(const QString& name, Geom at, const Look& look = {});
    // Rows are set with CheckList::setRows; its value is the list of ticked rows.
    CheckList* checkList(const QString& name, Geom at, const QList<ListColumn>& columns, const Look& look = {});
    NumericBox* numericBox(const QString& name, Geom at, int maxLength, const Look& look = {});
    MaskedBox* dateBox(const QString& name, Geom at, const Look& look = {});   // "99/99/9999"
    MaskedBox* digitBox(const QString& name, Geom at, int places, const Look& look = {});
    MoneyBox* moneyBox(const QString& name, Geom at, const Look& look = {});
    RadioGroup* radioGroup(const QString& name, Geom at, const QStringList& options, int spacing,
                           bool horizontal = true, const Look& look = {});
    // The arrows step within [minimum, maximum]; typing takes any number of
    // as many digits (a kit::Spinner).
    QSpinBox* spinner(const QString& name, Geom at, int minimum, int maximum, const Look& look = {});
    QLabel* picture(const QString& name, Geom at, const QString& path, bool stretch = true,
                    const Look& look = {});
    // A grid over the caller's model: whole-row selection, no editing,
    // headings that do not sort. Its change event fires when the current row
    // changes, never for the row that is already current.
    QTableView* grid(const QString& name, Geom at, QAbstractItemModel* model, const GridStyle& style = {});
    QTabWidget* tab(const QString& name, Geom at, const QStringList& pages, const Look& look = {});
    QToolBar* toolBar(const QString& name, Geom at, const ToolBarStyle& style = {});
    QToolButton* toolButton(const QString& toolBar, const QString& name, const QString& caption,
                            const QString& picture, Command onClick = {}, bool separatorAfter = false);
    // Entries of a button's drop-down menu; a click anywhere on the button opens it.
    QAction* menuItem(const QString& button, const QString& name, const QString& caption,
                      Command onChoose = {});
    void menuSeparator(const QString& button);

    // Controls created while a PageScope lives belong to that page of the
    // tab control: shown only while the page is the current one.
    class PageScope {
    public:
        PageScope(Window& w, const QString& tab, int page);
        ~PageScope();
        PageScope(const PageScope&) = delete;
        PageScope& operator=(const PageScope&) = delete;

    private:
        Window& w_;
    };
    PageScope onPage(const QString& tab, int page) { return PageScope(*this, tab, page); }

    // --- lookup and properties (names without regard to case)
    bool has(const QString& control) const;
    QWidget* widget(const QString& control) const; // throws KitError when undefined
    QAction* action(const QString& control) const; // menu entries; tool buttons' toolbar slot
    Kind kind(const QString& control) const;
    QStringList controlNames() const;
    // An empty control name addresses the window itself (caption, visible,
    // enabled, place, size, background).
    QVariant get(const QString& control, Prop prop) const;
    void set(const QString& control, Prop prop, const QVariant& value);

    // --- events; a later handler for the same event replaces the earlier one
    void onClick(const QString& control, Command cmd);
    void onChange(const QString& control, Command cmd);
    void onLostFocus(const QString& control, Command cmd);
    void onGotFocus(const QString& control, Command cmd);
    void onPaint(Command cmd);
    void onMouseMove(Command cmd);
    void onMousePress(Command cmd);
    void onRelease(Command cmd); // the window is being closed
    // Asked when the user closes the window (its close box); false keeps it
    // open. The program's own release() never asks.
    void onCloseQuery(std::function<bool()> mayClose);

    // --- hot keys: act only while this window is the active window
    void setHotKey(QKeyCombination key, Command cmd);
    void releaseHotKey(QKeyCombination key); // a key not held: nothing
    void releaseHotKeys();
    // Replaces the whole set at once (browse mode's keys for edit mode's).
    void setHotKeys(const QList<QPair<QKeyCombination, Command>>& keys);
    bool holdsHotKey(QKeyCombination key) const;
    // Runs the key's command; false when the window does not hold it.
    bool runHotKey(QKeyCombination key);

    // --- window actions
    void centre();
    // Shows the window application-modal, as a dialog transient for its
    // owner (the active window when none is given), and returns once it is
    // closed.
    void showModal(QWidget* owner = nullptr);
    void release();
    // Enter on an input: the next input. Inputs on the pages of a tab control
    // walk those pages alone, page after page and round again, showing the
    // page they move to; elsewhere the focus chain is followed.
    void enterNext(QWidget* from);

signals:
    void released();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Control {
        QPointer<QWidget> widget;
        QPointer<QAction> action; // tool buttons (their toolbar slot) and menu entries
        Kind kind = Kind::Label;
        QString tab;  // page controls: their tab control
        int page = 0; // and 1-based page
        bool visible = true;
        Command click, change, lostFocus, gotFocus;
    };

    // The key of a new control's name; throws KitError when the name is empty or taken.
    QString freeKey(const QString& name) const;
    template <class W>
    W* add(const QString& name, Kind kind, W* widget, Geom at, const Look& look);
    QWidget* host() const;
    Control& entry(const QString& control);
    const Control& entry(const QString& control) const;
    void fire(const QString& key, Command Control::*event);
    // The tab control of a page control's tab key; null when there is none.
    QTabWidget* tabControl(const QString& key) const;
    void applyVisible(Control& c);
    void showPage(const QString& tab);
    QMenu* menuOf(const QString& button);
    const Control* holding(QWidget* w) const;
    static bool takesEnter(const Control& c);

    QHash<QString, Control> controls_; // key: lower-case name
    QStringList order_;                // names as created
    QHash<int, Command> hotKeys_; // key: QKeyCombination::toCombined()
    QString pageTab_;
    int page_ = 0;
    Font font_;
    Command paint_, mouseMove_, mousePress_, release_;
    std::function<bool()> closeQuery_;
    bool releasing_ = false;
    bool programClose_ = false;
    bool asking_ = false;
};

} // namespace qev::kit
