#pragma once
// The printer object the printer back-end drives: one printer document on a
// CUPS printer through QPrinter, printed directly or recorded page by page
// and shown in the page preview (QPrintPreviewDialog), from which the user
// prints. It keeps named fonts, pens and brushes (names without regard to
// case; a definition under an existing name changes nothing) and places
// everything in millimetres from its page origin.
#include "kit/print_canvas.h"

#include <QHash>
#include <QPainter>
#include <QPicture>
#include <QPointer>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QPrinter;
class QWidget;

namespace qev::kit {

class PrinterObject {
public:
    // How say() places a text against its column.
    enum class Align { Left, Right, Centre };

    PrinterObject();
    ~PrinterObject();
    PrinterObject(const PrinterObject&) = delete;
    PrinterObject& operator=(const PrinterObject&) = delete;

    // The installed printers, their ports (the queue names lp takes, same
    // order) and the default printer, as at creation.
    const QStringList& printers() const { return printers_; }
    const QStringList& ports() const { return ports_; }
    const QString& defaultPrinter() const { return default_; }

    // No name: the default printer; "": the print dialog (through the kit's
    // seam, starting at the default printer); a name: that printer. With
    // preview the pages are recorded and shown at endDoc(), in front of the
    // parent as the print dialog is. error() is
    // non-zero when no printer could be had: a name no installed printer
    // bears, the dialog cancelled, no printer at all.
    void selectPrinter(const std::optional<QString>& name, bool preview, QWidget* parent = nullptr);
    int error() const { return error_; }
    QPrinter* printer() const { return printer_.get(); }
    bool previewing() const { return preview_; }

    // --- named resources
    struct FontSpec {
        QString face;
        double size = 12;
        double angle = 0; // degrees, counter-clockwise
        bool bold = false, italic = false, underline = false, strikeOut = false;
    };
    void defineFont(const QString& name, const FontSpec& spec);
    void selectFont(const QString& name);
    // Re-creates the font with the face, size and angle; a style switched on
    // here is on, the others stay as they were defined.
    void modifyFont(const QString& name, const QString& face, double size, double angle, bool boldOn = false,
                    bool italicOn = false, bool underlineOn = false, bool strikeOutOn = false);
    // Pens are solid; their width is in printer dots (one dot of the
    // printer's resolution, so 1 is the thinnest line on any printer).
    void definePen(const QString& name, double widthDots, const QColor& color);
    void modifyPen(const QString& name, double widthDots, const QColor& color);
    void selectPen(const QString& name);
    void defineBrush(const QString& name, const QColor& color);
    void modifyBrush(const QString& name, const QColor& color);

    // --- page set-up (before startDoc)
    // Orientation 1 portrait, 2 landscape; a Windows paper code; the named
    // font whose ascent and line height place the texts of say().
    void setPage(std::optional<int> orientation, std::optional<int> paperCode, const QString& baseFont);
    void setUserPaper(double widthTenthsMm, double lengthTenthsMm);
    void setQuality(int dotsPerInch);
    void setPreviewScale(double scale) { previewScale_ = scale; }
    double previewScale() const { return previewScale_; }

    // --- document. startDoc() and endDoc() are false when the printer
    // refused the job (the job-failed handler has been told): the print
    // server is asked before the job starts, and its answer to the job
    // itself is read when the job is handed over; in preview mode the job
    // starts only when the user prints from the preview.
    bool startDoc(const QString& title);
    void startPage();
    void endPage();
    // Later positions are measured from this far below and right of the paper's corner.
    void setPageOrigin(double downMm, double rightMm);
    void setTextColor(const QColor& color) { textColor_ = color; }
    // The text in the selected font, its baseline one base-font ascent
    // below the row; a CR LF starts a new line one base-font line height lower.
    void say(double row, double col, const QString& text, Align align = Align::Left);
    void line(double row, double col, double endRow, double endCol, const QString& pen);
    // Outlined with the pen, filled with the brush named (none: the brush
    // selected last, white at first); the brush named stays selected.
    void rectangle(double row, double col, double bottom, double right, const QString& pen,
                   const std::optional<QString>& brush = std::nullopt);
    void roundRectangle(double row, double col, double bottom, double right, double ellipseWidth,
                        double ellipseHeight, const QString& pen);
    // The picture file stretched into the box; nothing for a missing file.
    void picture(double row, double col, double height, double width, const QString& file);
    // Direct: completes the job. Preview: shows the pages (returns when the
    // preview closes). False when a print job failed.
    bool endDoc();

    // Millimetres of a text in a font (measured on the printer); nullopt
    // before a printer is selected.
    std::optional<double> textWidth(const FontSpec& spec, const QString& text) const;
    // Millimetres from the row of say() down to its texts' baseline;
    // nullopt before a printer is selected.
    std::optional<double> baselineBelowRow() const;
    // Pages recorded so far (preview mode).
    const std::vector<QPicture>& pages() const { return pages_; }

    // Called when a job the printer refused or ended in error (the preview's
    // print included), with the print system's reason ("" for none).
    std::function<void(const QString& reason)> jobFailed;

private:
    static QString key(const QString& name) { return name.trimmed().toLower(); }
    QFont fontOf(const FontSpec& spec) const;
    MmCanvas canvas();
    QPen penNamed(const QString& name);
    void failed(const QString& reason);

    QStringList printers_, ports_;
    QString default_;
    std::unique_ptr<QPrinter> printer_;
    QPointer<QWidget> owner_; // the print dialog's and the preview's parent
    int error_ = 0;
    bool preview_ = false;
    double previewScale_ = 2;

    QHash<QString, FontSpec> fonts_;
    QHash<QString, std::pair<double, QColor>> pens_; // width in dots, colour
    QHash<QString, QColor> brushes_;
    QString font_ = QStringLiteral("f0"), pen_;
    QColor brush_ = Qt::white;
    QColor textColor_ = Qt::black;
    QFont baseFont_;
    double originDown_ = 0, originRight_ = 0;

    QPainter painter_;
    std::vector<QPicture> pages_;
    int pagesStarted_ = 0;
    bool jobFailed_ = false;
};

} // namespace qev::kit
