#pragma once
// Plain values of the window kit: places in pixels (column before row),
// {r,g,b} colours, fonts by name and size, control kinds and properties.
#include <QColor>
#include <QString>
#include <stdexcept>
#include <string>

namespace qev::kit {

// Column, row, width, height in pixels within the window (or tab control).
struct Geom {
    int col = 0;
    int row = 0;
    int width = 0;
    int height = 0;
};

struct Rgb {
    int r = 0;
    int g = 0;
    int b = 0;
    QColor color() const { return QColor(r, g, b); }
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

// A font as the program names it ("Arial", 10). An empty name means the
// window's own font.
struct Font {
    QString name;
    int size = 0;
    bool bold = false;
    bool italic = false;
};

enum class Kind {
    Label,
    Button,
    ToolBar,
    ToolButton,
    ComboBox,
    ListBox,
    TextBox,
    NumericBox,
    DateBox,
    DigitBox,
    MoneyBox,
    RadioGroup,
    CheckBox,
    Tab,
    Picture,
    Grid,
    Spinner,
    MenuItem,
    PasswordBox,
    MemoBox,
    CheckList,
};

enum class Prop {
    Value,        // the control's value (see Window::get for each kind)
    DisplayValue, // the text the user sees (a list's chosen item text)
    Caption,      // label text, button caption, window title, tab caption
    Enabled,
    Visible,      // the control's own flag, whatever its window or page shows
    Items,        // QStringList of lists, radio groups and tab pages (check lists: first column)
    CurrentRow,   // 1-based; 0 none (grids, lists)
    ForeColor,    // QColor
    BackColor,    // QColor
    Col,
    Row,
    Width,
    Height,
};

// Raised for an undefined window or control, a name defined twice, or a
// property a control kind does not have; it reaches the error handler.
class KitError : public std::runtime_error {
public:
    explicit KitError(const QString& what) : std::runtime_error(what.toStdString()) {}
};

} // namespace qev::kit
