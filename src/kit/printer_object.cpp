// The printer back-end's printer object over QPrinter, QPainter and QPrintPreviewDialog.
#include "kit/printer_object.h"

#include "kit/print_queue.h"
#include "kit/seams.h"

#include <QAction>
#include <QActionGroup>
#include <QFontMetricsF>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>

namespace qev::kit {

// ports_ is built from printers_ because the queue names lp takes are the printer names. This only
// works because printers_ is declared before ports_, so it is already filled when ports_ copies
// it.
PrinterObject::PrinterObject()
    : printers_(installedPrinters()), ports_(printers_), default_(kit::defaultPrinter())
{
}

PrinterObject::~PrinterObject()
{
    // The body runs before any member is destroyed, so a painter still open on the printer or on
    // the last recorded page is closed while both still exist.
    if (painter_.isActive())
        painter_.end();
}

void PrinterObject::selectPrinter(const std::optional<QString>& name, bool preview, QWidget* parent)
{
    // Each selection starts over: a printer or error left from an earlier call must not survive a
    // failed selection.
    error_ = 0;
    preview_ = preview;
    owner_ = parent;
    printer_.reset();
    if (name && name->isEmpty()) {
        // The dialog starts at the default printer; with none installed
        // there is nothing to choose from.
        printer_ = openPrinter(default_.isEmpty() && !printers_.isEmpty() ? printers_.first() : default_);
        // A cancelled dialog drops the printer, which leaves error_ set below.
        if (printer_ && !choosePrinter(*printer_, parent))
            printer_.reset();
        if (printer_) {
            // A printer chosen in the dialog is set to full page with zero margins, so positions
            // count from the paper's corner.
            printer_->setFullPage(true);
            printer_->setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
        }
    } else {
        printer_ = openPrinter(name ? *name : default_);
    }
    // One code covers every failure: an unknown name, a cancelled dialog, or no printer at all.
    if (!printer_)
        error_ = 1;
}

QFont PrinterObject::fontOf(const FontSpec& spec) const
{
    return printFont(spec.face, spec.size, spec.bold, spec.italic, spec.underline, spec.strikeOut);
}

void PrinterObject::defineFont(const QString& name, const FontSpec& spec)
{
    // The first definition wins. key() trims and lower-cases, so " Title" and "title" are the same
    // font.
    if (!fonts_.contains(key(name)))
        fonts_.insert(key(name), spec);
}

void PrinterObject::selectFont(const QString& name)
{
    font_ = key(name);
}

void PrinterObject::modifyFont(const QString& name, const QString& face, double size, double angle, bool boldOn,
                               bool italicOn, bool underlineOn, bool strikeOutOn)
{
    // Starts from the defined spec, or from a default FontSpec (size 12, no styles) when the name
    // is unknown. The insert below therefore also defines an unknown name. Styles are OR-ed, so a
    // style can be switched on here but never off.
    FontSpec spec = fonts_.value(key(name));
    spec.face = face;
    spec.size = size;
    spec.angle = angle;
    spec.bold = spec.bold || boldOn;
    spec.italic = spec.italic || italicOn;
    spec.underline = spec.underline || underlineOn;
    spec.strikeOut = spec.strikeOut || strikeOutOn;
    fonts_.insert(key(name), spec);
}

void PrinterObject::definePen(const QString& name, double widthDots, const QColor& color)
{
    if (!pens_.contains(key(name)))
        pens_.insert(key(name), {widthDots, color});
}

void PrinterObject::modifyPen(const QString& name, double widthDots, const QColor& color)
{
    // Replaces the pen, or creates it when the name is new. definePen would leave an existing pen
    // as it is.
    pens_.insert(key(name), {widthDots, color});
}

void PrinterObject::selectPen(const QString& name)
{
    pen_ = key(name);
}

void PrinterObject::defineBrush(const QString& name, const QColor& color)
{
    if (!brushes_.contains(key(name)))
        brushes_.insert(key(name), color);
}

void PrinterObject::modifyBrush(const QString& name, const QColor& color)
{
    brushes_.insert(key(name), color);
}

void PrinterObject::setPage(std::optional<int> orientation, std::optional<int> paperCode, const QString& baseFont)
{
    // Without a printer nothing is set, and that includes the base font.
    if (!printer_)
        return;
    if (orientation)
        printer_->setPageOrientation(*orientation == 2 ? QPageLayout::Landscape : QPageLayout::Portrait);
    if (paperCode)
        if (auto size = pageSizeForCode(*paperCode))
            printer_->setPageSize(*size);
    // An undefined base-font name gives the default spec (empty face, size 12). say() and
    // baselineBelowRow() take their ascent and line height from this font.
    baseFont_ = fontOf(fonts_.value(key(baseFont)));
}

void PrinterObject::setUserPaper(double widthTenthsMm, double lengthTenthsMm)
{
    // Sizes arrive in tenths of a millimetre: 2100 by 2970 becomes 210 by 297 mm. A zero or
    // negative size is ignored.
    if (printer_ && widthTenthsMm > 0 && lengthTenthsMm > 0)
        printer_->setPageSize(userPaper(widthTenthsMm / 10, lengthTenthsMm / 10));
}

void PrinterObject::setQuality(int dotsPerInch)
{
    // Windows' negative draft-to-high codes leave the printer's resolution.
    if (printer_ && dotsPerInch > 0)
        printer_->setResolution(dotsPerInch);
}

void PrinterObject::failed(const QString& reason)
{
    // The flag is set even when no handler is attached. endDoc() reads it after the preview
    // closes.
    jobFailed_ = true;
    if (jobFailed)
        jobFailed(reason);
}

bool PrinterObject::startDoc(const QString& title)
{
    if (!printer_)
        return false;
    printer_->setDocName(title);
    // The recorded pages and the page count from an earlier document are cleared here.
    pages_.clear();
    pagesStarted_ = 0;
    jobFailed_ = false;
    // In preview mode the print server is not asked and no painter is started. Each page opens its
    // own painter in startPage().
    if (preview_)
        return true;
    if (const PrintAnswer answer = printerAnswer(*printer_); !answer.taken) {
        failed(answer.reason);
        return false;
    }
    // A painter that fails to open after the server took the job has no reason to give, so the
    // handler receives "".
    if (!painter_.begin(printer_.get())) {
        failed({});
        return false;
    }
    return true;
}

void PrinterObject::startPage()
{
    if (!printer_)
        return;
    if (preview_) {
        // The painter on the previous page is ended if endPage() was skipped. This must happen
        // before emplace_back, which may move the recorded pictures.
        if (painter_.isActive())
            painter_.end();
        pages_.emplace_back();
        painter_.begin(&pages_.back());
    } else if (painter_.isActive() && pagesStarted_ > 0) {
        printer_->newPage();
    }
    ++pagesStarted_;
}

void PrinterObject::endPage()
{
    // Direct printing keeps one painter across all pages until endDoc(). Only preview pages are
    // closed here.
    if (preview_ && painter_.isActive())
        painter_.end();
}

void PrinterObject::setPageOrigin(double downMm, double rightMm)
{
    // The origin is added to every later position of say, line, rectangle, roundRectangle and
    // picture.
    originDown_ = downMm;
    originRight_ = rightMm;
}

MmCanvas PrinterObject::canvas()
{
    return MmCanvas(painter_, *printer_);
}

// Draws only while a page or job painter is open.
void PrinterObject::say(double row, double col, const QString& text, Align align)
{
    if (!painter_.isActive())
        return;
    MmCanvas c = canvas();
    const FontSpec spec = fonts_.value(font_);
    const QFont font = fontOf(spec);
    const TextAnchor anchor = align == Align::Right    ? TextAnchor::Right
                              : align == Align::Centre ? TextAnchor::Centre
                                                       : TextAnchor::Left;
    const double x = originRight_ + col;
    // The offset is the base font's ascent, not the selected font's. Example: origin 5, row 10 and
    // ascent 4 put the first baseline at 19; each further line adds one base-font line height.
    double baseline = originDown_ + row + c.ascent(baseFont_);
    // Only CR LF breaks the text; a lone LF stays inside the line.
    for (const QString& part : text.split(QStringLiteral("\r\n"))) {
        c.text(x, baseline, part, font, textColor_, anchor, spec.angle);
        baseline += c.lineHeight(baseFont_);
    }
}

QPen PrinterObject::penNamed(const QString& name)
{
    // An unknown pen is 1 dot, black. Dots become millimetres at the printer's resolution: 2 dots
    // at 600 dpi is 2 × 25.4 / 600 ≈ 0.085 mm.
    const auto [dots, color] = pens_.value(key(name), {1.0, QColor(Qt::black)});
    return canvas().pen(color, dots * 25.4 / printer_->resolution());
}

void PrinterObject::line(double row, double col, double endRow, double endCol, const QString& pen)
{
    if (!painter_.isActive())
        return;
    canvas().line(originDown_ + row, originRight_ + col, originDown_ + endRow, originRight_ + endCol, penNamed(pen));
}

void PrinterObject::rectangle(double row, double col, double bottom, double right, const QString& pen,
                              const std::optional<QString>& brush)
{
    if (!painter_.isActive())
        return;
    if (brush)
        brush_ = brushes_.value(key(*brush), brush_);
    canvas().rectangle(originDown_ + row, originRight_ + col, originDown_ + bottom, originRight_ + right,
                       penNamed(pen), brush_);
}

void PrinterObject::roundRectangle(double row, double col, double bottom, double right, double ellipseWidth,
                                   double ellipseHeight, const QString& pen)
{
    if (!painter_.isActive())
        return;
    // The fill is always the brush selected last; this call takes no brush name.
    canvas().roundedRectangle(originDown_ + row, originRight_ + col, originDown_ + bottom, originRight_ + right,
                              ellipseWidth, ellipseHeight, penNamed(pen), brush_);
}

void PrinterObject::picture(double row, double col, double height, double width, const QString& file)
{
    if (!painter_.isActive())
        return;
    canvas().picture(originDown_ + row, originRight_ + col, height, width, file, true);
}

bool PrinterObject::endDoc()
{
    if (!printer_)
        return false;
    if (!preview_) {
        if (!painter_.isActive())
            return false;
        // handOver closes the painter, which ends the job, and reports the server's answer to the
        // job. An inactive painter (startDoc failed) returns false without calling the handler
        // again.
        if (const PrintAnswer answer = handOver(*printer_, [this] { return painter_.end(); }); !answer.taken) {
            failed(answer.reason);
            return false;
        }
        return true;
    }
    // Closes the last page in case endPage() was not called, so every picture is complete before
    // replay.
    if (painter_.isActive())
        painter_.end();
    QPrintPreviewDialog dialog(printer_.get(), owner_);
    dialog.setWindowTitle(printer_->docName());
    // The dialog replays the recorded pictures onto the printer it is given. A failed print is
    // reported through failed(), which endDoc's result reflects.
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, [this](QPrinter* target) {
        if (const PrintAnswer answer = printPictures(*target, pages_); !answer.taken)
            failed(answer.reason);
    });
    if (auto* view = dialog.findChild<QPrintPreviewWidget*>())
        view->setZoomFactor(previewScale_ / 4);
    // The dialog starts with "Fit page" pressed; at a zoom of our own
    // neither fit button is, as when the user zooms.
    for (const char* name : {"fitPageAction", "fitWidthAction"})
        if (auto* fit = dialog.findChild<QAction*>(QLatin1String(name))) {
            // Exclusivity is switched off first, so both fit actions can be left unchecked.
            if (fit->actionGroup())
                fit->actionGroup()->setExclusive(false);
            fit->setChecked(false);
        }
    runPreview(dialog);
    // Runs the preview, then returns false only if a print from the preview failed. Simply closing
    // the preview returns true.
    return !jobFailed_;
}

std::optional<double> PrinterObject::textWidth(const FontSpec& spec, const QString& text) const
{
    if (!printer_)
        return std::nullopt;
    // Measured with the printer's own font metrics, so widths match what say() draws.
    return kit::textWidth(*printer_, fontOf(spec), text);
}

std::optional<double> PrinterObject::baselineBelowRow() const
{
    if (!printer_)
        return std::nullopt;
    // The same ascent say() adds below the row.
    return kit::ascent(*printer_, baseFont_);
}

} // namespace qev::kit
