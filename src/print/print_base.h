#pragma once
// TPRINTBASE: the one drawing interface the reports use over every output
// back-end (printer, PDF, preview, text, spreadsheet, RTF/CSV/HTML).
//
// A public operation applies the defaults, turns values into text, sets the
// unit factors and then calls its hook, a virtual function named like the
// operation with an "X" appended (BEGINDOC -> BEGINDOCX). The base's hooks do
// nothing; a back-end derives from TPRINTBASE and overrides the hooks it
// needs. A back-end may also override a public operation itself (they are
// all virtual); it then gets none of the base's defaulting for it.
//
// Units: after SETUNITS("MM") rows and columns are millimetres from the
// page's top-left corner; otherwise they are character rows and columns and
// a page back-end turns them into millimetres with the unit factors
// (nmhor, nmver, nhfij, nvfij) set before each drawing hook.
//
// Order a report drives an object in (one object serves one document):
//   auto p = TPRINT("PDFPRINT");   // print_factory.h
//   p->INIT(); p->SETUNITS("MM"); p->SELPRINTER(false, false);
//   if (p->lprerror) { p->RELEASE(); return false; }
//   p->BEGINDOC(title); p->SETPREVIEWSIZE(2.8);
//   p->BEGINPAGE(); ...drawing...; p->ENDPAGE();
//   bool written = p->ENDDOC(); p->RELEASE();
//
// All texts are CP1252 bytes. Every call comes from the GUI thread.
#include "print/print_value.h"
#include "register/message_sink.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace qev {

// What the print layer needs from the windowing side, which src/print
// cannot link. The program binds them once at start; tests replace them.
// Every member may stay empty: no box is shown, nothing is opened, no
// messages are pumped, the kit preview counts as closed.
struct PrintServices {
    // Message boxes (stop, exclamation, information).
    MessageSink* boxes = nullptr;
    // The desktop's "open" of a file by its absolute path; false when no
    // program took it.
    std::function<bool(const std::string& path)> openFile;
    // Processes the pending window messages (BEGINDOC does it once).
    std::function<void()> pumpMessages;
    // True while the window kit's own print preview (KITPRINT) is open.
    std::function<bool()> kitPreviewOpen;
    // The printer port of PRINTDOS: a file to the default printer as a raw
    // job; the printer's name in `printer` ("" for none), and false with
    // the print system's reason in `why` when it was not taken.
    std::function<bool(const std::string& file, std::string& printer, std::string& why)> printerPort;
};

PrintServices& printServices();
void resetPrintServices();

// Arguments of PRINTDATAX, every default already applied.
struct PrintDataArgs {
    double row = 1, col = 1;
    PrintValue value;      // the caller's value after code blocks ran
    std::string face;      // font face as the caller named it ("ARIAL")
    double size = 12;      // points
    bool bold = false;
    Color color;           // text colour
    std::string align;     // begins with "R": right, "C": centred, else left
    double len = 15;       // field length (row/column units)
    std::string text;      // what must appear; in ROWCOL units already padded
    double angle = 0;      // degrees, counter-clockwise
    bool italic = false;
};

// Arguments of SELPRINTERX as the caller gave them (landscape, paper width
// and length defaulted).
struct PrinterChoice {
    std::optional<bool> dialog;       // show the print dialog
    std::optional<bool> preview;      // preview / open the output when done
    bool landscape = false;
    std::optional<int> paper;         // Windows paper code (9 = A4)
    std::optional<std::string> printer; // printer name; "" differs from none
    std::optional<int> quality;
    double paperWidth = 0, paperLength = 0; // millimetres; both non-zero: user size
};

// A text collected for a page by the file and spreadsheet back-ends.
struct PrintCell {
    double row = 0, col = 0;
    std::string text;
    double size = 12;
    std::string align;
    std::string face;
    bool bold = false;
    Color color;
    PrintValue value;  // the value as printed (the suite's number/text choice)
    bool italic = false;
};

class TPRINTBASE {
public:
    TPRINTBASE();
    virtual ~TPRINTBASE() = default;
    TPRINTBASE(const TPRINTBASE&) = delete;
    TPRINTBASE& operator=(const TPRINTBASE&) = delete;

    // ---- Data. Callers may assign nlmargin, ntmargin, nfontsize and cargo;
    // the rest is changed only by the operations and by back-ends.
    std::string cprintlibrary = "GDIPRINTER"; // selector; each INITX sets its own
    double nmhor = 10 / 4.75;  // mm per column
    double nmver = 10 / 2.35;  // mm per row
    double nhfij = 12 / 3.70;  // horizontal offset, mm
    double nvfij = 12 / 1.65;  // vertical offset, mm
    std::string cunits = "ROWCOL"; // "ROWCOL" or "MM"
    double nlmargin = 0;
    double ntmargin = 0;
    std::string cprinter;             // printer chosen in the kit's dialog
    std::vector<std::string> aprinters; // installed printers (page back-ends)
    std::vector<std::string> aports;    // their ports, same order
    bool lprerror = false; // printer selection failed: do not start a document
    bool exit = false;     // INIT refused the job; never cleared
    Color acolor{0, 0, 0};             // default line colour
    std::string cfontname = "Courier New";
    double nfontsize = 12;
    Color afontcolor{0, 0, 0};
    bool lfontbold = false;
    bool lfontitalic = false;
    double nwpen = 0.1;                // default pen width (back-end's unit)
    std::string tempfile;              // <tmp>/T<n>.prn, drawn once per run
    bool impreview = false;            // preview wanted (text back-end)
    bool lwinhide = true;
    std::string cversion = "TPRINT v2.6";
    PrintValue cargo = false;          // free slot for the caller
    double nlinpag = 0;                // sheet rows used by earlier pages
    std::vector<PrintCell> alincelda;  // cells of the current page
    double cunitslin = 1;              // divisor of row numbers (text grids)
    bool lprop = false;                // row height follows nfontsize
    // Print position of the text device, counted from 0; SELPRINTER resets it.
    int prow = 0, pcol = 0;

    // ---- Operations (arguments left out take the defaults noted).

    // Refuses the job (stop box "Print preview pending, close first" titled
    // "Stop", `exit` set) while the kit's print preview is open; else INITX.
    virtual void INIT();
    virtual void SETPROP(bool proportional = false);
    // Characters per line to default font size: 60:14 80:12 96:10 120:8
    // 140:7 160:6, any other 12.
    virtual void SETCPL(double charsPerLine);
    // Pumps the window messages, then BEGINDOCX. false when the back-end
    // could not open the document.
    virtual bool BEGINDOC(const std::optional<std::string>& title = std::nullopt); // "Kit printing"
    // ENDDOCX. false when the output was not completed (a PDF not written).
    virtual bool ENDDOC();
    // Sends `tempfile` to the printer port and waits; an exclamation box
    // tells why when it was not printed.
    virtual void PRINTDOS();
    virtual void BEGINPAGE(double widthMm = 0, double heightMm = 0); // 0, 0: chosen paper
    virtual void CONDENDOS() {}
    virtual void NORMALDOS() {}
    virtual void ENDPAGE();
    // Nothing when `exit` is set, else RELEASEX.
    virtual void RELEASE();
    virtual void PRINTDATA(std::optional<double> row = {}, std::optional<double> col = {},
                           PrintValue value = {}, std::optional<std::string> face = {},
                           std::optional<double> size = {}, std::optional<bool> bold = {},
                           std::optional<Color> color = {}, std::optional<std::string> align = {},
                           std::optional<double> len = {}, std::optional<double> angle = {},
                           std::optional<bool> italic = {});
    virtual void PRINTIMAGE(std::optional<double> row = {}, std::optional<double> col = {},
                            std::optional<double> bottom = {}, std::optional<double> right = {},
                            std::optional<std::string> file = {});
    virtual void PRINTLINE(std::optional<double> row = {}, std::optional<double> col = {},
                           std::optional<double> endRow = {}, std::optional<double> endCol = {},
                           std::optional<Color> color = {}, std::optional<double> pen = {});
    virtual void PRINTRECTANGLE(std::optional<double> row = {}, std::optional<double> col = {},
                                std::optional<double> bottom = {}, std::optional<double> right = {},
                                std::optional<Color> color = {}, std::optional<double> pen = {},
                                std::optional<Color> fill = {});
    // With `exit` set only sets `lprerror`; else resets prow/pcol and calls
    // SELPRINTERX. Read `lprerror` afterwards.
    virtual void SELPRINTER(std::optional<bool> dialog, std::optional<bool> preview, bool landscape = false,
                            std::optional<int> paper = {}, std::optional<std::string> printer = {},
                            std::optional<int> quality = {}, double paperWidth = 0, double paperLength = 0);
    // The system's default printer; "" for none.
    virtual std::string GETDEFPRINTER();
    // Stores the colour in `acolor` (none keeps it), then SETCOLORX.
    virtual void SETCOLOR(std::optional<Color> color = {});
    // Stores the given values as the new font defaults, then SETFONTX.
    virtual void SETFONT(std::optional<std::string> face = {}, std::optional<double> size = {},
                         std::optional<Color> color = {}, std::optional<bool> bold = {},
                         std::optional<bool> italic = {});
    // None or above 5 becomes 3; then SETPREVIEWSIZEX.
    virtual void SETPREVIEWSIZE(std::optional<double> scale = {});
    // "MM..." selects millimetres, anything else rows and columns. The text
    // grid back-ends override it and take the rows per unit too.
    virtual void SETUNITS(std::optional<std::string> units = {}, std::optional<double> rowsPerUnit = {});
    virtual void PRINTROUNDRECTANGLE(std::optional<double> row = {}, std::optional<double> col = {},
                                     std::optional<double> endRow = {}, std::optional<double> endCol = {},
                                     std::optional<Color> color = {}, std::optional<double> pen = {});
    virtual std::string VERSION() const { return cversion; }
    virtual void SETLMARGIN(double margin) { nlmargin = margin; }
    virtual void SETTMARGIN(double margin) { ntmargin = margin; }
    // Width of a text as the back-end would draw it, in columns of MM units
    // (what a right-aligned text at column c spans leftward from c), for
    // fitting a text into a cell. nullopt when the back-end cannot measure;
    // 0 from one that draws nothing to scale, where any text fits.
    // Face, size, bold and italic default as in PRINTDATA.
    virtual std::optional<double> TEXTWIDTH(const std::string& text, std::optional<std::string> face = {},
                                            std::optional<double> size = {}, std::optional<bool> bold = {},
                                            std::optional<bool> italic = {});
    // Rows from the row a text is drawn at down to its baseline, for
    // stacking lines of a text in a box; nullopt when the back-end cannot
    // tell. Defaults as in TEXTWIDTH.
    virtual std::optional<double> TEXTBASELINE(std::optional<std::string> face = {},
                                               std::optional<double> size = {}, std::optional<bool> bold = {},
                                               std::optional<bool> italic = {});

    // ---- Hooks: back-ends override these.
    virtual void INITX() {}
    virtual bool BEGINDOCX(const std::string& /*title*/) { return true; }
    virtual bool ENDDOCX() { return true; }
    virtual void PRINTDOSX() {} // no operation calls it
    virtual void BEGINPAGEX(double /*widthMm*/, double /*heightMm*/) {}
    virtual void CONDENDOSX() {}
    virtual void NORMALDOSX() {}
    virtual void ENDPAGEX() {}
    virtual void RELEASEX() {}
    virtual void PRINTDATAX(const PrintDataArgs& /*a*/) {}
    virtual void PRINTIMAGEX(double /*row*/, double /*col*/, double /*bottom*/, double /*right*/,
                             const std::string& /*file*/) {}
    virtual void PRINTLINEX(double /*row*/, double /*col*/, double /*endRow*/, double /*endCol*/,
                            Color /*color*/, double /*pen*/) {}
    virtual void PRINTRECTANGLEX(double /*row*/, double /*col*/, double /*bottom*/, double /*right*/,
                                 Color /*color*/, double /*pen*/, Color /*fill*/) {}
    // On failure set `lprerror`.
    virtual void SELPRINTERX(const PrinterChoice& /*choice*/) {}
    virtual std::string GETDEFPRINTERX() { return {}; }
    virtual void SETCOLORX() {}
    virtual void SETFONTX() {}
    virtual void SETPREVIEWSIZEX(double /*scale*/) {}
    virtual void SETUNITSX() {} // no operation calls it
    virtual void PRINTROUNDRECTANGLEX(double /*row*/, double /*col*/, double /*endRow*/, double /*endCol*/,
                                      Color /*color*/, double /*pen*/) {}
    virtual std::optional<double> TEXTWIDTHX(const std::string& /*text*/, const std::string& /*face*/,
                                             double /*size*/, bool /*bold*/, bool /*italic*/)
    {
        return std::nullopt;
    }
    virtual std::optional<double> TEXTBASELINEX(const std::string& /*face*/, double /*size*/, bool /*bold*/,
                                                bool /*italic*/)
    {
        return std::nullopt;
    }

protected:
    // PRINTDOS's work: true when the printer port took `tempfile`.
    bool printTempFile();
    // Sets nmhor/nmver/nhfij/nvfij for a drawing call whose text size is `size`.
    void setUnitFactors(double size);
    bool inMillimetres() const { return cunits.rfind("MM", 0) == 0; }
    // A row or column position on the page, in mm from the paper's corner,
    // by the factors setUnitFactors set (the page-drawing back-ends).
    double rowMm(double row) const { return row * nmver + nvfij; }
    double colMm(double col) const { return col * nmhor + 2 * nhfij; }
    // The program's boxes (no-op when none are bound).
    void showBox(BoxKind kind, const std::string& title, const std::string& text) const;
    // The "Erro de impressora" box of a print that did not reach the
    // printer, with the print system's reason (CP1252).
    void showPrinterError(const std::string& printer, const std::string& reason) const;
};

// Alignment padding of PRINTDATA in row/column units: the blanks put in front
// of `text` for an alignment beginning with "C" or "R" in a field of `len`.
int alignmentBlanks(const std::string& align, double len, std::size_t textLength);

} // namespace qev
