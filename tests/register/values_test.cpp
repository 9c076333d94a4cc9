// Exact decimals, the program's dates, the CP1252 text model and the
// record's values by position.
#include <gtest/gtest.h>

#include "register/cp1252.h"
#include "register/date.h"
#include "register/decimal.h"
#include "register/record.h"

using namespace qev;

TEST(Decimal, KeepsDigitsAndRoundsHalfAwayFromZero)
{
    struct Case {
        const char* in;
        const char* text;
        const char* two;
        const char* whole;
        bool isWhole;
    } cases[] = {
        {"1500.5", "1500.5", "1500.50", "1501", false},  {"12", "12", "12.00", "12", true},
        {"12.0", "12.0", "12.00", "12", true},            {"2.675", "2.675", "2.68", "3", false},
        {"-2.675", "-2.675", "-2.68", "-3", false},       {"0.004", "0.004", "0.00", "0", false},
        {"-0.004", "-0.004", "0.00", "0", false},         {"+007.10", "7.10", "7.10", "7", false},
        {"9.995", "9.995", "10.00", "10", false},         {"12345678901234567890.125", "12345678901234567890.125",
                                                           "12345678901234567890.13", "12345678901234567890", false},
    };
    // The last case has a 20-digit integer part, past the signed 64-bit range, and must still keep
    // every digit and round exactly.
    for (const Case& c : cases) {
        auto d = Decimal::parse(c.in);
        ASSERT_TRUE(d) << c.in;
        // text() keeps the digits given, trailing zeros included ("12.0", "7.10"), but drops a
        // leading plus and leading zeros; fixed rounds half away from zero, so 2.675 gives 2.68,
        // -2.675 gives -2.68, 9.995 carries to 10.00 and -0.004 gives 0.00 with no minus sign.
        EXPECT_EQ(d->text(), c.text) << c.in;
        EXPECT_EQ(d->fixed(2), c.two) << c.in;
        EXPECT_EQ(d->fixed(0), c.whole) << c.in;
        EXPECT_EQ(d->isWhole(), c.isWhole) << c.in;
    }
    // Rejected: empty text, a sign alone, a point missing digits on either side, a comma, an
    // exponent, a leading blank, hex and two points.
    for (const char* bad : {"", "-", "1.", ".5", "1,5", "1e3", " 1", "0x10", "1.2.3"})
        EXPECT_FALSE(Decimal::parse(bad)) << bad;
    // integerText drops the fraction toward zero: -12.5 gives -12, not -13.
    EXPECT_EQ(Decimal::parse("12.5")->integerText(), "12");
    EXPECT_EQ(Decimal::parse("-12.5")->integerText(), "-12");
    // Equality compares values, not text, so a trailing zero makes no difference.
    EXPECT_EQ(*Decimal::parse("1.50"), *Decimal::parse("1.5"));
}

TEST(Date, ConversionsOfTheDataFile)
{
    EXPECT_EQ(DATA_SQL_NOR("2020-03-02"), "02/03/2020");
    // The zero date is rearranged like any other, while blank or empty input gives the blank shown
    // form.
    EXPECT_EQ(DATA_SQL_NOR("0000-00-00"), "00/00/0000");
    EXPECT_EQ(DATA_SQL_NOR("    -  -  "), "  /  /    ");
    EXPECT_EQ(DATA_SQL_NOR(""), "  /  /    ");
    EXPECT_EQ(DATA_SQL_NOR_DATE("2020-03-02"), Date::fromParts(2020, 3, 2));
    // An empty Date comes back for the zero date, blanks, an impossible day, month 13, missing
    // dashes, empty text or single-digit parts; a real leap day is kept.
    for (const char* empty : {"0000-00-00", "    -  -  ", "2020-02-30", "2021-13-01", "20200302", "", "2020-3-2"})
        EXPECT_TRUE(DATA_SQL_NOR_DATE(empty).isEmpty()) << empty;
    EXPECT_FALSE(DATA_SQL_NOR_DATE("2024-02-29").isEmpty());
    // An empty Date writes the blank stored form, and its ymd is eight blanks.
    EXPECT_EQ(DTOSQL(Date()), "    -  -  ");
    EXPECT_EQ(DTOSQL(Date::fromParts(2012, 3, 5)), "2012-03-05");
    EXPECT_EQ(Date::fromParts(2012, 3, 5).ymd(), "20120305");
    EXPECT_EQ(Date().ymd(), "        ");
    // A two-digit year 12 reads as 2012; 31 April is rejected because April has 30 days.
    EXPECT_EQ(Date::fromDmyText("05/03/12"), Date::fromParts(2012, 3, 5));
    EXPECT_EQ(Date::fromDmyText("05/03/1999"), Date::fromParts(1999, 3, 5));
    EXPECT_TRUE(Date::fromDmyText("31/04/2020").isEmpty());
}

TEST(Date, TheEmptyDateShowsEmptyInEveryStoredForm)
{
    // Blank, zero and empty forms, including partial blank forms such as "-  -" and "--", count as
    // the empty date; a lone dash, a nonzero digit or an extra dash does not.
    for (const char* empty : {"    -  -  ", "-  -", "0000-00-00", "", "  -  -  ", "--"}) {
        EXPECT_TRUE(isEmptyDateText(empty)) << "'" << empty << "'";
        EXPECT_EQ(shownDateText(empty), "  /  /    ") << "'" << empty << "'";
    }
    for (const char* shown : {"2020-03-02", "-", "0000-00-01", "0000-00-00-"})
        EXPECT_FALSE(isEmptyDateText(shown)) << shown;
    EXPECT_EQ(shownDateText("2020-03-02"), "02/03/2020");
    // shownDateText rearranges by position without checking the day, so 2020-02-30 shows as
    // 30/02/2020 even though DATA_SQL_NOR_DATE rejects it.
    EXPECT_EQ(shownDateText("2020-02-30"), "30/02/2020"); // read by position, as DATA_SQL_NOR does
}

TEST(Cp1252, EveryByteRoundTripsAndUtf8LiteralsConvert)
{
    // All 256 bytes, the 0x80 to 0x9F range included, must survive the trip to UTF-8 and back.
    std::string all;
    for (int b = 0; b < 256; ++b)
        all += char(b);
    EXPECT_EQ(cp1252FromUtf8(utf8FromCp1252(all)), all);
    EXPECT_EQ(cp1252FromUtf8("Informação"), "Informa\xe7\xe3o");
    EXPECT_EQ(cp1252FromUtf8("€ “x” —"), "\x80 \x93x\x94 \x97");
    bool ok = true;
    // A character with no CP1252 byte becomes "?" and clears the flag passed in.
    EXPECT_EQ(cp1252FromUtf8("a\xe2\x82\xbd", &ok), "a?"); // the rouble sign has no CP1252 byte
    EXPECT_FALSE(ok);
}

// Commas inside quotes do not split values; nothing between two commas is Missing, while '' is an
// empty Text; positions 0 and 7 lie outside the six values and read as Missing.
TEST(Record, ValuesByPositionSkipQuotedCommas)
{
    // A text holding commas, a missing value in the middle and at the end.
    const Record r = Record::adoptEncoded("'A, B',12.5,,'',7,", 6);
    struct Case {
        int pos;
        ValueKind kind;
        const char* raw;
    } cases[] = {{1, ValueKind::Text, "A, B"},  {2, ValueKind::Number, "12.5"}, {3, ValueKind::Missing, ""},
                 {4, ValueKind::Text, ""},      {5, ValueKind::Number, "7"},    {6, ValueKind::Missing, ""},
                 {0, ValueKind::Missing, ""},   {7, ValueKind::Missing, ""}};
    for (const Case& c : cases) {
        EXPECT_EQ(r.kind(c.pos), c.kind) << c.pos;
        EXPECT_EQ(r.raw(c.pos), c.raw) << c.pos;
    }
    EXPECT_EQ(r.rawValues(), (std::vector<std::string_view>{"A, B", "12.5", "", "", "7", ""}));
    // The leading values in one scan read as raw() reads them, also past the end.
    std::string_view leading[7];
    // leadingRaws fills the array in a single pass, and slot 6, past the record's six values, must
    // read empty just as raw(7) does.
    r.leadingRaws(leading);
    for (const Case& c : cases)
        if (c.pos >= 1)
            EXPECT_EQ(leading[c.pos - 1], c.raw) << c.pos;

    Record changed = r;
    changed.set(3, Value::text("C, D"));
    EXPECT_EQ(changed.encoded(), "'A, B',12.5,'C, D','',7,");
    // Setting position 8 on a six-value record grows it to eight and leaves position 7 missing,
    // hence the ",,,9".
    changed.set(8, Value::integer(9));
    EXPECT_EQ(changed.size(), 8);
    EXPECT_EQ(changed.encoded(), "'A, B',12.5,'C, D','',7,,,9");
    // truncate keeps only the first two values and drops the trailing commas with the rest.
    changed.truncate(2);
    EXPECT_EQ(changed.encoded(), "'A, B',12.5");
    EXPECT_FALSE(changed.isLineForm()); // a line form holds 160 values
}
