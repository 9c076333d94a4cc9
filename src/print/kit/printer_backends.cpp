/*
 * Registers factories that make a new GDIPRINTER or KITPRINT back-end under their names, and hooks
 * the kit's preview-open query.
 */
#include "print/kit/printer_backends.h"

#include "kit/print_system.h"
#include "print/kit/gdi_print.h"
#include "print/kit/kit_print.h"
#include "print/print_factory.h"

namespace qev {

void registerPrinterBackends()
{
    registerPrintBackend("GDIPRINTER", [] { return std::make_unique<TGDIPRINTER>(); });
    registerPrintBackend("KITPRINT", [] { return std::make_unique<TKITPRINT>(); });
    printServices().kitPreviewOpen = kit::printPreviewOpen;
}

} // namespace qev
