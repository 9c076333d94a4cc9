/*
 * Turns each page's print cells into sheet cells with absolute row and column numbers. It keeps a
 * running line count (nlinpag_) across pages, and also gives column widths and number parsing to
 * the file writers.
 */
#include "print/sheet_layout.h"

#include "register/text.h"

#include <algorithm>
#include <charconv>

namespace qev {

void SheetLayout::addPage(std::vector<PrintCell> cells, SheetFont& font)
{
    // The row and column counting below follow the order that sortCells leaves.
    sortCells(cells);
    // nlinpag_ is 0 only before the first page, so only the first page can set the font.
    if (nlinpag_ == 0 && !cells.empty()) {
        font.name = cells.front().face;
        font.size = cells.front().size;
        sheetFont_ = font;
    }
    // The program has no sheet row 0: texts above the first page's first
    // row join it instead of failing.
    const long firstLine = base_ == RowBase::One && nlinpag_ == 0 ? 1 : 0;
    long r = 0;
    long k = 1;
    for (const PrintCell& rec : cells) {
        const long to = nextLine(r, rec.row);
        const long line = std::max(to, firstLine);
        if (line > r) {
            r = line;
            // A new line restarts the column count, so the texts of one line fill columns 0, 1, 2
            // and so on.
            k = 1;
        }
        SheetCell cell;
        cell.row = nlinpag_ + r - (base_ == RowBase::One ? 1 : 0);
        cell.column = k - 1;
        cell.text = rec.text;
        cell.numeric = rec.value.isNumber();
        // This is a prefix test: a face that begins with the sheet's font name, such as "Mono
        // Bold" against "Mono", gets no font of its own.
        if (rec.face.compare(0, font.name.size(), font.name) != 0)
            cell.fontName = rec.face;
        if (rec.size != font.size)
            cell.fontSize = rec.size;
        cell.bold = rec.bold;
        cell.italic = rec.italic;
        if (!rec.align.empty() && (rec.align.front() == 'R' || rec.align.front() == 'C'))
            cell.alignment = rec.align.front();
        if (colours_ && !(rec.color == Color{}))
            cell.color = rec.color;
        cells_.push_back(std::move(cell));
        ++k;
    }
    // The next page starts one line after this page's last line: a last line of 5 adds 6 lines.
    nlinpag_ += r + 1;
}

std::vector<std::size_t> SheetLayout::columnWidths() const
{
    std::vector<std::size_t> widths;
    for (const SheetCell& c : cells_) {
        if (std::size_t(c.column) >= widths.size())
            widths.resize(std::size_t(c.column) + 1, 0);
        widths[std::size_t(c.column)] = std::max(widths[std::size_t(c.column)], c.text.size());
    }
    return widths;
}

std::optional<double> sheetNumber(std::string_view text)
{
    // The whole trimmed text must parse: " 12.5 " gives 12.5, while "12abc" and "1,5" give
    // nullopt.
    std::string_view t = alltrim(text);
    if (t.empty())
        return std::nullopt;
    double value = 0;
    auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), value);
    if (ec != std::errc() || end != t.data() + t.size())
        return std::nullopt;
    return value;
}

} // namespace qev
