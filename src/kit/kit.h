#pragma once
// The kit's window registry: windows defined by name, controls addressed by
// (window, control) without regard to case, and the generic property access.
// A name is free again once its window has been closed.
#include "kit/window.h"

namespace qev::kit {

// The key a window or control is found by: its name trimmed, in lower case.
QString nameKey(const QString& name);

// Defines a hidden window; throws KitError when the name is in use.
Window* defineWindow(const QString& name, const WindowDef& def);

Window* findWindow(const QString& name);  // nullptr when not defined
Window& window(const QString& name);      // throws KitError when not defined

// An empty control name asks for the window alone.
bool isDefined(const QString& window, const QString& control = {});
QWidget* control(const QString& window, const QString& control); // throws KitError

QVariant get(const QString& window, const QString& control, Prop prop);
void set(const QString& window, const QString& control, Prop prop, const QVariant& value);

// Closes the window (its release handler runs); nothing when not defined.
void releaseWindow(const QString& name);
QStringList windowNames();

// Window's own bookkeeping when it closes.
void forgetWindow(Window* window);

} // namespace qev::kit
