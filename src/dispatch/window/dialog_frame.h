#pragma once
// What the three caption-less dialogs (remittance, settings, send) share:
// the title strip with its close picture, the owner-drawn gradient buttons,
// and the mouse and Esc handling of a dialog number.
#include <QString>

#include "kit/window.h"

class QPushButton;

namespace qev::dispatch {

// A caption-less dialog of W x H on CORFUNDO, not resizable, hidden: its
// outline (QUADRADO `outline` at row 1, column 1, W - 2 wide, H - 1 high),
// its title strip with `title`, and the mouse and Esc handling of `dialog`.
kit::Window& defineDialog(const QString& name, kit::Geom at, const QString& caption, const QString& title,
                          const QString& outline, int dialog);

// LABELGERAL (the title, white on {112, 146, 190}), ICONEGERAL (mn_sobre)
// and BOTAOGERAL (Xwin10b, Xwin10 under the mouse), whose click closes the
// window.
void titleStrip(kit::Window& w, const QString& title, int labelWidth, int closeCol);

// A button with a white face and one gradient band from {180, 180, 180} to
// {250, 250, 250}, never in the desktop theme's style.
QPushButton* gradientButton(kit::Window& w, const QString& name, kit::Geom at, const QString& caption,
                            const kit::Look& look, const QString& picture = {});

// Mouse moves show the hand over the hot spot, a press there closes the
// window and a press elsewhere drags it; Esc closes it.
void dialogHandling(kit::Window& w, int dialog);

// ":/img/<name>.png".
QString picturePath(const QString& name);

// A control's value as the window shows it, CP1252.
std::string valueOf(kit::Window& w, const char* control);

} // namespace qev::dispatch
