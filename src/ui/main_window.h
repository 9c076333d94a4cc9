#pragma once
// Form_Main: the program's main window. Two toolbars in a rebar, the bar of
// order, filter, client and count, the employee grid Grid_1 and the record
// tab control Tab1 with its five page pictures. Its buttons, menu, bar and
// grid start the commands of app().commands.
#include <string>

#include "kit/window.h"

namespace qev::ui {

inline const QString kMainWindow = QStringLiteral("Form_Main");

// Defines Form_Main hidden from app().state; creates the grid rows model
// app().GRID_1 over MAT_EMPREGA. The record form's inputs join through
// app().commands.defineRecordForm while the window is being defined.
kit::Window* defineMainWindow();

// "Usuário : " and the client name, or the "not configured" text when the
// name is empty or blank.
QString usuText(const std::string& empresaNome, const std::string& notConfigured);

// The count label Totcad shows the text whole, in a smaller font when
// Arial 8 does not fit.
void showCount(kit::Window& w, const QString& text);

// Makes `row` (1-based) Grid_1's current row without running its change event.
void setGridRowQuietly(int row);

} // namespace qev::ui
