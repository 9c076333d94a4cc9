#pragma once
// The two commands that change the register: save the record of the form
// (F7) and delete the selected row's employee (F4). Both rewrite QEVCLI.dat.
namespace qev::ui {

void BUTTONSAVECLICK();
void BUTTONDELETECLICK();

} // namespace qev::ui
