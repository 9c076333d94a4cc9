#pragma once
// The pictures bound into the binary (":/img/<name>.png"), drawn at build
// time. Windows call loadPictures() before they use one.
namespace qev::ui {

void loadPictures();

} // namespace qev::ui
