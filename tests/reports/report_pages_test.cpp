// The pieces of the reports that need no window: the money text and the
// fit of a text into its cell.
#include <gtest/gtest.h>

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

TEST(TextFit, KeepsShrinksToSixPointsThenCutsAtTheEdge)
{
    // "Quant. diaria V.Transporte" bold needs 31 mm at 7 pt, 26.6 mm at 6 pt.
    const std::string caption = "Quant. diaria V.Transporte";
    const double wide = arialWidthMm(caption, 7, true);
    EXPECT_NEAR(wide, 31.01, 0.01);
    EXPECT_NEAR(arialWidthMm(caption, 6, true), wide * 6 / 7, 1e-9);

    // Fits: unchanged.
    FittedText f = fitText(caption, 7, true, wide + 0.01);
    EXPECT_EQ(f.text, caption);
    EXPECT_EQ(f.points, 7);

    // Too wide: the largest half point that fits (its 30 mm cell: 6 pt).
    const struct {
        double room, points;
    } shrinks[] = {{wide * 6.6 / 7, 6.5}, {28, 6}, {wide * 6 / 7, 6}};
    for (const auto& c : shrinks) {
        f = fitText(caption, 7, true, c.room);
        EXPECT_EQ(f.text, caption) << c.room;
        EXPECT_EQ(f.points, c.points) << c.room;
    }

    // Too wide even at 6 pt: 6 pt, the tail cut, the longest head that fits.
    const double room = 20;
    f = fitText(caption, 7, true, room);
    EXPECT_EQ(f.points, 6);
    ASSERT_LT(f.text.size(), caption.size());
    EXPECT_TRUE(caption.starts_with(f.text));
    EXPECT_LE(arialWidthMm(f.text, 6, true), room);
    EXPECT_GT(arialWidthMm(caption.substr(0, f.text.size() + 1), 6, true), room);

    // Nothing fits: nothing is drawn beyond the edge.
    f = fitText("WWW", 8, false, 0.5);
    EXPECT_EQ(f.text, "");
    EXPECT_EQ(fitText("", 8, false, 0).text, "");
}

TEST(TextFit, UsesTheBackEndsMeasure)
{
    // A back-end whose texts are twice as wide as Arial.
    const Measure doubled = [](std::string_view t, double size, bool bold) { return 2 * arialWidthMm(t, size, bold); };
    const std::string name = "EMPREGADO DA SILVA";
    const double arial = arialWidthMm(name, 8, false);
    EXPECT_EQ(fitText(name, 8, false, arial + 0.1).points, 8);
    const FittedText f = fitText(name, 8, false, arial + 0.1, doubled);
    EXPECT_EQ(f.points, 6);
    EXPECT_LT(f.text.size(), name.size());
    EXPECT_LE(doubled(f.text, 6, false), arial + 0.1);
}

} // namespace
} // namespace qev::reports
