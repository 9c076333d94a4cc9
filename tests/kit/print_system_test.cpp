// The kit's own print system on a private CUPS server: printers and their
// choice, printer set-up, jobs printed directly, preview pages in their
// private folder, the preview window and what it prints and saves.
#include "kit/message_box.h"
#include "kit/print_preview.h"
#include "kit/print_system.h"
#include "kit/seams.h"
#include "support/print_server_fixture.h"
#include "support/temp_folder.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QPrinter>
#include <QTest>
#include <gmock/gmock.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qev::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

// TearDown drops the kit's print state and resets its seams before the print server's own
// tear-down, so a recorded job, a preview folder or a scripted dialog from one test does not reach
// the next.
class KitPrintTest : public PrintServerTest {
protected:
    void TearDown() override
    {
        kit::discardPrintState();
        kit::resetSeams();
        PrintServerTest::TearDown();
    }

    // A print state for the printer as the kit-print back-end makes it.
    kit::KitPrintState& stateFor(const QString& printer, bool preview)
    {
        // The print messages are set up before the state is read. The reference returned points
        // into the kit's print state itself, so the fields filled in here are the ones the
        // back-end functions under test read.
        kit::initPrintMessages();
        kit::KitPrintState& s = *kit::printState();
        kit::PrinterSetup setup;
        setup.printer = printer;
        // printerProperties gives a null dc for a printer that is not installed, as the set-up
        // test shows. Callers therefore check drawing before they use it.
        s.properties = kit::printerProperties(setup);
        s.drawing = s.properties.dc;
        s.preview = preview;
        s.printerName = printer;
        return s;
    }

    // Records `count` preview pages, page n reading "Page n".
    void recordPages(kit::KitPrintState& s, int count)
    {
        // Preview pages are drawn through previewPrinter, so it must point at the printer's
        // context before any page starts. pageCounter is set before each page. With count 3, the
        // pages are written to previewPageFile(1), (2) and (3).
        s.previewPrinter = s.drawing;
        for (int page = 1; page <= count; ++page) {
            s.pageCounter = page;
            // Each page gets its own context, which endPreviewPage closes. An ASSERT inside a void
            // helper returns only from the helper, so a failed page stops the remaining pages but
            // not the calling test.
            auto dc = kit::startPreviewPage(*s.previewPrinter, kit::previewPageFile(page));
            kit::printText(*dc, 20, 30, QStringLiteral("Arial"), 12, Qt::black,
                           QStringLiteral("Page %1").arg(page), false, false, false, false, true, true, true,
                           kit::KitAlign::None, false, 0);
            ASSERT_TRUE(kit::endPreviewPage(*dc));
        }
    }
};

TEST_F(KitPrintTest, ListsPrintersAndTellsTheDefault)
{
    addPrinter("Zeta");
    addPrinter("alpha", true);
    // Only the set of names is checked here, not their order.
    EXPECT_THAT(kit::APRINTERS(), ::testing::UnorderedElementsAre(QStringLiteral("Zeta"), QStringLiteral("alpha")));
    EXPECT_EQ(kit::GETDEFAULTPRINTER(), QStringLiteral("alpha"));
    EXPECT_TRUE(kit::printerInstalled(QStringLiteral("Zeta")));
    // Qt would hand out the default printer for these.
    EXPECT_FALSE(kit::printerInstalled(QStringLiteral("zeta")));
    EXPECT_FALSE(kit::printerInstalled(QStringLiteral("Nowhere")));
    // An unknown name yields no printer instead of a fallback to the default.
    EXPECT_EQ(kit::openPrinter(QStringLiteral("Nowhere")), nullptr);
}

TEST_F(KitPrintTest, ChoiceDialogOffersThePrintersSortedWithTheDefaultChosen)
{
    addPrinter("zeta");
    addPrinter("Beta", true);
    addPrinter("alpha");
    QStringList offered;
    QString preselected;
    // The seam stands in for the choice dialog. It records the list and the preselected name the
    // kit hands it, and its return value becomes GETPRINTER's result.
    kit::seams().pickPrinter = [&](QWidget*, const QStringList& printers, const QString& chosen) {
        offered = printers;
        preselected = chosen;
        return QStringLiteral("zeta");
    };
    EXPECT_EQ(kit::GETPRINTER(), QStringLiteral("zeta"));
    // The printers are sorted without regard to case: "alpha", "Beta", "zeta". A case-sensitive
    // sort would put "Beta" first.
    EXPECT_THAT(offered, ElementsAre("alpha", "Beta", "zeta"));
    EXPECT_EQ(preselected, QStringLiteral("Beta"));

    // The dialog itself: the default selected, OK takes it, Esc cancels.
    kit::PrinterChoiceDialog dialog(offered, preselected);
    EXPECT_EQ(dialog.list()->count(), 3);
    EXPECT_EQ(dialog.chosen(), QStringLiteral("Beta"));
    dialog.show();
    // Down moves the selection from row 1 (Beta) to row 2 (zeta).
    QTest::keyClick(dialog.list(), Qt::Key_Down);
    EXPECT_EQ(dialog.chosen(), QStringLiteral("zeta"));
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

TEST_F(KitPrintTest, SetsUpInstalledPrintersOnlyAndRefusesPapersThatNameNone)
{
    addPrinter("Office", true);
    kit::ScriptedBoxes boxes;
    kit::PrinterSetup setup;
    setup.printer = QStringLiteral("Missing");
    // A printer that is not installed gives no context, and it shows no box either.
    EXPECT_EQ(kit::printerProperties(setup).dc, nullptr);
    EXPECT_TRUE(boxes.shown().empty());

    setup.printer = QStringLiteral("Office");
    // With orientation 2, the page layout comes out landscape, as checked below.
    setup.orientation = 2;
    setup.paper = 9; // A4
    setup.copies = 2;
    kit::PrinterProperties props = kit::printerProperties(setup);
    ASSERT_NE(props.dc, nullptr);
    EXPECT_EQ(props.copies, 2);
    EXPECT_EQ(props.dc->printer().pageLayout().pageSize().id(), QPageSize::A4);
    EXPECT_EQ(props.dc->printer().pageLayout().orientation(), QPageLayout::Landscape);

    // With kUserPaper, paperWidth and paperLength set the page size, read back in millimetres: 100
    // by 150.
    setup.paper = kit::kUserPaper;
    setup.paperWidth = 100;
    setup.paperLength = 150;
    props = kit::printerProperties(setup);
    ASSERT_NE(props.dc, nullptr);
    const QSizeF size = props.dc->printer().pageLayout().pageSize().size(QPageSize::Millimeter);
    EXPECT_NEAR(size.width(), 100, 0.5);
    EXPECT_NEAR(size.height(), 150, 0.5);

    setup.paper = 4242; // no paper bears this code
    EXPECT_EQ(kit::printerProperties(setup).dc, nullptr);
    // An unknown paper code gives exactly one Exclamation box, and that box names the printer.
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].kind, BoxKind::Exclamation);
    EXPECT_THAT(boxes.shown()[0].text.toStdString(), HasSubstr("Office"));
}

TEST_F(KitPrintTest, PrintsADirectJobWithTextsWhereTheyAreAsked)
{
    addPrinter("Office", true);
    kit::KitPrintState& s = stateFor(QStringLiteral("Office"), false);
    ASSERT_NE(s.drawing, nullptr);
    kit::PrintContext& dc = *s.drawing;
    // startDoc returns a positive value when the job opens and 0 when the server refuses it, as
    // the refusal test shows.
    ASSERT_GT(kit::startDoc(dc, kit::jobName(QStringLiteral("Direct job"))), 0);
    kit::startPage(dc);
    // printText takes the row before the column. For example, text(20, 30, ...) puts "Leftward"
    // with its left edge near 30 and its top near 20.
    auto text = [&](double y, double x, const char* t, kit::KitAlign align) {
        kit::printText(dc, y, x, QStringLiteral("Arial"), 12, Qt::black, QString::fromLatin1(t), false, false, false,
                       false, true, true, true, align, false, 0);
    };
    text(20, 30, "Leftward", kit::KitAlign::None);
    // Right alignment ends the word at column 100, and Center centres the word on column 100.
    // Neither starts the word there.
    text(40, 100, "Rightward", kit::KitAlign::Right);
    text(60, 100, "Centred", kit::KitAlign::Center);
    kit::printRectangle(dc, 80, 20, 90, 190, 0.2, Qt::black, true, true, false, false);
    kit::endPage(dc);
    kit::startPage(dc);
    text(20, 30, "Second", kit::KitAlign::None);
    kit::endPage(dc);
    ASSERT_TRUE(kit::endDoc(dc));

    // The pages are read back as the server received them. Two startPage/endPage pairs give two
    // pages.
    const PrintedPages pages = printed("Office");
    ASSERT_EQ(pages.count(), 2);
    const PrintedWord* left = pages.word(1, "Leftward");
    const PrintedWord* right = pages.word(1, "Rightward");
    const PrintedWord* centre = pages.word(1, "Centred");
    ASSERT_TRUE(left && right && centre);
    EXPECT_NEAR(left->left, 30, 0.8);
    EXPECT_NEAR(left->top, 20, 1.5);
    EXPECT_NEAR(right->right, 100, 0.8);
    EXPECT_NEAR((centre->left + centre->right) / 2, 100, 0.8);
    EXPECT_TRUE(pages.word(2, "Second"));
}

TEST_F(KitPrintTest, PreviewPagesLiveInAPrivateFolderUntilThePreviewCloses)
{
    addPrinter("Office", true);
    kit::KitPrintState& s = stateFor(QStringLiteral("Office"), true);
    ASSERT_NE(s.drawing, nullptr);
    recordPages(s, 3);

    const QFileInfo first(kit::previewPageFile(1));
    const QString folder = first.absolutePath();
    ASSERT_TRUE(first.exists());
    // The pages sit in a folder of their own, not directly in the temp directory.
    EXPECT_NE(folder, QDir::tempPath());
    struct stat st {};
    ASSERT_EQ(::stat(folder.toLocal8Bit().constData(), &st), 0);
    // Only the owner may read, write or enter the folder.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    const QStringList files = QDir(folder).entryList(QDir::Files, QDir::Name);
    ASSERT_EQ(files.size(), 3);
    for (int page = 1; page <= 3; ++page) {
        // Names sort in page order. Each starts with the job stamp and the preview marker, and
        // ends in the page number padded to four digits, for example page 3 ends in 0003.Emf.
        EXPECT_TRUE(files[page - 1].startsWith(s.jobStamp + QLatin1String(kit::kPreviewMarker)));
        EXPECT_TRUE(files[page - 1].endsWith(QStringLiteral("%1.Emf").arg(page, 4, 10, QLatin1Char('0'))));
    }
    EXPECT_EQ(s.jobStamp.size(), 8);

    bool open = false;
    int shownPages = 0;
    // The seam runs in place of the modal preview. It checks that, while the window is up, the
    // preview counts as open, holds all three pages and the folder still exists. After showPreview
    // returns, the folder is gone.
    kit::seams().runPreview = [&](QDialog& window) {
        open = kit::printPreviewOpen();
        shownPages = static_cast<kit::PrintPreviewWindow&>(window).pageCount();
        EXPECT_TRUE(QFileInfo::exists(folder));
    };
    kit::showPreview();
    EXPECT_TRUE(open);
    EXPECT_EQ(shownPages, 3);
    EXPECT_FALSE(kit::printPreviewOpen());
    EXPECT_FALSE(QFileInfo::exists(folder));
}

TEST_F(KitPrintTest, PreviewFolderGoesAlsoWhenThePreviewFails)
{
    addPrinter("Office", true);
    kit::KitPrintState& s = stateFor(QStringLiteral("Office"), true);
    recordPages(s, 1);
    const QString folder = QFileInfo(kit::previewPageFile(1)).absolutePath();
    // The exception passes out of showPreview, yet the folder is removed and the preview no longer
    // counts as open.
    kit::seams().runPreview = [](QDialog&) { throw std::runtime_error("preview broke"); };
    EXPECT_THROW(kit::showPreview(), std::runtime_error);
    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_FALSE(kit::printPreviewOpen());
}

TEST_F(KitPrintTest, PreviewWindowPagesZoomsShowsThumbnailsAndPrints)
{
    addPrinter("Office", true);
    addPrinter("Other");
    kit::KitPrintState& s = stateFor(QStringLiteral("Office"), true);
    recordPages(s, 3);
    s.jobName = QStringLiteral("Preview job");
    kit::ScriptedBoxes boxes;
    QString printedOn;
    // The seam plays the user choosing "Other" in the print dialog. Returning true lets the print
    // go ahead.
    kit::seams().choosePrinter = [&](QPrinter& printer, QWidget*) {
        printer.setPrinterName(QStringLiteral("Other"));
        printedOn = printer.printerName();
        return true;
    };
    kit::seams().runPreview = [&](QDialog& dialog) {
        auto& w = static_cast<kit::PrintPreviewWindow&>(dialog);
        auto* label = w.findChild<QLabel*>(QStringLiteral("pageLabel"));
        EXPECT_EQ(w.currentPage(), 1);
        EXPECT_EQ(label->text(), QStringLiteral("Página 1 de 3"));
        // On page 1, previous is disabled. After "last", next is disabled.
        EXPECT_FALSE(w.action(QStringLiteral("previous"))->isEnabled());
        w.action(QStringLiteral("next"))->trigger();
        EXPECT_EQ(w.currentPage(), 2);
        w.action(QStringLiteral("last"))->trigger();
        EXPECT_EQ(label->text(), QStringLiteral("Página 3 de 3"));
        EXPECT_FALSE(w.action(QStringLiteral("next"))->isEnabled());
        w.action(QStringLiteral("first"))->trigger();
        EXPECT_EQ(w.currentPage(), 1);

        // Zooming in raises the zoom factor and widens the page rendered at it.
        const double zoom = w.zoom();
        const QSize before = w.render(1, zoom).size();
        w.action(QStringLiteral("zoomIn"))->trigger();
        EXPECT_GT(w.zoom(), zoom);
        EXPECT_GT(w.render(1, w.zoom()).width(), before.width());
        // A4 at the real size of a 96 dpi screen.
        EXPECT_NEAR(w.render(1, 1).width(), 210 * 96 / 25.4, 2);

        // The thumbnail list has one row per page. Choosing row 2, counted from zero, makes page 3
        // current.
        auto* thumbnails = w.findChild<QListWidget*>(QStringLiteral("thumbnailList"));
        EXPECT_EQ(thumbnails->count(), 3);
        w.action(QStringLiteral("thumbnails"))->trigger();
        w.show();
        EXPECT_TRUE(thumbnails->isVisible());
        thumbnails->setCurrentRow(2);
        EXPECT_EQ(w.currentPage(), 3);

        // Printing goes to the printer chosen through the seam. The checks after showPreview show
        // that all three pages reached "Other", none reached "Office", and no box was shown.
        w.print();
        w.close();
    };
    kit::showPreview();
    EXPECT_EQ(printedOn, QStringLiteral("Other"));
    EXPECT_TRUE(boxes.shown().empty());
    const PrintedPages pages = printed("Other");
    ASSERT_EQ(pages.count(), 3);
    for (int page = 1; page <= 3; ++page)
        EXPECT_TRUE(pages.word(page, std::to_string(page))) << pages.pages[page - 1];
    EXPECT_EQ(submitted("Office"), 0u);
}

TEST_F(KitPrintTest, AJobThePrintServerRefusesFailsWithItsReasonAndThePreviewSaysSo)
{
    addPrinter("Office", true);
    kit::ScriptedBoxes boxes;
    {
        // The direct context is scoped to this block. The preview state made after it is filled in
        // afresh by stateFor.
        kit::PrintContext& dc = *stateFor(QStringLiteral("Office"), false).drawing;
        // Rejecting jobs before the job starts.
        ASSERT_EQ(printServer().run({"cupsreject", "-r", "Sem papel", "Office"}), 0);
        // The refusal surfaces at startDoc, which returns 0, and failure holds the server's reason
        // word for word.
        EXPECT_EQ(kit::startDoc(dc, QStringLiteral("Refused")), 0);
        EXPECT_EQ(dc.failure, QStringLiteral("Sem papel"));
        // Rejecting them while the page is drawn: the job's own answer.
        ASSERT_EQ(printServer().run({"cupsaccept", "Office"}), 0);
        ASSERT_GT(kit::startDoc(dc, QStringLiteral("Refused later")), 0);
        kit::startPage(dc);
        kit::printLine(dc, 20, 20, 20, 100, 0.3, Qt::black, true, true, false);
        ASSERT_EQ(printServer().run({"cupsreject", "-r", "Sem toner", "Office"}), 0);
        // Here endDoc reports the failure. Only a non-empty reason is required, not a particular
        // text.
        EXPECT_FALSE(kit::endDoc(dc));
        EXPECT_FALSE(dc.failure.isEmpty());
    }
    // The queue still rejects jobs with "Sem toner", so printing from this preview fails. It shows
    // one Stop box with the printer name and the reason, joined by CRLF.
    kit::KitPrintState& s = stateFor(QStringLiteral("Office"), true);
    recordPages(s, 1);
    kit::seams().choosePrinter = [](QPrinter&, QWidget*) { return true; };
    kit::seams().runPreview = [](QDialog& dialog) { static_cast<kit::PrintPreviewWindow&>(dialog).print(); };
    kit::showPreview();
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].kind, BoxKind::Stop);
    EXPECT_EQ(boxes.shown()[0].title, QStringLiteral("Erro de impressora"));
    EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("Documento nao foi impresso na impressora :\r\nOffice\r\nSem toner"));
    EXPECT_EQ(submitted("Office"), 0u);
}

TEST_F(KitPrintTest, PreviewSavesThePagesAsAPdfOrSaysItCouldNot)
{
    addPrinter("Office", true);
    kit::KitPrintState& s = stateFor(QStringLiteral("Office"), true);
    recordPages(s, 2);
    TempFolder out, elsewhere;
    // Because "blocker" is a file, a save to "blocker/saved.pdf" cannot be made.
    out.write("blocker", "a file, not a folder");
    // Another user's link under the chosen name: replaced, its file kept.
    elsewhere.write("victim", "keep");
    // planted.pdf is a link to a file in another folder, owned by uid 65534.
    ASSERT_EQ(::symlink(elsewhere.file("victim").c_str(), out.file("planted.pdf").c_str()), 0);
    ASSERT_EQ(::lchown(out.file("planted.pdf").c_str(), 65534, 65534), 0);
    kit::ScriptedBoxes boxes;
    // The three saves take these answers in order. "saved" has no extension and ends up as
    // saved.pdf. The second save fails and gives the one box, which names the path. The third
    // replaces the link with a regular PDF and leaves "victim" as it was.
    QStringList answers = {QString::fromStdString(out.file("saved")),
                           QString::fromStdString(out.file("blocker/saved.pdf")),
                           QString::fromStdString(out.file("planted.pdf"))};
    kit::seams().chooseSaveFile = [&](QWidget*, const QString&, const QString&, const QString&) {
        return answers.takeFirst();
    };
    kit::seams().runPreview = [&](QDialog& dialog) {
        auto& w = static_cast<kit::PrintPreviewWindow&>(dialog);
        w.save();
        w.save();
        w.save();
    };
    kit::showPreview();
    const PrintedPages saved(out.read("saved.pdf"));
    ASSERT_EQ(saved.count(), 2);
    EXPECT_TRUE(saved.word(2, "2"));
    EXPECT_EQ(elsewhere.read("victim"), "keep");
    EXPECT_FALSE(std::filesystem::is_symlink(out.file("planted.pdf")));
    EXPECT_EQ(PrintedPages(out.read("planted.pdf")).count(), 2);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_THAT(boxes.shown()[0].text.toStdString(), HasSubstr("blocker/saved.pdf"));
    EXPECT_EQ(submitted("Office"), 0u);
}

} // namespace
} // namespace qev::test
