/*
 * Fills the slots of app().commands with the record form's functions, so the buttons, keys, menu
 * and grid reach new, edit, save, cancel, filter and display only through those slots.
 */
#include "ui/record_commands.h"

#include "ui/app.h"
#include "ui/modes.h"
#include "ui/record_form.h"
#include "ui/save_delete.h"
#include "ui/search_order_filter.h"

namespace qev::ui {

void installRecordCommands()
{
    Commands& c = app().commands;
    c.newRecord = BUTTONNEWCLICK;
    c.editRecord = BROWSEEDIT;
    c.deleteRecord = BUTTONDELETECLICK;
    c.search = PESQUISANOME;
    c.save = BUTTONSAVECLICK;
    c.cancel = BUTTONCANCELCLICK;
    c.mayClose = mainWindowMayClose;
    c.orderChanged = ACIONAORDEM;
    c.filter = XMAFILTRO;
    c.showRecord = SETAVAL;
    c.enterBrowse = INIBE;
    c.defineRecordForm = defineRecordForm;
}

} // namespace qev::ui
