#include "reports/page_frame.h"

#include "print/print_base.h"

#include <string_view>
#include "register/text_rules.h"
#include "reports/text_fit.h"

namespace qev::reports {

namespace {

constexpr double kPageBreakRow = 270;
constexpr double kTotalWidth = 196;

bool onPdf(const ReportPage& page)
{
    return upperText(page.GLO_STILO).starts_with("PDFPRINT");
}

double textColumn(double column, double width, const std::string& align)
{
    if (align == "C")
        return column + width / 2;
    if (align == "L")
        return column + 1;
    return column + width - 1;
}

// A text never runs into the next cell: 1 mm of room is kept on each side,
// as the text columns keep it.
double room(double width) { return width - 2; }

void box(ReportPage& page, double top, double left, double bottom, double right)
{
    page.OPRINT->PRINTRECTANGLE(top, left, bottom, right, Color{0, 0, 0}, 0.1, Color{255, 255, 255});
}

// The cell font's text at the row, set smaller or cut when it is wider than
// the cell. The back-end measures its own text; one that cannot draws Arial.
void cellText(ReportPage& page, double row, double column, double width, const std::string& text,
              const std::string& align, double points, bool bold)
{
    TPRINTBASE& out = *page.OPRINT;
    const std::string& face = page.F_BASE;
    const Measure measure = [&out, &face](std::string_view t, double size, bool b) {
        if (const auto width = out.TEXTWIDTH(std::string(t), face, size, b, false))
            return *width;
        return arialWidthMm(t, size, b);
    };
    const FittedText fit = fitText(text, points, bold, room(width), measure);
    printText(page, row, textColumn(column, width, align), fit.text, page.F_BASE, fit.points, bold, align);
}

} // namespace

void printText(ReportPage& page, double row, double column, const std::string& text, const std::string& font,
               double size, bool bold, const std::string& align)
{
    page.OPRINT->PRINTDATA(row, column, text, font, size, bold, Color{0, 0, 0}, align);
}

void CBFICHAC(ReportPage& page, double n)
{
    page.COL = page.INICIOMARGE;
    page.LIN += n;
    if (page.LIN < kPageBreakRow && page.PAG != 0)
        return;
    if (page.PAG != 0) {
        printText(page, 271, 118, "Continua na pag.: " + std::to_string(page.PAG + 1), "times new roman", 10,
                  false, "C");
        page.OPRINT->ENDPAGE();
        page.OPRINT->BEGINPAGE();
    }
    ++page.PAG;
    page.LIN = page.LINHAINICIAL;

    page.F_BASE = "Arial";
    page.T_BASE = 7;
    DESENHAQUADRO(page, page.COL, kTotalWidth, page.TITGRAN, "C", true, 4);
    printText(page, page.LIN, 195, "Pag: " + std::to_string(page.PAG), "arial", 8, false, "R");
    page.F_BASE = page.NOME_FONTE;
    page.T_BASE = page.TAMA_FONTE;
    page.LIN += 5;
    page.COL = page.INICIOMARGE;
    DESENHABQUADRO(page, page.COL, kTotalWidth, "Usuario - Cliente", "L", true, 6, page.EMPRESA_NOMP, 1, 1);

    if (page.TIPOREL == "LISTA") {
        page.LIN += 7;
        page.COL = page.INICIOMARGE;
        cellHere(page, 91, "Nome do empregado", "C", true, 4);
        cellHere(page, 35, "Admissao", "C", true, 4);
        cellHere(page, 35, "No. do CPF", "C", true, 4);
        cellHere(page, 35, "No. do PIS", "C", true, 4);
        page.COL = page.INICIOMARGE;
        page.LIN += 5;
    } else {
        page.LIN += 8;
    }
}

void DESENHAQUADRO(ReportPage& page, double column, double width, const std::string& text, const std::string& align,
                   bool bold, double height)
{
    double offset = height / 2 - 3;
    if (text.find('\r') != std::string::npos)
        offset -= 3;
    if (onPdf(page) && page.T_BASE <= 12)
        offset += 1.5;
    box(page, page.LIN - 1, column, page.LIN + height, column + width);
    cellText(page, page.LIN + offset, column, width, text, align, page.T_BASE, bold);
}

void DESENHABQUADRO(ReportPage& page, double column, double width, const std::string& caption,
                    const std::string& align, bool captionBold, double height, const std::string& value,
                    double valueAdjust, double captionAdjust)
{
    double captionRow = page.LIN - 0.5;
    double valueRow = page.LIN + height - 3;
    if (!onPdf(page)) {
        captionRow -= captionAdjust;
        valueRow = page.LIN + height - 5 + valueAdjust;
    }
    box(page, page.LIN - 1, column, page.LIN + height, column + width);
    cellText(page, captionRow, column, width, caption, align, page.T_BASE - 1, captionBold);
    cellText(page, valueRow, column, width, value, align, page.T_BASE, false);
}

void cellHere(ReportPage& page, double width, const std::string& text, const std::string& align, bool bold,
              double height)
{
    DESENHAQUADRO(page, page.COL, width, text, align, bold, height);
    page.COL += width;
}

void captionCellHere(ReportPage& page, double width, const std::string& caption, const std::string& value)
{
    DESENHABQUADRO(page, page.COL, width, caption, "L", true, 6, value, 1, 1);
    page.COL += width;
}

} // namespace qev::reports
