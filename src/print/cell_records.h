#pragma once
// The texts of one page as the file and spreadsheet back-ends collect them
// (PrintCell, one per printed text), laid out only when the page ends.
#include "print/print_base.h"

#include <string>
#include <string_view>
#include <vector>

namespace qev {

// A record's row: divided by the rows per unit and rounded (halves up) when
// that is above 1.
double cellRow(double row, double rowsPerUnit);
// The text a record keeps: in millimetre units without the blanks the print
// class may have put around it; in row/column units as prepared.
std::string cellText(std::string_view prepared, bool millimetres);

// Ascending by row, then column, as numbers; equal places keep the order in
// which they were printed.
void sortCells(std::vector<PrintCell>& cells);

// The line a record lands on when lines up to `line` are laid out: its row
// rounded up when it lies below, else `line` itself.
long nextLine(long line, double row);

// Whole print row or column of a coordinate (fraction dropped toward zero);
// NaN counts as 0 and far-off values are held to +-1e6.
long wholeCoordinate(double value);

} // namespace qev
