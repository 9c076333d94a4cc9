// The failure window's test printout through the kit's print system: its
// title lines and rows on the default printer through the preview, and its
// box when no printer can be selected.
#include "failure/html_log.h"
#include "failure/window/failure_print.h"
#include "kit/message_box.h"
#include "kit/print_preview.h"
#include "kit/seams.h"
#include "support/print_server_fixture.h"
#include "support/temp_folder.h"

#include <QPrinter>
#include <filesystem>
#include <gmock/gmock.h>

namespace qev::test {
namespace {

using ::testing::ElementsAre;

// Uses PrintServerTest's print server, where tests add queues by name and read what each one
// printed.
class TestPrintoutTest : public PrintServerTest {
protected:
    // Drops the print state the printout leaves in the kit, so the next test starts without it,
    // and restores the choosePrinter and runPreview seams.
    void TearDown() override
    {
        kit::resetSeams();
        kit::discardPrintState();
        PrintServerTest::TearDown();
    }

    // Runs the printout; the preview prints at once. Its page count.
    int printThroughPreview(const std::vector<SupportRow>& rows)
    {
        // Stays -1 if the preview never runs.
        int pages = -1;
        // Accepts the printer at once, and replaces the preview's modal run with reading its page
        // count and printing directly.
        kit::seams().choosePrinter = [](QPrinter&, QWidget*) { return true; };
        kit::seams().runPreview = [&](QDialog& dialog) {
            auto& preview = static_cast<kit::PrintPreviewWindow&>(dialog);
            pages = preview.pageCount();
            preview.print();
        };
        TESTE_IMPRI_ERR(rows);
        return pages;
    }
};

// The rows follow the four title lines in order, 5 mm apart: the third row sits 10 mm below the
// first and the fourth 15 mm below it, within 0.3 mm.
TEST_F(TestPrintoutTest, PrintsTheTitleLinesAndOneRowEveryFiveMillimetres)
{
    addPrinter("Support", true);
    kit::ScriptedBoxes boxes;
    const std::vector<SupportRow> rows = {
        {"1132", "Falha ao gravar arquivo"}, {"", "DOS 32"}, {"00042", "SALVAR"}, {"00017", "MAIN"}};
    EXPECT_EQ(printThroughPreview(rows), 1);
    EXPECT_TRUE(boxes.shown().empty());

    const PrintedPages pages = printed("Support");
    ASSERT_EQ(pages.count(), 1);
    const std::string& page = pages.pages[0];
    std::size_t at = 0;
    for (const char* line : {"Nome da Empresa", "Empresa de Software", "Nome do Sistema", "Descricao dos Erros",
                             "1132", "Falha ao gravar arquivo", "DOS 32", "00042", "SALVAR", "00017", "MAIN"}) {
        // Searching from the previous match checks the order of the lines as well as their
        // presence.
        at = page.find(line, at);
        ASSERT_NE(at, std::string::npos) << line << " in\n" << page;
    }
    const PrintedWord* first = pages.word(1, "1132");
    const PrintedWord* third = pages.word(1, "00042");
    const PrintedWord* last = pages.word(1, "00017");
    ASSERT_TRUE(first && third && last);
    EXPECT_NEAR(third->top - first->top, 10, 0.3);
    EXPECT_NEAR(last->top - first->top, 15, 0.3);
}

// Sixty rows overflow one page. The second page repeats the titles and ends with row 60.
TEST_F(TestPrintoutTest, RowsPastThePaperGoOnANewPageUnderTheTitles)
{
    addPrinter("Support", true);
    std::vector<SupportRow> rows;
    for (int i = 1; i <= 60; ++i)
        rows.push_back({std::to_string(10000 + i), "linha " + std::to_string(i)});
    EXPECT_EQ(printThroughPreview(rows), 2);
    const PrintedPages pages = printed("Support");
    ASSERT_EQ(pages.count(), 2);
    EXPECT_TRUE(pages.word(2, "Descricao"));
    EXPECT_TRUE(pages.word(1, "10001"));
    EXPECT_TRUE(pages.word(2, "10060"));
}

// With no printer added, printer selection fails, so the Stop box appears and the preview never
// runs.
TEST_F(TestPrintoutTest, WithoutAPrinterItStopsWithItsBox)
{
    kit::ScriptedBoxes boxes;
    bool previewed = false;
    kit::seams().runPreview = [&](QDialog&) { previewed = true; };
    TESTE_IMPRI_ERR({{"1", "x"}});
    EXPECT_FALSE(previewed);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].kind, BoxKind::Stop);
    EXPECT_EQ(boxes.shown()[0].title, QStringLiteral("Erro de impressora"));
}

// The test printout through its preview and the log print, to a queue that
// rejects jobs: the "Erro de impressora" box with the queue and the print
// system's reason, and nothing printed.
TEST_F(TestPrintoutTest, APrinterThatRejectsJobsSaysWhyForTheTestPrintoutAndTheLog)
{
    addPrinter("Support", true);
    // cupsreject makes the queue refuse jobs with the reason "Sem papel".
    ASSERT_EQ(printServer().run({"cupsreject", "-r", "Sem papel", "Support"}), 0);
    kit::ScriptedBoxes boxes;
    // The preview still builds its one page; the refusal comes only when the job is sent.
    EXPECT_EQ(printThroughPreview({{"1132", "Falha ao gravar arquivo"}}), 1);

    TempFolder folder;
    folder.write(kLatestLogName, "<html><body>1132-Erro de limite</body></html>");
    const std::filesystem::path oldCwd = std::filesystem::current_path();
    // IMPRI_ERR reads the latest log from the current folder, so the folder holding the prepared
    // log is entered for the call.
    std::filesystem::current_path(folder.path());
    IMPRI_ERR();
    std::filesystem::current_path(oldCwd);

    ASSERT_EQ(boxes.shown().size(), 2u);
    for (const auto& box : boxes.shown()) {
        EXPECT_EQ(box.kind, BoxKind::Stop);
        EXPECT_EQ(box.title, QStringLiteral("Erro de impressora"));
        // Both prints give the same text, naming the queue and the print system's reason.
        EXPECT_EQ(box.text, QStringLiteral("Documento nao foi impresso na impressora :\r\nSupport\r\nSem papel"));
    }
    // No job reached the queue.
    EXPECT_EQ(submitted("Support"), 0u);
}

} // namespace
} // namespace qev::test
