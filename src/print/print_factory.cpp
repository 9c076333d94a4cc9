/*
 * Keeps one process-wide table of print back-end selectors, each with a maker that may be empty,
 * and builds print objects from it. The table starts with nine selectors in a fixed order, and
 * only PDFPRINT has a maker. registerPrintBackend fills or appends entries, printBackendFor picks
 * the first selector that the upper-cased text begins with, and make calls that selector's maker.
 * One mutex guards the table for all three.
 */
#include "print/print_factory.h"

#include "print/pdf_print.h"
#include "register/text.h"

#include <mutex>
#include <vector>

namespace qev {

namespace {

// Used when no selector matches or no text is given; it has no maker until one is registered, so
// until then make returns nullptr for it.
constexpr std::string_view kPrinterBackend = "GDIPRINTER";

struct Entry {
    std::string selector;
    PrintMaker maker;
};

struct Registry {
    std::mutex mutex;
    std::vector<Entry> entries;

    Registry()
    {
        for (std::string_view name : {"GDIPRINTER", "KITPRINT", "DOSPRINT", "CALCPRINT", "EXCELPRINT", "RTFPRINT",
                                      "CSVPRINT", "HTMLPRINT", "PDFPRINT"})
            entries.push_back({std::string(name), {}});
        // entries.back() is PDFPRINT, the last name of the list above.
        entries.back().maker = [] { return std::make_unique<TPDFPRINT>(); };
    }
};

Registry& registry()
{
    static Registry r;
    return r;
}

std::unique_ptr<TPRINTBASE> make(std::string_view chosen)
{
    Registry& r = registry();
    PrintMaker maker;
    {
        std::lock_guard lock(r.mutex);
        for (const Entry& e : r.entries)
            if (e.selector == chosen)
                maker = e.maker;
    }
    // The maker is copied out under the lock and called after the lock is released, so a maker may
    // itself call registerPrintBackend without blocking on the mutex.
    return maker ? maker() : nullptr;
}

} // namespace

void registerPrintBackend(std::string_view selector, PrintMaker maker)
{
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    for (Entry& e : r.entries) {
        if (e.selector == selector) {
            e.maker = std::move(maker);
            return;
        }
    }
    r.entries.push_back({std::string(selector), std::move(maker)});
}

std::string printBackendFor(std::string_view selector)
{
    const std::string upper = upperAscii(selector);
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    for (const Entry& e : r.entries)
        if (upper.rfind(e.selector, 0) == 0)
            return e.selector;
    return std::string(kPrinterBackend);
}

std::unique_ptr<TPRINTBASE> TPRINT(std::string_view selector) { return make(printBackendFor(selector)); }

std::unique_ptr<TPRINTBASE> TPRINT(const PrintValue& selector)
{
    if (const std::string* text = selector.text())
        return TPRINT(std::string_view(*text));
    return make(kPrinterBackend);
}

std::unique_ptr<TPRINTBASE> TPRINT() { return make(kPrinterBackend); }

} // namespace qev
