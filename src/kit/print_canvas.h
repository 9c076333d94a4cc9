#pragma once
// What the two print systems of the kit share: CUPS printers through Qt
// PrintSupport, Windows paper codes, print fonts, and drawing in millimetres
// from the paper's top-left corner on a printer or on a recorded page.
#include "kit/print_queue.h"

#include <QColor>
#include <QFont>
#include <QPageSize>
#include <QPen>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

class QPainter;
class QPaintDevice;
class QPicture;
class QPrinter;

namespace qev::kit {

// Installed printers as the print system lists them, and its default ("" for none).
QStringList installedPrinters();
QString defaultPrinter();
// Qt falls back to the default printer for a name it does not know: only a
// listed name (exactly as listed) is a printer.
bool printerInstalled(const QString& name);
// A printer for a listed queue, positions taken from the paper's corner;
// nullptr when no printer bears the name.
std::unique_ptr<QPrinter> openPrinter(const QString& name);

// The page size of a Windows paper code (9 is A4); nullopt for a code that
// names none.
std::optional<QPageSize> pageSizeForCode(int code);
// A user paper in millimetres.
QPageSize userPaper(double widthMm, double lengthMm);

// A print font: the face as the program names it ("ARIAL", "courier new"),
// resolved to its installed twin, at a size in points.
QFont printFont(const QString& face, double points, bool bold = false, bool italic = false,
                bool underline = false, bool strikeOut = false);

// Where a text stands against its x.
enum class TextAnchor { Left, Right, Centre };

// Draws on `painter` in millimetres from the paper corner. Text widths and
// font heights are measured on `measure` (the printer), so a page recorded
// in a picture and replayed on the printer prints as it was measured.
class MmCanvas {
public:
    MmCanvas(QPainter& painter, QPaintDevice& measure);

    QPainter& painter() const { return painter_; }
    double dotsPerMm() const { return dpm_; }
    QPointF at(double xMm, double yMm) const { return {xMm * dpm_, yMm * dpm_}; }
    QRectF box(double top, double left, double bottom, double right) const;

    // Millimetres of the text in the font, and the font's ascent and line height.
    double textWidth(const QFont& font, const QString& text) const;
    double ascent(const QFont& font) const;
    double lineHeight(const QFont& font) const;

    // One line of text with its baseline at y, turned counter-clockwise by
    // `angle` degrees about its anchor.
    void text(double xMm, double baselineMm, const QString& text, const QFont& font, const QColor& color,
              TextAnchor anchor = TextAnchor::Left, double angle = 0);
    // A pen `widthMm` wide (0: the thinnest line the device draws).
    QPen pen(const QColor& color, double widthMm) const;
    void line(double y1, double x1, double y2, double x2, const QPen& pen);
    // Outline with the pen; filled when a brush is given.
    void rectangle(double top, double left, double bottom, double right, const QPen& pen,
                   const std::optional<QColor>& fill = std::nullopt);
    // Corners rounded by an ellipse of the given width and height.
    void roundedRectangle(double top, double left, double bottom, double right, double ellipseWidth,
                          double ellipseHeight, const QPen& pen, const std::optional<QColor>& fill);
    // A picture file into the box: stretched, or keeping its proportions
    // (centred in the box). False when the file is no picture.
    bool picture(double top, double left, double height, double width, const QString& file, bool stretch);

private:
    QPainter& painter_;
    QPaintDevice& measure_;
    double dpm_;        // dots per millimetre of the painted device
    double measureDpm_; // and of the measuring one
};

// Dots per millimetre of a device.
double dotsPerMm(const QPaintDevice& device);
// Millimetres of a text in a font, measured on a device.
double textWidth(QPaintDevice& device, const QFont& font, const QString& text);
// Millimetres from the top of a font's lines down to its baseline, measured on a device.
double ascent(QPaintDevice& device, const QFont& font);

// Replays recorded pages on a printer, one page each, from the paper's
// corner. Refused, with the print server's reason, when the queue takes no
// jobs or refused this one, or when the printer could not start or end it.
PrintAnswer printPictures(QPrinter& printer, const std::vector<QPicture>& pages);

} // namespace qev::kit
