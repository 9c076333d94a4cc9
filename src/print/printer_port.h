#pragma once
// The printer port of the plain-text back-end: the file goes to a printer
// as a raw CUPS job, started with an argument vector (no shell).
#include <string>

namespace qev {

struct PortResult {
    bool ok = false;
    std::string why; // lp's own words when it failed (CP1252)
};

// `lp -d printer -o raw -- file` (without -d for no printer: lp's default);
// waits for lp to end and checks its exit status.
PortResult sendToPrinterPort(const std::string& file, const std::string& printer = {});

} // namespace qev
