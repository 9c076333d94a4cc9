#pragma once
// Realistic registers for the benchmarks: employees with Brazilian names,
// addresses, documents with correct check digits, dates and money values,
// every value of the kind the record table gives, in either of two forms:
// - ours, as the program leaves QEVCLI.dat after a save: nearly every line
//   in line form, and the employees changed since the last rebuild of the
//   lines (about one in fifty) as the save text (blanks around numbers,
//   untrimmed empty dates);
// - the office's, as its payroll product writes the first copy: every line
//   in the statement head, empty dates with their blanks inside the quotes
//   ('    -  -  ') and money values always with two decimals (12222.00).
#include <cstdint>
#include <string>

namespace qev::bench {

enum class LineKind { LineForm, SaveText, Office };

// One employee line (without CR LF); `code` is its record code.
std::string generatedLine(std::uint64_t seed, long code, LineKind kind);

// `count` employees in file order, joined by CR LF, no CR LF after the last.
// `saveTextPercent` of them as save texts (our form only).
std::string generatedRegister(long count, int saveTextPercent = 2, std::uint64_t seed = 20240601);
// The same employees as the office writes them.
std::string generatedOfficeRegister(long count, std::uint64_t seed = 20240601);

} // namespace qev::bench
