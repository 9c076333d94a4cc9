#pragma once
// The kit's own print system: the printer list and choice dialog, printer
// properties, print jobs and pages on a printer, preview pages recorded one
// QPicture file each in a private folder (0700, unique name, removed when
// the preview closes), the kit's preview window, and drawing in millimetres
// from the paper's top-left corner.
//
// One program-wide print state serves the job in progress; initPrintMessages()
// makes it anew (with the preview's texts) and discardPrintState() drops it.
#include "kit/print_canvas.h"

#include <QColor>
#include <QPainter>
#include <QPicture>
#include <QString>
#include <QStringList>
#include <memory>

class QPrinter;
class QTemporaryDir;
class QWidget;

namespace qev::kit {

// A property of the printer set-up left as the driver has it.
inline constexpr int kLeave = -999;
// The user-defined paper size code.
inline constexpr int kUserPaper = 256;

// Where the drawing operations draw: a printer, or one preview page that
// records for that printer (and measures on it).
class PrintContext {
public:
    explicit PrintContext(std::shared_ptr<QPrinter> printer);
    PrintContext(std::shared_ptr<QPrinter> printer, QString pageFile);
    ~PrintContext();
    PrintContext(const PrintContext&) = delete;
    PrintContext& operator=(const PrintContext&) = delete;

    QPrinter& printer() const { return *printer_; }
    const std::shared_ptr<QPrinter>& sharedPrinter() const { return printer_; }
    bool isPreviewPage() const { return !pageFile_.isEmpty(); }
    const QString& pageFile() const { return pageFile_; }
    QPainter& painter() { return painter_; }
    QPicture& picture() { return picture_; }
    MmCanvas canvas();

    // What the apply flags of the drawing operations keep.
    QFont font;
    QColor textColor = Qt::black;
    double penWidth = 0.1; // mm
    QColor penColor = Qt::black;
    bool pageStarted = false;
    // The print system's reason when startDoc() or endDoc() failed.
    QString failure;

private:
    std::shared_ptr<QPrinter> printer_;
    QString pageFile_;
    QPicture picture_;
    QPainter painter_;
};

struct PrinterSetup {
    QString printer;
    int orientation = kLeave; // 1 portrait, 2 landscape
    int paper = kLeave;       // Windows paper code, or kUserPaper with the two sizes below
    double paperLength = kLeave; // mm
    double paperWidth = kLeave;  // mm
    int copies = kLeave;
    int source = kLeave;
    int quality = kLeave;     // dots per inch; negative Windows codes leave it
    int color = kLeave;
    int duplex = kLeave;
    int collate = kLeave;
};

struct PrinterProperties {
    std::shared_ptr<PrintContext> dc; // none when the set-up failed
    QString printer;
    int copies = 1;
    bool collate = false;
};

struct PreviewTexts {
    QString title, page, first, previous, next, last, zoomIn, zoomOut, thumbnails, print, save, close,
        saveFailed, paperRefused;
};

struct KitPrintState {
    KitPrintState();
    ~KitPrintState();

    int serial = 0; // one more for each state made
    QString printerName;
    PrinterProperties properties;
    std::shared_ptr<PrintContext> drawing;        // printer, or the current preview page
    std::shared_ptr<PrintContext> previewPrinter; // the printer while preview pages are drawn
    int copies = 1;
    bool collate = false;
    bool preview = false;
    QString jobStamp; // time of day in hundredths of a second, 8 digits
    int pageCounter = 0;
    QString jobName;
    int jobId = 0;
    QString jobDataVariable;
    bool userCopies = false, userCollate = false;
    PreviewTexts texts;
    std::unique_ptr<QTemporaryDir> previewFolder; // made with the first preview page
};

// The state of the job in progress; nullptr until initPrintMessages().
KitPrintState* printState();
void discardPrintState();
void initPrintMessages();

// APRINTERS, GETPRINTER, GETDEFAULTPRINTER.
QStringList APRINTERS();
// The modal printer choice dialog (printers sorted, the default preselected,
// OK and Cancel, Esc cancels); "" when cancelled.
QString GETPRINTER(QWidget* parent = nullptr);
QString GETDEFAULTPRINTER();

// A printer context for the set-up; no context for a printer that is not
// installed, and none (after the kit's warning box) for a paper the printer
// does not take.
PrinterProperties printerProperties(const PrinterSetup& setup);

QString jobName(const QString& title);
// A job on the context's printer: its identifier, 0 when the printer
// refused it (the print server is asked first; its reason in dc.failure).
int startDoc(PrintContext& dc, const QString& jobName);
// False when the job could not be completed, the print server's answer to
// the job's hand-over included (its reason in dc.failure).
bool endDoc(PrintContext& dc);
void startPage(PrintContext& dc);
void endPage(PrintContext& dc);

// The file of preview page `counter` of the job: in the job's private
// folder, named by the job stamp, the preview marker, the counter in four
// digits and ".Emf". Empty when the folder cannot be made.
QString previewPageFile(int counter);
inline constexpr char kPreviewMarker[] = "_qevprev_";
// A context recording one preview page for the printer.
std::shared_ptr<PrintContext> startPreviewPage(PrintContext& printer, const QString& file);
// Closes the page and writes its file; false when it could not be written.
bool endPreviewPage(PrintContext& page);
// The kit's preview window over the job's pages; returns when it is closed,
// after the job's page files and their folder are gone.
void showPreview(QWidget* parent = nullptr);
bool printPreviewOpen();

// --- drawing, millimetres from the paper corner
enum class KitAlign { None, Right, Center };
KitAlign kitAlign(const QString& name); // "RIGHT", "CENTER", else none

// One line of text, y its top (the baseline one font ascent below).
void printText(PrintContext& dc, double y, double x, const QString& fontName, double size, const QColor& color,
               const QString& text, bool bold, bool italic, bool underline, bool strikeOut, bool applyColor,
               bool applyFont, bool applySize, KitAlign align, bool rotate, double angle);
// A picture from the program's resources (":/img/<name>.png") or a file.
void printImage(PrintContext& dc, const QString& picture, double y, double x, double height, double width,
                bool stretch, bool transparent);
void printLine(PrintContext& dc, double y1, double x1, double y2, double x2, double penWidth, const QColor& color,
               bool applyWidth, bool applyColor, bool dashed);
void printRectangle(PrintContext& dc, double top, double left, double bottom, double right, double penWidth,
                    const QColor& color, bool applyWidth, bool applyColor, bool solidFill, bool fillWithoutOutline);
// Corners rounded by an ellipse 5 mm wide and high.
void printRoundRectangle(PrintContext& dc, double top, double left, double bottom, double right, double penWidth,
                         const QColor& color, bool applyWidth, bool applyColor, bool dashed);

} // namespace qev::kit
