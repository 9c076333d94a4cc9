// Printers, papers, fonts and millimetre drawing shared by the kit's print systems.
#include "kit/print_canvas.h"

#include "kit/fonts.h"

#include <QFontMetricsF>
#include <QImageReader>
#include <QPainter>
#include <QPicture>
#include <QPrinter>
#include <QPrinterInfo>

namespace qev::kit {

QStringList installedPrinters()
{
    return QPrinterInfo::availablePrinterNames();
}

QString defaultPrinter()
{
    return QPrinterInfo::defaultPrinterName();
}

// An exact, case-sensitive match against the installed names; an empty name is never installed.
bool printerInstalled(const QString& name)
{
    return !name.isEmpty() && installedPrinters().contains(name, Qt::CaseSensitive);
}

// Returns nullptr for a printer that is not installed; otherwise the caller owns the printer.
std::unique_ptr<QPrinter> openPrinter(const QString& name)
{
    if (!printerInstalled(name))
        return nullptr;
    auto printer = std::make_unique<QPrinter>(QPrinterInfo::printerInfo(name), QPrinter::HighResolution);
    // Positions from the paper's corner: the default margins would push a
    // frame drawn to 208 mm past the edge of A4.
    printer->setFullPage(true);
    printer->setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    return printer;
}

// The code goes through QPageSize::id(int), which reads it as a Windows paper code. An unknown
// code maps to Custom and gives nullopt.
std::optional<QPageSize> pageSizeForCode(int code)
{
    const QPageSize::PageSizeId id = QPageSize::id(code);
    if (id == QPageSize::Custom)
        return std::nullopt;
    return QPageSize(id);
}

// ExactMatch keeps the given size even when it lies close to a standard paper.
QPageSize userPaper(double widthMm, double lengthMm)
{
    return QPageSize(QSizeF(widthMm, lengthMm), QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
}

// An empty face falls back to Courier New, and a size of zero or less falls back to 12 points.
QFont printFont(const QString& face, double points, bool bold, bool italic, bool underline, bool strikeOut)
{
    QFont f;
    f.setFamilies(fontFamilies(face.isEmpty() ? QStringLiteral("Courier New") : face));
    f.setPointSizeF(points > 0 ? points : 12);
    f.setBold(bold);
    f.setItalic(italic);
    f.setUnderline(underline);
    f.setStrikeOut(strikeOut);
    // Printers and recorded pages measure alike only without hinting.
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

// Logical horizontal dots per millimetre: 600 dpi gives 600 / 25.4 ≈ 23.62.
double dotsPerMm(const QPaintDevice& device)
{
    return device.logicalDpiX() / 25.4;
}

// Measured in the device's dots, then converted to millimetres.
double textWidth(QPaintDevice& device, const QFont& font, const QString& text)
{
    return QFontMetricsF(font, &device).horizontalAdvance(text) / dotsPerMm(device);
}

double ascent(QPaintDevice& device, const QFont& font)
{
    return QFontMetricsF(font, &device).ascent() / dotsPerMm(device);
}

// dpm_ converts for the device being painted on and measureDpm_ for the device that text is
// measured on. The two differ when a page is recorded for the preview but measured on the printer.
MmCanvas::MmCanvas(QPainter& painter, QPaintDevice& measure)
    : painter_(painter), measure_(measure), dpm_(kit::dotsPerMm(*painter.device())), measureDpm_(kit::dotsPerMm(measure))
{
}

// Arguments come as edges, but at() takes (x, y). normalized() keeps the rectangle positive when
// the edges are swapped.
QRectF MmCanvas::box(double top, double left, double bottom, double right) const
{
    return QRectF(at(left, top), at(right, bottom)).normalized();
}

double MmCanvas::textWidth(const QFont& font, const QString& text) const
{
    return kit::textWidth(measure_, font, text);
}

double MmCanvas::ascent(const QFont& font) const
{
    return kit::ascent(measure_, font);
}

double MmCanvas::lineHeight(const QFont& font) const
{
    return QFontMetricsF(font, &measure_).lineSpacing() / measureDpm_;
}

// Right shifts the text left by its full measured width and centring by half: a 40 mm text centred
// at x = 100 starts at 80.
void MmCanvas::text(double xMm, double baselineMm, const QString& text, const QFont& font, const QColor& color,
                    TextAnchor anchor, double angle)
{
    double shift = 0;
    if (anchor != TextAnchor::Left) {
        const double width = textWidth(font, text);
        shift = anchor == TextAnchor::Right ? -width : -width / 2;
    }
    // A page recorded for the preview lays text out at the screen's
    // resolution, where each glyph's advance is off by part of a pixel: on
    // paper a line came out some 4 % wider or narrower than measured. The
    // text is laid out at the measuring device's resolution instead.
    const double scale = measureDpm_ > dpm_ ? measureDpm_ / dpm_ : 1;
    QFont laidOut = font;
    if (scale != 1)
        laidOut.setPointSizeF(font.pointSizeF() * scale);
    painter_.save();
    painter_.setFont(laidOut);
    painter_.setPen(color);
    painter_.translate(at(xMm, baselineMm));
    // Negated because QPainter rotates clockwise, so a positive angle turns the text
    // counter-clockwise.
    if (angle != 0)
        painter_.rotate(-angle);
    painter_.scale(1 / scale, 1 / scale);
    painter_.drawText(QPointF(shift * dpm_ * scale, 0), text);
    painter_.restore();
}

// The width in millimetres becomes device dots (0.5 mm at 600 dpi ≈ 11.8). Square caps and miter
// joins let frame corners close without notches.
QPen MmCanvas::pen(const QColor& color, double widthMm) const
{
    QPen p(color);
    p.setWidthF(widthMm * dpm_);
    p.setCapStyle(Qt::SquareCap);
    p.setJoinStyle(Qt::MiterJoin);
    return p;
}

void MmCanvas::line(double y1, double x1, double y2, double x2, const QPen& pen)
{
    painter_.save();
    painter_.setPen(pen);
    painter_.drawLine(at(x1, y1), at(x2, y2));
    painter_.restore();
}

void MmCanvas::rectangle(double top, double left, double bottom, double right, const QPen& pen,
                         const std::optional<QColor>& fill)
{
    painter_.save();
    painter_.setPen(pen);
    painter_.setBrush(fill ? QBrush(*fill) : QBrush(Qt::NoBrush));
    painter_.drawRect(box(top, left, bottom, right));
    painter_.restore();
}

void MmCanvas::roundedRectangle(double top, double left, double bottom, double right, double ellipseWidth,
                                double ellipseHeight, const QPen& pen, const std::optional<QColor>& fill)
{
    painter_.save();
    painter_.setPen(pen);
    painter_.setBrush(fill ? QBrush(*fill) : QBrush(Qt::NoBrush));
    // The ellipse sizes are full diameters in millimetres, halved here into radii in device dots.
    painter_.drawRoundedRect(box(top, left, bottom, right), ellipseWidth / 2 * dpm_, ellipseHeight / 2 * dpm_);
    painter_.restore();
}

// Returns false when the file cannot be read as an image.
bool MmCanvas::picture(double top, double left, double height, double width, const QString& file, bool stretch)
{
    QImageReader reader(file);
    const QImage image = reader.read();
    if (image.isNull())
        return false;
    QRectF target = box(top, left, top + height, left + width);
    // Without stretch the image keeps its aspect ratio and is centred: a 200×100 image in a 50×50
    // mm box fills 50×25 mm, leaving 12.5 mm above and below.
    if (!stretch) {
        QSizeF fitted = QSizeF(image.size()).scaled(target.size(), Qt::KeepAspectRatio);
        target = QRectF(target.center() - QPointF(fitted.width() / 2, fitted.height() / 2), fitted);
    }
    painter_.drawImage(target, image);
    return true;
}

PrintAnswer printPictures(QPrinter& printer, const std::vector<QPicture>& pages)
{
    return printJob(printer, [&] {
        QPainter painter;
        if (!painter.begin(&printer))
            return false;
        // Pages are 1-based. A chosen range is clamped to the pages there are, and a toPage of 0
        // means to the end: with 10 pages, 3–20 prints 3 to 10. A range that starts past the last
        // page prints nothing.
        int first = 1, last = int(pages.size());
        if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
            first = std::max(first, printer.fromPage());
            last = std::min(last, printer.toPage() > 0 ? printer.toPage() : last);
        }
        for (int page = first; page <= last; ++page) {
            if (page > first)
                printer.newPage();
            // drawPicture scales the recorded page to the printer itself.
            painter.drawPicture(0, 0, pages[std::size_t(page - 1)]);
        }
        // The job's result is whether the painter ended cleanly.
        return painter.end();
    });
}

} // namespace qev::kit
