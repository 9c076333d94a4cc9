// The kit's preview window and printer choice dialog.
#include "kit/print_preview.h"

#include "kit/message_box.h"
#include "kit/print_queue.h"
#include "kit/seams.h"
#include "register/safe_file.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPushButton>
#include <QScrollArea>
#include <QSplitter>
#include <QToolBar>
#include <QVBoxLayout>

#include <cerrno>

namespace qev::kit {

namespace {
// Dots per millimetre of a 96 dpi screen, about 3.78, so a zoom of 1 shows the paper at its real
// size; at the default zoom of 0.75, an A4 sheet 210 mm wide is about 595 pixels wide.
constexpr double kScreenDpm = 96 / 25.4;
// At 0.2, an A4 sheet of 210 × 297 mm gives thumbnails of about 159 × 225 pixels.
constexpr double kThumbnailZoom = 0.2;
// Each zoom in multiplies by 1.25 and each zoom out divides by it, so one step in from 0.75 gives
// 0.9375.
constexpr double kZoomStep = 1.25;
// setZoom clamps to these bounds, and showPage disables the zoom buttons once a bound is reached.
constexpr double kZoomMin = 0.1, kZoomMax = 8;
} // namespace

PrintPreviewWindow::PrintPreviewWindow(const std::vector<QString>& pageFiles, std::shared_ptr<QPrinter> printer,
                                       QString jobName, PreviewTexts texts, QWidget* parent)
    : QDialog(parent), printer_(std::move(printer)), jobName_(std::move(jobName)), texts_(std::move(texts))
{
    setObjectName(QStringLiteral("KitPrintPreview"));
    setWindowTitle(jobName_.isEmpty() ? texts_.title : texts_.title + QStringLiteral(" - ") + jobName_);
    setWindowModality(Qt::ApplicationModal);
    // A file that does not load as a picture is skipped without notice, so pageCount() can be
    // lower than the number of files given.
    for (const QString& file : pageFiles) {
        QPicture page;
        if (page.load(file))
            pages_.push_back(std::move(page));
    }

    // The actions are created and stored by name first, because the connections and the toolbar
    // below find them through action(); each is also added to the window itself, so its shortcut
    // works even with the toolbar hidden.
    auto* bar = new QToolBar(this);
    makeAction(QStringLiteral("first"), texts_.first, QKeySequence(Qt::Key_Home), nullptr);
    makeAction(QStringLiteral("previous"), texts_.previous, QKeySequence(Qt::Key_PageUp), nullptr);
    makeAction(QStringLiteral("next"), texts_.next, QKeySequence(Qt::Key_PageDown), nullptr);
    makeAction(QStringLiteral("last"), texts_.last, QKeySequence(Qt::Key_End), nullptr);
    makeAction(QStringLiteral("zoomIn"), texts_.zoomIn, QKeySequence(Qt::Key_Plus), nullptr);
    makeAction(QStringLiteral("zoomOut"), texts_.zoomOut, QKeySequence(Qt::Key_Minus), nullptr);
    makeAction(QStringLiteral("thumbnails"), texts_.thumbnails, QKeySequence(), nullptr)->setCheckable(true);
    makeAction(QStringLiteral("print"), texts_.print, QKeySequence(Qt::CTRL | Qt::Key_P), &PrintPreviewWindow::print);
    makeAction(QStringLiteral("save"), texts_.save, QKeySequence(Qt::CTRL | Qt::Key_S), &PrintPreviewWindow::save);
    makeAction(QStringLiteral("close"), texts_.close, QKeySequence(), &QDialog::reject);
    // These lambdas pass page numbers that may be out of range, such as 0 or pageCount()+1;
    // goToPage clamps them.
    connect(action(QStringLiteral("first")), &QAction::triggered, this, [this] { goToPage(1); });
    connect(action(QStringLiteral("previous")), &QAction::triggered, this, [this] { goToPage(current_ - 1); });
    connect(action(QStringLiteral("next")), &QAction::triggered, this, [this] { goToPage(current_ + 1); });
    connect(action(QStringLiteral("last")), &QAction::triggered, this, [this] { goToPage(pageCount()); });
    connect(action(QStringLiteral("zoomIn")), &QAction::triggered, this, [this] { setZoom(zoom_ * kZoomStep); });
    connect(action(QStringLiteral("zoomOut")), &QAction::triggered, this, [this] { setZoom(zoom_ / kZoomStep); });
    for (const char* name : {"first", "previous", "next", "last"}) {
        bar->addAction(action(QString::fromLatin1(name)));
        // This compares the text, not the pointer, so the page label goes right after "previous",
        // between it and "next".
        if (name == std::string_view("previous")) {
            pageLabel_ = new QLabel(bar);
            pageLabel_->setObjectName(QStringLiteral("pageLabel"));
            pageLabel_->setContentsMargins(8, 0, 8, 0);
            bar->addWidget(pageLabel_);
        }
    }
    bar->addSeparator();
    for (const char* name : {"zoomIn", "zoomOut", "thumbnails"})
        bar->addAction(action(QString::fromLatin1(name)));
    bar->addSeparator();
    for (const char* name : {"print", "save", "close"})
        bar->addAction(action(QString::fromLatin1(name)));

    thumbnails_ = new QListWidget(this);
    thumbnails_->setObjectName(QStringLiteral("thumbnailList"));
    thumbnails_->setViewMode(QListView::IconMode);
    thumbnails_->setFlow(QListView::TopToBottom);
    thumbnails_->setMovement(QListView::Static);
    thumbnails_->setWrapping(false);
    // The icon size follows the printer's paper at thumbnail zoom; the extra 40 pixels of list
    // width leave room around the icon.
    const QSize iconSize = (paperMm() * kScreenDpm * kThumbnailZoom).toSize();
    thumbnails_->setIconSize(iconSize);
    thumbnails_->setFixedWidth(iconSize.width() + 40);
    // Thumbnails are rendered once, here, one per loaded page, so row r shows page r+1.
    for (int page = 1; page <= pageCount(); ++page)
        thumbnails_->addItem(new QListWidgetItem(QIcon(QPixmap::fromImage(render(page, kThumbnailZoom))),
                                                 QString::number(page)));
    thumbnails_->setVisible(false);
    // A row of -1 means no selection and is ignored.
    connect(thumbnails_, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0)
            goToPage(row + 1);
    });
    connect(action(QStringLiteral("thumbnails")), &QAction::toggled, thumbnails_, &QWidget::setVisible);

    // The label has no parent here; setWidget gives the scroll area ownership of it.
    view_ = new QLabel;
    view_->setObjectName(QStringLiteral("pageView"));
    view_->setAlignment(Qt::AlignCenter);
    scroll_ = new QScrollArea(this);
    scroll_->setWidget(view_);
    scroll_->setWidgetResizable(true);
    scroll_->setBackgroundRole(QPalette::Dark);

    auto* split = new QSplitter(this);
    split->addWidget(thumbnails_);
    split->addWidget(scroll_);
    split->setStretchFactor(1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(split, 1);
    resize(900, 720);
    // This must come last, because showPage uses pageLabel_, view_ and thumbnails_; it sets
    // current_ to 1, or to 0 when no page loaded.
    goToPage(1);
}

PrintPreviewWindow::~PrintPreviewWindow() = default;

// The shortcut applies only while this window is active. A null slot leaves the action for the
// caller to connect, and a repeated name replaces the earlier entry in actions_.
QAction* PrintPreviewWindow::makeAction(const QString& name, const QString& text, const QKeySequence& key,
                                       void (PrintPreviewWindow::*slot)())
{
    auto* a = new QAction(text, this);
    a->setObjectName(name);
    if (!key.isEmpty()) {
        a->setShortcut(key);
        a->setShortcutContext(Qt::WindowShortcut);
    }
    QWidget::addAction(a);
    if (slot)
        connect(a, &QAction::triggered, this, slot);
    actions_.insert(name, a);
    return a;
}

QAction* PrintPreviewWindow::action(const QString& name) const
{
    // Returns nullptr for a name that was never made.
    return actions_.value(name);
}

QSizeF PrintPreviewWindow::paperMm() const
{
    // Uses the full paper, margins included, because pages are recorded from the paper's corner.
    return printer_->pageLayout().fullRect(QPageLayout::Millimeter).size();
}

QImage PrintPreviewWindow::render(int page, double zoom) const
{
    const double dpm = kScreenDpm * zoom;
    // The image is the paper size at this zoom, at least 1 × 1 pixel, and white. Its
    // dots-per-metre values carry the zoom's scale (about 3780 at zoom 1).
    QImage image((paperMm() * dpm).toSize().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    image.setDotsPerMeterX(qRound(dpm * 1000));
    image.setDotsPerMeterY(qRound(dpm * 1000));
    image.fill(Qt::white);
    // A page number outside 1..pageCount(), such as 0 when there are no pages, gives a blank white
    // sheet.
    if (page >= 1 && page <= pageCount()) {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.drawPicture(0, 0, pages_[std::size_t(page - 1)]);
    }
    return image;
}

void PrintPreviewWindow::goToPage(int page)
{
    const int last = pageCount();
    // For example, goToPage(7) with 5 pages shows page 5, and goToPage(0) shows page 1.
    current_ = last == 0 ? 0 : std::clamp(page, 1, last);
    showPage();
}

void PrintPreviewWindow::setZoom(double zoom)
{
    // For example, zooming in from 8 gives 10, which is clamped back to 8.
    zoom_ = std::clamp(zoom, kZoomMin, kZoomMax);
    showPage();
}

void PrintPreviewWindow::showPage()
{
    // The page is rendered again on every call; texts_.page takes the current page and the total,
    // as in "Página 2 de 5".
    pageLabel_->setText(texts_.page.arg(current_).arg(pageCount()));
    view_->setPixmap(QPixmap::fromImage(render(current_, zoom_)));
    action(QStringLiteral("first"))->setEnabled(current_ > 1);
    action(QStringLiteral("previous"))->setEnabled(current_ > 1);
    action(QStringLiteral("next"))->setEnabled(current_ < pageCount());
    action(QStringLiteral("last"))->setEnabled(current_ < pageCount());
    action(QStringLiteral("zoomIn"))->setEnabled(zoom_ < kZoomMax);
    action(QStringLiteral("zoomOut"))->setEnabled(zoom_ > kZoomMin);
    // setCurrentRow emits currentRowChanged, which calls goToPage and so this method again; the
    // check stops that second round from going further.
    if (current_ > 0 && thumbnails_->currentRow() != current_ - 1)
        thumbnails_->setCurrentRow(current_ - 1);
}

void PrintPreviewWindow::print()
{
    // With no pages, nothing is printed and no dialog is shown.
    if (pages_.empty())
        return;
    // Clears any page range left from an earlier dialog, so the whole job prints unless the user
    // picks a range.
    printer_->setFromTo(0, 0);
    if (!choosePrinter(*printer_, this))
        return;
    // Full-page mode puts the origin at the paper's corner, where the pages were recorded.
    printer_->setFullPage(true);
    if (const PrintAnswer answer = printPictures(*printer_, pages_); !answer.taken)
        printerErrorBox(printer_->printerName(), answer.reason);
}

void PrintPreviewWindow::save()
{
    // The suggested name is the job name plus ".pdf"; an empty result means the dialog was
    // cancelled.
    QString name = chooseSaveFile(this, texts_.save, jobName_ + QStringLiteral(".pdf"),
                                  QStringLiteral("PDF (*.pdf)"));
    if (name.isEmpty())
        return;
    // An extension is added only when there is none: "report" becomes "report.pdf", while
    // "report.txt" is kept as typed.
    if (QFileInfo(name).suffix().isEmpty())
        name += QStringLiteral(".pdf");
    // Made in memory, then written whole through a file beside it, or the
    // old file stays; a link in its place is replaced, never written through.
    AtomicFileWriter out(QFile::encodeName(name).toStdString());
    QBuffer file;
    bool written = out.error() == 0 && file.open(QIODevice::WriteOnly);
    if (written) {
        QPdfWriter pdf(&file);
        pdf.setTitle(jobName_);
        // Uses 1200 dpi, with the printer's page layout and zero margins, so the PDF's origin is
        // the paper's corner, as on the printer.
        pdf.setResolution(1200);
        pdf.setPageLayout(printer_->pageLayout());
        pdf.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
        QPainter painter;
        written = painter.begin(&pdf);
        // Stops at the first step that fails; every page after the first starts with newPage().
        for (std::size_t page = 0; written && page < pages_.size(); ++page) {
            if (page > 0)
                written = pdf.newPage();
            painter.drawPicture(0, 0, pages_[page]);
        }
        // The painter is ended even after a failure, and written stays false if any earlier step
        // failed.
        if (painter.isActive())
            written = painter.end() && written;
        file.close();
    }
    // Only a complete PDF reaches the writer; otherwise the writer is failed with EIO, so commit()
    // returns false and the alert names the file.
    if (written)
        out.write(std::string_view(file.data().constData(), std::size_t(file.data().size())));
    else
        out.fail(EIO);
    if (!out.commit())
        alertBox(texts_.saveFailed + name);
}

PrinterChoiceDialog::PrinterChoiceDialog(const QStringList& printers, const QString& preselected, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("KitPrinterChoice"));
    setWindowTitle(QStringLiteral("Impressoras"));
    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("printerList"));
    list_->addItems(printers);
    const int at = int(printers.indexOf(preselected));
    // The preselected printer is chosen only when it matches a listed name exactly; otherwise the
    // first row is chosen, or none when the list is empty, and then OK is disabled.
    list_->setCurrentRow(at >= 0 ? at : (printers.isEmpty() ? -1 : 0));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setEnabled(!printers.isEmpty());
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Cancelar"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Activating an item (double click or Enter) accepts the dialog with that item chosen.
    connect(list_, &QListWidget::itemActivated, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(list_);
    layout->addWidget(buttons);
    resize(320, 260);
}

QString PrinterChoiceDialog::chosen() const
{
    const QListWidgetItem* item = list_->currentItem();
    // Empty when no row is current.
    return item ? item->text() : QString();
}

} // namespace qev::kit
