#pragma once
// Realistic employee lines for tests: every value distinct and of the kind
// the record table gives, list values valid for their tables, already in
// line form.
#include <string>

#include <vector>

#include "register/record.h"
#include "register/register.h"

namespace qev::test {

// A 160-value line; `seed` varies the name, admission and code.
std::string canonicalLine(int seed = 1);
// The same employee in the older 103-value layout.
std::string oldLayoutLine(int seed = 1);
// The line with the raw value (quotes included for a text) at `pos`.
std::string withValue(const std::string& line, int pos, const std::string& raw);
// The record of a one-line file; throws std::out_of_range when the line is
// no record.
Record recordOf(const std::string& line);
// The codes (value 1) of a register's records, in its order.
std::vector<std::string> codesOf(const Register& reg);
std::vector<std::string> codesOf(const LoadResult& loaded);
// canonicalLine(code) with its name and admission (yyyy-mm-dd) replaced.
std::string employeeLine(int code, const std::string& name, const std::string& admission);
// Joins lines with CR LF and no CR LF after the last.
std::string dataFile(const std::vector<std::string>& lines);
inline std::string dataFile(std::initializer_list<std::string> lines) { return dataFile(std::vector(lines)); }

} // namespace qev::test
