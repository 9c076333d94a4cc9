#pragma once
// The wait window JanTempor: a small caption-less box with a running marquee
// and one line of text, shown around long operations.
#include <QString>

namespace qev::ui {

// 0 defines JanTempor hidden and centred; 1 shows it with `text`; any other
// value hides it. Processes no window messages. Always true.
bool MENTEMPOR(int what, const QString& text = {});

} // namespace qev::ui
