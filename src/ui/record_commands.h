#pragma once
// Binds the record form's commands into the program's command slots: new,
// edit, delete, search, save, cancel, order change, filter, the display of
// the selected row (SETAVAL), browse mode and the placing of the record
// form. Install before Form_Main is defined, which places the form through
// its slot; the other slots look the windows up when they run.
namespace qev::ui {

void installRecordCommands();

} // namespace qev::ui
