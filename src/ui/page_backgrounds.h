#pragma once
// The pictures behind the record form's pages (Fundo_get_1 .. Fundo_get_5):
// the caption boxes of pages 1 to 3, the five dependent blocks of page 4 and
// the attached-documents grid of page 5, drawn from the form's layout table.
// Needs only QtGui (and a QGuiApplication for the fonts), so the build-time
// picture generator compiles it with record_layout.cpp.
#include <QImage>

namespace qev::ui {

// page 1..5; a null image for any other number.
QImage pageBackground(int page);

} // namespace qev::ui
