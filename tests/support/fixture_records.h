#pragma once
// Realistic employee lines for tests: every value distinct and of the kind
// the record table gives, list values valid for their tables, already in
// line form.
#include <string>

namespace qev::test {

// A 160-value line; `seed` varies the name, admission and code.
std::string canonicalLine(int seed = 1);
// The same employee in the older 103-value layout.
std::string oldLayoutLine(int seed = 1);
// Joins lines with CR LF and no CR LF after the last.
std::string dataFile(std::initializer_list<std::string> lines);

} // namespace qev::test
