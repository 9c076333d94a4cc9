// The printer and kit-print back-ends through the print factory, on a
// private CUPS server: the choice of printer, what lands on paper, the
// preview and a refused job.
#include "kit/message_box.h"
#include "kit/print_preview.h"
#include "kit/print_system.h"
#include "kit/printer_object.h"
#include "kit/seams.h"
#include "print/kit/gdi_print.h"
#include "print/kit/printer_backends.h"
#include "print/print_factory.h"
#include "support/print_server_fixture.h"

#include <QDir>
#include <QFileInfo>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryFile>
#include <gmock/gmock.h>

namespace qev::test {
namespace {

using ::testing::HasSubstr;

// Each test runs on the private print server of PrintServerTest, with the printer back-ends
// registered and the print services' boxes pointed at the kit message service, and the tests read
// those boxes back through ScriptedBoxes.
class PrinterBackendTest : public PrintServerTest {
protected:
    void SetUp() override
    {
        PrintServerTest::SetUp();
        registerPrinterBackends();
        printServices().boxes = &kit::MessageService::instance();
    }
    void TearDown() override
    {
        // Seams are reset first because lambdas such as runPreview capture a test's locals by
        // reference and must not outlive it. The kit print state and the print services go next,
        // and the server goes last, in the reverse order of SetUp.
        kit::resetSeams();
        kit::discardPrintState();
        resetPrintServices();
        PrintServerTest::TearDown();
    }

    // A report job's opening: INIT, millimetres, the printer choice.
    static std::unique_ptr<TPRINTBASE> selected(const char* backEnd, std::optional<bool> dialog,
                                                std::optional<bool> preview,
                                                std::optional<std::string> printer = std::nullopt)
    {
        auto p = TPRINT(backEnd);
        p->INIT();
        p->SETUNITS("MM");
        // The third and fourth arguments stay false and nullopt. A nullopt printer leaves the
        // choice to the dialog or the default, while an empty string is a name that each back-end
        // handles in its own way (see below).
        p->SELPRINTER(dialog, preview, false, std::nullopt, std::move(printer));
        return p;
    }
};

TEST_F(PrinterBackendTest, FactoryMakesThePrinterBackEndsAndFallsBackToThePrinter)
{
    // Mixed case, an empty name, another back-end's name and an unknown name are each expected to
    // end in GDIPRINTER.
    for (const char* name : {"GDIPRINTER", "gdiprinter", "", "PDF", "nothing"}) {
        auto p = TPRINT(name);
        ASSERT_TRUE(p) << name;
        p->INIT();
        EXPECT_EQ(p->cprintlibrary, "GDIPRINTER") << name;
    }
    // The lower-case name still gives KITPRINT.
    auto kitPrint = TPRINT("kitprint");
    kitPrint->INIT();
    EXPECT_EQ(kitPrint->cprintlibrary, "KITPRINT");
}

// A printer the print system does not have says why; the dialog cancelled
// (or asked for by an empty name and cancelled) says nothing.
TEST_F(PrinterBackendTest, PrinterBackEndListsPrintersAndSaysWhyANamedOneCannotBeHad)
{
    addPrinter("Zeta");
    // Alpha is added second but marked as default, so GETDEFPRINTER must follow the mark rather
    // than the order of adding.
    addPrinter("Alpha", true);
    kit::ScriptedBoxes boxes;
    auto p = TPRINT("GDIPRINTER");
    p->INIT();
    EXPECT_EQ(p->aprinters.size(), 2u);
    EXPECT_EQ(p->GETDEFPRINTER(), "Alpha");

    // A name the server lacks fails and shows the box checked below. No name and no dialog takes
    // the default without error.
    EXPECT_TRUE(selected("GDIPRINTER", false, false, std::string("Nowhere"))->lprerror);
    EXPECT_FALSE(selected("GDIPRINTER", false, false)->lprerror);
    // The choosePrinter seam stands in for the print dialog, and returning false is a cancelled
    // dialog.
    kit::seams().choosePrinter = [](QPrinter&, QWidget*) { return false; };
    EXPECT_TRUE(selected("GDIPRINTER", true, false)->lprerror);
    EXPECT_TRUE(selected("GDIPRINTER", false, true, std::string())->lprerror); // "" asks too
    // Only the Nowhere case showed a box; both cancelled dialogs ended in lprerror without one.
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].kind, BoxKind::Stop);
    EXPECT_EQ(boxes.shown()[0].title, QStringLiteral("Erro de impressora"));
    const std::string head = "Documento nao foi impresso na impressora :\r\nNowhere\r\n";
    EXPECT_THAT(boxes.shown()[0].text.toStdString(), testing::StartsWith(head));
    // The print system's own reason must follow the head.
    EXPECT_GT(boxes.shown()[0].text.toStdString().size(), head.size()) << "the print system's reason";
}

TEST_F(PrinterBackendTest, PrinterBackEndPrintsTextsInTheirFontsAndPlaces)
{
    addPrinter("Office", true);
    auto p = selected("GDIPRINTER", false, false, std::string("Office"));
    ASSERT_FALSE(p->lprerror);
    ASSERT_TRUE(p->BEGINDOC(std::string("Fonts")));
    p->BEGINPAGE();
    p->PRINTRECTANGLE(50, 10, 60, 206);
    // Right-aligned at column 204, inside a frame whose right side is at 206.
    p->PRINTDATA(52, 204, "Edge", "ARIAL", 8, false, std::nullopt, std::string("R"));
    p->PRINTDATA(70, 20, "Plain", "ARIAL", 10);
    p->PRINTDATA(80, 20, "Bold", "ARIAL", 10, true);
    // Italic is the eleventh argument, reached through four nullopt placeholders.
    p->PRINTDATA(90, 20, "Italic", "ARIAL", 10, false, std::nullopt, std::nullopt, std::nullopt, std::nullopt, true);
    p->PRINTDATA(100, 20, "BoldItalic", "ARIAL", 10, true, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                 true);
    p->ENDPAGE();
    ASSERT_TRUE(p->ENDDOC());
    p->RELEASE();

    // The queue keeps the job's bytes, and pdffonts must be able to read them below.
    const auto job = printServer().waitForJob("Office");
    ASSERT_TRUE(job);
    const PrintedPages pages(*job);
    const PrintedWord* edge = pages.word(1, "Edge");
    const PrintedWord* plain = pages.word(1, "Plain");
    ASSERT_TRUE(edge && plain);
    // Both texts land 2 mm right of the column given: Plain at column 20 starts near 22, and Edge,
    // right-aligned at 204, ends near 206, each within 0.8 mm.
    EXPECT_NEAR(edge->right, 206, 0.8);
    EXPECT_NEAR(plain->left, 22, 0.8);
    // Each style in its own font.
    QTemporaryFile file;
    ASSERT_TRUE(file.open());
    file.write(job->data(), qint64(job->size()));
    file.flush();
    QProcess fonts;
    fonts.start(QStringLiteral("pdffonts"), {file.fileName()});
    ASSERT_TRUE(fonts.waitForFinished(60000));
    const std::string list = fonts.readAllStandardOutput().toStdString();
    // The trailing space keeps the plain face from matching the styled names, since
    // LiberationSans-Bold does not contain "LiberationSans ".
    for (const char* face : {"LiberationSans ", "LiberationSans-Bold ", "LiberationSans-Italic ",
                             "LiberationSans-BoldItalic "})
        EXPECT_THAT(list, HasSubstr(face)) << list;
}

TEST_F(PrinterBackendTest, PrinterBackEndPreviewsAtTheScaleGivenAndPrintsFromThePreview)
{
    addPrinter("Office", true);
    auto p = selected("GDIPRINTER", false, true);
    ASSERT_TRUE(p->BEGINDOC(std::string("Previewed")));
    p->SETPREVIEWSIZE(2.8);
    for (const char* word : {"First", "Second"}) {
        p->BEGINPAGE();
        p->PRINTDATA(20, 20, word, "ARIAL", 10);
        p->ENDPAGE();
    }
    int pages = 0;
    double zoom = 0;
    // Stands in for running the preview dialog: it renders the preview, records its page count and
    // zoom, then prints from it.
    kit::seams().runPreview = [&](QDialog& dialog) {
        auto* view = dialog.findChild<QPrintPreviewWidget*>();
        view->updatePreview();
        pages = view->pageCount();
        zoom = view->zoomFactor();
        view->print();
    };
    // With preview on, nothing reaches the queue before ENDDOC.
    EXPECT_EQ(submitted("Office"), 0u);
    ASSERT_TRUE(p->ENDDOC());
    p->RELEASE();
    EXPECT_EQ(pages, 2);
    // The preview size is divided by four for the widget's zoom, so 2.8 gives 0.7.
    EXPECT_DOUBLE_EQ(zoom, 2.8 / 4);
    const PrintedPages printedPages = printed("Office");
    EXPECT_EQ(printedPages.count(), 2);
    EXPECT_TRUE(printedPages.word(2, "Second"));
}

TEST_F(PrinterBackendTest, ARefusedJobShowsTheBoxAndEndsFalse)
{
    addPrinter("Office", true);
    kit::ScriptedBoxes boxes;
    const QByteArray oldTemp = qgetenv("TMPDIR");
    // /etc/passwd is a regular file, so no directory can exist below it and the job's temporary
    // file cannot be made.
    qputenv("TMPDIR", "/etc/passwd/spool");
    auto p = selected("GDIPRINTER", false, false);
    EXPECT_FALSE(p->BEGINDOC(std::string("Refused")));
    p->RELEASE();
    // TMPDIR is restored, or unset if it was absent, before any ASSERT can return early and leave
    // it broken for later tests.
    oldTemp.isNull() ? qunsetenv("TMPDIR") : qputenv("TMPDIR", oldTemp);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].kind, BoxKind::Stop);
    EXPECT_EQ(boxes.shown()[0].title, QStringLiteral("Erro de impressora"));
    // The box names the printer the job was meant for.
    EXPECT_THAT(boxes.shown()[0].text.toStdString(), HasSubstr("Office"));
}

// The six printer-choice cases of the kit-print back-end, in their order.
TEST_F(PrinterBackendTest, KitPrintChoosesThePrinterInItsSixCases)
{
    addPrinter("Chosen");
    addPrinter("Usual", true);
    addPrinter("Named");
    kit::ScriptedBoxes boxes;
    int asked = 0;
    QString answer = QStringLiteral("Chosen");
    // Counts each time the printer list is shown and answers with answer. An empty answer is a
    // cancelled choice.
    kit::seams().pickPrinter = [&](QWidget*, const QStringList&, const QString&) {
        ++asked;
        return answer;
    };
    // printer is the name expected in the print state, preview_ is the preview flag expected
    // there, and asks is how often the list must be shown.
    struct Case {
        std::optional<bool> dialog, preview;
        std::optional<std::string> name;
        const char* printer; // nullptr: lprerror
        bool preview_;
        int asks;
    };
    // In these cases a true dialog asks once and wins over a name, a name without a dialog is used
    // as given, and no name takes the default Usual. An empty name fails without asking, unlike
    // GDIPRINTER, where it opens the dialog.
    const Case cases[] = {
        {true, true, std::nullopt, "Chosen", true, 1},           // a
        {false, true, std::nullopt, "Usual", true, 0},           // b
        {false, false, std::nullopt, "Usual", false, 0},         // c
        {true, false, std::nullopt, "Chosen", false, 1},         // d
        {false, true, std::string("Named"), "Named", true, 0},   // e
        {false, false, std::string("Named"), "Named", false, 0}, // f
        {true, false, std::string("Named"), "Chosen", false, 1}, // the dialog overrides a name
        {false, true, std::string(""), nullptr, false, 0},       // e with an empty name
        {false, false, std::string("Nowhere"), nullptr, false, 0},
    };
    for (const Case& c : cases) {
        asked = 0;
        auto p = selected("KITPRINT", c.dialog, c.preview, c.name);
        EXPECT_EQ(asked, c.asks);
        if (!c.printer) {
            EXPECT_TRUE(p->lprerror);
            continue;
        }
        ASSERT_FALSE(p->lprerror) << c.printer;
        const kit::KitPrintState* s = kit::printState();
        ASSERT_TRUE(s && s->drawing);
        EXPECT_EQ(s->printerName, QString::fromLatin1(c.printer));
        // The choice is checked both as the state stores it and as it is set on the drawing's
        // QPrinter.
        EXPECT_EQ(s->drawing->printer().printerName(), QString::fromLatin1(c.printer));
        EXPECT_EQ(s->preview, c.preview_);
        EXPECT_FALSE(s->userCopies);
    }
    answer.clear(); // the dialog cancelled
    EXPECT_TRUE(selected("KITPRINT", true, true)->lprerror);
    // Only the printer the print system does not have says why.
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].kind, BoxKind::Stop);
    EXPECT_EQ(boxes.shown()[0].title, QStringLiteral("Erro de impressora"));
    EXPECT_THAT(boxes.shown()[0].text.toStdString(),
                testing::StartsWith("Documento nao foi impresso na impressora :\r\nNowhere\r\n"));
}

TEST_F(PrinterBackendTest, KitPrintPreviewsThreePagesAndPrintsThem)
{
    addPrinter("Office", true);
    auto p = selected("KITPRINT", false, true);
    ASSERT_FALSE(p->lprerror);
    ASSERT_TRUE(p->BEGINDOC(std::string("Kit job")));
    for (const char* word : {"One", "Two", "Three"}) {
        p->BEGINPAGE();
        // Right-aligned at column 100. The last check expects the right edge at 100 itself,
        // without the 2 mm shift seen in the GDIPRINTER test.
        p->PRINTDATA(40, 100, word, "ARIAL", 10, false, std::nullopt, std::string("R"));
        p->ENDPAGE();
    }
    // The page files share one folder, found from page 1's file name.
    const QString folder = QFileInfo(kit::previewPageFile(1)).absolutePath();
    QStringList files;
    // Lets printing from the preview go ahead without a real dialog.
    kit::seams().choosePrinter = [](QPrinter&, QWidget*) { return true; };
    kit::seams().runPreview = [&](QDialog& dialog) {
        files = QDir(folder).entryList(QDir::Files, QDir::Name);
        EXPECT_TRUE(printServices().kitPreviewOpen());
        // A second job is refused while the preview is open.
        kit::ScriptedBoxes boxes;
        auto second = TPRINT("KITPRINT");
        second->INIT();
        // INIT of a second kit-print object while the preview is open sets exit and shows the box
        // checked next.
        EXPECT_TRUE(second->exit);
        ASSERT_EQ(boxes.shown().size(), 1u);
        EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("Print preview pending, close first"));
        static_cast<kit::PrintPreviewWindow&>(dialog).print();
    };
    ASSERT_TRUE(p->ENDDOC());
    p->RELEASE();
    ASSERT_EQ(files.size(), 3);
    // Page files are numbered from 0001, one per page, and the listing is in name order.
    EXPECT_TRUE(files[0].endsWith(QStringLiteral("0001.Emf")));
    EXPECT_TRUE(files[2].endsWith(QStringLiteral("0003.Emf")));
    // Once ENDDOC returns, the folder of page files is gone.
    EXPECT_FALSE(QFileInfo::exists(folder));
    const PrintedPages pages = printed("Office");
    ASSERT_EQ(pages.count(), 3);
    const PrintedWord* three = pages.word(3, "Three");
    ASSERT_TRUE(three);
    EXPECT_NEAR(three->right, 100, 0.8);
}

} // namespace
} // namespace qev::test
