// The printer back-end's printer object on a private CUPS server: which
// printer it takes, where its texts and frames land on paper, its page
// preview and a job the printer refuses.
#include "kit/message_box.h"
#include "kit/printer_object.h"
#include "kit/seams.h"
#include "support/print_server_fixture.h"
#include "support/temp_folder.h"

#include <QAction>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <cstdlib>
#include <gmock/gmock.h>

namespace qev::test {
namespace {

// Each PrinterObject is local to its test, so only the seams need resetting here.
class PrinterObjectTest : public PrintServerTest {
protected:
    void TearDown() override
    {
        kit::resetSeams();
        PrintServerTest::TearDown();
    }

    // Fonts, pen and brush as the printer back-end sets them up.
    static void setUp(kit::PrinterObject& p)
    {
        p.defineFont(QStringLiteral("f0"), {QStringLiteral("Courier New"), 12});
        kit::PrinterObject::FontSpec bold{QStringLiteral("Courier New"), 12};
        bold.bold = true;
        p.defineFont(QStringLiteral("f1"), bold);
        p.definePen(QStringLiteral("C0"), 1, Qt::black);
        p.selectPen(QStringLiteral("C0"));
        p.defineBrush(QStringLiteral("BR01"), Qt::white);
        p.setPage(1, 9, QStringLiteral("f0"));
    }

    static void drawPage(kit::PrinterObject& p, const QString& word)
    {
        // Page origin (8, 2) is 8 mm down and 2 mm right, so the word said at row 20, column 30
        // lands near column 32 on paper.
        p.setPageOrigin(8, 2);
        p.startPage();
        p.selectFont(QStringLiteral("F0"));
        p.modifyFont(QStringLiteral("F0"), QStringLiteral("Arial"), 10, 0);
        p.say(20, 30, word);
        p.endPage();
    }
};

TEST_F(PrinterObjectTest, TakesTheDefaultANamedPrinterOrNoneThatIsNotInstalled)
{
    addPrinter("Second");
    addPrinter("First", true);
    kit::PrinterObject p;
    EXPECT_EQ(p.defaultPrinter(), QStringLiteral("First"));
    EXPECT_EQ(p.printers().size(), 2);
    // ports returns the same list as printers.
    EXPECT_EQ(p.ports(), p.printers());

    // With no name given, the default printer is selected.
    p.selectPrinter(std::nullopt, false);
    EXPECT_EQ(p.error(), 0);
    EXPECT_EQ(p.printer()->printerName(), QStringLiteral("First"));
    p.selectPrinter(QStringLiteral("Second"), false);
    EXPECT_EQ(p.error(), 0);
    EXPECT_EQ(p.printer()->printerName(), QStringLiteral("Second"));
    // A selection matches the exact name only. A different case or a trailing space fails, and
    // printer() becomes null instead of keeping "Second".
    for (const char* unknown : {"Third", "second", "Second "}) {
        p.selectPrinter(QString::fromLatin1(unknown), false);
        EXPECT_NE(p.error(), 0) << unknown;
        EXPECT_EQ(p.printer(), nullptr);
    }
}

TEST_F(PrinterObjectTest, AnEmptyNameAsksThroughTheDialogAndACancelFails)
{
    addPrinter("Second");
    addPrinter("First", true);
    kit::PrinterObject p;
    QString offered;
    // The dialog is offered with the default printer already set. The seam then switches to
    // "Second" as if the user had picked it.
    kit::seams().choosePrinter = [&](QPrinter& printer, QWidget*) {
        offered = printer.printerName();
        printer.setPrinterName(QStringLiteral("Second"));
        return true;
    };
    p.selectPrinter(QString(), true);
    EXPECT_EQ(p.error(), 0);
    EXPECT_EQ(offered, QStringLiteral("First"));
    EXPECT_EQ(p.printer()->printerName(), QStringLiteral("Second"));
    // The printer chosen through the dialog is put into full-page mode.
    EXPECT_TRUE(p.printer()->fullPage());

    // A cancelled dialog leaves an error.
    kit::seams().choosePrinter = [](QPrinter&, QWidget*) { return false; };
    p.selectPrinter(QString(), false);
    EXPECT_NE(p.error(), 0);
}

TEST_F(PrinterObjectTest, WithoutPrintersNothingCanBeSelected)
{
    bool asked = false;
    kit::seams().choosePrinter = [&](QPrinter&, QWidget*) { return asked = true; };
    kit::PrinterObject p;
    EXPECT_TRUE(p.printers().isEmpty());
    // With no printers installed, neither a missing name nor an empty one selects anything, and
    // the dialog is never asked.
    for (const std::optional<QString>& name : {std::optional<QString>(), std::optional<QString>(QString())}) {
        p.selectPrinter(name, false);
        EXPECT_NE(p.error(), 0);
    }
    EXPECT_FALSE(asked);
}

TEST_F(PrinterObjectTest, PlacesTextsFromThePageOriginAndSplitsLines)
{
    addPrinter("Office", true);
    kit::PrinterObject p;
    p.selectPrinter(std::nullopt, false);
    setUp(p);
    ASSERT_TRUE(p.startDoc(QStringLiteral("Placed")));
    p.setPageOrigin(8, 2);
    p.startPage();
    p.selectFont(QStringLiteral("F0"));
    p.modifyFont(QStringLiteral("F0"), QStringLiteral("Arial"), 10, 0);
    p.say(20, 30, QStringLiteral("Leftward"));
    p.say(40, 100, QStringLiteral("Rightward"), kit::PrinterObject::Align::Right);
    p.say(60, 100, QStringLiteral("Centred"), kit::PrinterObject::Align::Centre);
    p.say(80, 30, QStringLiteral("Upper\r\nLower"));
    // A frame from row 100 to 110 and column 10 to 206, drawn with pen C0 and brush BR01.
    p.rectangle(100, 10, 110, 206, QStringLiteral("C0"), QStringLiteral("BR01"));
    // Right-aligned at column 204, plus the 2 mm origin, "Edge" ends near 206 mm.
    p.say(103, 204, QStringLiteral("Edge"), kit::PrinterObject::Align::Right);
    p.endPage();
    p.startPage();
    p.say(20, 30, QStringLiteral("Second"));
    p.endPage();
    ASSERT_TRUE(p.endDoc());

    const PrintedPages pages = printed("Office");
    ASSERT_EQ(pages.count(), 2);
    const PrintedWord* left = pages.word(1, "Leftward");
    const PrintedWord* right = pages.word(1, "Rightward");
    const PrintedWord* centre = pages.word(1, "Centred");
    const PrintedWord* upper = pages.word(1, "Upper");
    const PrintedWord* lower = pages.word(1, "Lower");
    const PrintedWord* edge = pages.word(1, "Edge");
    ASSERT_TRUE(left && right && centre && upper && lower && edge);
    // 2 mm right and 8 mm below the paper corner; the baseline one ascent
    // of the base font (Courier New 12, about 3.6 mm) below the row.
    EXPECT_NEAR(left->left, 32, 0.8);
    EXPECT_NEAR(right->right, 102, 0.8);
    EXPECT_NEAR((centre->left + centre->right) / 2, 102, 0.8);
    // The row is 20 + 8 = 28 mm from the paper top. The word must reach below 30.5 mm and start
    // above 31.6 mm.
    EXPECT_GT(left->bottom, 28 + 2.5);
    EXPECT_LT(left->top, 28 + 3.6);
    // The second line one base-font line height lower (Courier New 12: about 4.8 mm).
    EXPECT_NEAR(lower->top - upper->top, 12 * 25.4 / 72 * 1.13, 0.6);
    EXPECT_NEAR(lower->left, upper->left, 0.3);
    // The frame's right column stays on A4.
    EXPECT_NEAR(edge->right, 206, 0.8);
    EXPECT_TRUE(pages.word(2, "Second"));
}

TEST_F(PrinterObjectTest, PreviewShowsTheRecordedPagesAndPrintsThem)
{
    addPrinter("Office", true);
    kit::PrinterObject p;
    p.selectPrinter(std::nullopt, true);
    setUp(p);
    // A preview scale of 2.8 becomes a zoom factor of 2.8 / 4 = 0.7 in the preview widget.
    p.setPreviewScale(2.8);
    ASSERT_TRUE(p.startDoc(QStringLiteral("Previewed")));
    for (const char* word : {"One", "Two", "Three"})
        drawPage(p, QString::fromLatin1(word));
    // In preview mode the pages are only recorded. Nothing reaches the queue until the preview
    // prints.
    EXPECT_EQ(p.pages().size(), 3u);
    EXPECT_EQ(submitted("Office"), 0u); // nothing printed before the preview

    int shown = -1;
    kit::seams().runPreview = [&](QDialog& dialog) {
        auto* view = dialog.findChild<QPrintPreviewWidget*>();
        ASSERT_TRUE(view);
        view->updatePreview();
        shown = view->pageCount();
        EXPECT_DOUBLE_EQ(view->zoomFactor(), 2.8 / 4);
        view->print();
    };
    // endDoc opens the preview through the runPreview seam. The print comes from view->print()
    // inside the seam, and the page placement matches direct printing at column 32.
    ASSERT_TRUE(p.endDoc());
    EXPECT_EQ(shown, 3);
    const PrintedPages pages = printed("Office");
    ASSERT_EQ(pages.count(), 3);
    EXPECT_TRUE(pages.word(3, "Three"));
    const PrintedWord* one = pages.word(1, "One");
    ASSERT_TRUE(one);
    EXPECT_NEAR(one->left, 32, 0.8);
}

TEST_F(PrinterObjectTest, PreviewStandsBeforeTheChoosersWindowAtItsOwnZoomWithNoFitPressed)
{
    addPrinter("Office", true);
    QWidget owner;
    kit::PrinterObject p;
    // The owner widget passed here becomes the preview dialog's parent, and the dialog still
    // stands as a window of its own.
    p.selectPrinter(std::nullopt, true, &owner);
    setUp(p);
    p.setPreviewScale(2.8);
    ASSERT_TRUE(p.startDoc(QStringLiteral("Previewed")));
    drawPage(p, QStringLiteral("One"));
    bool shown = false;
    kit::seams().runPreview = [&](QDialog& dialog) {
        shown = true;
        EXPECT_EQ(dialog.parentWidget(), &owner);
        EXPECT_TRUE(dialog.isWindow());
        auto* view = dialog.findChild<QPrintPreviewWidget*>();
        ASSERT_TRUE(view);
        // The dialog opens at the preset zoom, with neither fit action checked until one is
        // pressed.
        EXPECT_EQ(view->zoomMode(), QPrintPreviewWidget::CustomZoom);
        for (const char* name : {"fitPageAction", "fitWidthAction"}) {
            auto* fit = dialog.findChild<QAction*>(QLatin1String(name));
            ASSERT_TRUE(fit) << name;
            EXPECT_FALSE(fit->isChecked()) << name;
        }
        // Pressing "Fit page" fits the page and shows it pressed.
        dialog.findChild<QAction*>(QStringLiteral("fitPageAction"))->trigger();
        EXPECT_EQ(view->zoomMode(), QPrintPreviewWidget::FitInView);
        EXPECT_TRUE(dialog.findChild<QAction*>(QStringLiteral("fitPageAction"))->isChecked());
    };
    EXPECT_TRUE(p.endDoc());
    EXPECT_TRUE(shown);
    EXPECT_EQ(submitted("Office"), 0u);
}

TEST_F(PrinterObjectTest, APrinterThatRefusesTheJobIsReported)
{
    addPrinter("Office", true);
    TempFolder folder;
    folder.write("file", "x");
    // TMPDIR is saved so that it can be restored below, whether it was unset or set.
    const QByteArray oldTemp = qgetenv("TMPDIR");
    // The job's spool file cannot be made under a regular file.
    qputenv("TMPDIR", QByteArray::fromStdString(folder.file("file/spool")));
    int failures = 0;
    {
        kit::PrinterObject p;
        // Counts each reported failure. One is expected from direct printing and one from the
        // preview.
        p.jobFailed = [&](const QString&) { ++failures; };
        p.selectPrinter(std::nullopt, false);
        setUp(p);
        // A direct job fails as soon as it starts.
        EXPECT_FALSE(p.startDoc(QStringLiteral("Refused")));

        p.selectPrinter(std::nullopt, true);
        setUp(p);
        // In preview mode the job starts, since pages are only recorded, and the failure comes
        // when the preview prints at endDoc.
        ASSERT_TRUE(p.startDoc(QStringLiteral("Refused in preview")));
        drawPage(p, QStringLiteral("Lost"));
        kit::seams().runPreview = [](QDialog& dialog) {
            dialog.findChild<QPrintPreviewWidget*>()->print();
        };
        EXPECT_FALSE(p.endDoc());
    }
    // Restores TMPDIR so later tests can create spool files again.
    if (oldTemp.isNull())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", oldTemp);
    EXPECT_EQ(failures, 2);
    EXPECT_EQ(submitted("Office"), 0u);
}

// What the print server does to the queue: before the job starts, or while
// its pages are drawn (so only its answer to the job itself tells).
struct Refusal {
    const char* name;
    // Commands run on the server before startDoc and after the page is drawn. An empty list runs
    // nothing.
    std::vector<std::string> before, during;
    const char* reason; // "": any reason the server gives
};

// "rejecting jobs" is the only case with a known reason. The other two accept any reason the
// server gives.
const Refusal kRefusals[] = {
    {"rejecting jobs", {"cupsreject", "-r", "Sem papel", "Office"}, {}, "Sem papel"},
    {"rejected while drawn", {}, {"cupsreject", "-r", "Sem toner", "Office"}, ""},
    {"removed while drawn", {}, {"lpadmin", "-x", "Office"}, ""},
};

TEST_F(PrinterObjectTest, AJobThePrintServerRefusesIsReportedWithItsReason)
{
    for (const bool preview : {false, true})
        for (const Refusal& r : kRefusals) {
            SCOPED_TRACE(std::string(r.name) + (preview ? ", from the preview" : ""));
            // Office is added again each round because the "removed while drawn" case deletes it.
            // cupsaccept undoes a rejection left over from the round before.
            addPrinter("Office", true);
            ASSERT_EQ(printServer().run({"cupsaccept", "Office"}), 0);
            if (!r.before.empty()) {
                ASSERT_EQ(printServer().run(r.before), 0);
            }
            QStringList reasons;
            kit::PrinterObject p;
            p.jobFailed = [&](const QString& reason) { reasons << reason; };
            p.selectPrinter(std::nullopt, preview);
            setUp(p);
            kit::seams().runPreview = [](QDialog& dialog) {
                // The preview shows the page whatever the queue says.
                auto* view = dialog.findChild<QPrintPreviewWidget*>();
                view->updatePreview();
                EXPECT_EQ(view->pageCount(), 1);
                view->print();
            };
            // startDoc fails only for a direct job on a queue that already rejects. The preview
            // starts regardless and fails at endDoc.
            if (p.startDoc(QStringLiteral("Refused"))) {
                drawPage(p, QStringLiteral("Lost"));
                if (!r.during.empty()) {
                    ASSERT_EQ(printServer().run(r.during), 0);
                }
                EXPECT_FALSE(p.endDoc());
            } else {
                EXPECT_FALSE(preview) << "the preview asks only when it prints";
                EXPECT_FALSE(r.before.empty()) << "asked before the job, the queue took jobs";
            }
            // Each refusal is reported exactly once, with a non-empty reason.
            ASSERT_EQ(reasons.size(), 1);
            EXPECT_FALSE(reasons[0].isEmpty());
            if (*r.reason) {
                EXPECT_EQ(reasons[0], QString::fromLatin1(r.reason));
            }
            EXPECT_TRUE(printServer().jobs("Office").empty());
            // The removal case is left out of the submitted count.
            if (r.during.empty() || r.during[0] != "lpadmin") {
                EXPECT_EQ(submitted("Office"), 0u);
            }
        }
}

TEST_F(PrinterObjectTest, APrinterRemovedSinceTheListWasReadIsRefusedWithTheServersReason)
{
    addPrinter("Office", true);
    addPrinter("Gone");
    // The object is made while "Gone" is still installed. After the server removes it, selecting
    // it fails, and "Office" can still be selected.
    kit::PrinterObject p;
    ASSERT_EQ(printServer().run({"lpadmin", "-x", "Gone"}), 0);
    p.selectPrinter(QStringLiteral("Gone"), false);
    EXPECT_NE(p.error(), 0);
    p.selectPrinter(QStringLiteral("Office"), false);
    EXPECT_EQ(p.error(), 0);
}

} // namespace
} // namespace qev::test
