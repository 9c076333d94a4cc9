#pragma once
// The register's two orders, the admission filter and the grid rows.
#include <string>
#include <string_view>
#include <vector>

#include "register/large_memory.h"
#include "register/register.h"

namespace qev {

// Grid row: selection mark, name, admission as dd/mm/yyyy, record code.
struct GridRow {
    int mark = 0;
    std::string name;
    std::string admission;
    std::string code;
    bool isPlaceholder() const { return name.empty() && admission.empty(); }
    bool operator==(const GridRow&) const = default;
};
using GridRows = std::vector<GridRow, LargeAllocator<GridRow>>;

// Position i of a new order holds the entry that was at position [i].
using Positions = std::vector<std::size_t, LargeAllocator<std::size_t>>;

// Sorts by name (order beginning with "1") or by admission date (any other
// order); stable, lines move with their records. The order applied.
Positions sortRegister(Register& reg, std::string_view order);
// Puts back the order the register had before `applied` was applied.
void undoReorder(Register& reg, const Positions& applied);
// The register takes a load's records already sorted so: adopt and
// sortRegister in one pass, for the start-up.
void adoptSorted(Register& reg, LoadResult&& loaded, std::string_view order);
// The same, then buildGridRows under `filter`; the rows' memory comes in
// one round with the sort's.
GridRows adoptSortedWithRows(Register& reg, LoadResult&& loaded, std::string_view order, std::string_view filter);

// <0, 0, >0 as a comes before, with, or after b in the order (the sort
// keeps equals in the order they had).
int compareInOrder(const Record& a, const Record& b, std::string_view order);

// The admission date of a record as yyyymmdd, or eight blanks.
std::string admissionKey(const Record& record);

bool passesFilter(const Record& record, std::string_view filter);

GridRow gridRowOf(const Record& record);
// Rows in register order under the filter; the placeholder row alone when
// none passes.
GridRows buildGridRows(const Register& reg, std::string_view filter);

// The number a text begins with (an order, a filter's year or month): its
// leading digits, 0 when none; a long run of digits stops growing past 1000
// rather than overflow.
int leadingNumber(std::string_view text);

// A stored FILTRAGEM: yyyymm with a month 01-12, else "" (no filter).
std::string sanitizeFilter(std::string_view stored);

} // namespace qev
