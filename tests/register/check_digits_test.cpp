#include "register/check_digits.h"
#include "register/message_sink.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qev {
namespace {

struct NumberCase {
    std::string text;
    bool correct;
};

TEST(CheckDigits, Cpf)
{
    const NumberCase cases[] = {
        {"12345678909", true},
        {"52998224725", true},
        {"52998224724", false},
        {"12345678900", false},
        {"11111111111", true}, // repeated digits pass when the digits agree
        {"00000000000", true},
        {" \t\r\n12345678909  ", true}, // leading blanks/tabs/CR/LF and trailing blanks trimmed
        {"12345678909\t", false},       // a trailing tab is not trimmed
        {"0", false},
        {"00", false},
        {"", false}, // the box test handles the empty box before this
        {"   ", false},
        {"1234567890", false},
        {"012345678909", false},
        {"123.456.789-09", false},
        {"1234567890a", false},
    };
    for (const NumberCase& c : cases)
        EXPECT_EQ(VALIDACPF(c.text), c.correct) << "'" << c.text << "'";
}

TEST(CheckDigits, CpfDigitHelpers)
{
    EXPECT_EQ(DVCPF("123456789"), "09");
    EXPECT_EQ(DVCPF("529982247"), "25");
    EXPECT_EQ(DVCPF("12345678909"), "09"); // only the first nine count
    EXPECT_EQ(DVMOD11PARACPF("123456789"), '0');  // sum 210, r = 10
    EXPECT_EQ(DVMOD11PARACPF("1234567890"), '9'); // sum 255, r = 9
    // A character below '0' makes the sum negative; its remainder keeps the sign, r >= 11.
    EXPECT_EQ(DVMOD11PARACPF("/"), '0');
    // CP1252 bytes count by their code 0-255: 0xE9 - '0' = 185, sum 370, r = 4.
    EXPECT_EQ(DVMOD11PARACPF("\xE9"), '4');
    EXPECT_EQ(INTCH(7), '7');
}

TEST(CheckDigits, Pis)
{
    const NumberCase cases[] = {
        {"12345678919", true},
        {"12345678910", false},
        {"12056412545", true}, // sum 149, remainder 6, digit 5
        {"12056412547", false},
        {"11111111116", true}, // sum 49, remainder 5
        {"11111111111", false},
        {"00000000000", true},
        {"  12345678919 ", true},
        {"0", false},
        {"00", false},
        {"", false},
        {"1234567891", false},
        {"123456789190", false},
        {"1234567891a", false},
    };
    for (const NumberCase& c : cases)
        EXPECT_EQ(VALIDAPIS(c.text), c.correct) << "'" << c.text << "'";

    EXPECT_EQ(DVPIS("1234567891"), "9");
    EXPECT_EQ(DVPIS("12345678919"), "9");
    EXPECT_EQ(DVPIS("123"), "0");        // missing characters count 0: sum 34, remainder 1
    EXPECT_EQ(DVPIS("12x4567891"), "3"); // a non-digit counts 0: sum 206, remainder 8
}

TEST(CheckDigits, Cei)
{
    const NumberCase cases[] = {
        {"110010001063", true},  // sum 43, x 7, digit 3
        {"110010001079", true},  // sum 47, x 11, digit 9
        {"110010001070", false},
        {"110010001084", true},  // sum 51, x 6, digit 4
        {"110010001080", false},
        {"277297118187", true},  // sum 194: hundreds ignored, x 13, digit 7
        {"277297118180", false},
        {"592922446980", true},  // sum 300, x 0, digit 0
        {"592922446981", false},
        // the pre-test rejects them although the digit agrees
        {"110010001058", false}, // 11th character 5
        {"000010001065", false}, // characters 1-2 give 0
        {"110000001069", false}, // characters 3-5 give 0
        {"110010000066", false}, // characters 6-10 give 0
        {"", false},
        // letters, blanks and other lengths never pass, even where they count 0
        {"110010001A63", false},
        {"11001000106 3", false},
        {"1100100010633", false},
        {" 110010001063", false},
        {"11001000106", false},
    };
    for (const NumberCase& c : cases)
        EXPECT_EQ(VALCEI(c.text), c.correct) << c.text;
}

class RecordingSink final : public MessageSink {
public:
    struct Box {
        BoxKind kind;
        std::string title, text;
    };
    std::vector<Box> boxes;
    BoxAnswer show(BoxKind kind, const std::string& title, const std::string& text) override
    {
        boxes.push_back({kind, title, text});
        return BoxAnswer::Ok;
    }
};

TEST(CheckDigits, Cnpj)
{
    const NumberCase cases[] = {
        {"11222333000181", true},
        {"11444777000161", true},
        {"45723174000110", true},
        {"11222333000182", false},
        {"11222333000118", false},
        {"00000000000000", false}, // digits agree, but all zeros
        {"00000000000191", true},
        {" 11222333000181 ", true},
        {"", true},
        {"   ", true},
        {"112223330001", false},
        {"1122233300018", false},
        // letters and blanks count 0 in the sums but never pass
        {"AAAAAAAAAAAA00", false},
        {"11222333 00181", false},
        {"1122233300018A", false},
        {"112223330001810", false},
    };
    for (const NumberCase& c : cases) {
        SCOPED_TRACE("'" + c.text + "'");
        EXPECT_EQ(VALCGC(c.text), c.correct);
        RecordingSink sink;
        EXPECT_EQ(VALCGC(c.text, &sink), c.correct);
        if (c.correct) {
            EXPECT_TRUE(sink.boxes.empty());
        } else {
            ASSERT_EQ(sink.boxes.size(), 1u);
            EXPECT_EQ(sink.boxes[0].kind, BoxKind::Stop);
            EXPECT_EQ(sink.boxes[0].title, "Erro de preenchimento");
            EXPECT_EQ(sink.boxes[0].text, "CNPJ incorreto, digite novamente !!!");
        }
    }
    EXPECT_FALSE(VALCGC("11222333000182", nullptr));
}

} // namespace
} // namespace qev
