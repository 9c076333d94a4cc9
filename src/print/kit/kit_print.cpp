/*
 * Runs the KITPRINT back-end by driving the kit's single shared print state. SELPRINTERX picks a
 * printer, asks the kit for its set-up and records the state's serial in job_. Every later job
 * call reaches the state only through job(), which yields nothing once the serial differs.
 * BEGINDOCX either starts a print-system job or, for a preview, keeps the printer drawing so each
 * page can be recorded to its own file. BEGINPAGEX and ENDPAGEX open and close pages, and ENDDOCX
 * ends the job or shows the preview window. Each drawing call does nothing when there is no
 * drawing.
 */
#include "print/kit/kit_print.h"

#include "kit/print_queue.h"
#include "kit/print_system.h"
#include "register/cp1252.h"

#include <QApplication>
#include <QPrinter>
#include <QTemporaryDir>

namespace qev {

namespace {

QColor qcolor(Color c)
{
    return QColor(c.r, c.g, c.b);
}

// Only the first letter counts: 'R' gives Right and 'C' gives Center. An empty string or any other
// letter, lower case included, leaves the text unaligned.
kit::KitAlign alignOf(const std::string& align)
{
    if (!align.empty() && align[0] == 'R')
        return kit::KitAlign::Right;
    if (!align.empty() && align[0] == 'C')
        return kit::KitAlign::Center;
    return kit::KitAlign::None;
}

} // namespace

// When a later selection has replaced this object's job, job() yields nullptr and the state is
// left alone. After ENDDOCX has shown the preview, shown_ keeps the folder from being reset here.
TKITPRINT::~TKITPRINT()
{
    kit::KitPrintState* state = job();
    if (state && state->preview && !shown_)
        state->previewFolder.reset();
}

// job_ stays 0 until SELPRINTERX reaches the kit state, so an object whose selection failed early
// gets nullptr. So does any state whose serial differs from the one this object recorded.
kit::KitPrintState* TKITPRINT::job() const
{
    kit::KitPrintState* state = kit::printState();
    return state && job_ != 0 && state->serial == job_ ? state : nullptr;
}

// Discards any earlier kit print state first, then refills aprinters from the kit's printer list
// in the kit's order.
void TKITPRINT::INITX()
{
    kit::discardPrintState();
    aprinters.clear();
    for (const QString& name : kit::APRINTERS())
        aprinters.push_back(fromQString(name));
    cprintlibrary = "KITPRINT";
}

void TKITPRINT::SELPRINTERX(const PrinterChoice& choice)
{
    // Quality defaults to -3. Orientation is 2 for landscape and 1 otherwise, as the kit's set-up
    // takes it.
    const int quality = choice.quality.value_or(-3);
    const int orientation = choice.landscape ? 2 : 1;
    const bool dialog = choice.dialog.value_or(false);
    const bool preview = choice.preview.value_or(false);
    // The dialog flag beats any given name: with the dialog on, name is empty even when
    // choice.printer holds one.
    const std::optional<std::string> name = dialog ? std::nullopt : choice.printer;

    QString printer;
    // An empty answer from the choice dialog marks the error before the kit state is touched, so
    // job_ keeps its former value.
    if (!name && dialog) { // a (preview) and d (no preview)
        cprinter = fromQString(kit::GETPRINTER(QApplication::activeWindow()));
        if (cprinter.empty()) {
            lprerror = true;
            return;
        }
        printer = toQString(cprinter);
    } else if (!name) { // b and c
        printer = kit::GETDEFAULTPRINTER();
    } else { // e and f
        // An explicitly empty name fails the same way, also before the kit state is touched.
        if (name->empty()) {
            lprerror = true;
            return;
        }
        printer = toQString(*name);
    }

    kit::initPrintMessages();
    // The state is fetched after initPrintMessages, and its serial becomes this object's job_ for
    // job() to compare against.
    kit::KitPrintState& state = *kit::printState();
    job_ = state.serial;
    kit::PrinterSetup setup;
    setup.printer = printer;
    setup.orientation = orientation;
    setup.quality = quality;
    // An explicit paper code wins. Otherwise a user paper is asked for only when both custom sizes
    // are non-zero; with neither, setup.paper stays as PrinterSetup leaves it.
    if (choice.paper) {
        setup.paper = *choice.paper;
    } else if (choice.paperWidth != 0 && choice.paperLength != 0) {
        setup.paper = kit::kUserPaper;
        setup.paperLength = choice.paperLength;
        setup.paperWidth = choice.paperWidth;
    }
    state.properties = kit::printerProperties(setup);
    state.drawing = state.properties.dc;
    state.copies = state.properties.copies;
    state.collate = state.properties.collate;
    state.preview = preview;
    state.printerName = printer;
    // The user copy and collate flags are reset so each selection starts from the set-up's own
    // values.
    state.userCopies = false;
    state.userCollate = false;
    // A set-up that yields a drawing is success. Without one, lprerror is set and BEGINDOCX will
    // answer false.
    if (state.drawing)
        return;
    lprerror = true;
    // A printer the print system no longer has says why; a paper it does
    // not take has had the kit's own box.
    if (!printer.isEmpty() && !kit::printerInstalled(printer))
        showPrinterError(fromQString(printer), fromQString(kit::queueAnswer(printer).reason));
}

bool TKITPRINT::BEGINDOCX(const std::string& title)
{
    kit::KitPrintState* state = job();
    if (!state || !state->drawing)
        return false;
    state->jobName = kit::jobName(toQString(title));
    state->jobDataVariable.clear();
    // A preview starts no print-system job. It resets the page counter and keeps the printer
    // drawing in previewPrinter, because BEGINPAGEX replaces drawing with each page's recording.
    if (state->preview) {
        state->pageCounter = 0;
        state->previewPrinter = state->drawing;
        return true;
    }
    state->jobId = kit::startDoc(*state->drawing, state->jobName);
    // A job id of 0 means the print system refused the job, and the drawing's failure text is
    // shown as the reason.
    if (state->jobId == 0) {
        showPrinterError(fromQString(state->printerName), fromQString(state->drawing->failure));
        return false;
    }
    return true;
}

// The size arguments are ignored; the paper comes from SELPRINTERX's set-up. Preview pages are
// numbered from 1, so the first page goes to previewPageFile(1).
void TKITPRINT::BEGINPAGEX(double, double)
{
    kit::KitPrintState* state = job();
    if (!state || !state->drawing)
        return;
    if (state->preview) {
        ++state->pageCounter;
        // drawing now points at the page recording. If startPreviewPage gives nullptr, every later
        // call of the job stops at its drawing check, including the next BEGINPAGEX and ENDDOCX.
        state->drawing = kit::startPreviewPage(*state->previewPrinter, kit::previewPageFile(state->pageCounter));
    } else {
        kit::startPage(*state->drawing);
    }
}

void TKITPRINT::ENDPAGEX()
{
    kit::KitPrintState* state = job();
    if (!state || !state->drawing)
        return;
    if (state->preview) {
        // Only a drawing that is a preview page is ended here. A failed save sets pageLost_, which
        // ENDDOCX reports once and turns into false.
        if (state->drawing->isPreviewPage() && !kit::endPreviewPage(*state->drawing))
            pageLost_ = true;
    } else {
        kit::endPage(*state->drawing);
    }
}

bool TKITPRINT::ENDDOCX()
{
    // "figtemp" is nobody's file of ours: it stays.
    kit::KitPrintState* state = job();
    if (!state || !state->drawing)
        return false;
    // The preview window still opens after a lost page's error box, so the other pages can be
    // seen. shown_ keeps the destructor from resetting the folder.
    if (state->preview) {
        if (pageLost_)
            showPrinterError(fromQString(state->printerName), {});
        shown_ = true;
        kit::showPreview(QApplication::activeWindow());
        return !pageLost_;
    }
    // A failed endDoc shows the drawing's failure text and answers false.
    if (!kit::endDoc(*state->drawing)) {
        showPrinterError(fromQString(state->printerName), fromQString(state->drawing->failure));
        return false;
    }
    return true;
}

void TKITPRINT::PRINTDATAX(const PrintDataArgs& a)
{
    kit::KitPrintState* state = job();
    if (!state || !state->drawing)
        return;
    const kit::KitAlign align = alignOf(a.align);
    double x = a.col, y = a.row;
    // Rows and columns become millimetres. For right or centred text, x also moves right by one
    // nmhor per byte of text. For example, 5 bytes right-aligned at column 10 are anchored at
    // colMm(10) + 5*nmhor.
    if (!inMillimetres()) {
        y = rowMm(a.row);
        x = colMm(a.col);
        if (align != kit::KitAlign::None)
            x += double(a.text.size()) * nmhor;
    }
    kit::printText(*state->drawing, y, x, toQString(a.face), a.size, qcolor(a.color), toQString(a.text), a.bold,
                   a.italic, false, false, true, true, true, align, false, 0);
}

void TKITPRINT::PRINTIMAGEX(double row, double col, double bottom, double right, const std::string& file)
{
    kit::KitPrintState* state = job();
    if (!state || !state->drawing)
        return;
    // In millimetres the box is passed as an origin plus width and height. In rows the height
    // spans half a row more, and the width one column less, plus nvfij and nhfij. For example,
    // rows 2 to 4 give (4 + 0.5 - 2)*nmver + nvfij.
    if (inMillimetres())
        kit::printImage(*state->drawing, toQString(file), row, col, bottom - row, right - col, false, false);
    else
        kit::printImage(*state->drawing, toQString(file), rowMm(row), colMm(col),
                        (bottom + 0.5 - row) * nmver + nvfij, (right - col - 1) * nmhor + nhfij, false, false);
}

void TKITPRINT::PRINTLINEX(double row, double col, double endRow, double endCol, Color color, double pen)
{
    kit::KitPrintState* state = job();
    if (!state || !state->drawing)
        return;
    // Only row and column coordinates get the 0.2-row drop, applied to both ends alike.
    const double lift = inMillimetres() ? 0 : 0.2;
    kit::printLine(*state->drawing, rowMm(row + lift), colMm(col), rowMm(endRow + lift), colMm(endCol), pen,
                   qcolor(color), true, true, false);
}

void TKITPRINT::PRINTRECTANGLEX(double row, double col, double bottom, double right, Color color, double pen,
                                Color fill)
{
    kit::KitPrintState* state = job();
    if (!state || !state->drawing)
        return;
    // As with pictures, a bottom given in rows reaches half a row further down.
    const double top = rowMm(row), left = colMm(col), low = rowMm(inMillimetres() ? bottom : bottom + 0.5),
                 end = colMm(right);
    kit::printRectangle(*state->drawing, top, left, low, end, pen, qcolor(color), true, true, false, false);
    // The inside: a pen half the box high drawn round a rectangle inset by a
    // quarter of the height covers the box and the outline's inner half.
    const double h = low - top;
    // For example, a box 10 mm high gets a fill rectangle inset 2.5 mm and drawn with a 5 mm pen.
    // The pen reaches 2.5 mm to either side of the inset edge, so it covers from the top edge to
    // the bottom edge.
    kit::printRectangle(*state->drawing, top + h / 4, left + h / 4, low - h / 4, end - h / 4, h / 2, qcolor(fill),
                        true, true, false, false);
}

void TKITPRINT::PRINTROUNDRECTANGLEX(double row, double col, double endRow, double endCol, Color color,
                                     double pen)
{
    kit::KitPrintState* state = job();
    if (!state || !state->drawing)
        return;
    // Here the end row is pushed half a row down in both coordinate modes.
    kit::printRoundRectangle(*state->drawing, rowMm(row), colMm(col), rowMm(endRow + 0.5), colMm(endCol), pen,
                             qcolor(color), true, true, false);
}

// Needs no job: it asks the kit directly.
std::string TKITPRINT::GETDEFPRINTERX()
{
    return fromQString(kit::GETDEFAULTPRINTER());
}

std::optional<double> TKITPRINT::TEXTWIDTHX(const std::string& text, const std::string& face, double size,
                                            bool bold, bool italic)
{
    // Both text measures need the job's drawing for its printer's font metrics. Without one they
    // answer nullopt.
    kit::KitPrintState* state = job();
    if (!state || !state->drawing)
        return std::nullopt;
    return kit::textWidth(state->drawing->printer(), kit::printFont(toQString(face), size, bold, italic),
                          toQString(text));
}

std::optional<double> TKITPRINT::TEXTBASELINEX(const std::string& face, double size, bool bold, bool italic)
{
    kit::KitPrintState* state = job();
    if (!state || !state->drawing)
        return std::nullopt;
    return kit::ascent(state->drawing->printer(), kit::printFont(toQString(face), size, bold, italic));
}

} // namespace qev
