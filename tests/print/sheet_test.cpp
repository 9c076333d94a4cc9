// The spreadsheet layout and the .ods / .xlsx files made from it.
#include "print/sheet_files.h"
#include "print/sheet_layout.h"
#include "print/private_folder.h"
#include "print/print_checks.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

#include "support/temp_folder.h"

namespace qev {
namespace {

using testing::HasSubstr;

// A left-aligned, non-bold text whose font and size the layout tests vary.
PrintCell rec(double row, double column, std::string text, std::string font = "Arial", double size = 10)
{
    return test::cellAt(row, column, std::move(text), "L", size, false, std::move(font));
}

// Writes each placed cell as (row,column)text in the order cells() holds them, so one string
// compares a whole layout.
std::string placed(const SheetLayout& sheet)
{
    std::string out;
    for (const SheetCell& c : sheet.cells())
        out += "(" + std::to_string(c.row) + "," + std::to_string(c.column) + ")" + c.text + " ";
    return out;
}

// Columns are ranks within a row, in print-column order: a at column 10 takes 0 and b at 40 takes
// 1. RowBase::One moves rows up by one (2 to 1, 5 to 4), but row 0 of the first page joins row 1.
// A later page leaves one empty row: p1 sits on row 1 and p2 on row 3.
TEST(SheetLayout, RowsColumnsAndPagesAsEachProgramCountsThem)
{
    struct Case {
        const char* what;
        SheetLayout::RowBase base;
        std::vector<std::vector<PrintCell>> pages;
        std::string cells;
        long nlinpag;
    } cases[] = {
        {"suite: a row's texts in column order", SheetLayout::RowBase::Zero,
         {{rec(2, 40, "b"), rec(2, 10, "a"), rec(5, 1, "c")}}, "(2,0)a (2,1)b (5,0)c ", 6},
        {"program: one row higher", SheetLayout::RowBase::One,
         {{rec(2, 40, "b"), rec(2, 10, "a"), rec(5, 1, "c")}}, "(1,0)a (1,1)b (4,0)c ", 6},
        {"same place keeps the printing order", SheetLayout::RowBase::Zero,
         {{rec(1, 5, "first"), rec(1, 5, "second")}}, "(1,0)first (1,1)second ", 2},
        {"next page one empty row below", SheetLayout::RowBase::Zero, {{rec(1, 1, "p1")}, {rec(1, 1, "p2")}},
         "(1,0)p1 (3,0)p2 ", 4},
        {"an empty page adds one row", SheetLayout::RowBase::Zero, {{}, {rec(0, 1, "x")}}, "(1,0)x ", 2},
        {"fractional rows go to the next whole row", SheetLayout::RowBase::Zero, {{rec(0.2, 1, "a"), rec(1, 2, "b")}},
         "(1,0)a (1,1)b ", 2},
        {"program: row 0 of the first page joins its first row", SheetLayout::RowBase::One,
         {{rec(0, 1, "top"), rec(1, 1, "one"), rec(2, 1, "two")}}, "(0,0)top (0,1)one (1,0)two ", 3},
    };
    for (const Case& c : cases) {
        SheetLayout sheet(c.base, true);
        SheetFont font{"Courier New", 12};
        for (const auto& p : c.pages)
            sheet.addPage(p, font);
        EXPECT_EQ(placed(sheet), c.cells) << c.what;
        // nlinpag is 6 in both of the first two cases, though the last placed row moves from 5 to
        // 4.
        EXPECT_EQ(sheet.nlinpag(), c.nlinpag) << c.what;
    }
}

TEST(SheetLayout, FirstTextSetsTheSheetFontAndOthersSetOnlyTheirDifferences)
{
    SheetLayout sheet(SheetLayout::RowBase::Zero, true);
    SheetFont font{"Courier New", 12};
    auto bold = rec(1, 9, "bold", "Arial", 10);
    bold.bold = true;
    bold.align = "R";
    bold.color = {255, 0, 0};
    auto italic = rec(2, 1, "it", "Times", 14);
    italic.italic = true;
    italic.align = "C";
    sheet.addPage({rec(1, 1, "a", "Arial", 10), rec(1, 5, "b", "Arial Black", 10), bold, italic}, font);
    // The font passed in is overwritten with the first text's font, Arial 10, and that text's cell
    // keeps no font, size or colour of its own.
    EXPECT_EQ(font.name, "Arial");
    EXPECT_EQ(font.size, 10);
    const auto& c = sheet.cells();
    ASSERT_EQ(c.size(), 4u);
    EXPECT_FALSE(c[0].fontName || c[0].fontSize || c[0].color);
    EXPECT_FALSE(c[1].fontName) << "the default is a leading part of the cell's font";
    // Later cells carry only what differs: bold, R and red for the third; Times 14, C and italic
    // for the fourth.
    EXPECT_TRUE(c[2].bold);
    EXPECT_EQ(c[2].alignment, 'R');
    EXPECT_EQ(c[2].color, (Color{255, 0, 0}));
    EXPECT_EQ(c[3].fontName, "Times");
    EXPECT_EQ(c[3].fontSize, 14);
    EXPECT_EQ(c[3].alignment, 'C');
    EXPECT_TRUE(c[3].italic);

    // The default "Courier New" is not a leading part of "Courier".
    SheetLayout other(SheetLayout::RowBase::One, false);
    SheetFont courier{"Courier New", 12};
    auto colored = rec(1, 2, "y", "Courier", 12);
    colored.color = {0, 0, 9};
    other.addPage({rec(1, 1, "x", "Courier New", 12), colored}, courier);
    // Courier differs from the default Courier New, so the cell names its font.
    EXPECT_EQ(other.cells()[1].fontName, "Courier");
    EXPECT_FALSE(other.cells()[1].color) << "the program's sheet takes no colour";
}

// Two pages: a bold centred title on row 1, an italic blue name and a right-aligned number on row
// 3, then a page holding only Pag: 2. The texts include XML-escaped characters, runs of spaces and
// Latin-1 bytes.
SheetLayout sampleSheet(SheetLayout::RowBase base)
{
    SheetLayout sheet(base, true);
    SheetFont font{"Courier New", 12};
    auto title = rec(1, 50, "Rela\xe7\xe3o <de> & Empregados", "Arial", 14);
    title.bold = true;
    title.align = "C";
    auto money = rec(3, 60, "1500.5", "Arial", 10);
    money.value = PrintValue(1500.5);
    money.align = "R";
    auto name = rec(3, 10, "   Jos\xe9  da Silva", "Arial", 10);
    name.italic = true;
    name.color = {0, 0, 255};
    sheet.addPage({title, name, money}, font);
    sheet.addPage({rec(1, 1, "Pag: 2", "Arial", 8)}, font);
    return sheet;
}

TEST(SheetFiles, OdsHoldsStoredMimetypeFirstAndTheCells)
{
    test::TempFolder dir;
    const std::string bytes = odsFile(sampleSheet(SheetLayout::RowBase::Zero));
    ASSERT_FALSE(bytes.empty());
    // The first entry's name and its data right behind the local header.
    EXPECT_EQ(bytes.substr(30, 8), "mimetype");
    EXPECT_EQ(bytes.substr(38, 46), "application/vnd.oasis.opendocument.spreadsheet");
    // Byte 8 is the low byte of the compression method, and 0 means stored.
    EXPECT_EQ(bytes[8], 0) << "stored, not deflated";
    dir.write("p.ods", bytes);
    EXPECT_THAT(test::commandOutput("unzip -t '" + dir.file("p.ods") + "'"), HasSubstr("No errors detected"));

    const std::string content = test::commandOutput("unzip -p '" + dir.file("p.ods") + "' content.xml");
    // The zip holds content.xml exactly as odsContent makes it.
    EXPECT_EQ(content, odsContent(sampleSheet(SheetLayout::RowBase::Zero)));
    EXPECT_THAT(content, HasSubstr("<table:table table:name=\"List\">"));
    // Latin-1 input is written as UTF-8, with <, > and & escaped.
    EXPECT_THAT(content, HasSubstr("<text:p>Rela\xc3\xa7\xc3\xa3o &lt;de&gt; &amp; Empregados</text:p>"));
    EXPECT_THAT(content, HasSubstr("office:value-type=\"float\" office:value=\"1500.5\""));
    // Runs of spaces become text:s elements with their count: 3 leading, then 2 between words.
    EXPECT_THAT(content, HasSubstr("<text:p><text:s text:c=\"3\"/>Jos\xc3\xa9<text:s text:c=\"2\"/>da Silva</text:p>"));
    EXPECT_THAT(content, HasSubstr("fo:font-weight=\"bold\""));
    EXPECT_THAT(content, HasSubstr("fo:color=\"#0000ff\""));
    EXPECT_THAT(content, HasSubstr("fo:text-align=\"center\""));
    EXPECT_THAT(content, HasSubstr("fo:text-align=\"end\""));
    // Row 0 empty, the title on row 1, the texts of print row 3 on row 3,
    // the second page after one empty row.
    const auto rows = [&] {
        std::vector<std::string> r;
        std::size_t at = 0;
        while ((at = content.find("<table:table-row", at)) != std::string::npos) {
            auto end = content.find("</table:table-row>", at);
            r.push_back(content.substr(at, end - at));
            at = end;
        }
        return r;
    }();
    // With the Zero base, page one ends on row 3, row 4 stays empty and Pag: 2 from print row 1
    // lands on row 5. Each empty row is written as a repeated row with count 1.
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_THAT(rows[0], HasSubstr("number-rows-repeated=\"1\""));
    EXPECT_THAT(rows[1], HasSubstr("Empregados"));
    EXPECT_THAT(rows[2], HasSubstr("number-rows-repeated=\"1\""));
    EXPECT_THAT(rows[3], HasSubstr("Jos"));
    EXPECT_THAT(rows[4], HasSubstr("number-rows-repeated=\"1\""));
    EXPECT_THAT(rows[5], HasSubstr("Pag: 2"));
    // xmllint prints nothing when content.xml parses, and 2>&1 brings any errors into the compared
    // output.
    const std::string check = "unzip -p '" + dir.file("p.ods") + "' content.xml | xmllint --noout - 2>&1";
    EXPECT_EQ(test::commandOutput(check), "");
}

TEST(SheetFiles, XlsxHoldsSheetListStringsNumbersAndFormats)
{
    test::TempFolder dir;
    PrivateFolder scratch;
    // The workbook is built in the scratch folder, which must be empty again once the bytes are
    // returned.
    const std::string bytes = xlsxFile(sampleSheet(SheetLayout::RowBase::One), scratch.path());
    ASSERT_FALSE(bytes.empty());
    dir.write("p.xlsx", bytes);
    EXPECT_THAT(test::commandOutput("unzip -t '" + dir.file("p.xlsx") + "'"), HasSubstr("No errors detected"));
    EXPECT_THAT(test::commandOutput("unzip -p '" + dir.file("p.xlsx") + "' xl/workbook.xml"), HasSubstr("name=\"List\""));
    const std::string strings = test::commandOutput("unzip -p '" + dir.file("p.xlsx") + "' xl/sharedStrings.xml");
    EXPECT_THAT(strings, HasSubstr("Rela\xc3\xa7\xc3\xa3o &lt;de&gt; &amp; Empregados"));
    EXPECT_THAT(strings, HasSubstr("Pag: 2"));
    const std::string sheet = test::commandOutput("unzip -p '" + dir.file("p.xlsx") + "' xl/worksheets/sheet1.xml");
    // RowBase::One turns print row 1 into sheet row 0, written A1 because cell references count
    // from 1.
    EXPECT_THAT(sheet, HasSubstr("<c r=\"A1\""));          // print row 1: the program's first row
    // The number has rank 1 on its row, hence column B, and carries a style index.
    EXPECT_THAT(sheet, HasSubstr("<c r=\"B3\" s=\""));     // the number beside the name on row 3
    EXPECT_THAT(sheet, HasSubstr("<v>1500.5</v>"));
    // Page two's row lands on row 5, with row 4 left empty.
    EXPECT_THAT(sheet, HasSubstr("<c r=\"A5\""));          // second page after one empty row
    EXPECT_THAT(sheet, HasSubstr("<col min=\"1\" max=\"1\""));
    const std::string styles = test::commandOutput("unzip -p '" + dir.file("p.xlsx") + "' xl/styles.xml");
    EXPECT_THAT(styles, HasSubstr("<b/>"));
    EXPECT_THAT(styles, HasSubstr("<i/>"));
    EXPECT_THAT(styles, HasSubstr("horizontal=\"center\""));
    EXPECT_THAT(styles, HasSubstr("horizontal=\"right\""));
    EXPECT_THAT(styles, HasSubstr("<name val=\"Arial\"/>"));
    EXPECT_TRUE(std::filesystem::is_empty(scratch.path())) << "the scratch workbook is gone";
}

// Only a plain number with optional surrounding spaces gives a value; comma decimals, empty text
// and trailing letters give none.
TEST(SheetFiles, NumbersOnlyFromPlainNumberTexts)
{
    EXPECT_EQ(sheetNumber("  12 "), 12);
    EXPECT_EQ(sheetNumber("-3.25"), -3.25);
    EXPECT_FALSE(sheetNumber("1.234,56"));
    EXPECT_FALSE(sheetNumber(""));
    EXPECT_FALSE(sheetNumber("12abc"));
}

} // namespace
} // namespace qev
