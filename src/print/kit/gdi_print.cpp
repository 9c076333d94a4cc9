/*
 * Drives a kit::PrinterObject for the GDIPRINTER back-end. INITX creates the object and lists
 * printers and ports, and SELPRINTERX picks a printer and defines fonts, pen, brush and page.
 * BEGINDOCX, BEGINPAGEX, ENDPAGEX and ENDDOCX map onto the object's document and page calls. Print
 * calls convert row and column units through rowMm and colMm unless the job already works in
 * millimetres. After RELEASEX destroys the object, the calls that check for it do nothing, or
 * return false or no value.
 */
#include "print/kit/gdi_print.h"

#include "kit/print_canvas.h"
#include "kit/print_queue.h"
#include "kit/printer_object.h"
#include "register/cp1252.h"

#include <QApplication>
#include <QPrinter>

namespace qev {

namespace {

QColor qcolor(Color c)
{
    return QColor(c.r, c.g, c.b);
}

bool beginsWith(const std::string& s, char c)
{
    return !s.empty() && s[0] == c;
}

// Only the first character counts: "R" gives Right, "C" gives Centre, and anything else, empty
// included, gives Left.
kit::PrinterObject::Align alignOf(const std::string& align)
{
    if (beginsWith(align, 'R'))
        return kit::PrinterObject::Align::Right;
    if (beginsWith(align, 'C'))
        return kit::PrinterObject::Align::Centre;
    return kit::PrinterObject::Align::Left;
}

// One pen and one brush, reshaped for each drawing rather than defined once per colour.
const QString kPen = QStringLiteral("C0");
const QString kBrush = QStringLiteral("BR01");

} // namespace

TGDIPRINTER::TGDIPRINTER() = default;
TGDIPRINTER::~TGDIPRINTER() = default;

void TGDIPRINTER::INITX()
{
    prn_ = std::make_unique<kit::PrinterObject>();
    aprinters.clear();
    aports.clear();
    for (const QString& name : prn_->printers())
        aprinters.push_back(fromQString(name));
    for (const QString& port : prn_->ports())
        aports.push_back(fromQString(port));
    // The printer object places everything in millimetres.
    cprintlibrary = "GDIPRINTER";
}

void TGDIPRINTER::SELPRINTERX(const PrinterChoice& choice)
{
    // Without INITX there is no printer object, and the selection fails through lprerror.
    if (!prn_) {
        lprerror = true;
        return;
    }
    const bool preview = choice.preview.value_or(false);
    std::optional<QString> name;
    // A requested dialog wins over a printer name and is passed as an empty name; with neither, no
    // name is passed at all.
    if (choice.dialog.value_or(false))
        name = QString();
    else if (choice.printer)
        name = toQString(*choice.printer);
    prn_->selectPrinter(name, preview, QApplication::activeWindow());
    if (prn_->error() != 0) {
        lprerror = true;
        // The printer named is gone (a queue removed since the list was
        // read, say): the server says why. A cancelled dialog says nothing.
        if (name && !name->isEmpty())
            showPrinterError(fromQString(*name), fromQString(kit::queueAnswer(*name).reason));
        return;
    }
    // Set only after a successful selection; when called, the lambda looks up prn_ and its
    // printer's name.
    prn_->jobFailed = [this](const QString& reason) {
        showPrinterError(fromQString(prn_->printer()->printerName()), fromQString(reason));
    };
    kit::PrinterObject::FontSpec plain{toQString(cfontname), nfontsize};
    prn_->defineFont(QStringLiteral("f0"), plain);
    kit::PrinterObject::FontSpec bold = plain;
    bold.bold = true;
    prn_->defineFont(QStringLiteral("f1"), bold);
    // Pen widths and paper sizes are handed over multiplied by 10, so an nwpen of 0.5 becomes 5.
    prn_->definePen(kPen, nwpen * 10, qcolor(acolor));
    prn_->selectPen(kPen);
    prn_->defineBrush(kBrush, Qt::white);
    // A custom size needs both width and length to be non-zero; then no paper choice is passed and
    // the size is set afterwards, so 210 by 297 becomes 2100 by 2970. Orientation is 2 for
    // landscape and 1 otherwise.
    const bool userSize = choice.paperWidth != 0 && choice.paperLength != 0;
    prn_->setPage(choice.landscape ? 2 : 1, userSize ? std::nullopt : choice.paper, QStringLiteral("f0"));
    if (userSize)
        prn_->setUserPaper(choice.paperWidth * 10, choice.paperLength * 10);
    if (choice.quality)
        prn_->setQuality(*choice.quality);
}

bool TGDIPRINTER::BEGINDOCX(const std::string& title)
{
    if (!prn_ || !prn_->printer())
        return false;
    // The preview scale is set before the document starts.
    SETPREVIEWSIZE(2);
    if (!prn_->startDoc(toQString(title)))
        return false;
    // "F0" and "F1" keep the face and size of the printer selection.
    const QString courier = QStringLiteral("courier new");
    // Four variants of one face, built by toggling the flags of one spec in turn: F0 plain, F1
    // bold, F2 italic and F3 bold italic.
    kit::PrinterObject::FontSpec f{courier, 10};
    prn_->defineFont(QStringLiteral("F0"), f);
    f.bold = true;
    prn_->defineFont(QStringLiteral("F1"), f);
    f.bold = false;
    f.italic = true;
    prn_->defineFont(QStringLiteral("F2"), f);
    f.bold = true;
    prn_->defineFont(QStringLiteral("F3"), f);
    return true;
}

void TGDIPRINTER::BEGINPAGEX(double, double)
{
    if (!prn_)
        return;
    prn_->setPageOrigin(8, 2);
    prn_->startPage();
}

void TGDIPRINTER::ENDPAGEX()
{
    if (prn_)
        prn_->endPage();
}

bool TGDIPRINTER::ENDDOCX()
{
    // "figtemp" is nobody's file of ours: it stays.
    return prn_ && prn_->endDoc();
}

void TGDIPRINTER::RELEASEX()
{
    prn_.reset();
}

void TGDIPRINTER::PRINTDATAX(const PrintDataArgs& a)
{
    if (!prn_)
        return;
    const QString face = toQString(a.face);
    // F0 is always selected and reshaped first; bold then moves to F1, and italic to F2 or, with
    // bold, F3, so the last font selected matches both flags.
    prn_->selectFont(QStringLiteral("F0"));
    prn_->modifyFont(QStringLiteral("F0"), face, a.size, a.angle);
    if (a.bold) {
        prn_->selectFont(QStringLiteral("F1"));
        prn_->modifyFont(QStringLiteral("F1"), face, a.size, a.angle, true);
    }
    if (a.italic) {
        const QString name = a.bold ? QStringLiteral("F3") : QStringLiteral("F2");
        prn_->selectFont(name);
        prn_->modifyFont(name, face, a.size, a.angle, a.bold, true);
    }
    prn_->setTextColor(qcolor(a.color));
    const kit::PrinterObject::Align align = alignOf(a.align);
    if (inMillimetres()) {
        prn_->say(a.row, a.col, toQString(a.text), align);
        return;
    }
    // In row/column units, a right or centred text is moved right by its length in characters
    // times nmhor, so a 4-character text adds 4 * nmhor to its column.
    double col = colMm(a.col);
    if (align != kit::PrinterObject::Align::Left)
        col += double(a.text.size()) * nmhor;
    prn_->say(rowMm(a.row), col, toQString(a.text), align);
}

void TGDIPRINTER::PRINTIMAGEX(double row, double col, double bottom, double right, const std::string& file)
{
    if (!prn_)
        return;
    if (inMillimetres())
        prn_->picture(row, col, bottom - row, right - col, toQString(file));
    else
        prn_->picture(rowMm(row), colMm(col), (bottom + 0.5 - row - 4) * nmver + nvfij,
                      (right - col - 3) * nmhor + 2 * nhfij, toQString(file));
}

// Callers check prn_ before this; the shared pen is reshaped to each shape's colour and width
// (times 10) and then reselected.
void TGDIPRINTER::setPen(Color color, double pen)
{
    prn_->modifyPen(kPen, pen * 10, qcolor(color));
    prn_->selectPen(kPen);
}

void TGDIPRINTER::PRINTLINEX(double row, double col, double endRow, double endCol, Color color, double pen)
{
    if (!prn_)
        return;
    setPen(color, pen);
    prn_->line(rowMm(row), colMm(col), rowMm(endRow), colMm(endCol), kPen);
}

void TGDIPRINTER::PRINTRECTANGLEX(double row, double col, double bottom, double right, Color color, double pen,
                                  Color fill)
{
    if (!prn_)
        return;
    setPen(color, pen);
    prn_->modifyBrush(kBrush, qcolor(fill));
    if (inMillimetres())
        prn_->rectangle(row, col, bottom, right, kPen, kBrush);
    else
        prn_->rectangle(rowMm(row), colMm(col), rowMm(bottom + 0.5), colMm(right), kPen, kBrush);
}

void TGDIPRINTER::PRINTROUNDRECTANGLEX(double row, double col, double endRow, double endCol, Color color,
                                       double pen)
{
    if (!prn_)
        return;
    setPen(color, pen);
    prn_->roundRectangle(rowMm(row), colMm(col), rowMm(endRow + 0.5), colMm(endCol), 10, 10, kPen);
}

std::string TGDIPRINTER::GETDEFPRINTERX()
{
    // Still answers before INITX or after RELEASEX by asking kit::defaultPrinter directly.
    return fromQString(prn_ ? prn_->defaultPrinter() : kit::defaultPrinter());
}

void TGDIPRINTER::SETCOLORX()
{
    if (prn_)
        setPen(acolor, nwpen);
}

void TGDIPRINTER::SETPREVIEWSIZEX(double scale)
{
    if (prn_)
        prn_->setPreviewScale(scale);
}

std::optional<double> TGDIPRINTER::TEXTWIDTHX(const std::string& text, const std::string& face, double size,
                                              bool bold, bool italic)
{
    // With no printer object, the caller gets no value rather than a width of 0.
    if (!prn_)
        return std::nullopt;
    kit::PrinterObject::FontSpec spec{toQString(face), size};
    spec.bold = bold;
    spec.italic = italic;
    return prn_->textWidth(spec, toQString(text));
}

std::optional<double> TGDIPRINTER::TEXTBASELINEX(const std::string&, double, bool, bool)
{
    // Every text stands one base-font ascent below its row, whatever its size.
    if (!prn_)
        return std::nullopt;
    return prn_->baselineBelowRow();
}

} // namespace qev
