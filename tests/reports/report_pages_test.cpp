// The pieces of the reports that need no window: the money text and the
// fit of a text into its cell.
#include <gtest/gtest.h>

#include "register/cp1252.h"
#include "register/decimal.h"
#include "reports/money_text.h"
#include "reports/text_fit.h"

namespace qev::reports {
namespace {

TEST(MoneyText, EveryDigitGroupedWithTheSignOfTheExactAmount)
{
    const struct {
        const char* amount;
        const char* text;
    } cases[] = {
        {"0", "R$ 0,00"},
        {"1234.5", "R$ 1.234,50"},
        {"1234.50", "R$ 1.234,50"},
        {"999.99", "R$ 999,99"},
        {"1000", "R$ 1.000,00"},
        {"1234567.89", "R$ 1.234.567,89"},
        {"123456789012345678.25", "R$ 123.456.789.012.345.678,25"},
        {"-12.5", "R$ -12,50"},
        {"-1234.5", "R$ -1.234,50"},
        {"2.675", "R$ 2,68"},   // half away from zero on the digits
        {"-2.675", "R$ -2,68"},
        {"99999.995", "R$ 100.000,00"},
        {"-0.004", "R$ 0,00"},  // rounds to no amount: no sign
        {"0.1", "R$ 0,10"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(VTODIN(*Decimal::parse(c.amount)), c.text) << c.amount;
}

TEST(TextFit, KeepsShrinksToSixPointsThenCutsWithAMark)
{
    // "Quant. diaria V.Transporte" bold needs 31 mm at 7 pt, 26.6 mm at 6 pt.
    const std::string caption = "Quant. diaria V.Transporte";
    const double wide = arialWidthMm(caption, 7, true);
    EXPECT_NEAR(wide, 31.01, 0.01);
    EXPECT_NEAR(arialWidthMm(caption, 6, true), wide * 6 / 7, 1e-9);

    // Fits: unchanged.
    FittedText f = fitText(caption, 7, true, wide + 0.01);
    EXPECT_EQ(f.lines, std::vector<std::string>{caption});
    EXPECT_EQ(f.points, 7);

    // Too wide: the largest half point that fits (its 30 mm cell: 6 pt).
    const struct {
        double room, points;
    } shrinks[] = {{wide * 6.6 / 7, 6.5}, {28, 6}, {wide * 6 / 7, 6}};
    for (const auto& c : shrinks) {
        f = fitText(caption, 7, true, c.room);
        EXPECT_EQ(f.lines, std::vector<std::string>{caption}) << c.room;
        EXPECT_EQ(f.points, c.points) << c.room;
    }

    // Too wide even at 6 pt on the one line it may take: 6 pt, the longest
    // head that fits with the ellipsis after it.
    const double room = 20;
    f = fitText(caption, 7, true, room);
    EXPECT_EQ(f.points, 6);
    ASSERT_EQ(f.lines.size(), 1u);
    const std::string& cut = f.lines[0];
    ASSERT_TRUE(cut.ends_with(kEllipsis));
    const std::string head = cut.substr(0, cut.size() - kEllipsis.size());
    EXPECT_TRUE(caption.starts_with(head));
    EXPECT_LE(arialWidthMm(cut, 6, true), room);
    EXPECT_GT(arialWidthMm(caption.substr(0, head.size() + 1) + std::string(kEllipsis), 6, true), room);

    // Nothing fits, not even the mark: nothing is drawn beyond the edge.
    f = fitText("WWW", 8, false, 0.5);
    EXPECT_EQ(f.lines, std::vector<std::string>{""});
    EXPECT_EQ(fitText("", 8, false, 0).lines, std::vector<std::string>{""});
    EXPECT_EQ(fitText("WWW", 8, false, 0.5, 3).lines, std::vector<std::string>{""});
}

// Every text is measured with Arial here; the values are those of real
// employees that a cell used to cut.
TEST(TextFit, WrapsAtBlanksOntoTheLinesTheCellHoldsAndMarksWhatIsLeftOut)
{
    using Lines = std::vector<std::string>;
    const std::string kW(30, 'W');
    const struct {
        std::string text;
        double room;
        int maxLines;
        Lines lines;
    } cases[] = {
        // Street in its 55 mm cell, district, complement and function in
        // theirs (33 and 30 mm), the kinship item (table blanks and all)
        // in its 23 mm cell: 1 mm kept on each side.
        {"AVENIDA PRESIDENTE JUSCELINO KUBITSCHEK DE OLIVEIRA", 53, 2,
         {"AVENIDA PRESIDENTE JUSCELINO KUBITSCHEK", "DE OLIVEIRA"}},
        {cp1252FromUtf8("JARDIM SÃO LUÍS DA ZONA SUL"), 31, 2, {cp1252FromUtf8("JARDIM SÃO LUÍS DA ZONA"), "SUL"}},
        {"GERENTE ADMINISTRATIVA", 28, 2, {"GERENTE", "ADMINISTRATIVA"}},
        {"01-Conjuge / Companheiro(a)   ", 21, 2, {"01-Conjuge /", "Companheiro(a)"}},
        // Three lines' worth in a cell of two: the rest marked as cut.
        {cp1252FromUtf8("BLOCO B APTO 1204 - COND. RESIDENCIAL JARDIM DAS ACÁCIAS"), 31, 2,
         {"BLOCO B APTO 1204 - COND.", "RESIDENCIAL JARDIM DAS\x85"}},
        {cp1252FromUtf8("BLOCO B APTO 1204 - COND. RESIDENCIAL JARDIM DAS ACÁCIAS"), 31, 3,
         {"BLOCO B APTO 1204 - COND.", "RESIDENCIAL JARDIM DAS", cp1252FromUtf8("ACÁCIAS")}},
        // 96 letters of a name: two lines in the list's 91 mm cell and in
        // the record's 100 mm one.
        {"MARIA APARECIDA DOS SANTOS OLIVEIRA FERREIRA DA SILVA PEREIRA DE ALBUQUERQUE CAVALCANTI DE SOUZA", 89, 2,
         {"MARIA APARECIDA DOS SANTOS OLIVEIRA FERREIRA DA SILVA PEREIRA DE", "ALBUQUERQUE CAVALCANTI DE SOUZA"}},
        {"MARIA APARECIDA DOS SANTOS OLIVEIRA FERREIRA DA SILVA PEREIRA DE ALBUQUERQUE CAVALCANTI DE SOUZA", 98, 2,
         {"MARIA APARECIDA DOS SANTOS OLIVEIRA FERREIRA DA SILVA PEREIRA DE ALBUQUERQUE", "CAVALCANTI DE SOUZA"}},
        // Blanks in a row count as one; a word wider than the room is
        // broken where it must, and starts a line of its own.
        {"ANA    MARIA   GERENTE ADMINISTRATIVA", 28, 3, {"ANA MARIA GERENTE", "ADMINISTRATIVA"}},
        {kW, 20, 2, {"WWWWWWWWWW", "WWWWWWWW\x85"}},
        {kW, 20, 3, {"WWWWWWWWWW", "WWWWWWWWWW", "WWWWWWWWWW"}},
        {"ANA " + kW + " FIM", 20, 5, {"ANA", "WWWWWWWWWW", "WWWWWWWWWW", "WWWWWWWWWW", "FIM"}},
        {"ANA " + kW + " FIM", 20, 4, {"ANA", "WWWWWWWWWW", "WWWWWWWWWW", "WWWWWWWW\x85"}},
    };
    for (const auto& c : cases) {
        const FittedText f = fitText(c.text, 8, false, c.room, c.maxLines);
        EXPECT_EQ(f.points, 6) << c.text;
        EXPECT_EQ(f.lines, c.lines) << c.text;
        for (const std::string& line : f.lines)
            EXPECT_LE(arialWidthMm(line, 6, false), c.room) << line;
    }
    // Fits at its size once the table's blanks are left off: kept whole.
    const FittedText kin = fitText("01-Conjuge / Companheiro(a)   ", 8, false, 37.4, 2);
    EXPECT_EQ(kin.points, 8);
    EXPECT_EQ(kin.lines, Lines{"01-Conjuge / Companheiro(a)"});
}

// The rows of the reports hold two lines of 6 pt: the 5 mm that one-text
// cells' rows take, and the value under a caption at the top of the
// record's 7 mm box.
TEST(TextFit, LinesThatARowsHeightHolds)
{
    const double caption = capHeightMm(7) + descentMm(7);
    const struct {
        double height, points;
        int lines;
    } cases[] = {{5 - 0.2, 6, 2}, {6 - 0.2, 6, 2}, {7 - 0.2 - caption, 6, 2}, {4.1, 6, 1},
                 {1, 6, 1},       {0, 6, 1},       {7, 6, 3},                  {linesHeightMm(4, 6), 6, 4}};
    for (const auto& c : cases)
        EXPECT_EQ(linesInHeight(c.height, c.points), c.lines) << c.height;
    // Two lines of 6 pt take 4.2 mm.
    EXPECT_NEAR(linesHeightMm(2, 6), 4.19, 0.01);
}

TEST(TextFit, UsesTheBackEndsMeasure)
{
    // A back-end whose texts are twice as wide as Arial.
    const Measure doubled = [](std::string_view t, double size, bool bold) { return 2 * arialWidthMm(t, size, bold); };
    const std::string name = "EMPREGADO DA SILVA";
    const double arial = arialWidthMm(name, 8, false);
    EXPECT_EQ(fitText(name, 8, false, arial + 0.1).points, 8);
    const FittedText f = fitText(name, 8, false, arial + 0.1, 2, doubled);
    EXPECT_EQ(f.points, 6);
    ASSERT_EQ(f.lines.size(), 2u);
    for (const std::string& line : f.lines)
        EXPECT_LE(doubled(line, 6, false), arial + 0.1) << line;
}

} // namespace
} // namespace qev::reports
