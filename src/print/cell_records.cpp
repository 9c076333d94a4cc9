/*
 * Places print cells using coordinates that heldCoordinate first tames, turning NaN into 0 and
 * clamping to ±1e6. Rows are rounded onto a coarser grid, and text is trimmed in millimetre mode.
 * Cells are ordered by row, then by column, and a line counter is moved past a row.
 */
#include "print/cell_records.h"

#include "register/text.h"

#include <algorithm>
#include <cmath>

namespace qev {

namespace {
constexpr double kFarthest = 1e6;

double heldCoordinate(double value)
{
    // NaN becomes 0 so the sort comparator keeps a strict ordering, and the long conversions below
    // stay defined.
    if (std::isnan(value))
        return 0;
    return std::clamp(value, -kFarthest, kFarthest);
}
} // namespace

double cellRow(double row, double rowsPerUnit)
{
    // For row 7 at 2 rows per unit, floor(3.5 + 0.5) gives 4; scales of 1 or less return the row
    // unchanged.
    if (rowsPerUnit > 1)
        return std::floor(row / rowsPerUnit + 0.5);
    return row;
}

std::string cellText(std::string_view prepared, bool millimetres)
{
    return std::string(millimetres ? alltrim(prepared) : prepared);
}

void sortCells(std::vector<PrintCell>& cells)
{
    // A stable sort keeps cells at equal held places in their input order.
    std::stable_sort(cells.begin(), cells.end(), [](const PrintCell& a, const PrintCell& b) {
        double ar = heldCoordinate(a.row), br = heldCoordinate(b.row);
        if (ar != br)
            return ar < br;
        return heldCoordinate(a.col) < heldCoordinate(b.col);
    });
}

long nextLine(long line, double row)
{
    double held = heldCoordinate(row);
    if (held > double(line))
        return long(std::ceil(held));
    return line;
}

long wholeCoordinate(double value)
{
    return long(std::trunc(heldCoordinate(value)));
}

} // namespace qev
