// The pieces of the reports that need no window: the money text, the fit
// of a text into its cell and the printer list's order.
#include <gtest/gtest.h>

#include "register/cp1252.h"
#include "register/decimal.h"
#include "register/text_rules.h"
#include "reports/money_text.h"
#include "reports/printer_manager.h"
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

class PrinterListTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        setPrinterSource({});
        setTextRules(TextRuleSet::Plain);
    }
    static void offer(QStringList names, QString defaultName)
    {
        setPrinterSource([names, defaultName] { return InstalledPrinters{names, defaultName}; });
    }
};

TEST_F(PrinterListTest, SortedStablyByUpperCaseNamesUnderTheRulesInForce)
{
    // "Ção" starts with the CP1252 Ç, the code page 850 Ã: among the A's
    // under the code page 850 rules, after every ASCII letter under the plain ones.
    const QString cao = QString::fromUtf8("Ção");
    offer({QStringLiteral("laser"), cao, QStringLiteral("Beta"), QStringLiteral("LASER"), QStringLiteral("alfa")},
          QStringLiteral("LASER"));
    setTextRules(TextRuleSet::Cp850);
    PrinterList list = IMPRESORAS();
    EXPECT_EQ(list.names, QStringList({QStringLiteral("alfa"), cao, QStringLiteral("Beta"), QStringLiteral("laser"),
                                       QStringLiteral("LASER")}));
    // The exact name, not the first one equal in upper case.
    EXPECT_EQ(list.defaultPosition, 5);
    EXPECT_EQ(list.defaultPrinter, QStringLiteral("LASER"));

    setTextRules(TextRuleSet::Plain);
    list = IMPRESORAS();
    EXPECT_EQ(list.names, QStringList({QStringLiteral("alfa"), QStringLiteral("Beta"), QStringLiteral("laser"),
                                       QStringLiteral("LASER"), cao}));
    EXPECT_EQ(list.defaultPosition, 4);
}

TEST_F(PrinterListTest, DefaultPositionZeroWhenNoneOrNotListed)
{
    const struct {
        QStringList names;
        QString defaultName;
        int position;
    } cases[] = {
        {{}, {}, 0},
        {{QStringLiteral("A")}, {}, 0},
        {{QStringLiteral("A"), QStringLiteral("B")}, QStringLiteral("C"), 0},
        {{QStringLiteral("A"), QStringLiteral("B")}, QStringLiteral("b"), 0},
        {{QStringLiteral("B"), QStringLiteral("A")}, QStringLiteral("B"), 2},
    };
    for (const auto& c : cases) {
        offer(c.names, c.defaultName);
        const PrinterList list = IMPRESORAS();
        EXPECT_EQ(list.defaultPosition, c.position) << qPrintable(c.names.join(u',')) << " / "
                                                    << qPrintable(c.defaultName);
        EXPECT_EQ(list.names.size(), c.names.size());
    }
}

} // namespace
} // namespace qev::reports
