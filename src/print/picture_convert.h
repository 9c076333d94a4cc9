#pragma once
// BMPTOJPG: a picture converted to JPEG with Qt's image writer. Nothing in
// the program calls it.
#include <string>

namespace qev {

// Writes the picture as "<name without extension>.jpg" beside it (written
// whole, then renamed over an older one) at the quality given (0 to 100;
// outside that, the writer's default), progressive when asked. 1 when
// written, 0 when not.
int BMPTOJPG(const std::string& picture, int quality, int progressive);

} // namespace qev
