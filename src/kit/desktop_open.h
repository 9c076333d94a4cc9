#pragma once
// The desktop's "open" of a local file, without a shell: the desktop is
// asked which program handles the file's type (xdg-mime query default);
// with none, nothing is started and the file counts as not opened. Else
// the opener (xdg-open) gets the file as its one argument, and the file
// counts as opened when the opener ends well or is still running after
// `patience` (it may wait on the viewer it started). An opener that ends
// in error or is missing means nothing opened the file. Windows repaint
// while the desktop is asked; the user's input waits.
#include <QString>
#include <chrono>

namespace qev::kit {

inline constexpr std::chrono::milliseconds kOpenerPatience{4000};

bool openWithDesktopProgram(const QString& absolutePath, std::chrono::milliseconds patience = kOpenerPatience);

} // namespace qev::kit
