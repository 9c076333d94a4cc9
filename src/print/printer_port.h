#pragma once
// The printer port of the plain-text back-end: the file goes to the default
// printer as a raw CUPS job, started with an argument vector (no shell).
#include <string>

namespace qev {

struct PortResult {
    bool ok = false;
    std::string why; // lp's own words when it failed (CP1252)
};

// `lp -o raw -- file`; waits for lp to end and checks its exit status.
PortResult sendToPrinterPort(const std::string& file);

} // namespace qev
