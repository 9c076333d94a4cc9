// The text, spreadsheet, RTF, CSV and HTML back-ends behind the print
// factory: report-shaped jobs through each, the files they leave, what they
// open, and how they fail.
#include "print/dos_print.h"
#include "print/print_factory.h"
#include "print/text_grid_backends.h"
#include "register/safe_file.h"
#include "print/print_checks.h"
#include "print/report_like_jobs.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

#include "support/recording_sink.h"
#include "support/temp_folder.h"

namespace qev {
namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;

// Each test runs in its own temporary folder with the print services swapped for recorders.
// Message boxes land in sink, and every request to open a file is logged in opened and answered
// with openAnswers. The printer port reads the file it is given, logs its bytes and answers with
// portAnswers and portWhy. The lambdas read those fields when called, so a test can change them
// after SetUp to steer a failure.
class TextGridBackends : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Done before any TPRINT in the tests, so the factory can make these back-ends.
        registerTextGridBackends();
        old_ = fs::current_path();
        // The files the back-ends leave are found in this folder, and the unzip and xmllint
        // commands below name them relative to it.
        fs::current_path(dir.path());
        printServices().boxes = &sink;
        printServices().openFile = [this](const std::string& path) {
            opened.push_back(path);
            return openAnswers;
        };
        // The file is read during the call, before the back-end erases it. printedFrom is logged
        // even when the read fails; the port then answers false with "unreadable" and adds nothing
        // to printed.
        printServices().printerPort = [this](const std::string& file, std::string&, std::string& why) {
            std::string bytes;
            int error = 0;
            printedFrom.push_back(file);
            if (!readWholeFile(file, bytes, error)) {
                why = "unreadable";
                return false;
            }
            printed.push_back(bytes);
            why = portWhy;
            return portAnswers;
        };
        // An empty previewer, so no preview set by another test can run.
        setTextPreviewer({});
    }
    void TearDown() override
    {
        // The working folder is restored before the fixture's members, the temporary folder among
        // them, are destroyed.
        fs::current_path(old_);
        resetPrintServices();
        setTextPreviewer({});
    }

    // fs::canonical resolves links in the temporary folder's path, so the result matches the
    // absolute paths the back-ends hand to openFile and put in their messages.
    std::string inDir(const std::string& name) const { return fs::canonical(dir.path()).string() + "/" + name; }

    test::TempFolder dir;
    test::RecordingSink sink;
    std::vector<std::string> opened;
    // What the recorded openFile returns; false plays the case where no program is found for the
    // file.
    bool openAnswers = true;
    std::vector<std::string> printed, printedFrom;
    bool portAnswers = true;
    // Reason handed back by the port, passed on success as well as on failure.
    std::string portWhy;

private:
    fs::path old_;
};

// Selectors are accepted in any letter case, and HTMLPRINTER as well as HTMLPRINT. For each one,
// INIT must clear impreview, and the back-end must report the library name that printBackendFor
// gives for its selector.
TEST_F(TextGridBackends, FactoryMakesEachBackEndAndItNamesItself)
{
    for (const char* selector : {"DOSPRINT", "calcprint", "EXCELPRINT", "RtfPrint", "CSVPRINT", "HTMLPRINTER"}) {
        auto p = TPRINT(selector);
        ASSERT_TRUE(p) << selector;
        // Set beforehand, so the check below shows that INIT resets it.
        p->impreview = true;
        p->INIT();
        EXPECT_EQ(p->cprintlibrary, printBackendFor(selector)) << selector;
        EXPECT_FALSE(p->impreview) << selector;
    }
}

// Runs the list and the record report through every back-end. The file back-ends write a fixed
// file in the folder and ask once to open it, while DOSPRINT sends its bytes to the printer port
// and opens nothing. Afterwards the last files written are checked with outside tools.
TEST_F(TextGridBackends, BothReportShapesThroughEveryBackEnd)
{
    struct Case {
        const char* selector;
        const char* file; // "" for the printer port
    } cases[] = {{"DOSPRINT", ""},          {"CALCPRINT", "Print.ods"}, {"EXCELPRINT", "Print.xlsx"},
                 {"RTFPRINT", "Print.rtf"}, {"CSVPRINT", "Print.csv"},  {"HTMLPRINT", "Print.html"}};
    for (const Case& c : cases) {
        // Report 0 is the list job, report 1 the record job.
        for (int report = 0; report < 2; ++report) {
            // The recorders accumulate for the whole test, so each round starts them empty.
            opened.clear();
            printed.clear();
            auto p = TPRINT(c.selector);
            const bool written = report == 0 ? test::runListJob(*p, false) : test::runRecordJob(*p, false);
            EXPECT_TRUE(written) << c.selector << " report " << report;
            // Any box is a failure; the first one's text is streamed out to explain it.
            EXPECT_TRUE(sink.boxes.empty()) << c.selector << ": " << (sink.boxes.empty() ? "" : sink.boxes[0].text);
            if (*c.file) {
                ASSERT_EQ(opened, std::vector<std::string>{inDir(c.file)}) << c.selector;
                // Only a floor, to catch an empty or stub file; the content is checked after the
                // loops.
                EXPECT_GT(fs::file_size(inDir(c.file)), 100u) << c.selector;
                EXPECT_TRUE(printed.empty());
            } else {
                ASSERT_EQ(printed.size(), 1u);
                // The names are given in single-byte Latin-1, and the text back-end passes those
                // bytes to the port unchanged.
                EXPECT_NE(printed[0].find(report == 0 ? "Maria da Concei\xe7\xe3o 8" : "Jo\xe3o da Silva"), std::string::npos);
                EXPECT_TRUE(opened.empty());
            }
        }
    }
    // What the files hold, read from outside.
    EXPECT_THAT(test::commandOutput("unzip -t Print.ods"), HasSubstr("No errors detected"));
    // unzip -t tests every member of the archive, so both spreadsheet files must be whole zip
    // packages.
    EXPECT_THAT(test::commandOutput("unzip -t Print.xlsx"), HasSubstr("No errors detected"));
    EXPECT_THAT(test::commandOutput("unzip -p Print.ods content.xml"), HasSubstr("FICHA DE REGISTRO DE EMPREGADO"));
    // Text that looks numeric but has dots and a dash stays text, in the shared-strings part.
    EXPECT_THAT(test::commandOutput("unzip -p Print.xlsx xl/sharedStrings.xml"), HasSubstr("123.456.789-09"));
    EXPECT_EQ(test::commandOutput("xmllint --noout --nonet Print.html 2>&1"), "");
    // A CSV field holding the separator or a line break is wrapped in double quotes.
    EXPECT_THAT(dir.read("Print.csv"), HasSubstr("\"a;b\r\nc\""));
    // In RTF the Latin-1 ã is written as the hex escape \'e3.
    EXPECT_THAT(dir.read("Print.rtf"), HasSubstr("Jo\\'e3o da Silva"));
}

// The list job through ODS and XLSX: numbers become numeric cells, text is converted to UTF-8, and
// the row layout follows the print rows across pages.
TEST_F(TextGridBackends, ListThroughTheSpreadsheetsKeepsNumbersAndPages)
{
    auto calc = TPRINT("CALCPRINT");
    ASSERT_TRUE(test::runListJob(*calc, false));
    const std::string content = test::commandOutput("unzip -p Print.ods content.xml");
    EXPECT_THAT(content, HasSubstr("office:value-type=\"float\" office:value=\"1500.5\""));
    // The Latin-1 bytes of ç and ã reach content.xml as their UTF-8 pairs.
    EXPECT_THAT(content, HasSubstr("<text:p>Maria da Concei\xc3\xa7\xc3\xa3o 3</text:p>"));
    // The list's font (first text of the first page) became the default.
    EXPECT_EQ(calc->cfontname, "Arial");
    EXPECT_EQ(calc->nfontsize, 14);
    // 566 is 2 pages of 283 rows each, rows 0 to 282.
    EXPECT_EQ(calc->nlinpag, 2 * (282 + 1)); // last text of each page on print row 282

    auto excel = TPRINT("EXCELPRINT");
    ASSERT_TRUE(test::runListJob(*excel, false));
    const std::string sheet = test::commandOutput("unzip -p Print.xlsx xl/worksheets/sheet1.xml");
    EXPECT_THAT(sheet, HasSubstr("<c r=\"A15\""));  // the title on its print row
    EXPECT_THAT(sheet, HasSubstr("<c r=\"A298\"")); // the second page's title: 283 + 15
    // The same number as a cell value in the XLSX sheet.
    EXPECT_THAT(sheet, HasSubstr("<v>1500.5</v>"));
}

// A row-column job with awkward text through the RTF, CSV and HTML writers. It checks escaping,
// alignment and landscape paper, and that data given after ENDPAGE is dropped.
TEST_F(TextGridBackends, RowColumnJobsInTheFileFormats)
{
    auto job = [](TPRINTBASE& p) {
        p.INIT();
        p.SETUNITS("ROWCOL", 2);
        // Only the third flag is set, and the RTF below comes out landscape.
        p.SELPRINTER(false, false, true);
        p.BEGINDOC("");
        p.BEGINPAGE();
        // Markup in the text, which the HTML must escape and the CSV must pass as it is.
        p.PRINTDATA(4, 40, "<script>alert(1)</script>");
        // Bold and right-aligned in a width of 5, so the two characters get three leading blanks:
        // "   ;\"".
        p.PRINTDATA(4, 10, ";\"", {}, {}, true, {}, "R", 5);
        p.PRINTDATA(10, 1, "{\\b}");
        p.PRINTDATA(11, 1, "x\r\ny");
        p.ENDPAGE();
        // Given outside any page, so no writer may keep it.
        p.PRINTDATA(1, 1, "never written");
        EXPECT_TRUE(p.ENDDOC());
        p.RELEASE();
    };
    // In the CSV, rows 1, 3 and 4 are empty lines. Row 2 lists its cells in column order, 10
    // before 40, with no empty fields for the gap. Its first cell is quoted, with the inner quote
    // doubled, because it holds ; and ".
    for (const char* s : {"RTFPRINT", "CSVPRINT", "HTMLPRINT"})
        job(*TPRINT(s));
    // Rows halved: print rows 4 -> 2, 10 -> 5, 11 -> 6 (halves up).
    EXPECT_EQ(dir.read("Print.csv"), "\r\n\"   ;\"\"\";<script>alert(1)</script>\r\n\r\n\r\n{\\b}\r\n\"x\r\ny\"\r\n");
    const std::string html = dir.read("Print.html");
    EXPECT_THAT(html, HasSubstr("<title>List</title>"));
    EXPECT_THAT(html, HasSubstr("&lt;script&gt;alert(1)&lt;/script&gt;"));
    // The right-aligned bold cell keeps its padding blanks, and its quote becomes &quot;.
    EXPECT_THAT(html, HasSubstr("<div align='right'><strong><font face='Courier New, Courier, monospace'>   ;&quot;</font></strong></div>"));
    EXPECT_THAT(html, testing::Not(HasSubstr("never written")));
    // xmllint prints nothing for a well-formed file; --nonet keeps it from fetching anything.
    EXPECT_EQ(test::commandOutput("xmllint --noout --nonet Print.html 2>&1"), "");
    const std::string rtf = dir.read("Print.rtf");
    // A4 in twips, with width and height swapped for landscape.
    EXPECT_THAT(rtf, HasSubstr("\\landscape\\paperw16840\\paperh11907"));
    EXPECT_THAT(rtf, HasSubstr("{\\title List}"));
    // RTF braces and backslashes are escaped with a backslash.
    EXPECT_THAT(rtf, HasSubstr("\\{\\\\b\\}"));
    // A CRLF inside a cell becomes an RTF line break.
    EXPECT_THAT(rtf, HasSubstr("x\\line y"));
    // No tab stops: the columns are not laid out with tabs.
    EXPECT_THAT(rtf, testing::Not(HasSubstr("\\tx")));
}

// Each file back-end meets a read-only older file it cannot replace. The job fails with one
// exclamation box naming the absolute path, nothing is opened, and the older bytes remain.
TEST_F(TextGridBackends, FailedWriteNamesTheFileOpensNothingAndKeepsTheOldFile)
{
    struct Case {
        const char* selector;
        const char* file;
    } cases[] = {{"RTFPRINT", "Print.rtf"},   {"CSVPRINT", "Print.csv"}, {"HTMLPRINT", "Print.html"},
                 {"CALCPRINT", "Print.ods"}, {"EXCELPRINT", "Print.xlsx"}};
    for (const Case& c : cases) {
        // An older file that cannot be replaced.
        dir.write(c.file, "old bytes");
        ::chmod(dir.file(c.file).c_str(), 0444);
        // Cleared for each case, so the counts below belong to this selector alone.
        sink.boxes.clear();
        opened.clear();
        auto p = TPRINT(c.selector);
        EXPECT_FALSE(test::runRecordJob(*p, false)) << c.selector;
        EXPECT_TRUE(opened.empty()) << c.selector;
        ASSERT_EQ(sink.boxes.size(), 1u) << c.selector;
        EXPECT_EQ(sink.boxes[0].kind, BoxKind::Exclamation);
        EXPECT_EQ(sink.boxes[0].text, "Erro na criacao do arquivo Temporario (" + inDir(c.file) +
                                          ")\r\nVerifique se esta aberto e Feche-o.");
        EXPECT_EQ(dir.read(c.file), "old bytes") << c.selector;
        ::chmod(dir.file(c.file).c_str(), 0644);
    }
    // A folder where the file should be.
    fs::create_directory(dir.file("Print.csv.d"));
    // Print.csv is swapped for a directory: one is made under another name, the file is removed,
    // and the directory is renamed into its place.
    fs::remove(dir.file("Print.csv"));
    fs::rename(dir.file("Print.csv.d"), dir.file("Print.csv"));
    sink.boxes.clear();
    EXPECT_FALSE(test::runListJob(*TPRINT("CSVPRINT"), false));
    EXPECT_EQ(sink.boxes.size(), 1u);
    // Still empty since the loop last cleared it, because none of the failed jobs opened anything.
    EXPECT_EQ(opened.size(), 0u);
}

// With openAnswers false no file can be opened, yet each job still succeeds and one box per
// back-end says so. The text formats give an untitled information box ending with the file's path;
// the spreadsheets give a stop box titled "error".
TEST_F(TextGridBackends, NoProgramForTheFileSaysWhereItIs)
{
    openAnswers = false;
    struct Case {
        const char* selector;
        BoxKind kind;
        std::string title, text, file;
    } cases[] = {
        {"RTFPRINT", BoxKind::Information, "",
         "No se ha localizado el programa asociado a la extension RTF\r\n\r\nEl fichero se ha guardado en:\r\n",
         "Print.rtf"},
        {"CSVPRINT", BoxKind::Information, "",
         "No se ha localizado el programa asociado a la extension CSV\r\n\r\nEl fichero se ha guardado en:\r\n",
         "Print.csv"},
        {"HTMLPRINT", BoxKind::Information, "",
         "No se ha localizado el programa asociado a la extension HTML\r\n\r\nEl fichero se ha guardado en:\r\n",
         "Print.html"},
        {"CALCPRINT", BoxKind::Stop, "error", "OpenOffice Calc no encontrado\r\n\r\n", "Print.ods"},
        {"EXCELPRINT", BoxKind::Stop, "error", "Excel not found\r\n\r\n", "Print.xlsx"},
    };
    for (const Case& c : cases) {
        sink.boxes.clear();
        auto p = TPRINT(c.selector);
        EXPECT_TRUE(test::runRecordJob(*p, false)) << "the file is written all the same";
        ASSERT_EQ(sink.boxes.size(), 1u) << c.selector;
        EXPECT_EQ(sink.boxes[0].kind, c.kind) << c.selector;
        EXPECT_EQ(sink.boxes[0].title, c.title) << c.selector;
        // Ends with where the file is, which the user can open himself.
        EXPECT_EQ(sink.boxes[0].text, c.text + inDir(c.file)) << c.selector;
        EXPECT_TRUE(fs::exists(inDir(c.file))) << c.selector;
    }
    // Only the last case's box remains, as each round clears the sink.
    EXPECT_THAT(sink.boxes.size(), 1u);
}

// A file named figtemp already in the folder is left untouched by every back-end's record job.
TEST_F(TextGridBackends, FigtempIsNeverOurs)
{
    dir.write("figtemp", "someone else's");
    for (const char* s : {"DOSPRINT", "CALCPRINT", "EXCELPRINT", "RTFPRINT", "CSVPRINT", "HTMLPRINT"})
        test::runRecordJob(*TPRINT(s), false);
    EXPECT_EQ(dir.read("figtemp"), "someone else's");
}

// ---------------------------------------------------------------- DOSPRINT

TEST_F(TextGridBackends, TextJobWithoutPreviewPrintsAtOnceFromAPrivateFileThenErasesIt)
{
    bool previewed = false;
    // The previewer only records that it ran; without preview it must not run.
    setTextPreviewer([&](TDOSPRINT&, const std::string&) { previewed = true; });
    auto p = TPRINT("DOSPRINT");
    p->INIT();
    p->SELPRINTER(true, false, true, 9, "any", 1, 10, 10); // all but the preview flag ignored
    EXPECT_FALSE(p->lprerror);
    ASSERT_TRUE(p->BEGINDOC("ignored"));
    // Taken before ENDDOC, which erases the file and its folder.
    const std::string file = p->tempfile;
    const std::string folder = fs::path(file).parent_path().string();
    struct stat st {};
    ASSERT_EQ(::stat(folder.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u) << "the print file's folder is ours alone";
    EXPECT_EQ(fs::path(file).filename().string().front(), 'T');
    EXPECT_EQ(fs::path(file).extension(), ".prn");
    p->BEGINPAGE();
    // Condensed mode around the title; NORMALDOSX returns to normal pitch.
    p->CONDENDOSX();
    p->PRINTDATA(1, 10, "RELACAO DE EMPREGADOS", {}, {}, true);
    p->NORMALDOSX();
    p->PRINTLINE(2, 0, 2, 39);
    p->PRINTDATA(3, 0, "Jo\xe3o da Silva");
    p->PRINTDATA(3, 30, "01/02/2020");
    // Left of the last text on the same row, so the stream returns the carriage.
    p->PRINTDATA(3, 20, "0001");
    p->PRINTDATA(5, 0, "Maria");
    // A row above the last one starts a new sheet.
    p->PRINTDATA(4, 0, "Pedro");
    // The rectangle, the image and the line over rows 1 to 3 add no bytes, since the golden file
    // is the one the stream test builds without them.
    p->PRINTRECTANGLE(1, 1, 5, 5);
    p->PRINTIMAGE(1, 1, 5, 5, "x.png");
    p->ENDPAGE();
    p->BEGINPAGE();
    p->PRINTDATA(0, 2, "Pag: 2", {}, {}, true);
    p->PRINTLINE(1, 0, 1, 5);
    p->PRINTLINE(1, 0, 3, 5);
    p->ENDPAGE();
    EXPECT_TRUE(p->ENDDOC());
    p->RELEASE();
    EXPECT_FALSE(previewed);
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_EQ(printedFrom[0], file);
    EXPECT_EQ(printed[0], test::readGolden("text_job.prn"));
    EXPECT_FALSE(fs::exists(file));
    EXPECT_FALSE(fs::exists(folder));
    EXPECT_TRUE(sink.boxes.empty());
}

TEST_F(TextGridBackends, TextJobWithPreviewShowsTheFileWhileItExists)
{
    std::string shown, caption;
    bool existed = false;
    // Records what it is shown and whether the file existed at that moment.
    setTextPreviewer([&](TDOSPRINT& job, const std::string& text) {
        shown = text;
        caption = job.tempfile;
        existed = fs::exists(job.tempfile);
    });
    auto p = TPRINT("DOSPRINT");
    p->INIT();
    p->SETUNITS("MM");
    // The second flag turns the preview on.
    p->SELPRINTER(false, true);
    EXPECT_TRUE(p->impreview);
    p->BEGINDOC();
    p->BEGINPAGE();
    p->PRINTDATA(1, 3, "ABC", {}, {}, {}, {}, "R"); // millimetres: no blanks before it
    // A Ctrl-Z in the middle of the page, which must be kept.
    p->PRINTDATA(1, 20, "\x1a");
    p->ENDPAGE();
    EXPECT_TRUE(p->ENDDOC());
    EXPECT_TRUE(existed);
    // "ABC" ends at column 6, so 14 blanks reach column 20; the page then ends with "\f\r".
    EXPECT_EQ(shown, "\r\n   ABC" + std::string(14, ' ') + "\x1a\f\r") << "only a final Ctrl-Z is dropped";
    EXPECT_TRUE(printed.empty());
    EXPECT_FALSE(fs::exists(caption));
}

// The port's reason is appended to the fixed message after a CRLF.
TEST_F(TextGridBackends, FailedPrintJobGivesTheBox)
{
    portAnswers = false;
    portWhy = "lp: Error - No default destination.";
    EXPECT_FALSE(test::runListJob(*TPRINT("DOSPRINT"), false));
    ASSERT_EQ(sink.boxes.size(), 1u);
    EXPECT_EQ(sink.boxes[0].kind, BoxKind::Stop);
    EXPECT_EQ(sink.boxes[0].title, "Erro de impressora");
    EXPECT_EQ(sink.boxes[0].text, "Nenhuma impressora pode ser selecionada\r\nlp: Error - No default destination.");
}

// Drives SEARCHSTRING and NEXTSEARCH on a fake view that logs each call, checking the order of the
// calls and the caret positions.
TEST_F(TextGridBackends, PreviewSearchDrivesItsView)
{
    struct View final : TextPreviewView {
        std::vector<std::string> log;
        std::string answer;
        void setNextEnabled(bool on) override { log.push_back(on ? "next on" : "next off"); }
        void placeCaret(std::size_t i) override { log.push_back("caret " + std::to_string(i)); }
        void focusText() override { log.push_back("focus"); }
        std::string askSearchText() override
        {
            log.push_back("ask");
            return answer;
        }
    } view;
    TDOSPRINT job;
    printServices().boxes = &sink;
    // Padded, because the search trims the term and ignores case.
    view.answer = " silva ";
    job.SEARCHSTRING(view, "Joao da Silva\nSILVA");
    // SEARCHSTRING disables Next, puts the caret at 1 and asks. The term is found at 1-based
    // position 9 in "Joao da Silva", so Next is enabled and the caret is placed there.
    EXPECT_EQ(view.log, (std::vector<std::string>{"next off", "caret 1", "ask", "next on", "focus", "caret 9"}));
    view.log.clear();
    job.NEXTSEARCH(view);
    job.NEXTSEARCH(view);
    // "SILVA" starts at 1-based position 15, just after the newline at 14. The following call
    // finds nothing, disables Next and shows the "End search" box.
    EXPECT_EQ(view.log, (std::vector<std::string>{"focus", "caret 15", "focus", "next off"}));
    ASSERT_EQ(sink.boxes.size(), 1u);
    EXPECT_EQ(sink.boxes[0].kind, BoxKind::Information);
    EXPECT_EQ(sink.boxes[0].title, "Information");
    EXPECT_EQ(sink.boxes[0].text, "End search");

    view.log.clear();
    view.answer = "  ";
    job.SEARCHSTRING(view, "text");
    // A blank answer stops right after the ask, leaving Next off.
    EXPECT_EQ(view.log, (std::vector<std::string>{"next off", "caret 1", "ask"})) << "nothing to look for";
}

} // namespace
} // namespace qev
