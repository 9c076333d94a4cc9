#pragma once
// TPRINT: a new, not yet initialised print object for a back-end selector.
//
// The selector is upper-cased and compared, in this order, with GDIPRINTER,
// KITPRINT, DOSPRINT, CALCPRINT, EXCELPRINT, RTFPRINT, CSVPRINT, HTMLPRINT
// and PDFPRINT; it matches a name it begins with ("pdfprint", "PDFPRINTX"
// choose PDFPRINT; "PDF" and "" match nothing). The first match decides;
// no match, no selector or a selector that is not a text gives GDIPRINTER.
//
// Back-ends live in several libraries, so each registers its maker:
//   void registerPdfPrint() { registerPrintBackend("PDFPRINT", [] {
//       return std::make_unique<TPDFPRINT>(); }); }
// and the program calls every library's register function once at start
// (a static registrar object in a static library would be dropped by the
// linker). PDFPRINT is registered here already. TPRINT returns nullptr only
// when the chosen back-end was never registered.
#include "print/print_base.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace qev {

using PrintMaker = std::function<std::unique_ptr<TPRINTBASE>()>;

// Sets (or replaces) the maker of a selector; an unknown selector joins the
// end of the table.
void registerPrintBackend(std::string_view selector, PrintMaker maker);

// The table's selector a text would choose (GDIPRINTER when none matches).
std::string printBackendFor(std::string_view selector);

std::unique_ptr<TPRINTBASE> TPRINT(std::string_view selector);
inline std::unique_ptr<TPRINTBASE> TPRINT(const char* selector) { return TPRINT(std::string_view(selector)); }
inline std::unique_ptr<TPRINTBASE> TPRINT(const std::string& selector) { return TPRINT(std::string_view(selector)); }
// A text selector as above; any other value gives GDIPRINTER.
std::unique_ptr<TPRINTBASE> TPRINT(const PrintValue& selector);
// No selector: the printer back-end.
std::unique_ptr<TPRINTBASE> TPRINT();

} // namespace qev
