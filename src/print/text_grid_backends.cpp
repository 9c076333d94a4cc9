/*
 * Registers six selector names with the print factory, each bound to a factory that makes a new
 * back-end of its own class.
 */
#include "print/text_grid_backends.h"

#include "print/dos_print.h"
#include "print/file_print.h"
#include "print/print_factory.h"
#include "print/sheet_print.h"

namespace qev {

namespace {
template <class T>
void add(const char* selector)
{
    // The captureless lambda makes a fresh T on every call, so no two print jobs share a back-end
    // object.
    registerPrintBackend(selector, [] { return std::make_unique<T>(); });
}
} // namespace

void registerTextGridBackends()
{
    add<TDOSPRINT>("DOSPRINT");
    add<TCALCPRINT>("CALCPRINT");
    add<TEXCELPRINT>("EXCELPRINT");
    add<TRTFPRINT>("RTFPRINT");
    add<TCSVPRINT>("CSVPRINT");
    add<THTMLPRINT>("HTMLPRINT");
}

} // namespace qev
