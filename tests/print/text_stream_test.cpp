// The plain-text print stream byte by byte, and the preview's search.
#include "print/text_stream.h"
#include "print/print_checks.h"

#include <gtest/gtest.h>

namespace qev {
namespace {

// Each case runs a few stream calls on a fresh stream and compares every byte it produced.
TEST(TextStream, MovesWriteBreaksBlanksAndSheetEnds)
{
    struct Case {
        const char* what;
        std::function<void(TextPrintStream&)> job;
        std::string bytes;
    } cases[] = {
        {"bold text on a fresh page", [](TextPrintStream& s) { s.text(2, 3, "AB", true); },
         "\r\n\r\n   AB\r   AB"},
        {"a row above starts a new sheet",
         [](TextPrintStream& s) {
             // X on row 5 takes five CRLFs. Y on row 3 lies above it, so "\f\r" starts a new sheet
             // and three CRLFs reach row 3.
             s.text(5, 0, "X", false);
             s.text(3, 0, "Y", false);
         },
         "\r\n\r\n\r\n\r\n\r\nX\f\r\r\n\r\n\r\nY"},
        {"a column to the left returns the carriage",
         [](TextPrintStream& s) {
             // After "ABCD" the column is 8. Column 2 is to the left, so the stream writes "\r"
             // and two blanks.
             s.text(0, 4, "ABCD", false);
             s.text(0, 2, "Z", false);
         },
         "    ABCD\r  Z"},
        {"fractions are dropped", [](TextPrintStream& s) { s.text(1.9, 2.7, "Q", false); }, "\r\n  Q"},
        {"same place writes no move",
         [](TextPrintStream& s) {
             // Empty text moves nothing and writes nothing.
             s.text(0, 0, "", false);
             s.text(0, 0, "A", false);
         },
         "A"},
        {"ten dashes on one row", [](TextPrintStream& s) { s.line(4, 10, 4, 19); },
         "\r\n\r\n\r\n\r\n          ----------"},
        {"a line over rows writes nothing", [](TextPrintStream& s) { s.line(4, 10, 6, 19); }, ""},
        {"a line ending before it starts writes nothing", [](TextPrintStream& s) { s.line(1, 10, 1, 9); }, ""},
        {"the condensed code takes one column",
         [](TextPrintStream& s) {
             // The condensed code takes column 0, so four blanks reach column 5.
             s.condensed();
             s.text(0, 5, "T", false);
             s.normal();
         },
         "\x0f    T\x12"},
        {"negative places count as the first row and column",
         [](TextPrintStream& s) {
             s.text(1, 3, "A", false);
             // (-2, -5) becomes row 0, column 0, which is above row 1, so a new sheet starts and B
             // is written at its corner.
             s.text(-2, -5, "B", false);
         },
         "\r\n   A\f\rB"},
    };
    for (const Case& c : cases) {
        TextPrintStream s;
        c.job(s);
        EXPECT_EQ(s.take(), c.bytes) << c.what;
    }
}

TEST(TextStream, PagesEndWithFormFeedAndStartAtTheCorner)
{
    TextPrintStream s;
    s.pageStart();
    s.text(1, 1, "one", false);
    // pageEnd puts the position back at the corner.
    s.pageEnd();
    EXPECT_EQ(s.row(), 0);
    EXPECT_EQ(s.column(), 0);
    s.pageStart();
    s.text(1, 1, "two", false);
    s.pageEnd();
    EXPECT_EQ(s.take(), "\r\n one\f\r\r\n two\f\r");
}

// The same golden file that the DOSPRINT back-end test compares against.
TEST(TextStream, JobMatchesGoldenBytes)
{
    TextPrintStream s;
    s.pageStart();
    s.condensed();
    s.text(1, 10, "RELACAO DE EMPREGADOS", true);
    s.normal();
    s.line(2, 0, 2, 39);
    s.text(3, 0, "Jo\xe3o da Silva", false);
    s.text(3, 30, "01/02/2020", false);
    s.text(3, 20, "0001", false);      // left on the same row: carriage return
    s.text(5, 0, "Maria", false);
    s.text(4, 0, "Pedro", false);      // row above: a new sheet
    s.pageEnd();
    s.pageStart();
    s.text(0, 2, "Pag: 2", true);
    s.line(1, 0, 1, 5);
    s.pageEnd();
    test::expectGolden("text_job.prn", s.take());
}

TEST(PreviewSearchRules, PositionsFromTheStartAndWithoutCase)
{
    // Positions are 1-based and counted from the given start. 0 means not found, which is also the
    // result for an empty term or an empty text.
    EXPECT_EQ(positionSearch("AB", "XABAB", 1), 2u);
    EXPECT_EQ(positionSearch("AB", "XABAB", 3), 4u);
    EXPECT_EQ(positionSearch("AB", "XABAB", 5), 0u);
    EXPECT_EQ(positionSearch("", "XABAB", 1), 0u);
    EXPECT_EQ(positionSearch("AB", "", 1), 0u);

    // The term is trimmed and case is ignored, and only the first n characters count. The match at
    // 7 and 8 therefore falls outside a limit of 6.
    EXPECT_EQ(countOccurrences(" ab ", "abxAByab", 8), 3u);
    EXPECT_EQ(countOccurrences("ab", "abxAByab", 6), 2u);
    // An empty term gives 2 here.
    EXPECT_EQ(countOccurrences("", "abc", 2), 2u);
}

TEST(PreviewSearchRules, SearchFindsEachMatchThenEnds)
{
    PreviewSearch s;
    const std::string text = "Ana\nJoana\nANA";
    // start trims the term; next returns each match's 1-based position, then 0.
    ASSERT_TRUE(s.start(text, "  ana  "));
    EXPECT_EQ(s.next(), 1u); // a text that begins with the term
    EXPECT_EQ(s.next(), 7u);
    // "Ana" is at 1, the "ana" inside "Joana" at 7, and "ANA" at 11.
    EXPECT_EQ(s.next(), 11u);
    EXPECT_EQ(s.next(), 0u);

    // A term that is empty or only whitespace is refused.
    EXPECT_FALSE(s.start(text, " \t\r\n"));
    EXPECT_FALSE(s.start(text, ""));
    ASSERT_TRUE(s.start(text, "zz"));
    EXPECT_EQ(s.next(), 0u);

    // next before any start returns 0.
    PreviewSearch fresh; // Next before any search
    EXPECT_EQ(fresh.next(), 0u);
}

} // namespace
} // namespace qev
