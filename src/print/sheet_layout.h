#pragma once
// The spreadsheet back-ends' sheet: the texts of each page fill consecutive
// columns of one sheet row per print row, pages follow each other down the
// sheet with one empty row between them.
#include "print/cell_records.h"

#include <optional>
#include <string>
#include <vector>

namespace qev {

struct SheetCell {
    long row = 0;    // from 0
    long column = 0; // from 0
    std::string text; // CP1252
    bool numeric = false;
    // Set only where the cell differs from the sheet's font.
    std::optional<std::string> fontName;
    std::optional<double> fontSize;
    bool bold = false;
    bool italic = false;
    char alignment = 'L'; // 'L', 'C' or 'R'
    std::optional<Color> color;
};

struct SheetFont {
    std::string name;
    double size = 12;
};

class SheetLayout {
public:
    // The office suite counts sheet rows from 0, the spreadsheet program
    // from 1 (a text on print row 1 of the first page goes on the suite's
    // second row and on the program's first).
    enum class RowBase { Zero, One };
    SheetLayout(RowBase base, bool colours) : base_(base), colours_(colours) {}

    // Lays out one page. The first page with texts makes its first text's
    // font the sheet's font and the object's default (font in/out).
    void addPage(std::vector<PrintCell> cells, SheetFont& font);

    // The font of the whole sheet until a page's first text sets it.
    void setSheetFont(SheetFont font) { sheetFont_ = std::move(font); }
    long nlinpag() const { return nlinpag_; }
    const std::vector<SheetCell>& cells() const { return cells_; }
    const SheetFont& sheetFont() const { return sheetFont_; }
    // Widest text of each column in characters.
    std::vector<std::size_t> columnWidths() const;

private:
    RowBase base_;
    bool colours_;
    long nlinpag_ = 0;
    SheetFont sheetFont_;
    std::vector<SheetCell> cells_;
};

// A number the way the office suite reads the text given to setValue;
// nullopt when the text is no plain number.
std::optional<double> sheetNumber(std::string_view text);

} // namespace qev
