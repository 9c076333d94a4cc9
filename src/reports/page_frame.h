#pragma once
// The page state of a running report and the pieces both reports are made
// of: the row advance that breaks the page and draws the page header, the
// cell with one text and the cell with a caption above a value. Millimetres
// from the page's top-left corner throughout.
#include <string>

namespace qev {
class TPRINTBASE;
}

namespace qev::reports {

// One per running report, alive as long as its job.
struct ReportPage {
    std::string TIPOREL;     // "FICHA" or "LISTA": only the header differs
    int PAG = 0;             // page number; 0: no header drawn yet
    double LIN = 0;          // current row
    double COL = 0;          // left edge of the next cell
    double LINHAINICIAL = 5; // first row of every page
    double INICIOMARGE = 10; // left margin
    std::string TITGRAN;     // the header's title
    std::string F_BASE = "ARIAL";
    double T_BASE = 8;
    std::string NOME_FONTE = "ARIAL";
    double TAMA_FONTE = 8;
    std::string EMPRESA_NOMP; // the client company, in the header
    std::string GLO_STILO;    // back-end name: chooses the text offsets
    TPRINTBASE* OPRINT = nullptr;
};

// Advances the row by n, breaking the page at row 270 and drawing the page
// header on the first advance; the column goes back to the margin.
void CBFICHAC(ReportPage& page, double n);

// A box of `height` at the current row with one text; alignment "L", "C",
// anything else right.
void DESENHAQUADRO(ReportPage& page, double column, double width, const std::string& text = {},
                   const std::string& align = "L", bool bold = false, double height = 4);

// A box with a small caption above a value at the current row.
void DESENHABQUADRO(ReportPage& page, double column, double width, const std::string& caption,
                    const std::string& align, bool captionBold, double height, const std::string& value,
                    double valueAdjust = 0, double captionAdjust = 0);

// The same cells at the current column, which then moves right by the width.
void cellHere(ReportPage& page, double width, const std::string& text, const std::string& align, bool bold,
              double height);
void captionCellHere(ReportPage& page, double width, const std::string& caption, const std::string& value);

// A text straight on the page (titles, notes), in black.
void printText(ReportPage& page, double row, double column, const std::string& text, const std::string& font,
               double size, bool bold, const std::string& align);

} // namespace qev::reports
