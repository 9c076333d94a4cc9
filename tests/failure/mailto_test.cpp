/*
 * Checks the support mailto link built from the failure report lines and the user's observations.
 * It covers the fixed address and subject prefix, percent-encoding of the body as UTF-8 with CRLF
 * line ends, wrapping of long lines at 79 characters, and the cap on body length. The body helper
 * builds each link, checks the prefix and strips it, so the cases compare only the encoded body.
 */
#include "failure/mailto.h"

#include "register/cp1252.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

namespace qev {
namespace {

using ::testing::ElementsAre;
using ::testing::StartsWith;

// Every link must start with this prefix; body() compares only what follows it.
const std::string kPrefix = "mailto:suporte@talmero.com.br?Subject=Comunicacao%20de%20Inconsistencia%20no%20Sistema&Body=";

// The std::min keeps substr from throwing when the prefix check has already failed on a shorter
// link.
std::string body(const std::vector<std::string>& lines, std::string_view observations,
                 std::size_t cap = kMailBodyCap)
{
    std::string link = failureMailLink(kSupportMailAddress, lines, observations, cap);
    EXPECT_THAT(link, StartsWith(kPrefix));
    return link.substr(std::min(link.size(), kPrefix.size()));
}

// Each report line is trimmed of blanks, tabs and CR/LF at both ends, then followed by %0D%0A.
// CP1252 bytes such as ç are recoded to UTF-8 before escaping, giving %C3%A7.
TEST(FailureMailTest, BodyTable)
{
    const std::vector<std::string> mail = {
        "Data : 05/03/2024  Hora: 14:07:09",
        "  1132-Erro de limite: acesso de array  ",
        cp1252FromUtf8("Ambiente de rede.......: Estação de Rede: PC1"),
        "\t\r\n[00057] Chamado por: ",
    };
    const std::string mailBody =
        "Data%20%3A%2005%2F03%2F2024%20%20Hora%3A%2014%3A07%3A09%0D%0A"
        "1132-Erro%20de%20limite%3A%20acesso%20de%20array%0D%0A"
        "Ambiente%20de%20rede.......%3A%20Esta%C3%A7%C3%A3o%20de%20Rede%3A%20PC1%0D%0A"
        "%5B00057%5D%20Chamado%20por%3A%0D%0A";
    // This heading line precedes the observations. Empty observations add neither the heading nor
    // anything else.
    const std::string obs = "Observa%C3%A7%C3%B5es%3A%0D%0A";
    struct Case {
        const char* what;
        std::string observations;
        std::string expected;
    };
    // Observations split on CRLF or LF and keep blank lines. The characters & = @ # ? % are
    // escaped, so the link keeps exactly one ? and one &. The CP1252 byte 0x80 becomes the euro
    // sign's three UTF-8 bytes.
    const Case cases[] = {
        {"no observations", "", mailBody},
        {"three lines", "  salvando\r\nfuncion\xE1rio\nde novo  ",
         mailBody + obs + "salvando%0D%0Afuncion%C3%A1rio%0D%0Ade%20novo%0D%0A"},
        {"blank line kept", "a\r\n\r\nb\r\n", mailBody + obs + "a%0D%0A%0D%0Ab%0D%0A"},
        {"header injection", "x&Cc=evil@x.com#frag?Bcc=y%20",
         mailBody + obs + "x%26Cc%3Devil%40x.com%23frag%3FBcc%3Dy%2520%0D%0A"},
        {"euro sign", "\x80 5", mailBody + obs + "%E2%82%AC%205%0D%0A"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(body(mail, c.observations), c.expected) << c.what;
}

// wrapLine cuts at the last blank within 79 characters and drops that blank. In the 87-character
// line the blanks sit at 10, 21, ... 76, so the first piece is characters 0-75 and the second
// starts at 77. With no blank it cuts hard at 79. An empty line gives one empty piece, and
// trailing blanks after a full piece add no piece.
TEST(FailureMailTest, LongLinesWrapAt79)
{
    const std::string word(10, 'w');
    std::string line; // 8 words of 10 and 7 blanks: 87 characters
    for (int i = 0; i < 8; ++i)
        line += (i ? " " : "") + word;
    const std::string seventyNine(79, 'a');
    struct Case {
        std::string line;
        std::vector<std::string> pieces;
    };
    const Case cases[] = {
        {"", {""}},
        {seventyNine, {seventyNine}},
        {line, {line.substr(0, 76), line.substr(77)}},
        {seventyNine + " bbb", {seventyNine, "bbb"}},      // blank right after a full piece
        {seventyNine + "bbb", {seventyNine, "bbb"}},       // no blank: cut hard
        {std::string(200, 'c'), {std::string(79, 'c'), std::string(79, 'c'), std::string(42, 'c')}},
        {seventyNine + "   ", {seventyNine}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(wrapLine(c.line, kMailWrapWidth), c.pieces) << c.line;

    // The order is: report lines, then the CP1252 heading "Observações: ", then each observation
    // line wrapped on its own.
    EXPECT_THAT(failureMailItems({"m"}, line + "\r\nfim"),
                ElementsAre("m", "Observa\xE7\xF5" "es: ", line.substr(0, 76), line.substr(77), "fim"));
}

// 400 lines exceed the cap, so the body is cut. The caps 100, 101 and 102 place the cut at
// different offsets inside a three-character escape.
TEST(FailureMailTest, LinkStaysWellFormed)
{
    const std::vector<std::string> mail(400, cp1252FromUtf8("linha com ç & # ? e espaços"));
    const std::string full = body(mail, "");
    EXPECT_LE(full.size(), kMailBodyCap);
    for (std::size_t cap : {std::size_t(100), std::size_t(101), std::size_t(102), kMailBodyCap}) {
        const std::string b = body(mail, "obs", cap);
        EXPECT_LE(b.size(), cap);
        EXPECT_GT(b.size(), cap - 12); // filled up to the last whole character
        // Never cut inside an escape.
        std::size_t pct = b.rfind('%');
        ASSERT_NE(pct, std::string::npos);
        EXPECT_LE(pct + 3, b.size()) << cap;
        // Only our own separators: one "?" and one "&", no "#".
        const std::string link = failureMailLink(kSupportMailAddress, mail, "obs", cap);
        EXPECT_EQ(std::count(link.begin(), link.end(), '?'), 1);
        EXPECT_EQ(std::count(link.begin(), link.end(), '&'), 1);
        EXPECT_EQ(link.find('#'), std::string::npos);
        // Blanks never appear raw, only as %20.
        EXPECT_EQ(link.find(' '), std::string::npos);
    }
}

} // namespace
} // namespace qev
