// The kit's own print system.
#include "kit/print_system.h"

#include "kit/message_box.h"
#include "kit/print_preview.h"
#include "kit/print_queue.h"
#include "kit/seams.h"

#include <QCollator>
#include <QDir>
#include <QFile>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTemporaryDir>

namespace qev::kit {

namespace {

// The one shared print state, held in a function-local static; printState() hands out a raw
// pointer to it, while showPreview keeps its own shared copy.
std::shared_ptr<KitPrintState>& stateSlot()
{
    static std::shared_ptr<KitPrintState> state;
    return state;
}

// True only while showPreview is running the preview window.
bool& previewOpenFlag()
{
    static bool open = false;
    return open;
}

// Counts the jobs that startDoc began; the first job gets 1.
int& jobSerial()
{
    static int serial = 0;
    return serial;
}

PreviewTexts portugueseTexts()
{
    PreviewTexts t;
    t.title = QStringLiteral("Visualização de impressão");
    t.page = QStringLiteral("Página %1 de %2");
    t.first = QStringLiteral("Primeira");
    t.previous = QStringLiteral("Anterior");
    t.next = QStringLiteral("Próxima");
    t.last = QStringLiteral("Última");
    t.zoomIn = QStringLiteral("Ampliar");
    t.zoomOut = QStringLiteral("Reduzir");
    t.thumbnails = QStringLiteral("Miniaturas");
    t.print = QStringLiteral("Imprimir");
    t.save = QStringLiteral("Salvar");
    t.close = QStringLiteral("Fechar");
    // page takes %1 for the current page and %2 for the total, as showPage fills them.
    t.saveFailed = QStringLiteral("Arquivo nao foi gravado :\r\n");
    t.paperRefused = QStringLiteral("Papel nao suportado pela impressora ");
    return t;
}

QString timeStamp()
{
    // Hundredths of a second since midnight, padded to 8 digits: 13:45:10.50 is 49510.50 s, which
    // gives "04951050".
    const int hundredths = wallNow().time().msecsSinceStartOfDay() / 10;
    return QStringLiteral("%1").arg(hundredths, 8, 10, QLatin1Char('0'));
}

// The paper the set-up asks for; nullopt leaves the driver's, and a refused
// paper sets *refused.
std::optional<QPageSize> paperOf(const PrinterSetup& s, const QString& printer, bool* refused)
{
    *refused = false;
    // kLeave keeps the driver's paper and is never refused.
    if (s.paper == kLeave)
        return std::nullopt;
    std::optional<QPageSize> size;
    if (s.paper == kUserPaper) {
        // A user paper needs a positive width and length.
        if (s.paperWidth <= 0 || s.paperLength <= 0) {
            *refused = true;
            return std::nullopt;
        }
        size = userPaper(s.paperWidth, s.paperLength);
        const QPrinterInfo info = QPrinterInfo::printerInfo(printer);
        // A queue without a driver lists no papers and takes any.
        if (!info.supportedPageSizes().isEmpty() && !info.supportsCustomPageSizes())
            *refused = true;
        return size;
    }
    size = pageSizeForCode(s.paper);
    // A code that names no paper is refused.
    if (!size) {
        *refused = true;
        return std::nullopt;
    }
    const QList<QPageSize> sizes = QPrinterInfo::printerInfo(printer).supportedPageSizes();
    // Refused when the printer lists papers and none of them is equivalent to the code's size; an
    // empty list takes any paper.
    if (!sizes.isEmpty()) {
        bool listed = false;
        for (const QPageSize& p : sizes)
            listed = listed || p.isEquivalentTo(*size);
        *refused = !listed;
    }
    return size;
}

QString resourceOrFile(const QString& picture)
{
    const QString resource = QStringLiteral(":/img/%1.png").arg(picture);
    // A bare name such as "logo" becomes ":/img/logo.png" when that resource exists; a name with
    // '/' or without a resource is used as a file path as given.
    if (!picture.isEmpty() && !picture.contains(QLatin1Char('/')) && QFile::exists(resource))
        return resource;
    return picture;
}

} // namespace

// The first constructor is for printing on the printer; the second is for a preview page recorded
// into a picture and saved to pageFile.
PrintContext::PrintContext(std::shared_ptr<QPrinter> printer) : printer_(std::move(printer)) {}

PrintContext::PrintContext(std::shared_ptr<QPrinter> printer, QString pageFile)
    : printer_(std::move(printer)), pageFile_(std::move(pageFile))
{
}

PrintContext::~PrintContext()
{
    // Ends a painter left active, so a job or picture still open is closed when its context goes.
    if (painter_.isActive())
        painter_.end();
}

MmCanvas PrintContext::canvas()
{
    // Measurement is always done on the printer, even when the painter records into this context's
    // picture.
    return MmCanvas(painter_, *printer_);
}

KitPrintState::KitPrintState() = default;
KitPrintState::~KitPrintState() = default;

KitPrintState* printState()
{
    // Null before initPrintMessages and after discardPrintState.
    return stateSlot().get();
}

void discardPrintState()
{
    stateSlot().reset();
}

void initPrintMessages()
{
    static int serial = 0;
    // Each call replaces the state with a new one that has its own serial, counted apart from
    // jobSerial, the default texts and a new job stamp; the old state lives on only while someone
    // else, such as a running preview, still holds it.
    stateSlot() = std::make_shared<KitPrintState>();
    stateSlot()->serial = ++serial;
    stateSlot()->texts = portugueseTexts();
    stateSlot()->jobStamp = timeStamp();
}

QStringList APRINTERS()
{
    return installedPrinters();
}

QString GETPRINTER(QWidget* parent)
{
    QStringList printers = installedPrinters();
    QCollator order;
    order.setCaseSensitivity(Qt::CaseInsensitive);
    // Sorted case-insensitively in the locale's order; the stable sort keeps names that compare
    // equal in the server's order. The default printer is preselected.
    std::stable_sort(printers.begin(), printers.end(),
                     [&](const QString& a, const QString& b) { return order.compare(a, b) < 0; });
    return pickPrinter(parent, printers, defaultPrinter());
}

QString GETDEFAULTPRINTER()
{
    return defaultPrinter();
}

PrinterProperties printerProperties(const PrinterSetup& setup)
{
    PrinterProperties result;
    result.printer = setup.printer;
    std::unique_ptr<QPrinter> printer = openPrinter(setup.printer);
    // For an unknown printer, or a refused paper, the result carries only the printer name and no
    // dc.
    if (!printer)
        return result;
    bool refused = false;
    const std::optional<QPageSize> paper = paperOf(setup, setup.printer, &refused);
    if (refused) {
        // Uses the current state's texts when there are any, and the default ones otherwise.
        const PreviewTexts texts = printState() ? printState()->texts : portugueseTexts();
        alertBox(texts.paperRefused + setup.printer);
        return result;
    }
    if (paper)
        printer->setPageSize(*paper);
    // Orientation 1 means portrait and 2 landscape; any other value leaves the driver's choice.
    if (setup.orientation == 1 || setup.orientation == 2)
        printer->setPageOrientation(setup.orientation == 2 ? QPageLayout::Landscape : QPageLayout::Portrait);
    // Copies and quality are applied only when positive; quality is used as the resolution in dpi.
    if (setup.copies != kLeave && setup.copies > 0)
        printer->setCopyCount(setup.copies);
    if (setup.collate != kLeave)
        printer->setCollateCopies(setup.collate != 0);
    if (setup.quality != kLeave && setup.quality > 0)
        printer->setResolution(setup.quality);
    // Duplex 1 means none and any other set value automatic; color 1 means grayscale and any other
    // set value colour.
    if (setup.duplex != kLeave)
        printer->setDuplex(setup.duplex == 1 ? QPrinter::DuplexNone : QPrinter::DuplexAuto);
    if (setup.color != kLeave)
        printer->setColorMode(setup.color == 1 ? QPrinter::GrayScale : QPrinter::Color);
    // Copies and collation are read back from the printer, so they report what it kept.
    result.copies = printer->copyCount();
    result.collate = printer->collateCopies();
    // The printer becomes shared because preview pages made by startPreviewPage use the same
    // printer.
    result.dc = std::make_shared<PrintContext>(std::shared_ptr<QPrinter>(std::move(printer)));
    return result;
}

QString jobName(const QString& title)
{
    return title;
}

int startDoc(PrintContext& dc, const QString& name)
{
    // Returns 0 on failure. failure holds the server's reason only when the queue refused; a
    // painter that fails to begin leaves it empty.
    dc.printer().setDocName(name);
    dc.failure.clear();
    if (const PrintAnswer answer = printerAnswer(dc.printer()); !answer.taken) {
        dc.failure = answer.reason;
        return 0;
    }
    if (!dc.painter().begin(&dc.printer()))
        return 0;
    // Reset so that the first startPage does not add a blank page.
    dc.pageStarted = false;
    return ++jobSerial();
}

bool endDoc(PrintContext& dc)
{
    // False when no job was begun.
    if (!dc.painter().isActive())
        return false;
    // The painter's end() hands the job to the server, and failure gets the server's words (empty
    // when the job was taken or end() failed without them).
    const PrintAnswer answer = handOver(dc.printer(), [&dc] { return dc.painter().end(); });
    dc.failure = answer.reason;
    return answer.taken;
}

void startPage(PrintContext& dc)
{
    // The first page is the one begin() opened, so only later pages call newPage(): three
    // startPage calls make two page breaks.
    if (dc.pageStarted && dc.painter().isActive())
        dc.printer().newPage();
    dc.pageStarted = true;
}

// Does nothing; the next startPage makes the break.
void endPage(PrintContext&) {}

namespace {
QString pageFileOf(KitPrintState& state, int counter)
{
    // The folder is made on first need; when it cannot be made, the name is empty.
    if (!state.previewFolder) {
        auto folder = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/qevpreview-XXXXXX"));
        if (!folder->isValid())
            return {};
        state.previewFolder = std::move(folder);
    }
    // The name is the job stamp, the marker, the counter in 4 digits and ".Emf", so counter 3 ends
    // in "0003.Emf".
    return state.previewFolder->filePath(state.jobStamp + QLatin1String(kPreviewMarker)
                                         + QStringLiteral("%1").arg(counter, 4, 10, QLatin1Char('0'))
                                         + QStringLiteral(".Emf"));
}
} // namespace

QString previewPageFile(int counter)
{
    KitPrintState* state = printState();
    // Empty when there is no print state.
    return state ? pageFileOf(*state, counter) : QString();
}

std::shared_ptr<PrintContext> startPreviewPage(PrintContext& printer, const QString& file)
{
    // The page shares the printer, and its painter records into the page's own picture; the result
    // of begin() is not checked.
    auto page = std::make_shared<PrintContext>(printer.sharedPrinter(), file);
    page->painter().begin(&page->picture());
    return page;
}

bool endPreviewPage(PrintContext& page)
{
    if (page.painter().isActive())
        page.painter().end();
    // False when the page has no file name or the picture could not be saved.
    return !page.pageFile().isEmpty() && page.picture().save(page.pageFile());
}

bool printPreviewOpen()
{
    return previewOpenFlag();
}

void showPreview(QWidget* parent)
{
    // A copy of the state is kept so a discardPrintState during the window leaves it alive; Done
    // clears the flag and the page folder on every way out, including the early returns below.
    std::shared_ptr<KitPrintState> state = stateSlot();
    if (!state)
        return;
    struct Done {
        std::shared_ptr<KitPrintState> state;
        ~Done()
        {
            previewOpenFlag() = false;
            state->previewFolder.reset(); // the page files go with their folder
        }
    } done{state};
    std::vector<QString> files;
    // The loop does not run when no folder was ever made; missing page numbers are skipped, so the
    // pages stay in order without gaps.
    for (int page = 1; page <= state->pageCounter && state->previewFolder; ++page) {
        const QString file = pageFileOf(*state, page);
        if (QFile::exists(file))
            files.push_back(file);
    }
    const std::shared_ptr<QPrinter> printer =
        state->previewPrinter ? state->previewPrinter->sharedPrinter() : std::shared_ptr<QPrinter>();
    // Without a printer, nothing is shown, though the folder is still removed.
    if (!printer)
        return;
    previewOpenFlag() = true;
    PrintPreviewWindow window(files, printer, state->jobName, state->texts, parent);
    runPreview(window);
}

KitAlign kitAlign(const QString& name)
{
    if (name.compare(QStringLiteral("RIGHT"), Qt::CaseInsensitive) == 0)
        return KitAlign::Right;
    if (name.compare(QStringLiteral("CENTER"), Qt::CaseInsensitive) == 0)
        return KitAlign::Center;
    // Matching ignores case; any other name, an empty one included, is None, which draws
    // left-anchored.
    return KitAlign::None;
}

void printText(PrintContext& dc, double y, double x, const QString& fontName, double size, const QColor& color,
               const QString& text, bool bold, bool italic, bool underline, bool strikeOut, bool applyColor,
               bool applyFont, bool applySize, KitAlign align, bool rotate, double angle)
{
    if (!dc.painter().isActive())
        return;
    // Font family, size and colour are kept in dc and apply to later calls whose flags are false;
    // a size of 0 or less becomes 12, and printFont here serves only to resolve the family.
    if (applyFont)
        dc.font.setFamilies(printFont(fontName, 12).families());
    if (applySize)
        dc.font.setPointSizeF(size > 0 ? size : 12);
    if (applyColor)
        dc.textColor = color;
    // Bold, italic, underline and strike-out apply to this call only and are not kept in dc.
    QFont font = printFont(QString(), dc.font.pointSizeF(), bold, italic, underline, strikeOut);
    font.setFamilies(dc.font.families());
    MmCanvas canvas = dc.canvas();
    const TextAnchor anchor = align == KitAlign::Right    ? TextAnchor::Right
                              : align == KitAlign::Center ? TextAnchor::Centre
                                                          : TextAnchor::Left;
    // y is the top of the text: the baseline lies one ascent below it, and the angle applies only
    // when rotate is set.
    canvas.text(x, y + canvas.ascent(font), text, font, dc.textColor, anchor, rotate ? angle : 0);
}

void printImage(PrintContext& dc, const QString& picture, double y, double x, double height, double width,
                bool stretch, bool /*transparent*/)
{
    // Nothing is drawn outside a begun document or page.
    if (dc.painter().isActive())
        dc.canvas().picture(y, x, height, width, resourceOrFile(picture), stretch);
}

namespace {
QPen penOf(PrintContext& dc, double penWidth, const QColor& color, bool applyWidth, bool applyColor, bool dashed)
{
    // Pen width and colour are kept in dc, like the text settings, and used again when a later
    // call does not apply its own.
    if (applyWidth)
        dc.penWidth = penWidth;
    if (applyColor)
        dc.penColor = color;
    QPen pen = dc.canvas().pen(dc.penColor, dc.penWidth);
    if (dashed)
        pen.setStyle(Qt::DashLine);
    return pen;
}
} // namespace

void printLine(PrintContext& dc, double y1, double x1, double y2, double x2, double penWidth, const QColor& color,
               bool applyWidth, bool applyColor, bool dashed)
{
    if (dc.painter().isActive())
        dc.canvas().line(y1, x1, y2, x2, penOf(dc, penWidth, color, applyWidth, applyColor, dashed));
}

void printRectangle(PrintContext& dc, double top, double left, double bottom, double right, double penWidth,
                    const QColor& color, bool applyWidth, bool applyColor, bool solidFill, bool fillWithoutOutline)
{
    if (!dc.painter().isActive())
        return;
    QPen pen = penOf(dc, penWidth, color, applyWidth, applyColor, false);
    // Without an outline, the rectangle is filled in the pen colour; with solidFill, it is
    // outlined and filled in that colour.
    if (fillWithoutOutline)
        pen = Qt::NoPen;
    const std::optional<QColor> fill = solidFill || fillWithoutOutline ? std::optional(dc.penColor) : std::nullopt;
    dc.canvas().rectangle(top, left, bottom, right, pen, fill);
}

void printRoundRectangle(PrintContext& dc, double top, double left, double bottom, double right, double penWidth,
                         const QColor& color, bool applyWidth, bool applyColor, bool dashed)
{
    if (dc.painter().isActive())
        dc.canvas().roundedRectangle(top, left, bottom, right, 5, 5,
                                     penOf(dc, penWidth, color, applyWidth, applyColor, dashed), std::nullopt);
}

} // namespace qev::kit
