// The PDF back-end, checked from outside with poppler's tools.
#include "print/pdf_print.h"
#include "print/print_checks.h"
#include "print/print_factory.h"
#include "register/cp1252.h"
#include "support/recording_sink.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <regex>
#include <sys/resource.h>
#include <sys/stat.h>

namespace qev {
namespace {

namespace fs = std::filesystem;

// Single quotes keep a path with spaces, such as "Cadastro de Empregado.pdf", one shell argument
// for the poppler tools.
std::string quoted(const std::string& path) { return "'" + path + "'"; }

// A word's box in points with the origin at the page top, so yMin is the glyph top and yMax the
// bottom of the descent.
struct Word {
    double xMin, yMin, xMax, yMax;
};

// Words of `pdftotext -bbox` (top-down coordinates), by their text.
std::multimap<std::string, Word> words(const std::string& pdf)
{
    std::multimap<std::string, Word> out;
    // stderr is thrown away so only the bbox listing reaches the regex.
    const std::string html = test::commandOutput("pdftotext -bbox " + quoted(pdf) + " - 2>/dev/null");
    // Static, so the pattern is compiled once; groups 1 to 4 are the coordinates and group 5 the
    // word, which cannot hold '<'.
    static const std::regex word(
        R"re(<word xMin="([-0-9.]+)" yMin="([-0-9.]+)" xMax="([-0-9.]+)" yMax="([-0-9.]+)">([^<]*)</word>)re");
    for (auto it = std::sregex_iterator(html.begin(), html.end(), word); it != std::sregex_iterator(); ++it) {
        const auto& m = *it;
        // A multimap because a word may appear more than once; the tests check count() is 1 before
        // they trust find().
        out.emplace(m[5], Word{std::stod(m[1]), std::stod(m[2]), std::stod(m[3]), std::stod(m[4])});
    }
    return out;
}

class PdfPrint : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The current folder is saved before it changes so TearDown can go back to it; every
        // relative title then lands in this test's own temporary folder.
        oldCwd_ = fs::current_path();
        fs::current_path(folder.path());
        printServices().boxes = &sink;
        // Every path the back-end asks to open is recorded, and the hook answers with openWorks,
        // so a test can act as a system with no PDF viewer.
        printServices().openFile = [this](const std::string& path) {
            opened.push_back(path);
            return openWorks;
        };
    }
    void TearDown() override
    {
        // Print services go back to their defaults first, so the sink and the open hook of this
        // fixture reach no later test.
        resetPrintServices();
        fs::current_path(oldCwd_);
    }

    // One document the way the reports drive it; returns ENDDOC's result.
    bool job(const std::string& title, const std::function<void(TPRINTBASE&)>& body, bool preview = false,
             std::optional<int> paper = {}, bool landscape = false, std::unique_ptr<TPRINTBASE> p = nullptr)
    {
        // Without a given object the factory's PDFPRINT back-end is used; the failure tests pass a
        // subclass here instead.
        if (!p)
            p = TPRINT("PDFPRINT");
        p->INIT();
        p->SETUNITS("MM");
        // The arguments are dialog, preview, landscape, paper code and printer name, in that
        // order.
        p->SELPRINTER(false, preview, landscape, paper, "IMPRESSORA");
        EXPECT_FALSE(p->lprerror);
        p->BEGINDOC(title);
        p->SETPREVIEWSIZE(2.8);
        p->BEGINPAGE();
        body(*p);
        p->ENDPAGE();
        // The result is taken before RELEASE so that it is ENDDOC's answer alone that reaches the
        // test.
        const bool written = p->ENDDOC();
        p->RELEASE();
        return written;
    }

    // Holds every file a test writes and is the current folder while the test runs.
    test::TempFolder folder;
    // Collects each message box the print code shows, in order.
    test::RecordingSink sink;
    // The paths handed to the open hook, one per preview that was shown.
    std::vector<std::string> opened;
    // What the open hook answers; false acts as a system with no viewer for PDF.
    bool openWorks = true;

private:
    fs::path oldCwd_;
};

// 297 mm at 72/25.4 points per millimetre; tests use it to turn top-down positions into PDF's
// bottom-up ones.
constexpr double kA4Height = 841.89;
// Helvetica's descent as poppler measures a word's box.
constexpr double kDescent = 0.207;

TEST_F(PdfPrint, TitleGivesTheFileAnA4PageAndStandardFontsNotEmbedded)
{
    // The title becomes the file name "<title>.pdf" in the current folder, and the page is A4 when
    // no paper is chosen.
    ASSERT_TRUE(job("Cadastro de Empregado", [](TPRINTBASE& p) {
        p.PRINTDATA(5, 10, "plain", "ARIAL", 8.0);
        p.PRINTDATA(10, 10, "bold", "arial", 8.0, true);
        p.PRINTDATA(15, 10, "courier", "Courier New", 8.0, true, {}, {}, {}, {}, true);
        p.PRINTDATA(20, 10, "times", "times new roman", 10.0, false, {}, {}, {}, {}, true);
    }));
    const std::string pdf = folder.file("Cadastro de Empregado.pdf");
    ASSERT_TRUE(fs::exists(pdf));
    const std::string info = test::commandOutput("pdfinfo " + quoted(pdf));
    EXPECT_NE(info.find("Title:           Cadastro de Empregado\n"), std::string::npos) << info;
    EXPECT_NE(info.find("Page size:       595.276 x 841.89 pts (A4)"), std::string::npos) << info;
    EXPECT_NE(info.find("Pages:           1\n"), std::string::npos) << info;

    const std::string fonts = test::commandOutput("pdffonts " + quoted(pdf));
    // The trailing space keeps "Helvetica " from matching the start of "Helvetica-Bold"; times new
    // roman comes out in the Helvetica family.
    for (const char* name : {"Helvetica ", "Helvetica-Bold ", "Courier-BoldOblique ", "Helvetica-Oblique "}) {
        // The leading newline ties the name to the start of a row of the pdffonts table.
        const auto at = fonts.find(std::string("\n") + name);
        ASSERT_NE(at, std::string::npos) << name << fonts;
        const std::string line = fonts.substr(at + 1, fonts.find('\n', at + 1) - at - 1);
        EXPECT_NE(line.find("Type 1 "), std::string::npos) << line;
        // The emb and sub columns both read "no": the standard fonts are only named, never
        // embedded.
        EXPECT_NE(line.find(" no  no "), std::string::npos) << line; // not embedded
    }
    EXPECT_TRUE(sink.boxes.empty());
    EXPECT_TRUE(opened.empty()); // no preview asked for
}

TEST_F(PdfPrint, FacesMapOntoTheStandardFamilies)
{
    // Faces match without regard to case; Times falls into Helvetica, Symbol ignores bold, and an
    // empty face falls back to Helvetica.
    const struct {
        const char* face;
        bool bold, italic;
        const char* font;
    } cases[] = {
        {"Arial", true, false, "Helvetica-Bold"},      {"Courier New", false, false, "Courier"},
        {"Courier New", true, true, "Courier-BoldOblique"}, {"Symbol", true, false, "Symbol"},
        {"helvetica", false, true, "Helvetica-Oblique"}, {"times new roman", true, true, "Helvetica-BoldOblique"},
        {"", false, false, "Helvetica"},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(TPDFPRINT::standardFont(c.face, c.bold, c.italic), c.font) << c.face;
}

TEST_F(PdfPrint, TextsStandWhereTheCoordinateFormulasPutThem)
{
    struct Case {
        const char* text;
        double row, col, size;
        const char* align;
    };
    // Alignment is read from its first letter only, so "CENTRED" is centred just as "C" is.
    const Case cases[] = {
        {"LeftA", 5, 10, 8, "L"},    {"RightB", 5, 10, 8, "R"},     {"CentreC", 60, 118, 10, "C"},
        {"BigD", 271, 195, 12, "R"}, {"SmallE", 140.5, 20.25, 7, "CENTRED"},
    };
    ASSERT_TRUE(job("positions", [&](TPRINTBASE& p) {
        for (const Case& c : cases)
            p.PRINTDATA(c.row, c.col, c.text, "ARIAL", c.size, false, Color{0, 0, 0}, c.align);
    }));
    const auto found = words(folder.file("positions.pdf"));
    for (const Case& c : cases) {
        ASSERT_EQ(found.count(c.text), 1u) << c.text;
        const Word w = found.find(c.text)->second;
        // Columns become points at 2.87 each: column 10 is 28.7 points from the left edge.
        const double x = c.col * 2.87;
        // The anchor is the right edge for R, the centre for C and the left edge otherwise.
        const double anchor = c.align[0] == 'R' ? w.xMax : c.align[0] == 'C' ? (w.xMin + w.xMax) / 2 : w.xMin;
        EXPECT_NEAR(anchor, x, 1) << c.text;
        // Baseline size/1.4 points below the row's line (top-down here).
        const double baseline = w.yMax - kDescent * c.size;
        // For row 5 at size 8: 5 * 2.97 + 8 / 1.4 = 14.85 + 5.714 = 20.564 points from the top.
        EXPECT_NEAR(baseline, c.row * 2.97 + c.size / 1.4, 1) << c.text;
    }
    // The Part's own example: row 5, column 10, size 8, A4.
    const Word left = found.find("LeftA")->second;
    // The same baseline in PDF's bottom-up terms: 841.89 - 20.564 = 821.33 points.
    EXPECT_NEAR(kA4Height - (left.yMax - kDescent * 8), kA4Height - 14.85 - 5.714, 1);
}

TEST_F(PdfPrint, TurnedTextTurnsAboutWhereTheUnturnedTextStands)
{
    ASSERT_TRUE(job("turned", [](TPRINTBASE& p) {
        p.PRINTDATA(100, 50, "UPWARD", "ARIAL", 10.0, false, {}, "L", {}, 90.0);
        p.PRINTDATA(150, 120, "TWICE", "ARIAL", 10.0, false, {}, "R", {}, 180.0);
    }));
    const auto found = words(folder.file("turned.pdf"));
    ASSERT_EQ(found.count("UPWARD"), 1u);
    const Word up = found.find("UPWARD")->second;
    // Reads upward from the anchor: the glyph tops lie on the column, the
    // start of the text on the row.
    EXPECT_NEAR(up.xMin, 50 * 2.87, 1.5);
    EXPECT_NEAR(up.yMax, 100 * 2.97, 1);
    EXPECT_GT(up.yMax - up.yMin, 30); // runs along the page's height

    // Upside down and right-aligned: its end is at the anchor, so it spans
    // rightward from the column, in the band just above the row.
    ASSERT_EQ(found.count("TWICE"), 1u);
    const Word down = found.find("TWICE")->second;
    EXPECT_NEAR(down.xMin, 120 * 2.87, 1);
    // Row 150 at size 10: 445.5 - 7.143 - 2.07 = 436.29, the top of the upside-down word above its
    // anchor.
    EXPECT_NEAR(down.yMin, 150 * 2.97 - 10 / 1.4 - kDescent * 10, 1.5);
}

TEST_F(PdfPrint, Cp1252LettersComeOutIntactAndLineBreaksStayOnOneLine)
{
    // The text is handed over in CP1252, while pdftotext prints UTF-8, so the search below uses
    // the UTF-8 literal.
    const std::string text = cp1252FromUtf8("Ação É Preço € çã");
    ASSERT_TRUE(job(cp1252FromUtf8("Relatório"), [&](TPRINTBASE& p) {
        p.PRINTDATA(20, 10, text, "ARIAL", 10.0);
        p.PRINTDATA(40, 10, "First\r\nSecond", "ARIAL", 10.0);
    }));
    // The title was given in CP1252, yet the file name and the Title entry are both looked for in
    // UTF-8.
    const std::string pdf = folder.file("Relatório.pdf");
    ASSERT_TRUE(fs::exists(pdf));
    const std::string layout = test::commandOutput("pdftotext -layout " + quoted(pdf) + " -");
    EXPECT_NE(layout.find("Ação É Preço € çã"), std::string::npos) << layout;
    const std::string info = test::commandOutput("pdfinfo " + quoted(pdf));
    EXPECT_NE(info.find("Title:           Relatório\n"), std::string::npos) << info;
    // Both halves on one line of the page: the breaks are no glyphs.
    const auto first = layout.find("First");
    ASSERT_NE(first, std::string::npos) << layout;
    // The rest of the output line from "First" onward; "Second" must lie on it.
    const std::string line = layout.substr(first, layout.find('\n', first) - first);
    EXPECT_NE(line.find("Second"), std::string::npos) << layout;
}

TEST_F(PdfPrint, PaperFollowsTheTableOrientationAndMillimetreSizes)
{
    const struct {
        std::optional<int> code;
        bool landscape;
        double width, height; // 0, 0: the chosen paper
        const char* size;
    } cases[] = {
        {std::nullopt, false, 0, 0, "595.276 x 841.89 pts (A4)"},
        {9, false, 0, 0, "595.276 x 841.89 pts (A4)"},
        {3, false, 0, 0, "595.276 x 841.89 pts (A4)"},
        {77, false, 0, 0, "595.276 x 841.89 pts (A4)"},
        {1, false, 0, 0, "612 x 792 pts (letter)"},
        {8, false, 0, 0, "841.89 x 1190.55 pts (A3)"},
        {9, true, 0, 0, "841.89 x 595.276 pts (A4)"},
        {9, false, 210, 297, "594.3 x 840.51 pts"},
    };
    int n = 0;
    for (const auto& c : cases) {
        // A distinct title per case, so each case writes and checks its own file.
        const std::string title = "paper" + std::to_string(n++);
        // The object is driven by hand here so BEGINPAGE can take a size and SELPRINTER gets no
        // printer name.
        auto p = TPRINT("PDFPRINT");
        p->INIT();
        p->SETUNITS("MM");
        p->SELPRINTER(false, false, c.landscape, c.code);
        p->BEGINDOC(title);
        p->BEGINPAGE(c.width, c.height);
        p->ENDPAGE();
        ASSERT_TRUE(p->ENDDOC());
        const std::string info = test::commandOutput("pdfinfo " + quoted(folder.file(title + ".pdf")));
        EXPECT_NE(info.find(std::string("Page size:       ") + c.size), std::string::npos) << title << info;
    }
    EXPECT_TRUE(sink.boxes.empty());
}

TEST_F(PdfPrint, RectanglesAreFilledThenOutlinedAndLinesStroked)
{
    ASSERT_TRUE(job("shapes", [](TPRINTBASE& p) {
        p.PRINTRECTANGLE(20, 10, 30, 50, Color{0, 0, 0}, 0.1, Color{255, 255, 255});
        p.PRINTRECTANGLE(40, 10, 44, 30, Color{255, 0, 0}, 0.5, Color{0, 0, 255});
        p.PRINTLINE(60, 10, 60, 100);
    }));
    // libharu writes the page uncompressed: the operators read directly.
    const std::string bytes = folder.read("shapes.pdf");
    // Rows 20 to 30, columns 10 to 50: x 28.7, width 40 * 2.87 = 114.8, height 10 * 2.97 = 29.7,
    // bottom 841.89 - 30 * 2.97 = 752.79; filled first, then stroked.
    const std::string white = "0 0 0 RG\n1 1 1 rg\n0.1 w\n28.7 752.79004 114.8 29.7 re\nf\n"
                              "28.7 752.79004 114.8 29.7 re\nS\n";
    EXPECT_NE(bytes.find(white), std::string::npos);
    // Rows 40 to 44, columns 10 to 30: width 57.4, height 11.88, bottom 841.89 - 130.68 = 711.21.
    const std::string coloured = "1 0 0 RG\n0 0 1 rg\n0.5 w\n28.7 711.21002 57.4 11.88 re\nf\n"
                                 "28.7 711.21002 57.4 11.88 re\nS\n";
    EXPECT_NE(bytes.find(coloured), std::string::npos);
    // Row 60 sits at 841.89 - 178.2 = 663.69 and column 100 at 287; the line takes the default
    // black pen of 0.1.
    EXPECT_NE(bytes.find("0 0 0 RG\n0.1 w\n28.7 663.69 m\n287 663.69 l\nS\n"), std::string::npos);

    // Rendered at 72 dpi, one pixel per point: white inside the first box,
    // blue (dark in grey) inside the second, and the outline over its filling.
    test::commandOutput("pdftoppm -r 72 -gray -singlefile " + quoted(folder.file("shapes.pdf")) + " " + quoted(folder.file("page")));
    const std::string pgm = folder.read("page.pgm");
    int width = 0, height = 0, maxval = 0, used = 0;
    // %n stores how many characters the P5 header used, since sscanf counts no %n toward its
    // result of 3.
    ASSERT_EQ(std::sscanf(pgm.c_str(), "P5 %d %d %d%n", &width, &height, &maxval, &used), 3);
    // One more byte skips the single whitespace that ends the header before the pixel bytes.
    const std::size_t start = std::size_t(used) + 1;
    auto grey = [&](double row, double col) {
        // Rows and columns turn into pixels with the same factors as the drawing, one byte per
        // pixel, row by row.
        return static_cast<unsigned char>(pgm[start + std::size_t(int(row * 2.97)) * width + int(col * 2.87)]);
    };
    EXPECT_EQ(grey(25, 30), 255);
    EXPECT_LT(grey(42, 20), 100);
    // Row 44 is the second box's bottom edge, where the red outline lies over the blue fill.
    EXPECT_LT(grey(44, 20), 200); // the red outline, drawn after the blue fill
}

TEST_F(PdfPrint, PicturesOfEachKindAndUnreadableOnesLeaveTheDocumentSound)
{
    // Real pictures made by poppler from a small PDF of our own.
    ASSERT_TRUE(job("source", [](TPRINTBASE& p) { p.PRINTRECTANGLE(5, 5, 50, 50, {}, {}, Color{200, 30, 30}); }));
    const std::string src = quoted(folder.file("source.pdf"));
    // At 10 dpi the pictures stay small; the same name yields pic.png and pic.jpg.
    test::commandOutput("pdftoppm -r 10 -singlefile -png " + src + " " + quoted(folder.file("pic")));
    test::commandOutput("pdftoppm -r 10 -singlefile -jpeg " + src + " " + quoted(folder.file("pic")));
    ASSERT_TRUE(folder.exists("pic.png") && folder.exists("pic.jpg"));
    fs::copy_file(folder.file("pic.jpg"), folder.file("figjpeg")); // no extension: JPEG
    folder.write("broken.png", "not a picture");
    folder.write("broken.jpg", "not a picture either");
    // Bytes that carry no picture header, to be passed over like the broken files.
    folder.write("plain.raw", std::string(64, '\x7f'));
    folder.write("other.bmp", "BM");

    ASSERT_TRUE(job("pictures", [&](TPRINTBASE& p) {
        p.PRINTIMAGE(10, 10, 40, 40, folder.file("broken.png"));
        p.PRINTIMAGE(10, 50, 40, 80, folder.file("pic.png"));
        p.PRINTIMAGE(50, 10, 80, 40, folder.file("broken.jpg"));
        // The name differs in case only, so no such file exists on this file system and nothing is
        // drawn.
        p.PRINTIMAGE(50, 50, 80, 80, folder.file("PIC.JPG"));   // absent: nothing
        p.PRINTIMAGE(50, 50, 80, 80, folder.file("pic.jpg"));
        p.PRINTIMAGE(90, 10, 120, 40, folder.file("figjpeg"));
        p.PRINTIMAGE(90, 50, 120, 80, folder.file("plain.raw"));
        p.PRINTIMAGE(90, 50, 120, 80, folder.file("other.bmp"));
        p.PRINTDATA(130, 10, "after", "ARIAL", 10.0);
    }));
    const std::string pdf = quoted(folder.file("pictures.pdf"));
    const std::string list = test::commandOutput("pdfimages -list " + pdf);
    std::size_t images = 0;
    // Each row of pdfimages -list with page 1 is one embedded image: pic.png, pic.jpg and figjpeg
    // make three.
    for (std::size_t at = list.find("\n   1 "); at != std::string::npos; at = list.find("\n   1 ", at + 1))
        ++images;
    EXPECT_EQ(images, 3u) << list;
    EXPECT_NE(list.find(" image "), std::string::npos) << list;
    // Text drawn after the bad pictures still reaches the page, so none of them stopped the
    // document.
    EXPECT_NE(test::commandOutput("pdftotext " + pdf + " -").find("after"), std::string::npos);
    EXPECT_TRUE(sink.boxes.empty());
}

TEST_F(PdfPrint, PreviewOpensTheWrittenFileOrTellsWhereItIs)
{
    ASSERT_TRUE(job("quiet", [](TPRINTBASE&) {}, false));
    EXPECT_TRUE(opened.empty());

    // A preview opens the written file by its full path, and no box is shown.
    ASSERT_TRUE(job("shown", [](TPRINTBASE&) {}, true));
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], folder.file("shown.pdf"));
    EXPECT_TRUE(sink.boxes.empty());

    openWorks = false;
    // Without a viewer the file is still written and ENDDOC still succeeds; an information box
    // tells where it was saved.
    ASSERT_TRUE(job("noviewer", [](TPRINTBASE&) {}, true));
    ASSERT_EQ(sink.boxes.size(), 1u);
    EXPECT_EQ(sink.boxes[0].kind, BoxKind::Information);
    EXPECT_EQ(sink.boxes[0].title, "");
    EXPECT_EQ(sink.boxes[0].text,
              "Nao ha programa associado a PDF\r\n\r\nArquivo Gravado como :\r\n" + folder.file("noviewer.pdf"));
    EXPECT_TRUE(folder.exists("noviewer.pdf"));
}

TEST_F(PdfPrint, OutputNameKeepsTheFolderAndMendsControlCharacters)
{
    // The string "c\x01" "d" is split because a hex escape would swallow the hex digit d; tab
    // stays, 0x01 and 0x7f become '_', and an empty title leaves just ".pdf".
    const struct {
        std::string title;
        std::string name;
    } names[] = {
        {"Cadastro de Empregado", "Cadastro de Empregado.pdf"},
        {"/out/dir/Ficha 01", "/out/dir/Ficha 01.pdf"},
        {"a\tb/c\x01" "d\x7f", "a\tb/c_d_.pdf"},
        {"", ".pdf"},
    };
    for (const auto& n : names)
        EXPECT_EQ(TPDFPRINT::pdfNameFor(n.title), n.name);

    fs::create_directory(folder.file("out"));
    // Both 0x01 and 0x1f become '_', and the mended path is the one handed to the viewer.
    ASSERT_TRUE(job(folder.file("out") + "/Ficha\x01\x1f" "X", [](TPRINTBASE&) {}, true));
    EXPECT_TRUE(folder.exists("out/Ficha__X.pdf"));
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], folder.file("out/Ficha__X.pdf"));
}

TEST_F(PdfPrint, AFileNotOursIsNeverDeleted)
{
    // A file named figtemp that this job did not make; printing it as a picture must leave its
    // contents as they were.
    folder.write("figtemp", "someone else's");
    ASSERT_TRUE(job("report", [&](TPRINTBASE& p) { p.PRINTIMAGE(10, 10, 40, 40, "figtemp"); }));
    EXPECT_EQ(folder.read("figtemp"), "someone else's");
    EXPECT_TRUE(sink.boxes.empty());
}

TEST_F(PdfPrint, TextWidthsMeasureTheStandardFontInColumns)
{
    auto p = TPRINT("PDFPRINT");
    p->INIT();
    // Without a document there is no font to measure, so no width is given.
    EXPECT_FALSE(p->TEXTWIDTH("ABC", "Arial", 10.0).has_value()); // no document yet
    p->SETUNITS("MM");
    p->SELPRINTER(false, false);
    p->BEGINDOC("widths");
    // Helvetica A 667, B 667, C 722 per 1000: 20.56 points at 10 pt.
    EXPECT_NEAR(*p->TEXTWIDTH("ABC", "Arial", 10.0), 20.56 / 2.87, 1e-6);
    // In Helvetica-Bold A, B and C are each 722 wide, 21.66 points at size 10.
    EXPECT_NEAR(*p->TEXTWIDTH("ABC", "Arial", 10.0, true), (722 + 722 + 722) / 100.0 / 2.87, 1e-6);
    // Each Courier glyph is 600 per 1000: three at size 10 make 18 points.
    EXPECT_NEAR(*p->TEXTWIDTH("iii", "Courier New", 10.0), 18.0 / 2.87, 1e-6);
    p->SETFONT("Arial", 5);
    // SETFONT makes Arial 5 the default, so the width is half of 20.56, 10.28 points.
    EXPECT_NEAR(*p->TEXTWIDTH("ABC"), 10.28 / 2.87, 1e-6);
}

// ---- Failures: the old file is never lost, the caller learns of it, nothing opens.

class FailingPdf : public TPDFPRINT {
protected:
    // Acts as a library that cannot create a document, so every step after BEGINDOC has nothing to
    // draw on.
    HPDF_Doc createDocument() override { return nullptr; }
};

TEST_F(PdfPrint, NoDocumentMeansNoFileNoOpenAndFalse)
{
    // A file of the same name exists beforehand; it must survive and must not be opened as if it
    // were the new report.
    folder.write("Cadastro de Empregado.pdf", "older report");
    EXPECT_FALSE(job("Cadastro de Empregado", [](TPRINTBASE& p) {
        p.PRINTDATA(5, 10, "ignored");
        p.PRINTRECTANGLE(1, 1, 5, 5);
        p.PRINTLINE();
        p.PRINTIMAGE(1, 1, 2, 2, "x.png");
        EXPECT_FALSE(p.TEXTWIDTH("x").has_value());
    }, true, {}, false, std::make_unique<FailingPdf>()));
    ASSERT_EQ(sink.boxes.size(), 1u);
    EXPECT_EQ(sink.boxes[0].kind, BoxKind::Exclamation);
    EXPECT_EQ(sink.boxes[0].title, "Erro");
    EXPECT_EQ(sink.boxes[0].text, "Pdf nao foi criado");
    EXPECT_TRUE(opened.empty()); // never the older file of that name
    EXPECT_EQ(folder.read("Cadastro de Empregado.pdf"), "older report");
}

TEST_F(PdfPrint, AFailedWriteKeepsTheOldFileTellsTheUserAndOpensNothing)
{
    const std::string old = "%PDF-1.3 the report of last week";
    struct Case {
        const char* what;
        std::function<std::string()> prepare; // returns the title
        std::function<void()> undo;
    };
    // The current file size limit is kept so the undo steps can put it back.
    rlimit saved {};
    ::getrlimit(RLIMIT_FSIZE, &saved);
    const Case cases[] = {
        {"folder under a regular file",
         [&] {
             folder.write("plain", "x");
             // "plain" is a regular file, so nothing can be written beneath it as a folder.
             return folder.file("plain") + "/Ficha";
         },
         [] {}},
        {"read-only old file",
         [&] {
             folder.write("Locked.pdf", old);
             ::chmod(folder.file("Locked.pdf").c_str(), 0444);
             return std::string("Locked");
         },
         [] {}},
        {"disk full (file size limit)",
         [&] {
             folder.write("Full.pdf", old);
             // With SIGXFSZ ignored, writing past the limit makes the write fail with an error
             // instead of ending the test process.
             std::signal(SIGXFSZ, SIG_IGN);
             rlimit small = saved;
             // 600 bytes is far below the 200-line report, so the write fails early.
             small.rlim_cur = 600;
             ::setrlimit(RLIMIT_FSIZE, &small);
             return std::string("Full");
         },
         [&] {
             ::setrlimit(RLIMIT_FSIZE, &saved);
             std::signal(SIGXFSZ, SIG_DFL);
         }},
        {"disk full at the very end",
         [&] {
             // The same document written in full gives its size; a limit
             // three bytes short of it fails only the last bytes.
             const std::string probe = "Probe";
             // The probe carries the same 200 lines as the job below, so its size is the size the
             // real write would reach.
             EXPECT_TRUE(job(probe, [](TPRINTBASE& p) {
                 for (int i = 0; i < 200; ++i)
                     p.PRINTDATA(5 + i, 10, "a line of the report that makes the file grow", "ARIAL", 8.0);
             }));
             const auto full = fs::file_size(folder.file(probe + ".pdf"));
             fs::remove(folder.file(probe + ".pdf"));
             // The probe may have shown boxes; they must not count toward this case.
             sink.boxes.clear();
             folder.write("Tail.pdf", old);
             std::signal(SIGXFSZ, SIG_IGN);
             rlimit small = saved;
             small.rlim_cur = full - 3;
             ::setrlimit(RLIMIT_FSIZE, &small);
             return std::string("Tail");
         },
         [&] {
             ::setrlimit(RLIMIT_FSIZE, &saved);
             std::signal(SIGXFSZ, SIG_DFL);
         }},
        {"library error (font size 0)",
         [&] {
             folder.write("Broken.pdf", old);
             return std::string("Broken");
         },
         [] {}},
    };
    for (const Case& c : cases) {
        sink.boxes.clear();
        opened.clear();
        const std::string title = c.prepare();
        const bool brokenFont = title == "Broken";
        const bool written = job(title, [&](TPRINTBASE& p) {
            for (int i = 0; i < 200; ++i)
                p.PRINTDATA(5 + i, 10, "a line of the report that makes the file grow", "ARIAL", 8.0);
            if (brokenFont)
                p.PRINTDATA(5, 10, "x", "ARIAL", 0.0);
        }, true);
        // Undo runs before the checks, since a failing ASSERT ends the test and would leave the
        // limit and the signal as the case set them.
        c.undo();
        EXPECT_FALSE(written) << c.what;
        ASSERT_EQ(sink.boxes.size(), 1u) << c.what;
        EXPECT_EQ(sink.boxes[0].kind, BoxKind::Exclamation) << c.what;
        // The title under a regular file is already an absolute path; the others are named within
        // the temporary folder.
        const std::string path = title[0] == '/' ? title + ".pdf" : folder.file(title + ".pdf");
        EXPECT_EQ(sink.boxes[0].text, "Pdf nao foi gravado :\r\n" + path) << c.what;
        EXPECT_TRUE(opened.empty()) << c.what;
        // The absolute case had no older file to keep.
        if (title[0] != '/') {
            EXPECT_EQ(folder.read(title + ".pdf"), old) << c.what;
        }
    }
    // No temporary file is left behind.
    for (const auto& entry : fs::directory_iterator(folder.path()))
        EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
}

TEST_F(PdfPrint, ASuccessfulWriteReplacesTheOldFile)
{
    folder.write("Listagem de Empregados.pdf", "old");
    ASSERT_TRUE(job("Listagem de Empregados", [](TPRINTBASE& p) { p.PRINTDATA(5, 10, "new", "ARIAL", 8.0); }));
    const std::string bytes = folder.read("Listagem de Empregados.pdf");
    // rfind from position 0 checks only that the file starts with "%PDF-".
    EXPECT_EQ(bytes.rfind("%PDF-", 0), 0u);
    EXPECT_NE(test::commandOutput("pdftotext " + quoted(folder.file("Listagem de Empregados.pdf")) + " -").find("new"),
              std::string::npos);
}

} // namespace
} // namespace qev
