// The plain-text back-end end to end: its preview window (zoom, search,
// print) and the printer port through a private print server.
#include "kit/kit.h"
#include "kit/message_box.h"
#include "kit/seams.h"
#include "print/dos_print.h"
#include "print/kit/text_preview.h"
#include "print/print_factory.h"
#include "print/print_checks.h"
#include "print/report_like_jobs.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "support/private_cups.h"
#include "support/temp_folder.h"

namespace qev {
namespace {

namespace fs = std::filesystem;

// Runs the text back-end with its preview window and the kit's message service. Boxes are captured
// with kit::ScriptedBoxes, and where a test needs a printer it starts a private print server.
class TextPreview : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Binds the text back-end's outputs before any job runs.
        bindTextOutputs();
        printServices().boxes = &kit::MessageService::instance();
        old_ = fs::current_path();
        fs::current_path(dir.path());
    }
    void TearDown() override
    {
        fs::current_path(old_);
        // Windows that a failing test left open are released, so the next test starts with none.
        for (const QString& name : kit::windowNames())
            kit::releaseWindow(name);
        kit::resetSeams();
        resetPrintServices();
    }

    // A small job whose preview runs `whileOpen` and then closes.
    bool previewJob(std::function<void(kit::Window&)> whileOpen)
    {
        // The timer fires from the event loop that the preview runs inside ENDDOC, when the
        // PRINT_PREVIEW window exists. After whileOpen, clicking but_4 (close) lets ENDDOC return.
        QTimer::singleShot(0, [whileOpen] {
            kit::Window& w = kit::window(QStringLiteral("PRINT_PREVIEW"));
            whileOpen(w);
            QTest::mouseClick(static_cast<QPushButton*>(w.widget(QStringLiteral("but_4"))), Qt::LeftButton);
        });
        auto p = TPRINT("DOSPRINT");
        p->INIT();
        p->SELPRINTER(false, true);
        p->BEGINDOC();
        p->BEGINPAGE();
        p->PRINTDATA(0, 0, "Jo\xe3o da Silva");
        p->PRINTDATA(1, 4, "Maria SILVA", {}, {}, true);
        p->ENDPAGE();
        // Kept before ENDDOC, which erases the file once the window closes.
        file_ = p->tempfile;
        const bool done = p->ENDDOC();
        p->RELEASE();
        return done;
    }

    static void click(kit::Window& w, const char* button)
    {
        QTest::mouseClick(static_cast<QPushButton*>(w.widget(QString::fromLatin1(button))), Qt::LeftButton);
    }
    // EDIT_P is the read-only text area that holds the print file.
    static QPlainTextEdit* edit(kit::Window& w) { return static_cast<QPlainTextEdit*>(w.widget(QStringLiteral("EDIT_P"))); }

    test::TempFolder dir;
    std::string file_;

private:
    fs::path old_;
};

// The preview shows the file under a caption naming it, uses a fixed-pitch read-only editor, and
// zooms in steps of 2 points.
TEST_F(TextPreview, ShowsThePrintFileAndZooms)
{
    kit::ScriptedBoxes boxes;
    QString caption, text, tips;
    std::vector<int> sizes;
    bool nextEnabled = false;
    EXPECT_TRUE(previewJob([&](kit::Window& w) {
        caption = w.windowTitle();
        text = edit(w)->toPlainText();
        nextEnabled = w.widget(QStringLiteral("but_6"))->isEnabled();
        for (const char* b : {"but_4", "but_1", "but_2", "but_3", "but_5", "but_6"})
            tips += w.widget(QString::fromLatin1(b))->toolTip() + "|";
        auto size = [&] { sizes.push_back(edit(w)->property("qevPoints").toInt()); };
        // Sizes are read from the editor's qevPoints property.
        size();
        for (int i = 0; i < 10; ++i) {
            click(w, "but_1");
            size();
        }
        for (int i = 0; i < 12; ++i)
            click(w, "but_2");
        size();
        EXPECT_TRUE(QFontInfo(edit(w)->font()).fixedPitch());
        EXPECT_TRUE(edit(w)->isReadOnly());
    }));
    EXPECT_EQ(caption, QStringLiteral("Preview -----> ") + QString::fromStdString(file_));
    // The Latin-1 byte decodes to U+00E3, and the carriage return of the bold overprint shows its
    // line a second time.
    EXPECT_EQ(text, QStringLiteral("Jo\u00e3o da Silva\n    Maria SILVA\n    Maria SILVA\f\n"));
    // Next is enabled before any search.
    EXPECT_TRUE(nextEnabled);
    EXPECT_EQ(tips, QStringLiteral("close|zoom +|zoom -|Print DOS mode|Search|Next Search|"));
    // The size goes from 10 up by 2 to 26, where the tenth click changes nothing. Twelve clicks
    // down from 26 reach 6 after ten and stay there.
    EXPECT_EQ(sizes, (std::vector<int>{10, 12, 14, 16, 18, 20, 22, 24, 26, 26, 26, 6}));
    EXPECT_FALSE(fs::exists(file_)) << "erased once the window is closed";
    EXPECT_TRUE(boxes.shown().empty());
}

// Typed terms come from the inputLine seam in order, and each Next moves to the following match.
// Running past the last match shows "End search", and so does a term that is not found.
TEST_F(TextPreview, SearchFindsEachMatchThenSaysItIsOver)
{
    kit::ScriptedBoxes boxes;
    QStringList typed{QStringLiteral("  silva "), QStringLiteral("nada")};
    // Stands in for the input dialog and checks its prompt and title.
    kit::seams().inputLine = [&](QWidget*, const QString& prompt, const QString& title) {
        EXPECT_EQ(prompt, QStringLiteral("Text: "));
        EXPECT_EQ(title, QStringLiteral("Search String"));
        return typed.takeFirst();
    };
    std::vector<int> carets;
    std::vector<bool> next;
    previewJob([&](kit::Window& w) {
        auto state = [&] {
            carets.push_back(edit(w)->textCursor().position());
            next.push_back(w.widget(QStringLiteral("but_6"))->isEnabled());
        };
        click(w, "but_5"); // "silva": "Jo\xe3o da Silva" first
        state();
        click(w, "but_6");
        state();
        click(w, "but_6");
        state();
        click(w, "but_6"); // no more
        state();
        click(w, "but_5"); // "nada": not there at all
        state();
    });
    // Just after the first letter of each match.
    EXPECT_EQ(carets, (std::vector<int>{9, 25, 41, 41, 1}));
    EXPECT_EQ(next, (std::vector<bool>{true, true, true, false, false}));
    ASSERT_EQ(boxes.shown().size(), 2u);
    for (const auto& b : boxes.shown()) {
        EXPECT_EQ(b.kind, BoxKind::Information);
        EXPECT_EQ(b.title, QStringLiteral("Information"));
        EXPECT_EQ(b.text, QStringLiteral("End search"));
    }
}

// Next pressed before any search turns itself off and shows "End search".
TEST_F(TextPreview, NextBeforeAnySearchEndsTheSearch)
{
    kit::ScriptedBoxes boxes;
    bool after = true;
    previewJob([&](kit::Window& w) {
        click(w, "but_6");
        after = w.widget(QStringLiteral("but_6"))->isEnabled();
    });
    EXPECT_FALSE(after);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("End search"));
}

// Prints twice from the preview and once directly into the capture queue of a private print
// server, and compares what the queue received byte for byte.
TEST_F(TextPreview, PrintButtonAndDirectJobsReachThePrinterByteForByte)
{
    test::PrivateCups cups;
    ASSERT_TRUE(cups.ok()) << cups.failure();
    ASSERT_TRUE(cups.addQueue("capture", true)) << cups.failure();
    kit::ScriptedBoxes boxes;

    std::string shownFile;
    previewJob([&](kit::Window& w) {
        click(w, "but_3");
        click(w, "but_3"); // the window stays open: print again
        shownFile = fs::exists(file_) ? "exists" : "";
    });
    // The job count passed grows with the jobs sent so far: two from the preview, a third sent
    // directly, and five after the two report jobs.
    const auto first = cups.waitForJob("capture", 2);
    ASSERT_TRUE(first) << cups.errorLog();
    // The queue gets the file's bytes as they are: the Latin-1 byte kept, CR LF line ends, and
    // bold as a line written twice after a carriage return.
    EXPECT_EQ(*first, "Jo\xe3o da Silva\r\n    Maria SILVA\r    Maria SILVA\f\r");

    // Without the preview the job goes straight to the printer.
    TextPrintStream expected;
    auto p = TPRINT("DOSPRINT");
    p->INIT();
    p->SELPRINTER(false, false);
    p->BEGINDOC();
    p->BEGINPAGE();
    p->PRINTDATA(2, 3, "AB", {}, {}, true);
    p->PRINTLINE(4, 10, 4, 19);
    p->ENDPAGE();
    EXPECT_TRUE(p->ENDDOC());
    const auto direct = cups.waitForJob("capture", 3);
    ASSERT_TRUE(direct) << cups.errorLog();
    // Two rows down, three blanks, then "AB" twice for bold. Ten dashes run from column 10 to 19
    // on row 4, followed by the page end.
    EXPECT_EQ(*direct, "\r\n\r\n   AB\r   AB\r\n\r\n          ----------\f\r");
    EXPECT_TRUE(boxes.shown().empty());
    // Without the preview no window is made.
    EXPECT_EQ(kit::windowNames().size(), 0) << "no window without the preview";

    // Both reports' shapes as well.
    EXPECT_TRUE(test::runListJob(*TPRINT("DOSPRINT"), false));
    EXPECT_TRUE(test::runRecordJob(*TPRINT("DOSPRINT"), false));
    const auto record = cups.waitForJob("capture", 5);
    ASSERT_TRUE(record) << cups.errorLog();
    EXPECT_NE(record->find("FICHA DE REGISTRO DE EMPREGADO"), std::string::npos);
}

TEST_F(TextPreview, FailedPrintJobGivesTheBox)
{
    // The server has no queue, so lp has no destination and the job fails.
    test::PrivateCups cups; // no queue: lp has no destination
    ASSERT_TRUE(cups.ok()) << cups.failure();
    kit::ScriptedBoxes boxes;
    EXPECT_FALSE(test::runRecordJob(*TPRINT("DOSPRINT"), false));
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].kind, BoxKind::Stop);
    EXPECT_EQ(boxes.shown()[0].title, QStringLiteral("Erro de impressora"));
    EXPECT_THAT(boxes.shown()[0].text.toStdString(), testing::AllOf(testing::StartsWith("Nenhuma impressora pode ser selecionada\r\n"), testing::HasSubstr("lp: Error")));
}

TEST_F(TextPreview, APrinterThatRejectsJobsIsNamedWithLpsReason)
{
    test::PrivateCups cups;
    ASSERT_TRUE(cups.ok()) << cups.failure();
    ASSERT_TRUE(cups.addQueue("capture", true)) << cups.failure();
    // cupsreject makes the queue refuse jobs, with the given reason.
    ASSERT_EQ(cups.run({"cupsreject", "-r", "Sem papel", "capture"}), 0);
    kit::ScriptedBoxes boxes;
    EXPECT_FALSE(test::runRecordJob(*TPRINT("DOSPRINT"), false));
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].kind, BoxKind::Stop);
    EXPECT_EQ(boxes.shown()[0].title, QStringLiteral("Erro de impressora"));
    // The box names the queue and carries lp's own message.
    EXPECT_THAT(boxes.shown()[0].text.toStdString(),
                testing::AllOf(testing::StartsWith("Documento nao foi impresso na impressora :\r\ncapture\r\n"),
                               testing::HasSubstr("lp: ")));
    // The refused job never reached the queue.
    EXPECT_TRUE(cups.jobs("capture").empty());
}

} // namespace
} // namespace qev
