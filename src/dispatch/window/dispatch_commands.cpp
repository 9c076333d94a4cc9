/*
 * Puts GERAREMESSA and JAN_CFG_EMAIL into the application's command slots and makes ENVIA_EMAIL
 * the remittance window's send action.
 */
#include "dispatch/window/dispatch_commands.h"

#include "dispatch/window/remittance_window.h"
#include "dispatch/window/send_window.h"
#include "dispatch/window/settings_window.h"
#include "ui/app.h"

namespace qev::dispatch {

void installDispatchCommands()
{
    ui::Commands& c = ui::app().commands;
    c.remittance = GERAREMESSA;
    c.settings = JAN_CFG_EMAIL;
    setSendAction(ENVIA_EMAIL);
}

} // namespace qev::dispatch
