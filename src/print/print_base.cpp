/*
 * Carries out TPRINTBASE's public operations. Each one fills the arguments left out from the
 * object's current defaults (cfontname, nfontsize, lfontbold, acolor, nwpen), calls setUnitFactors
 * for drawing calls, then forwards to its X hook. Every object in the process shares two things:
 * one PrintServices record reached through printServices(), and one temp file path. INIT runs
 * first, because the exit flag it sets stops SELPRINTER and RELEASE.
 */
#include "print/print_base.h"

#include "kit/printer_error.h"

#include <cmath>
#include <cstdlib>
#include <random>

namespace qev {

namespace {

// A function-local static, built on first use, so printServices() works before the program binds
// anything. resetPrintServices assigns over this same object, so references already taken stay
// valid.
PrintServices& servicesSlot()
{
    static PrintServices services;
    return services;
}

// The plain-text back-end's print file: drawn once per run.
const std::string& sharedTempFile()
{
    // The lambda runs once per process, so every TPRINTBASE gets the same path. The folder is
    // TMPDIR when set and non-empty, else /tmp, followed by T and a number from 0 to 999998
    // without leading zeros: TMPDIR "/var/t" with a draw of 4217 gives "/var/t/T4217.prn".
    static const std::string path = [] {
        std::string folder = "/tmp";
        if (const char* t = std::getenv("TMPDIR"); t && *t)
            folder = t;
        if (folder.back() != '/')
            folder += '/';
        std::random_device rd;
        std::uniform_int_distribution<int> pick(0, 999998);
        return folder + "T" + std::to_string(pick(rd)) + ".prn";
    }();
    return path;
}

bool beginsWith(const std::string& s, char c) { return !s.empty() && s[0] == c; }

} // namespace

PrintServices& printServices() { return servicesSlot(); }

void resetPrintServices() { servicesSlot() = PrintServices{}; }

int alignmentBlanks(const std::string& align, double len, std::size_t textLength)
{
    // The field is truncated before use: align "C", len 15.7 and a 6-character text give field 15
    // and trunc(4.5) = 4 blanks, while "R" gives 9. A text longer than the field gives 0, and so
    // does a left or empty alignment.
    const double field = std::trunc(len);
    const double length = double(textLength);
    double count = 0;
    if (beginsWith(align, 'C'))
        count = std::trunc((field - length) / 2);
    else if (beginsWith(align, 'R'))
        count = field - length;
    return count < 1 ? 0 : int(count);
}

TPRINTBASE::TPRINTBASE() : tempfile(sharedTempFile()) {}

void TPRINTBASE::showBox(BoxKind kind, const std::string& title, const std::string& text) const
{
    if (MessageSink* boxes = printServices().boxes)
        boxes->show(kind, title, text);
}

void TPRINTBASE::showPrinterError(const std::string& printer, const std::string& reason) const
{
    showBox(BoxKind::Stop, kPrinterErrorTitle, printerErrorText(printer, reason));
}

void TPRINTBASE::setUnitFactors(double size)
{
    if (inMillimetres()) {
        nmhor = 1;
        nmver = 1;
        nhfij = 0;
        nvfij = 0;
    } else {
        nmhor = size / 4.75;
        nmver = lprop ? nfontsize / 2.35 : 10 / 2.35;
        nhfij = 12 / 3.70;
        nvfij = 12 / 1.65;
    }
}

void TPRINTBASE::INIT()
{
    const auto& previewOpen = printServices().kitPreviewOpen;
    // An unbound kitPreviewOpen counts as closed. exit is never cleared, so a refused object stays
    // refused, and RELEASE later skips RELEASEX.
    if (previewOpen && previewOpen()) {
        showBox(BoxKind::Stop, "Stop", "Print preview pending, close first");
        exit = true;
        return;
    }
    INITX();
}

void TPRINTBASE::SETPROP(bool proportional) { lprop = proportional; }

void TPRINTBASE::SETCPL(double charsPerLine)
{
    struct Row {
        double cpl, size;
    };
    static constexpr Row table[] = {{60, 14}, {80, 12}, {96, 10}, {120, 8}, {140, 7}, {160, 6}};
    // Reset first, so a count outside the table (100, say) gives 12 instead of keeping an earlier
    // size; the match is exact on the double.
    nfontsize = 12;
    for (const Row& r : table)
        if (r.cpl == charsPerLine)
            nfontsize = r.size;
}

bool TPRINTBASE::BEGINDOC(const std::optional<std::string>& title)
{
    if (const auto& pump = printServices().pumpMessages)
        pump();
    return BEGINDOCX(title.value_or("Kit printing"));
}

bool TPRINTBASE::ENDDOC()
{
    // The scratch file "figtemp" is not ours: it stays where it is.
    return ENDDOCX();
}

void TPRINTBASE::PRINTDOS()
{
    printTempFile();
}

bool TPRINTBASE::printTempFile()
{
    const auto& port = printServices().printerPort;
    // These defaults are what the error box shows when no port is bound: an empty printer name and
    // "no printer port".
    std::string printer, why = "no printer port";
    if (port && port(tempfile, printer, why))
        return true;
    showPrinterError(printer, why);
    return false;
}

void TPRINTBASE::BEGINPAGE(double widthMm, double heightMm) { BEGINPAGEX(widthMm, heightMm); }

void TPRINTBASE::ENDPAGE() { ENDPAGEX(); }

void TPRINTBASE::RELEASE()
{
    if (!exit)
        RELEASEX();
}

void TPRINTBASE::PRINTDATA(std::optional<double> row, std::optional<double> col, PrintValue value,
                           std::optional<std::string> face, std::optional<double> size, std::optional<bool> bold,
                           std::optional<Color> color, std::optional<std::string> align, std::optional<double> len,
                           std::optional<double> angle, std::optional<bool> italic)
{
    PrintDataArgs a;
    a.value = resolveBlocks(std::move(value));
    a.text = printText(a.value);
    a.align = align.value_or("L");
    a.len = len.value_or(15);
    // Blanks are counted from the text before padding, even in millimetre units, but inserted only
    // in ROWCOL units: "R", len 15 and "1234" put 11 blanks in front.
    const int blanks = alignmentBlanks(a.align, a.len, a.text.size());
    a.row = row.value_or(1);
    a.col = col.value_or(1);
    a.face = face.value_or(cfontname);
    a.size = size.value_or(nfontsize);
    a.bold = bold.value_or(lfontbold);
    a.color = color.value_or(afontcolor);
    a.italic = italic.value_or(lfontitalic);
    a.angle = angle.value_or(0);
    // Factors come from this call's size, so an explicit size changes the column width for this
    // text only; the other drawing calls use nfontsize.
    setUnitFactors(a.size);
    if (!inMillimetres())
        a.text.insert(0, std::size_t(blanks), ' ');
    PRINTDATAX(a);
}

void TPRINTBASE::PRINTIMAGE(std::optional<double> row, std::optional<double> col, std::optional<double> bottom,
                            std::optional<double> right, std::optional<std::string> file)
{
    setUnitFactors(nfontsize);
    PRINTIMAGEX(row.value_or(1), col.value_or(1), bottom.value_or(4), right.value_or(4), file.value_or(""));
}

void TPRINTBASE::PRINTLINE(std::optional<double> row, std::optional<double> col, std::optional<double> endRow,
                           std::optional<double> endCol, std::optional<Color> color, std::optional<double> pen)
{
    setUnitFactors(nfontsize);
    PRINTLINEX(row.value_or(1), col.value_or(1), endRow.value_or(4), endCol.value_or(4), color.value_or(acolor),
               pen.value_or(nwpen));
}

void TPRINTBASE::PRINTRECTANGLE(std::optional<double> row, std::optional<double> col, std::optional<double> bottom,
                                std::optional<double> right, std::optional<Color> color, std::optional<double> pen,
                                std::optional<Color> fill)
{
    setUnitFactors(nfontsize);
    // The fill defaults to white, not to a stored default.
    PRINTRECTANGLEX(row.value_or(1), col.value_or(1), bottom.value_or(4), right.value_or(4), color.value_or(acolor),
                    pen.value_or(nwpen), fill.value_or(Color{255, 255, 255}));
}

void TPRINTBASE::SELPRINTER(std::optional<bool> dialog, std::optional<bool> preview, bool landscape,
                            std::optional<int> paper, std::optional<std::string> printer,
                            std::optional<int> quality, double paperWidth, double paperLength)
{
    if (exit) {
        // Setting lprerror makes the caller's check after SELPRINTER stop before BEGINDOC.
        lprerror = true;
        return;
    }
    prow = 0;
    pcol = 0;
    SELPRINTERX(PrinterChoice{dialog, preview, landscape, paper, std::move(printer), quality, paperWidth,
                              paperLength});
}

std::string TPRINTBASE::GETDEFPRINTER() { return GETDEFPRINTERX(); }

void TPRINTBASE::SETCOLOR(std::optional<Color> color)
{
    // Without a colour the line colour stays: later lines need one.
    if (color)
        acolor = *color;
    SETCOLORX();
}

void TPRINTBASE::SETFONT(std::optional<std::string> face, std::optional<double> size, std::optional<Color> color,
                         std::optional<bool> bold, std::optional<bool> italic)
{
    if (face)
        cfontname = *face;
    if (size)
        nfontsize = *size;
    if (color)
        afontcolor = *color;
    if (bold)
        lfontbold = *bold;
    if (italic)
        lfontitalic = *italic;
    SETFONTX();
}

void TPRINTBASE::SETPREVIEWSIZE(std::optional<double> scale)
{
    double s = scale.value_or(3);
    // Only values above 5 are replaced; zero or negative scales pass through to the hook.
    if (s > 5)
        s = 3;
    SETPREVIEWSIZEX(s);
}

void TPRINTBASE::SETUNITS(std::optional<std::string> units, std::optional<double>)
{
    // rfind at position 0 is a prefix test: "MM" and "MMX" select millimetres, lower-case "mm"
    // does not. The rows-per-unit argument is ignored here.
    cunits = units && units->rfind("MM", 0) == 0 ? "MM" : "ROWCOL";
}

void TPRINTBASE::PRINTROUNDRECTANGLE(std::optional<double> row, std::optional<double> col,
                                     std::optional<double> endRow, std::optional<double> endCol,
                                     std::optional<Color> color, std::optional<double> pen)
{
    setUnitFactors(nfontsize);
    PRINTROUNDRECTANGLEX(row.value_or(1), col.value_or(1), endRow.value_or(4), endCol.value_or(4),
                         color.value_or(acolor), pen.value_or(nwpen));
}

std::optional<double> TPRINTBASE::TEXTWIDTH(const std::string& text, std::optional<std::string> face,
                                            std::optional<double> size, std::optional<bool> bold,
                                            std::optional<bool> italic)
{
    return TEXTWIDTHX(text, face.value_or(cfontname), size.value_or(nfontsize), bold.value_or(lfontbold),
                      italic.value_or(lfontitalic));
}

std::optional<double> TPRINTBASE::TEXTBASELINE(std::optional<std::string> face, std::optional<double> size,
                                               std::optional<bool> bold, std::optional<bool> italic)
{
    return TEXTBASELINEX(face.value_or(cfontname), size.value_or(nfontsize), bold.value_or(lfontbold),
                         italic.value_or(lfontitalic));
}

} // namespace qev
