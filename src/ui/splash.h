#pragma once
// The splash window: a caption-less, top-most picture shown for a number of
// seconds, whose release hands over to the next window.
#include <QString>
#include <functional>

#include "kit/window.h"

namespace qev::ui {

// The program's _DEFINESPLASHWINDOW (a leading underscore and capital is
// reserved in C++). Width and height 0 take the picture's size; row and
// column both 0 centre the window. The window is shown at once; `release`
// runs when it is released.
kit::Window* DEFINESPLASHWINDOW(const QString& name, const QString& picture, int delay,
                                std::function<void()> release, int row = 0, int col = 0, int width = 0,
                                int height = 0);

// The program's _SPLASHDELAY, the splash's start action: waits the seconds on
// the monotonic clock while windows keep working, then releases the window.
void SPLASHDELAY(const QString& name, int seconds);

} // namespace qev::ui
