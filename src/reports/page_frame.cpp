/*
 * Drawing primitives for report pages, all working through the page's OPRINT back-end and its
 * cursor fields LIN and COL. CBFICHAC moves the cursor down and, on the first call or when LIN
 * reaches 270, starts a page and draws its frame. cellHere and captionCellHere draw a box at COL
 * and step COL right by its width. DESENHAQUADRO draws a box with one text, and DESENHABQUADRO a
 * box with a caption and a value. Both fit the text to the box with fitText, keep the fixed row
 * offsets when it fits on one line, and stack lines inside the box when it needs more.
 */
#include "reports/page_frame.h"

#include "print/print_base.h"

#include <algorithm>
#include <string_view>
#include "register/text_rules.h"
#include "reports/text_fit.h"

namespace qev::reports {

namespace {

constexpr double kPageBreakRow = 270;
constexpr double kTotalWidth = 196;

bool onPdf(const ReportPage& page)
{
    // Decided by the GLO_STILO name, upper-cased by the text rules in force.
    return upperText(page.GLO_STILO).starts_with("PDFPRINT");
}

double textColumn(double column, double width, const std::string& align)
{
    // Column 10, width 30: centered text at 25, left-aligned text at 11, anything else
    // right-aligned at 39.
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

// Keeps the lines of a text clear of the box's frame.
constexpr double kFramePad = 0.1;
// Rows of one-text cells stand 5 mm apart: the next row's box covers what a
// taller box has below that.
constexpr double kRowPitch = 5;

// The text fit of a cell, measured by the back-end; one that cannot
// measure draws Arial.
FittedText fitCell(ReportPage& page, double width, const std::string& text, double points, bool bold,
                   int maxLines)
{
    TPRINTBASE& out = *page.OPRINT;
    const std::string& face = page.F_BASE;
    const Measure measure = [&out, &face](std::string_view t, double size, bool b) {
        if (const auto w = out.TEXTWIDTH(std::string(t), face, size, b, false))
            return *w;
        return arialWidthMm(t, size, b);
    };
    return fitText(text, points, bold, room(width), maxLines, measure);
}

// The row to draw a text at so that its baseline falls on `baseline`.
double rowForBaseline(ReportPage& page, double baseline, double points, bool bold)
{
    const auto drop = page.OPRINT->TEXTBASELINE(page.F_BASE, points, bold, false);
    // Without a baseline from the back-end, the drop is taken as the ascent of the size.
    return baseline - drop.value_or(ascentMm(points));
}

void drawLine(ReportPage& page, double row, double column, double width, const std::string& text,
              const std::string& align, double points, bool bold)
{
    printText(page, row, textColumn(column, width, align), text, page.F_BASE, points, bold, align);
}

// Lines stacked in the band from `top` to `bottom`, the block placed at
// `where` of the room it leaves (0 top, 0.5 middle, 1 bottom).
void drawLines(ReportPage& page, double top, double bottom, double where, double column, double width,
               const FittedText& fit, const std::string& align, bool bold)
{
    const int n = int(fit.lines.size());
    // The block's free room times where puts it at the top, middle or bottom; the cap height then
    // brings the first baseline below the band's top.
    double baseline = top + (bottom - top - linesHeightMm(n, fit.points)) * where + capHeightMm(fit.points);
    for (const std::string& line : fit.lines) {
        drawLine(page, rowForBaseline(page, baseline, fit.points, bold), column, width, line, align, fit.points,
                 bold);
        baseline += linePitchMm(fit.points);
    }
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
    // PAG 0 means no page has been framed yet, so the first call always frames page 1 without
    // ending a page first. Otherwise LIN 268 plus 5 gives 273, which is at or past 270, so the
    // page breaks.
    if (page.LIN < kPageBreakRow && page.PAG != 0)
        return;
    if (page.PAG != 0) {
        // The note goes at row 271, just below the break row, before the page ends.
        printText(page, 271, 118, "Continua na pag.: " + std::to_string(page.PAG + 1), "times new roman", 10,
                  false, "C");
        page.OPRINT->ENDPAGE();
        page.OPRINT->BEGINPAGE();
    }
    ++page.PAG;
    page.LIN = page.LINHAINICIAL;

    // The title box is drawn in Arial 7, then the base font and size are restored for the page
    // body.
    page.F_BASE = "Arial";
    page.T_BASE = 7;
    DESENHAQUADRO(page, page.COL, kTotalWidth, page.TITGRAN, "C", true, 4);
    printText(page, page.LIN, 195, "Pag: " + std::to_string(page.PAG), "arial", 8, false, "R");
    page.F_BASE = page.NOME_FONTE;
    page.T_BASE = page.TAMA_FONTE;
    page.LIN += 5;
    page.COL = page.INICIOMARGE;
    // The client box holds its caption and the EMPRESA_NOMP name, with height 6, on the row below
    // the title.
    DESENHABQUADRO(page, page.COL, kTotalWidth, "Usuario - Cliente", "L", true, 6, page.EMPRESA_NOMP, 1, 1);

    // Only the list repeats its column headers on each page, with widths 91+35+35+35 = 196.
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
    // Height 4 gives an offset of -1; a CR in the text lifts it 3 more, and PDF output at 12
    // points or less lowers it 1.5.
    double offset = height / 2 - 3;
    if (text.find('\r') != std::string::npos)
        offset -= 3;
    if (onPdf(page) && page.T_BASE <= 12)
        offset += 1.5;
    const double top = page.LIN - 1, bottom = page.LIN + height;
    box(page, top, column, bottom, column + width);
    const double points = page.T_BASE;
    // Text stays within one row pitch of the top, so a box taller than 5 still gets only the lines
    // of a 5 mm band.
    const double textBottom = std::min(bottom, top + kRowPitch) - kFramePad;
    const int lines = linesInHeight(textBottom - top - kFramePad, std::min(points, kSmallestPoints));
    const FittedText fit = fitCell(page, width, text, points, bold, lines);
    // A single line keeps the fixed offset row; more lines are centered in the band.
    if (fit.lines.size() == 1)
        drawLine(page, page.LIN + offset, column, width, fit.lines[0], align, fit.points, bold);
    else
        drawLines(page, top + kFramePad, textBottom, 0.5, column, width, fit, align, bold);
}

void DESENHABQUADRO(ReportPage& page, double column, double width, const std::string& caption,
                    const std::string& align, bool captionBold, double height, const std::string& value,
                    double valueAdjust, double captionAdjust)
{
    // On PDF the caption sits at LIN-0.5 and the value at LIN+height-3. On other back-ends, with
    // height 6 and both adjusts 1, the caption sits at LIN-1.5 and the value at LIN+2 instead of
    // LIN+3.
    double captionRow = page.LIN - 0.5;
    double valueRow = page.LIN + height - 3;
    if (!onPdf(page)) {
        captionRow -= captionAdjust;
        valueRow = page.LIN + height - 5 + valueAdjust;
    }
    const double top = page.LIN - 1, bottom = page.LIN + height;
    box(page, top, column, bottom, column + width);
    // The caption is one point smaller than the value and is always fitted to a single line.
    const double captionPoints = page.T_BASE - 1, points = page.T_BASE;
    const FittedText head = fitCell(page, width, caption, captionPoints, captionBold, 1);
    // A value that needs more than one line takes the room below a caption
    // set at the top of the box.
    const double captionBaseline = top + kFramePad + capHeightMm(head.points);
    const double valueTop = captionBaseline + descentMm(head.points);
    const int lines = linesInHeight(bottom - kFramePad - valueTop, std::min(points, kSmallestPoints));
    const FittedText fit = fitCell(page, width, value, points, false, lines);
    if (fit.lines.size() == 1) {
        drawLine(page, captionRow, column, width, head.lines[0], align, head.points, captionBold);
        drawLine(page, valueRow, column, width, fit.lines[0], align, fit.points, false);
        return;
    }
    drawLine(page, rowForBaseline(page, captionBaseline, head.points, captionBold), column, width, head.lines[0],
             align, head.points, captionBold);
    // Low in its room, away from the caption's descenders.
    drawLines(page, valueTop, bottom - kFramePad, 1, column, width, fit, align, false);
}

void cellHere(ReportPage& page, double width, const std::string& text, const std::string& align, bool bold,
              double height)
{
    DESENHAQUADRO(page, page.COL, width, text, align, bold, height);
    // Stepping COL by the width lays the successive cells of a row side by side.
    page.COL += width;
}

void captionCellHere(ReportPage& page, double width, const std::string& caption, const std::string& value)
{
    DESENHABQUADRO(page, page.COL, width, caption, "L", true, 6, value, 1, 1);
    // Caption cells are always left-aligned and bold, with height 6 and both adjusts 1.
    page.COL += width;
}

} // namespace qev::reports
