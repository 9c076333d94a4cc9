#pragma once
// The fixed lists behind the record form's list controls, its radio groups and
// the filter's month list, and the three ways a record value maps to an item.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qev {

// CP1252 item texts, positions counted from 1; trailing blanks belong to the item.
using CodeItems = std::vector<std::string>;

struct CodeTables {
    CodeItems MAT_ESCPER, MATSIMNAO, MATTIPOVT, MATTPDEPE, MATSEXO, MATECIV, MATRCOR, MATTIPO,
        MATNACI, MATVINC, MATGRIN, MATDEFI, MATCMOV, UFESTADOS, UFESTADOSP, MATCRES;
};

// Built on first use, never changed afterwards.
const CodeTables& codeTables();

// Table by its program name, ignoring case; nullptr when there is no such table.
const CodeItems* codeTableByName(std::string_view name);

// Showing a stored value: the 0-based index of the item to select, or -1 for none.

// Stored position 1..size selects that item; nullopt is a value that is not a number.
int selectByPosition(const CodeItems& items, std::optional<long long> stored);
// The stored number written with exactly `digits` digits, zero-padded; the first
// item beginning with them. Negative or too wide numbers and nullopt select none.
int selectByLeadingCode(const CodeItems& items, int digits, std::optional<long long> stored);
// First item beginning with the whole stored text ("" selects the first item).
int selectByKinship(const CodeItems& items, std::string_view storedText);

// Saving the chosen item (index -1 = none chosen).

// index + 1; 0 when none is chosen.
long long positionValue(int index);
// The item's first `digits` characters read as a number; nullopt (no value) when none is chosen.
std::optional<long long> leadingCodeValue(const CodeItems& items, int index, int digits);
// The item's first two characters; "" when none is chosen.
std::string kinshipValue(const CodeItems& items, int index);

} // namespace qev
