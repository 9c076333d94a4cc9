/*
 * Builds employee lines from the record field table. valueFor picks one field's value from its
 * position, kind, save rule and code table, and canonicalLine joins one value per field with
 * commas. The other helpers start from that line: oldLayoutLine cuts it, withValue and
 * employeeLine rewrite values by parsing the line, and dataFile joins lines into file text. The
 * codesOf overloads read value 1 back from parsed lines or from a register.
 */
#include "support/fixture_records.h"

#include <cstdio>

#include "register/code_tables.h"
#include "register/data_file.h"
#include "register/record_fields.h"

namespace qev::test {

namespace {

// Positions 1 and 2 are checked before the kind, so every table gets the code and the name. Seed 1
// gives the code '1' and the name 'EMPREGADO B DA SILVA 1'.
std::string valueFor(const FieldDescriptor& f, int seed)
{
    const int p = f.position;
    char buf[64];
    if (p == 1)
        return "'" + std::to_string(seed) + "'";
    if (p == 2)
        return "'EMPREGADO " + std::string(1, char('A' + seed % 26)) + " DA SILVA " + std::to_string(seed) + "'";
    if (f.kind == FieldKind::None)
        return "";
    // A date field, or a text whose fixed value is '0000-00-00', gets a generated date unless it
    // is saved fixed. Position 10 with seed 1 gives '2001-12-11'.
    if (f.save == SaveRule::Date || (f.kind == FieldKind::Text && f.fixedValue == "'0000-00-00'")) {
        if (f.save == SaveRule::Fixed)
            return f.fixedValue;
        std::snprintf(buf, sizeof buf, "'%04d-%02d-%02d'", 1990 + (p + seed) % 30, 1 + (p + seed) % 12, 1 + p % 28);
        return buf;
    }
    if (f.save == SaveRule::Fixed)
        return f.fixedValue;
    if (f.save == SaveRule::Derived) {
        // Category at position 2 (see below).
        if (f.shortName == "csef") return "5";
        if (f.shortName == "copf") return "2";
        return "'0000-00-00'";
    }
    if (!f.table.empty()) {
        const CodeItems& items = *codeTableByName(f.table);
        // The item index moves with position and seed and wraps at the table's size.
        int index = (p + seed) % int(items.size());
        if (f.shortName == "cres")
            index = 1;
        switch (f.save) {
        case SaveRule::Position:
            if (f.load == LoadRule::Choice)
                return std::to_string(1 + (p + seed) % 2);
            return std::to_string(positionValue(index));
        case SaveRule::Code1:
            return std::to_string(*leadingCodeValue(items, index, 1));
        case SaveRule::Code2: {
            // The second "80" item shows as the first; stay on items that round-trip.
            auto code = *leadingCodeValue(items, index, 2);
            if (selectByLeadingCode(items, 2, code) != index)
                code = *leadingCodeValue(items, 0, 2);
            return std::to_string(code);
        }
        case SaveRule::Code2Text:
            return "'" + kinshipValue(items, index) + "'";
        default:
            break;
        }
    }
    if (f.kind == FieldKind::Number) {
        if (f.save == SaveRule::TwoDecimals) {
            // Position 20 with seed 1 gives 2001.21.
            std::snprintf(buf, sizeof buf, "%d.%02d", 100 * p + seed, 1 + p % 98);
            return buf;
        }
        return std::to_string(p + seed);
    }
    if (f.page == 4)
        return "'DEP" + std::to_string(p) + " " + f.shortName + "'";
    return "'V" + std::to_string(p) + " " + f.shortName + "'";
}

} // namespace

std::string canonicalLine(int seed)
{
    std::string line;
    for (const FieldDescriptor& f : recordFields()) {
        // Values follow the order of recordFields(), and a comma goes before every field past
        // position 1.
        if (f.position > 1)
            line += ',';
        line += valueFor(f, seed);
    }
    return line;
}

std::string oldLayoutLine(int seed)
{
    std::string line = canonicalLine(seed);
    std::size_t commas = 0, i = 0;
    bool inQuote = false;
    // A quote toggles inQuote, so commas inside a text value are not counted. The cut falls at the
    // 103rd separating comma, which keeps the first 103 values and leaves no trailing comma.
    for (; i < line.size(); ++i) {
        if (line[i] == '\'')
            inQuote = !inQuote;
        else if (line[i] == ',' && !inQuote && ++commas == 103)
            break;
    }
    return line.substr(0, i);
}

std::string withValue(const std::string& line, int pos, const std::string& raw)
{
    const Record r = recordOf(line);
    std::string out;
    for (int p = 1; p <= r.size(); ++p) {
        if (p > 1)
            out += ',';
        if (p == pos)
            out += raw;
        else if (r.kind(p) == ValueKind::Text)
            out += "'" + std::string(r.raw(p)) + "'";
        else
            out += std::string(r.raw(p));
    }
    return out;
}

Record recordOf(const std::string& line) { return parseDataFile(line).records.at(0).record; }

std::string employeeLine(int code, const std::string& name, const std::string& admission)
{
    // The name is replaced first, then the admission at position 3, both quoted.
    return withValue(withValue(canonicalLine(code), 2, "'" + name + "'"), 3, "'" + admission + "'");
}

std::string dataFile(const std::vector<std::string>& lines)
{
    std::string out;
    // {"a", "b"} gives "a\r\nb"; no lines give an empty string.
    for (std::size_t i = 0; i < lines.size(); ++i)
        out += (i ? "\r\n" : "") + lines[i];
    return out;
}

std::vector<std::string> codesOf(const LoadResult& loaded)
{
    std::vector<std::string> out;
    for (const ParsedLine& p : loaded.records)
        out.emplace_back(p.record.raw(1));
    return out;
}

std::vector<std::string> codesOf(const Register& reg)
{
    std::vector<std::string> out;
    for (std::size_t i = 0; i < reg.size(); ++i)
        out.emplace_back(reg.record(i).raw(1));
    return out;
}

} // namespace qev::test
