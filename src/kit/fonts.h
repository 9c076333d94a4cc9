#pragma once
// Fonts by the names the program was laid out with. Sizes are points at
// 96 dpi, turned into pixel sizes so layouts do not move with the screen's dpi.
#include "kit/types.h"
#include <QFont>

namespace qev::kit {

// "Arial", "Courier New", "Times New Roman" resolve through fontconfig to
// their metric twins (Liberation Sans/Mono/Serif), with the twin named as
// fallback; "MS Sans Serif" stands in as Liberation Sans.
QFont makeFont(const Font& font);
// The families a font name resolves to, the installed twin as fallback.
QStringList fontFamilies(const QString& name);

// Pixel height of a point size at 96 dpi.
int pixelsFor(int points);

} // namespace qev::kit
