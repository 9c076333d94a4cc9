// Registry of the kit's windows by name.
#include "kit/kit.h"
#include <QList>
#include <QPointer>

namespace qev::kit {

namespace {
// Each entry keys its window by nameKey, and the QPointer turns null once the Window is destroyed,
// which is how prune spots entries whose window is gone.
struct Entry {
    QString name;
    QPointer<Window> window;
};

// A function-local static: one list for the process, built on first use.
QList<Entry>& registry()
{
    static QList<Entry> windows;
    return windows;
}

// Dropping entries whose window was destroyed is what frees a name again after its window closes.
void prune()
{
    registry().removeIf([](const Entry& e) { return e.window.isNull(); });
}
} // namespace

QString nameKey(const QString& name)
{
    return name.trimmed().toLower();
}

// The duplicate check goes through findWindow and compares keys, so " Main" clashes with "main".
// The window keeps the trimmed name with its case, while the registry stores the key.
Window* defineWindow(const QString& name, const WindowDef& def)
{
    if (nameKey(name).isEmpty())
        throw KitError(QStringLiteral("a window needs a name"));
    if (findWindow(name))
        throw KitError(QStringLiteral("window %1 already defined").arg(name));
    auto* w = new Window(name.trimmed(), def);
    registry().append({nameKey(name), w});
    return w;
}

// Prunes first, so a destroyed window is never returned. The search is linear, and the first
// matching key wins.
Window* findWindow(const QString& name)
{
    prune();
    const QString key = nameKey(name);
    for (const Entry& e : registry())
        if (e.name == key)
            return e.window;
    return nullptr;
}

Window& window(const QString& name)
{
    Window* w = findWindow(name);
    if (!w)
        throw KitError(QStringLiteral("window %1 is not defined").arg(name));
    return *w;
}

// Unlike window(), an undefined window gives false here instead of throwing.
bool isDefined(const QString& windowName, const QString& controlName)
{
    Window* w = findWindow(windowName);
    return w && (controlName.isEmpty() || w->has(controlName));
}

QWidget* control(const QString& windowName, const QString& controlName)
{
    return window(windowName).widget(controlName);
}

QVariant get(const QString& windowName, const QString& controlName, Prop prop)
{
    return window(windowName).get(controlName, prop);
}

void set(const QString& windowName, const QString& controlName, Prop prop, const QVariant& value)
{
    window(windowName).set(controlName, prop, value);
}

void releaseWindow(const QString& name)
{
    if (Window* w = findWindow(name))
        w->release();
}

// The names come from each live window's objectName rather than from the lower-cased keys.
QStringList windowNames()
{
    prune();
    QStringList names;
    for (const Entry& e : registry())
        names << e.window->objectName();
    return names;
}

// Dead entries are swept out along with the closing window.
void forgetWindow(Window* w)
{
    registry().removeIf([w](const Entry& e) { return e.window == w || e.window.isNull(); });
}

} // namespace qev::kit
