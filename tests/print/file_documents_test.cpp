// The RTF, CSV and HTML documents built from collected texts.
#include "print/file_documents.h"
#include "print/print_checks.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "support/temp_folder.h"

namespace qev {
namespace {

using test::cellAt;

// tm_mon is 0-based, so 2 is March; the date reads 7 March 2026, 09:05, matching \mo03 in the RTF
// head.
std::tm fixedTime()
{
    std::tm t{};
    t.tm_year = 2026 - 1900;
    t.tm_mon = 2;
    t.tm_mday = 7;
    t.tm_hour = 9;
    t.tm_min = 5;
    return t;
}

// Every line, the last included, must end in CR LF. A trailing fragment without one fails the
// expectation and is dropped.
std::vector<std::string> split(const std::string& bytes)
{
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < bytes.size()) {
        auto end = bytes.find("\r\n", at);
        EXPECT_NE(end, std::string::npos) << "every line ends with CR LF";
        if (end == std::string::npos)
            break;
        lines.push_back(bytes.substr(at, end - at));
        at = end + 2;
    }
    return lines;
}

// ---------------------------------------------------------------- sorting

TEST(PrintCells, SortIsNumericAndStable)
{
    // Cells sort by row, then column, both numeric: row -1 comes first, and 9.5 falls between 9
    // and 10. The two cells at (10,2) keep their input order, a before c, giving "dbefac".
    std::vector<PrintCell> cells = {cellAt(10, 2, "a"), cellAt(9, 50, "b"), cellAt(10, 2, "c"), cellAt(-1, 3, "d"),
                                     cellAt(9, 100, "e"), cellAt(9.5, 0, "f")};
    sortCells(cells);
    std::string order;
    for (const auto& c : cells)
        order += c.text;
    EXPECT_EQ(order, "dbefac");
}

TEST(PrintCells, RowsPerUnitRoundHalvesUpAndMillimetreTextsLoseTheirBlanks)
{
    // cellRow divides the row by the second argument and rounds halves up: 5/2 = 2.5 → 3 and 4.9/2
    // = 2.45 → 2. With 1 or 0 the row is unchanged. With the millimetre flag, cellText trims
    // blanks and tabs; without it, leading blanks stay.
    EXPECT_EQ(cellRow(5, 2), 3);
    EXPECT_EQ(cellRow(4.9, 2), 2);
    EXPECT_EQ(cellRow(5, 1), 5);
    EXPECT_EQ(cellRow(7.5, 0), 7.5);
    EXPECT_EQ(cellText("  \t ABC  ", true), "ABC");
    EXPECT_EQ(cellText("      ABC", false), "      ABC");
}

// ---------------------------------------------------------------- CSV

TEST(Csv, RowsBecomeLinesOfFieldsInColumnOrder)
{
    // Rows start at 1, and each row is one CR LF line whose fields are sorted by column and joined
    // by ';'. Row 1 is empty, row 2 is "ten;forty", rows 3 and 4 are empty, and row 5 is "third".
    CsvDocument doc;
    doc.addPage({cellAt(2, 40, "forty"), cellAt(2, 10, "ten"), cellAt(5, 1, "third")});
    EXPECT_EQ(doc.finish(), "\r\nten;forty\r\n\r\n\r\nthird\r\n");
}

// A field is quoted when it holds ';', a quote or a line break, and inner quotes are doubled.
// Pages append to the same text, so a later page's row 0 extends the previous last line.
TEST(Csv, KeepsEveryTextAndEveryEmptyField)
{
    struct Case {
        const char* what;
        std::vector<std::vector<PrintCell>> pages;
        std::string bytes;
    } cases[] = {
        {"a text before the first line opens it", {{cellAt(0, 5, "head"), cellAt(1, 1, "one")}},
         "head\r\none\r\n"},
        {"an empty first text keeps its field", {{cellAt(1, 1, ""), cellAt(1, 5, "x"), cellAt(1, 9, "")}},
         ";x;\r\n"},
        {"a semicolon is quoted, first or later", {{cellAt(1, 1, "a;b"), cellAt(1, 5, "c;d")}},
         "\"a;b\";\"c;d\"\r\n"},
        {"quotes doubled, line breaks kept inside quotes",
         {{cellAt(1, 1, "say \"hi\""), cellAt(1, 2, "l1\r\nl2"), cellAt(1, 3, ";\"")}},
         "\"say \"\"hi\"\"\";\"l1\r\nl2\";\";\"\"\"\r\n"},
        {"a second page follows the first; its row 0 joins the last line",
         {{cellAt(1, 1, "p1")}, {cellAt(0, 1, "tail"), cellAt(1, 1, "p2")}}, "p1;tail\r\np2\r\n"},
        {"a page without texts adds nothing", {{}, {cellAt(1, 1, "a")}}, "a\r\n"},
    };
    for (const Case& c : cases) {
        CsvDocument doc;
        for (const auto& page : c.pages)
            doc.addPage(page);
        EXPECT_EQ(doc.finish(), c.bytes) << c.what;
    }
}

// ---------------------------------------------------------------- RTF

TEST(Rtf, HeadHasFourteenLinesWithTitleDateAndPaper)
{
    // begin writes a 14-line head. Index 7 holds the escaped title and the creation time, index 8
    // the A4 size in twips with margins, and index 13 opens a bold group. The second begin
    // argument picks \f0 when true and \f2 when false; the constructor flag adds \landscape and
    // swaps width and height.
    RtfDocument doc(false);
    doc.begin("Lista {x}", true, fixedTime());
    const auto& lines = doc.lines();
    ASSERT_EQ(lines.size(), 14u);
    EXPECT_THAT(lines[7], testing::StartsWith(R"({\info{\title Lista \{x\}}{\creatim\yr2026\mo03\dy07\hr09\min05}{\version10})"));
    EXPECT_THAT(lines[8], testing::StartsWith(R"(\paperw11907\paperh16840\margl567\margr567\margt851\margb851 \widowctrl)"));
    EXPECT_EQ(lines[13], R"({\b\f0\lang1034\langfe3082\cgrid0\langnp1034)");

    RtfDocument wide(true);
    wide.begin("x", false, fixedTime());
    EXPECT_THAT(wide.lines()[8], testing::StartsWith(R"(\landscape\paperw16840\paperh11907\margl567)"));
    EXPECT_EQ(wide.lines()[13], R"({\b\f2\lang1034\langfe3082\cgrid0\langnp1034)");
}

TEST(Rtf, MillimetreRowsGetTabStopsTenMillimetresLeft)
{
    // In millimetre mode each row is a paragraph with one tab stop per text. Its position is
    // (column − 10) × 56.7 twips: 5 → −283.5 → −284, 30 → 1134, 10 → 0. C, R and L give \tqc, \tqr
    // and \tql.
    RtfDocument doc(false);
    doc.begin("t", true, fixedTime());
    doc.addPage({cellAt(1, 30, "R30", "R"), cellAt(1, 5, "C5", "C"), cellAt(2, 10, "L10")}, true);
    const auto lines = split(doc.finish());
    ASSERT_EQ(lines.size(), 17u);
    EXPECT_EQ(lines[14], R"(\par }\pard \qj \li0\ri0\nowidctlpar\tqc\tx-284\tqr\tx1134\faauto\adjustright\rin0\lin0\itap0 {\tab C5\tab R30)");
    EXPECT_EQ(lines[15], R"(\par }\pard \qj \li0\ri0\nowidctlpar\tql\tx0\faauto\adjustright\rin0\lin0\itap0 {\tab L10)");
    EXPECT_EQ(lines[16], R"(\par }})");
}

TEST(Rtf, SizeGroupsAndPageBreaks)
{
    // Size 10 writes no \fs. Each size change opens a group with \fs = points × 2 (12 → 24, 14 →
    // 28, 8 → 16), and 12.5 stays in the 12 group. Every page but the last ends with \page.
    RtfDocument doc(false);
    doc.begin("t", false, fixedTime());
    doc.addPage({cellAt(1, 1, "ten", "L", 10), cellAt(1, 5, "twelve", "L", 12), cellAt(1, 9, "odd", "L", 12.5),
                 cellAt(1, 12, "big", "L", 14), cellAt(1, 20, "small", "L", 8)},
                false);
    doc.addPage({cellAt(1, 1, "next")}, false);
    const auto lines = split(doc.finish());
    ASSERT_EQ(lines.size(), 17u);
    EXPECT_EQ(lines[14], std::string(R"(\par ten}{\b\f2\fs24\lang1034\langfe3082\cgrid\langnp1034twelve)") +
                             R"(odd}{\b\f2\fs28\lang1034\langfe3082\cgrid\langnp1034big)" +
                             R"(}{\b\f2\fs16\lang1034\langfe3082\cgrid0\langnp1034small \page)");
    // The last page loses its page break.
    EXPECT_EQ(lines[15], R"(\par }{\b\f2\lang1034\langfe3082\cgrid0\langnp1034next)");
    EXPECT_EQ(lines[16], R"(\par }})");
}

TEST(Rtf, TextsAreEscapedAndKeptApartFromControlWords)
{
    // Braces and backslashes get a backslash, bytes above 127 become \'hh, and LF or CR LF becomes
    // "\line ".
    EXPECT_EQ(rtfEscape("{\\b} a\xe7\xe3o\r\nfim\n!"), R"(\{\\b\} a\'e7\'e3o\line fim\line !)");

    RtfDocument doc(false);
    doc.begin("t", false, fixedTime());
    // A text starting with a digit or blank right after a control word gets one separating blank:
    // "123" becomes " 123" and "  7" becomes "   7".
    doc.addPage({cellAt(0, 1, "123"), cellAt(0, 9, "  7", "L", 12)}, false);
    const auto lines = split(doc.finish());
    // Digits and blanks right after a control word get the word's own blank.
    EXPECT_EQ(lines[13], R"({\b\f2\lang1034\langfe3082\cgrid0\langnp1034 123}{\b\f2\fs24\lang1034\langfe3082\cgrid\langnp1034   7)");
}

// ---------------------------------------------------------------- HTML

std::vector<std::string> pageLines(const HtmlDocument& doc, std::size_t head)
{
    // Skips the head lines so each case compares only what addPage wrote.
    return std::vector<std::string>(doc.lines().begin() + long(head), doc.lines().end());
}

// Each page is one centred table, and each row from 1 up to the last text row is a tr. Rows
// without texts become "<tr><td></td></tr>", while row 0 texts get a row before row 1. Within a
// row each text has its own td, in column order. C and R wrap the text in an aligned div, bold
// adds strong, and a Courier name in any case maps to the Courier font list.
TEST(Html, OneTablePerPageOneRowPerPrintRow)
{
    struct Case {
        const char* what;
        std::vector<PrintCell> cells;
        std::vector<std::string> lines;
    } cases[] = {
        {"one text at row 1",
         {cellAt(1, 1, "text")},
         {"", "<br />", "", "<table align='center' border='0'>", "<tr><td></td></tr>", "<tr>", "<td>", "text",
          "</td>", "</tr>", "", "</table>", ""}},
        {"two rows apart and two texts on a row",
         {cellAt(3, 9, "b"), cellAt(1, 1, "a"), cellAt(3, 2, "c")},
         {"", "<br />", "", "<table align='center' border='0'>", "<tr><td></td></tr>", "<tr>", "<td>", "a",
          "</td>", "</tr>", "<tr><td></td></tr>", "<tr><td></td></tr>", "<tr>", "<td>", "c", "</td>", "<td>", "b",
          "</td>", "</tr>", "", "</table>", ""}},
        {"a page without texts", {}, {"", "<br />", "", "<table align='center' border='0'>", "", "</table>", ""}},
        {"texts at row 0 get a row of their own",
         {cellAt(0, 1, "top"), cellAt(1, 1, "one")},
         {"", "<br />", "", "<table align='center' border='0'>", "<tr>", "<td>", "top", "</td>", "</tr>",
          "<tr><td></td></tr>", "<tr>", "<td>", "one", "</td>", "</tr>", "", "</table>", ""}},
        {"a bold centred Courier text",
         {cellAt(1, 1, "T", "C", 10, true, "courier new")},
         {"", "<br />", "", "<table align='center' border='0'>", "<tr><td></td></tr>", "<tr>", "<td>",
          "<div align='center'><strong><font face='Courier New, Courier, monospace'>T</font></strong></div>",
          "</td>", "</tr>", "", "</table>", ""}},
        {"a right-aligned plain text",
         {cellAt(1, 1, "R", "R")},
         {"", "<br />", "", "<table align='center' border='0'>", "<tr><td></td></tr>", "<tr>", "<td>",
          "<div align='right'>R</div>", "</td>", "</tr>", "", "</table>", ""}},
    };
    for (const Case& c : cases) {
        HtmlDocument doc;
        doc.begin("t");
        const std::size_t head = doc.lines().size();
        doc.addPage(c.cells);
        EXPECT_EQ(pageLines(doc, head), c.lines) << c.what;
    }
}

TEST(Html, TextsAndTitleAreEscaped)
{
    // markupText escapes <, >, & and both quotes, and writes CR and LF as numeric references. Byte
    // 0x01 becomes '?' and 0x81 becomes &#129;, while 0xe7 passes through unchanged under the
    // windows-1252 charset declared in the head.
    EXPECT_EQ(markupText("<script>alert('x') & \"y\"</script>"),
              "&lt;script&gt;alert(&#39;x&#39;) &amp; &quot;y&quot;&lt;/script&gt;");
    EXPECT_EQ(markupText("a\r\nb\x01\x81\xe7"), "a&#13;&#10;b?&#129;\xe7");
    HtmlDocument doc;
    doc.begin("<b>");
    EXPECT_EQ(doc.lines()[6], "<title>&lt;b&gt;</title>");
    EXPECT_EQ(doc.lines()[5], "<meta http-equiv='Content-Type' content='text/html; charset=windows-1252' />");
}

// ---------------------------------------------------------------- golden files

std::vector<PrintCell> smallJobPage(int page)
{
    // Both pages carry the same cells except the page-number footer.
    std::vector<PrintCell> cells = {
        cellAt(12, 100, "Rela\xe7\xe3o de Empregados", "C", 14, true, "Arial"),
        cellAt(20, 10, "C\xf3" "digo", "L", 10, true, "Courier New"),
        cellAt(20, 30, "Nome", "L", 10, true),
        cellAt(26, 10, "0001", "R", 10),
        cellAt(26, 30, "Jos\xe9 <Ant\xf4nio> & {Filhos}; \"Jr\"", "L", 10),
        cellAt(32, 10, "0002", "R", 10),
        cellAt(32, 30, "Maria\r\nda Silva", "L", 8),
        cellAt(280, 190, "Pag: " + std::to_string(page), "R", 8),
    };
    return cells;
}

// The same two pages are built in all three formats, and each result is compared with its stored
// golden file. The HTML is also written to a temp folder and must pass xmllint's well-formedness
// check with exit status 0.
TEST(FileDocumentsGolden, SmallJobInEachFormat)
{
    RtfDocument rtf(false);
    rtf.begin("Relat\xf3rio", true, fixedTime());
    CsvDocument csv;
    HtmlDocument html;
    html.begin("Relat\xf3rio");
    for (int page = 1; page <= 2; ++page) {
        rtf.addPage(smallJobPage(page), true);
        csv.addPage(smallJobPage(page));
        html.addPage(smallJobPage(page));
    }
    test::expectGolden("small_job.rtf", rtf.finish());
    test::expectGolden("small_job.csv", csv.finish());
    const std::string page = html.finish();
    test::expectGolden("small_job.html", page);

    test::TempFolder dir;
    dir.write("p.html", page);
    // Single quotes keep the file path one shell word.
    const std::string check = "xmllint --noout --nonet '" + dir.file("p.html") + "' 2>&1";
    EXPECT_EQ(std::system(check.c_str()), 0) << "xmllint finds the page well-formed";
}

} // namespace
} // namespace qev
