// Backgrounds of the record form's five pages (Fundo_get_1 .. Fundo_get_5):
// the caption boxes, dependent blocks and documents grid are drawn from the
// form's own layout table (src/ui/page_backgrounds.cpp, src/ui/record_layout.cpp),
// so every caption stands beside its input.
#include "pictures.h"

#include "ui/page_backgrounds.h"

namespace qev::pictures {

void pageBackgrounds(Pictures& out)
{
    for (int page = 1; page <= 5; ++page)
        out.push_back({QStringLiteral("Fundo_get_%1").arg(page), qev::ui::pageBackground(page)});
}

} // namespace qev::pictures
