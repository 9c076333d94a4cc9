/*
 * Plugs the window kit into the shared print services: its message boxes, opening a saved file
 * through the desktop, and the message pump.
 */
#include "print/kit/print_services_kit.h"

#include "kit/dispatch.h"
#include "kit/message_box.h"
#include "kit/seams.h"
#include "print/print_base.h"

#include <QString>

namespace qev {

void bindPrintServicesToKit()
{
    PrintServices& s = printServices();
    s.boxes = &kit::MessageService::instance();
    s.openFile = [](const std::string& path) { return kit::shellOpenFile(QString::fromUtf8(path)); };
    s.pumpMessages = kit::pumpMessages;
}

} // namespace qev
