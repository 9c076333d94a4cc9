// The print class seen through a back-end that records what its hooks get.
#include "print/pdf_print.h"
#include "print/print_factory.h"
#include "support/recording_sink.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace qev {
namespace {

// A snapshot of the four unit factors as they stood when a hook ran.
struct Factors {
    double nmhor, nmver, nhfij, nvfij;
};

// A back-end whose hooks record their arguments and, for the lifecycle ones, their names, so tests
// see what the base class hands on.
class RecordingPrint : public TPRINTBASE {
public:
    std::vector<std::string> log;
    std::vector<PrintDataArgs> texts;
    std::vector<Factors> factors;
    PrinterChoice choice;
    double preview = -99;
    std::string title;
    struct Box {
        double row, col, bottom, right;
        Color color;
        double pen;
        Color fill;
    };
    std::vector<Box> rects;
    // ENDDOCX answers with this, letting a test make ENDDOC fail.
    bool endResult = true;

    void INITX() override { log.push_back("INITX"); }
    bool BEGINDOCX(const std::string& t) override
    {
        log.push_back("BEGINDOCX");
        title = t;
        return true;
    }
    bool ENDDOCX() override
    {
        log.push_back("ENDDOCX");
        return endResult;
    }
    void RELEASEX() override { log.push_back("RELEASEX"); }
    void SELPRINTERX(const PrinterChoice& c) override
    {
        log.push_back("SELPRINTERX");
        choice = c;
    }
    void SETPREVIEWSIZEX(double s) override { preview = s; }
    void PRINTDATAX(const PrintDataArgs& a) override
    {
        texts.push_back(a);
        // The factors are read from the base object at the moment the hook runs, after the base
        // has set them for this call.
        factors.push_back({nmhor, nmver, nhfij, nvfij});
    }
    void PRINTLINEX(double r, double c, double er, double ec, Color color, double pen) override
    {
        // A line is kept as a box, its end row and column in bottom and right, with a default
        // fill.
        rects.push_back({r, c, er, ec, color, pen, {}});
        factors.push_back({nmhor, nmver, nhfij, nvfij});
    }
    void PRINTRECTANGLEX(double r, double c, double b, double rt, Color color, double pen, Color fill) override
    {
        rects.push_back({r, c, b, rt, color, pen, fill});
        factors.push_back({nmhor, nmver, nhfij, nvfij});
    }
};

// The printer back-end's slot holds the recorder while a test runs.
class PrintBase : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The recorder takes the GDIPRINTER slot, where the factory falls back, for the length of
        // each test.
        registerPrintBackend("GDIPRINTER", [] { return std::make_unique<RecordingPrint>(); });
        printServices().boxes = &sink;
    }
    void TearDown() override
    {
        // An empty factory clears the slot so no later test gets the recorder.
        registerPrintBackend("GDIPRINTER", {});
        resetPrintServices();
    }
    std::unique_ptr<RecordingPrint> recorder()
    {
        // The downcast relies on SetUp having put RecordingPrint in this slot.
        return std::unique_ptr<RecordingPrint>(static_cast<RecordingPrint*>(TPRINT("GDIPRINTER").release()));
    }
    test::RecordingSink sink;
};

TEST_F(PrintBase, FactoryMatchesUpperCasedPrefixesAndFallsBackToThePrinter)
{
    const struct {
        const char* selector;
        const char* backend;
    } cases[] = {
        {"pdfprint", "PDFPRINT"},   {"PDFPRINTER2", "PDFPRINT"}, {"PDF", "GDIPRINTER"},
        {"", "GDIPRINTER"},         {"gdiprinter", "GDIPRINTER"}, {"rtfPrint", "RTFPRINT"},
        {"CSVPRINTX", "CSVPRINT"},  {"HTMLPRINT", "HTMLPRINT"},  {"kitprint", "KITPRINT"},
        {"dosprint", "DOSPRINT"},   {"calcprint", "CALCPRINT"},  {"excelprint", "EXCELPRINT"},
        {" PDFPRINT", "GDIPRINTER"}, {"WORDPRINT", "GDIPRINTER"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(printBackendFor(c.selector), c.backend) << '"' << c.selector << '"';

    EXPECT_NE(dynamic_cast<TPDFPRINT*>(TPRINT("pdfprint").get()), nullptr);
    // Non-text selectors and no selector at all come back as the fallback printer.
    std::unique_ptr<TPRINTBASE> printers[] = {TPRINT("PDF"), TPRINT(""), TPRINT(PrintValue(5)),
                                              TPRINT(PrintValue(true)), TPRINT()};
    for (const auto& made : printers)
        EXPECT_NE(dynamic_cast<RecordingPrint*>(made.get()), nullptr);
    // A back-end whose library registered nothing yields no object.
    EXPECT_EQ(TPRINT("KITPRINT"), nullptr);
}

TEST_F(PrintBase, EveryRequestGivesAFreshObjectWithTheInitialData)
{
    // Changes to this object must not show in the next one.
    auto first = recorder();
    first->SETFONT("Arial", 8);
    first->SETUNITS("MM");
    auto p = recorder();
    EXPECT_EQ(p->cprintlibrary, "GDIPRINTER");
    EXPECT_EQ(p->cunits, "ROWCOL");
    EXPECT_EQ(p->cfontname, "Courier New");
    EXPECT_EQ(p->nfontsize, 12);
    // The starting factors are 10 / 4.75, 10 / 2.35, 12 / 3.70 and 12 / 1.65.
    EXPECT_DOUBLE_EQ(p->nmhor, 2.1052631578947367);
    EXPECT_DOUBLE_EQ(p->nmver, 4.25531914893617);
    EXPECT_DOUBLE_EQ(p->nhfij, 3.243243243243243);
    EXPECT_DOUBLE_EQ(p->nvfij, 7.272727272727273);
    EXPECT_EQ(p->nwpen, 0.1);
    EXPECT_EQ(p->acolor, (Color{0, 0, 0}));
    EXPECT_FALSE(p->lprerror || p->exit || p->impreview || p->lprop || p->lfontbold || p->lfontitalic);
    EXPECT_TRUE(p->lwinhide);
    EXPECT_EQ(p->VERSION(), "TPRINT v2.6");
    EXPECT_EQ(printText(p->cargo), "F");
    EXPECT_EQ(p->cunitslin, 1);
    // One print file name for the whole run: <tmp>/T<0..999998>.prn.
    EXPECT_EQ(p->tempfile, first->tempfile);
    const std::string name = std::filesystem::path(p->tempfile).filename().string();
    ASSERT_GE(name.size(), 6u);
    EXPECT_EQ(name.front(), 'T');
    EXPECT_EQ(name.substr(name.size() - 4), ".prn");
    const std::string digits = name.substr(1, name.size() - 5);
    // Between one and six digits between the T and ".prn".
    EXPECT_TRUE(!digits.empty() && digits.size() <= 6 && digits.find_first_not_of("0123456789") == std::string::npos);
    // INIT runs the hook only when the caller asks.
    EXPECT_TRUE(p->log.empty());
}

TEST_F(PrintBase, ValuesPrintAsTheirText)
{
    PrintArray list;
    list.items.push_back(1);
    // A block that returns a block: printing evaluates through both levels to "inner".
    const PrintBlock nested = [] { return PrintValue(PrintBlock([] { return PrintValue("inner"); })); };
    const struct {
        PrintValue value;
        const char* text;
    } cases[] = {
        {PrintValue("Joao"), "Joao"},
        {PrintValue(12), "12"},
        {PrintValue(*Decimal::parse("1500.50")), "1500.50"},
        {PrintValue(-3.5), "-3.5"},
        {PrintValue(0.1), "0.1"},
        {PrintValue(1e20), "100000000000000000000"},
        {PrintValue(Date::fromParts(2024, 3, 5)), "05/03/2024"},
        {PrintValue(Date()), "  /  /    "},
        {PrintValue(true), "T"},
        {PrintValue(false), "F"},
        {PrintValue(PrintObject{}), "< Object >"},
        {PrintValue(PrintArray{}), "< Array >"},
        {PrintValue(list), "< Array >"},
        {PrintValue(), ""},
        {PrintValue(nested), "inner"},
    };
    auto p = recorder();
    p->SETUNITS("MM");
    for (const auto& c : cases)
        p->PRINTDATA(5, 10, c.value);
    ASSERT_EQ(p->texts.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(p->texts[i].text, cases[i].text) << i;
    // The hook gets the block's final value, not the block.
    EXPECT_EQ(*p->texts.back().value.text(), "inner");
}

TEST_F(PrintBase, RowColumnTextsArePaddedForTheirAlignment)
{
    const struct {
        const char* units;
        const char* align;
        double len;
        std::string text;
        std::size_t blanks;
    } cases[] = {
        {"ROWCOL", "R", 15, "ABC", 12},  {"ROWCOL", "C", 15, "ABC", 6},   {"ROWCOL", "CENTRE", 15.9, "ABC", 6},
        {"ROWCOL", "L", 15, "ABC", 0},   {"ROWCOL", "R", 15, std::string(20, 'x'), 0},
        {"ROWCOL", "C", 4, "ABC", 0},    {"ROWCOL", "R", 4, "ABC", 1},    {"MM", "R", 15, "ABC", 0},
        {"MM", "C", 15, "ABC", 0},
    };
    for (const auto& c : cases) {
        auto p = recorder();
        p->SETUNITS(c.units);
        p->PRINTDATA(2, 3, c.text, {}, {}, {}, {}, c.align, c.len);
        ASSERT_EQ(p->texts.size(), 1u);
        EXPECT_EQ(p->texts[0].text, std::string(c.blanks, ' ') + c.text) << c.units << ' ' << c.align << ' ' << c.len;
        EXPECT_EQ(p->texts[0].align, c.align);
    }
}

TEST_F(PrintBase, MissingArgumentsTakeTheObjectsDefaults)
{
    auto p = recorder();
    // With no arguments: row and column 1, the object's face and size, align L, len 15, angle 0
    // and empty text.
    p->PRINTDATA();
    p->SETFONT("Arial", 9, Color{1, 2, 3}, true, true);
    p->PRINTDATA({}, {}, "x", {}, {}, {}, {}, {}, {}, 90.0);
    // Explicit arguments win over the defaults SETFONT set.
    p->PRINTDATA(7, 8, "y", "Courier", 14, false, Color{9, 9, 9}, "C", 20, 0.0, false);
    ASSERT_EQ(p->texts.size(), 3u);
    const auto& a = p->texts[0];
    EXPECT_EQ(a.row, 1);
    EXPECT_EQ(a.col, 1);
    EXPECT_EQ(a.face, "Courier New");
    EXPECT_EQ(a.size, 12);
    EXPECT_FALSE(a.bold || a.italic);
    EXPECT_EQ(a.align, "L");
    EXPECT_EQ(a.len, 15);
    EXPECT_EQ(a.angle, 0);
    EXPECT_EQ(a.text, "");
    const auto& b = p->texts[1];
    EXPECT_EQ(b.face, "Arial");
    EXPECT_EQ(b.size, 9);
    EXPECT_EQ(b.color, (Color{1, 2, 3}));
    EXPECT_TRUE(b.bold && b.italic);
    EXPECT_EQ(b.angle, 90);
    const auto& c = p->texts[2];
    EXPECT_EQ(c.face, "Courier");
    EXPECT_EQ(c.size, 14);
    EXPECT_FALSE(c.bold || c.italic);
    EXPECT_EQ(c.color, (Color{9, 9, 9}));

    // Lines and rectangles: corners 1,1 to 4,4, the line colour and pen, a white fill.
    p->SETCOLOR(Color{10, 20, 30});
    // A SETCOLOR with no colour keeps the one before it.
    p->SETCOLOR(); // no colour keeps the last one
    p->PRINTRECTANGLE();
    // The end of the line falls back to row and column 4.
    p->PRINTLINE(2, 3);
    ASSERT_EQ(p->rects.size(), 2u);
    EXPECT_EQ(p->rects[0].row, 1);
    EXPECT_EQ(p->rects[0].right, 4);
    EXPECT_EQ(p->rects[0].color, (Color{10, 20, 30}));
    EXPECT_EQ(p->rects[0].pen, 0.1);
    EXPECT_EQ(p->rects[0].fill, (Color{255, 255, 255}));
    EXPECT_EQ(p->rects[1].row, 2);
    EXPECT_EQ(p->rects[1].col, 3);
    EXPECT_EQ(p->rects[1].bottom, 4);
}

TEST_F(PrintBase, UnitFactorsFollowUnitsTextSizeAndProportionalRows)
{
    auto p = recorder();
    // Columns follow the text's size: 19 / 4.75 = 4.
    p->PRINTDATA(1, 1, "a", {}, 19.0);       // text size drives the columns
    p->PRINTLINE();                          // the default size does
    // Before proportional rows, rows stay at 10 / 2.35 whatever the size.
    p->SETPROP(true);
    p->SETFONT({}, 8);
    p->PRINTRECTANGLE();                     // rows follow the default size
    // With proportional rows, rows follow the default size 8, never the text's 20, while columns
    // follow 20.
    p->PRINTDATA(1, 1, "b", {}, 20.0);       // ... never the text's size
    // "MMX" counts as MM, where all factors become 1, 1, 0, 0.
    p->SETUNITS("MMX");
    p->PRINTDATA(1, 1, "c", {}, 20.0);
    const Factors expected[] = {
        {19 / 4.75, 10 / 2.35, 12 / 3.70, 12 / 1.65}, {12 / 4.75, 10 / 2.35, 12 / 3.70, 12 / 1.65},
        {8 / 4.75, 8 / 2.35, 12 / 3.70, 12 / 1.65},   {20 / 4.75, 8 / 2.35, 12 / 3.70, 12 / 1.65},
        {1, 1, 0, 0},
    };
    ASSERT_EQ(p->factors.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_DOUBLE_EQ(p->factors[i].nmhor, expected[i].nmhor) << i;
        EXPECT_DOUBLE_EQ(p->factors[i].nmver, expected[i].nmver) << i;
        EXPECT_DOUBLE_EQ(p->factors[i].nhfij, expected[i].nhfij) << i;
        EXPECT_DOUBLE_EQ(p->factors[i].nvfij, expected[i].nvfij) << i;
    }
}

TEST_F(PrintBase, SettersFollowTheirTables)
{
    auto p = recorder();
    const struct {
        const char* units;
        const char* expected;
    } units[] = {{"MM", "MM"}, {"MMX", "MM"}, {"mm", "ROWCOL"}, {"ROWCOL", "ROWCOL"}, {"", "ROWCOL"}};
    for (const auto& u : units) {
        p->SETUNITS(u.units);
        EXPECT_EQ(p->cunits, u.expected) << u.units;
    }
    p->SETUNITS("MM");
    // With no argument the units go back to ROWCOL.
    p->SETUNITS();
    EXPECT_EQ(p->cunits, "ROWCOL");

    const struct {
        std::optional<double> given;
        double passed;
    } scales[] = {{6, 3}, {5, 5}, {0, 0}, {-1, -1}, {2.8, 2.8}, {std::nullopt, 3}};
    for (const auto& s : scales) {
        p->SETPREVIEWSIZE(s.given);
        EXPECT_EQ(p->preview, s.passed);
    }

    const struct {
        double cpl, size;
    } cpl[] = {{60, 14}, {80, 12}, {96, 10}, {120, 8}, {140, 7}, {160, 6}, {100, 12}, {0, 12}};
    for (const auto& c : cpl) {
        p->nfontsize = 99;
        p->SETCPL(c.cpl);
        EXPECT_EQ(p->nfontsize, c.size) << c.cpl;
    }
}

TEST_F(PrintBase, OpenKitPreviewRefusesTheJobAndTheRestFollowsTheRefusal)
{
    bool previewOpen = true;
    printServices().kitPreviewOpen = [&] { return previewOpen; };
    auto p = recorder();
    p->INIT();
    // An open kit preview makes INIT refuse the job and show one Stop box.
    EXPECT_TRUE(p->exit);
    ASSERT_EQ(sink.boxes.size(), 1u);
    EXPECT_EQ(sink.boxes[0].kind, BoxKind::Stop);
    EXPECT_EQ(sink.boxes[0].title, "Stop");
    EXPECT_EQ(sink.boxes[0].text, "Print preview pending, close first");
    p->SELPRINTER(false, false);
    // The refusal carries into SELPRINTER, which marks a printer error.
    EXPECT_TRUE(p->lprerror);
    p->RELEASE();
    EXPECT_TRUE(p->log.empty()); // neither INITX, SELPRINTERX nor RELEASEX ran

    previewOpen = false;
    auto q = recorder();
    q->INIT();
    // SELPRINTER or RELEASE brings these back to 0, as checked below.
    q->prow = 3;
    q->pcol = 7;
    q->SELPRINTER(true, std::nullopt, false, {}, std::string());
    q->RELEASE();
    EXPECT_FALSE(q->exit || q->lprerror);
    EXPECT_EQ(q->log, (std::vector<std::string>{"INITX", "SELPRINTERX", "RELEASEX"}));
    EXPECT_EQ(q->prow, 0);
    EXPECT_EQ(q->pcol, 0);
    // The dialog and preview flags and the printer name arrive as given: an
    // empty name is not the same as none.
    EXPECT_EQ(q->choice.dialog, std::optional<bool>(true));
    EXPECT_FALSE(q->choice.preview.has_value());
    ASSERT_TRUE(q->choice.printer.has_value());
    EXPECT_EQ(*q->choice.printer, "");
    EXPECT_FALSE(q->choice.paper.has_value());
    // The box is still the one from the refused job: the second job showed none.
    EXPECT_EQ(sink.boxes.size(), 1u);
}

TEST_F(PrintBase, DocumentStartPumpsMessagesAndTheEndLeavesForeignFilesAlone)
{
    test::TempFolder folder;
    const auto oldCwd = std::filesystem::current_path();
    std::filesystem::current_path(folder.path());
    folder.write("figtemp", "not ours");

    auto p = recorder();
    // The message pump is logged too, so the order of pump and BEGINDOCX can be checked.
    printServices().pumpMessages = [&] { p->log.push_back("pump"); };
    EXPECT_TRUE(p->BEGINDOC());
    // Without a title the document is called "Kit printing".
    EXPECT_EQ(p->title, "Kit printing");
    EXPECT_TRUE(p->ENDDOC());
    p->endResult = false;
    EXPECT_FALSE(p->ENDDOC()); // the back-end's failure reaches the caller
    // Each ENDDOC calls ENDDOCX and returns its answer, the messages pumped before BEGINDOCX.
    EXPECT_EQ(p->log, (std::vector<std::string>{"pump", "BEGINDOCX", "ENDDOCX", "ENDDOCX"}));
    EXPECT_EQ(folder.read("figtemp"), "not ours");
    EXPECT_TRUE(sink.boxes.empty());
    std::filesystem::current_path(oldCwd);
}

TEST_F(PrintBase, PrintDosHandsThePrintFileToThePrinterPortAndSaysWhyItWasNotPrinted)
{
    std::vector<std::string> sent;
    bool taken = true;
    std::string printer, why;
    printServices().printerPort = [&](const std::string& file, std::string& name, std::string& reason) {
        sent.push_back(file);
        name = printer;
        reason = why;
        return taken;
    };
    auto p = recorder();
    p->PRINTDOS();
    // The print file goes to the port hook; when it is taken no box appears.
    EXPECT_EQ(sent, std::vector<std::string>{p->tempfile});
    EXPECT_TRUE(sink.boxes.empty());
    taken = false;
    const struct {
        std::string printer, why, text;
    } refusals[] = {
        {"Office", "lp: Destination \"Office\" is not accepting jobs.",
         "Documento nao foi impresso na impressora :\r\nOffice\r\nlp: Destination \"Office\" is not accepting jobs."},
        {"", "lp: Error - No default destination.",
         "Nenhuma impressora pode ser selecionada\r\nlp: Error - No default destination."},
    };
    for (const auto& r : refusals) {
        sink.boxes.clear();
        printer = r.printer;
        why = r.why;
        // Each refusal shows one Stop box headed "Erro de impressora".
        p->PRINTDOS();
        ASSERT_EQ(sink.boxes.size(), 1u);
        EXPECT_EQ(sink.boxes[0].kind, BoxKind::Stop);
        EXPECT_EQ(sink.boxes[0].title, "Erro de impressora");
        EXPECT_EQ(sink.boxes[0].text, r.text);
    }
}

} // namespace
} // namespace qev
