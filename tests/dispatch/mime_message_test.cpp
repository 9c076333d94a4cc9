// The message bytes: encodings of the text, the headers and the names.
#include <cerrno>
#include <gtest/gtest.h>
#include <regex>

#include "dispatch/mime_message.h"
#include "support/temp_folder.h"

namespace qev::dispatch {
namespace {

// A mail address is refused if it is empty, has no '@', or contains CR, LF, NUL, angle brackets, a
// space, a tab, a comma, a semicolon or a byte above 127.
TEST(MimeMessage, AddressesThatCouldAddAHeaderACommandOrARecipientAreRefused)
{
    struct Case {
        std::string address;
        bool safe;
    };
    const std::vector<Case> cases = {
        {"escritorio@contab.com.br", true},
        {"a.b+c@d-e.com", true},
        {"", false},
        {"semarroba.com.br", false},
        {"a@b.com\r\nRCPT TO:<x@y.com>", false},
        {"a@b.com\n", false},
        {std::string("a@b.com\0x", 9), false},
        {"a@b.com> SIZE=1", false},
        {"<a@b.com>", false},
        {"a @b.com", false},
        {"a@b.com,c@d.com", false},
        {"a@b.com;c@d.com", false},
        {"a\t@b.com", false},
        {"jos\xE9@b.com", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isSafeMailAddress(c.address), c.safe) << c.address;
}

TEST(MimeMessage, QuotedPrintableKeepsLinesShortAndBreaksAsCrLf)
{
    struct Case {
        std::string in;
        std::string out;
    };
    // '=' and bytes above 127 become uppercase hex. Each \r\n, \n or \r alone becomes \r\n. A
    // space or tab before a line break or at the end is encoded, and a leading dot is left as it
    // is.
    const std::vector<Case> cases = {
        {"Prezados Senhores", "Prezados Senhores"},
        {"a=b", "a=3Db"},
        {"Aten\xE7\xE3o \x80", "Aten=E7=E3o =80"},
        {"um\r\ndois\ntres\rquatro", "um\r\ndois\r\ntres\r\nquatro"},
        {"fim \r\ncom tab\t", "fim=20\r\ncom tab=09"},
        {".linha", ".linha"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(quotedPrintable(c.in), c.out) << c.in;

    // The 100 'x' characters plus 50 bytes of three encoded characters each make 250 characters.
    // That forces several soft breaks, and the trailing space must come out as =20.
    const std::string longLine = std::string(100, 'x') + std::string(50, '\xE9') + " ";
    const std::string qp = quotedPrintable(longLine);
    std::size_t start = 0;
    // Using <= lets the loop also check a last, empty line after a final CRLF.
    while (start <= qp.size()) {
        const std::size_t end = std::min(qp.find("\r\n", start), qp.size());
        const std::string line = qp.substr(start, end - start);
        EXPECT_LE(line.size(), 76u) << line;
        if (end < qp.size()) {
            EXPECT_EQ(line.back(), '=') << "only soft breaks expected";
        }
        start = end + 2;
    }
    EXPECT_EQ(qp.substr(qp.size() - 3), "=20");
}

TEST(MimeMessage, HeaderTextIsPlainOrShortEncodedWords)
{
    EXPECT_EQ(encodeHeaderText("Cadastro de empregados"), "Cadastro de empregados");
    EXPECT_EQ(encodeHeaderText(""), "");
    // "=?" in plain text would be read as an encoded word.
    EXPECT_EQ(encodeHeaderText("a =?x?= b"), "=?UTF-8?B?YSA9P3g/PSBi?=");
    EXPECT_EQ(encodeHeaderText("S\xE3o"), "=?UTF-8?B?U8Ojbw==?=");

    // The 80 bytes become 160 UTF-8 bytes, too many for one encoded word of at most 75 characters.
    // The text is therefore folded with CRLF and a space into several words, and each word must
    // match the pattern.
    const std::string longSubject(80, '\xE7'); // two UTF-8 bytes each
    const std::string folded = encodeHeaderText(longSubject);
    std::regex word("=\\?UTF-8\\?B\\?[A-Za-z0-9+/=]+\\?=");
    std::size_t start = 0, words = 0;
    while (start < folded.size()) {
        std::size_t end = folded.find("\r\n ", start);
        if (end == std::string::npos)
            end = folded.size();
        const std::string w = folded.substr(start, end - start);
        EXPECT_TRUE(std::regex_match(w, word)) << w;
        EXPECT_LE(w.size(), 75u);
        ++words;
        start = end + 3;
    }
    EXPECT_GT(words, 1u);
}

TEST(MimeMessage, AttachmentNamesArePlainOrRfc2231)
{
    // A plain ASCII name is quoted. Anything else uses filename* with percent-encoded UTF-8, so
    // the Latin-1 and UTF-8 spellings of the same name give the same bytes.
    EXPECT_EQ(attachmentDisposition("123_01-02-2020_ANA.cad"), "attachment; filename=\"123_01-02-2020_ANA.cad\"");
    EXPECT_EQ(attachmentDisposition("Jo\xE3o.cad"), "attachment; filename*=UTF-8''Jo%C3%A3o.cad");
    EXPECT_EQ(attachmentDisposition("Jo\xC3\xA3o.cad"), "attachment; filename*=UTF-8''Jo%C3%A3o.cad");
    // The quote, colon and spaces are percent-encoded and CR LF is dropped, so the name cannot end
    // the header or start a new one.
    EXPECT_EQ(attachmentDisposition("a\"b\r\nX-Evil: 1.cad"), "attachment; filename*=UTF-8''a%22bX-Evil%3A%201.cad");
}

TEST(MimeMessage, HeadersOfAMessageAndAnUnreadableAttachment)
{
    test::TempFolder dir;
    dir.write("a.cad", "linha");
    MailMessage m;
    m.from = "cliente@empresa.com.br";
    m.to = {"escritorio@contab.com.br"};
    m.subject = "Cadastro\r\nBcc: x@y.com";
    m.text = "Texto";
    m.attachments = {dir.file("a.cad")};
    m.date = 1797288609; // Mon, 14 Dec 2026 22:50:09 UTC
    const auto bytes = buildMimeMessage(m);
    ASSERT_TRUE(bytes);
    const std::string head = bytes->substr(0, bytes->find("\r\n\r\n"));
    // The CR LF in the subject is removed, so "Bcc:" stays inside the Subject line instead of
    // starting a header.
    EXPECT_NE(head.find("\r\nSubject: CadastroBcc: x@y.com\r\n"), std::string::npos);
    EXPECT_EQ(head.find("\r\nBcc:"), std::string::npos);
    // Only the month, year and seconds are fixed, so the Date check passes in any local time zone.
    EXPECT_TRUE(std::regex_search(head, std::regex("\r\nDate: [A-Z][a-z]{2}, \\d{1,2} Dec 2026 \\d\\d:\\d\\d:09 [+-]\\d{4}\r\n")))
        << head;
    // The Message-ID is 32 uppercase hex digits, a dot and digits, followed by the sender's
    // domain.
    EXPECT_TRUE(std::regex_search(head, std::regex("\r\nMessage-ID: <[0-9A-F]{32}\\.\\d+@empresa\\.com\\.br>")));

    m.attachments.push_back(dir.file("sumiu.pdf"));
    UnreadFile failed;
    // A missing attachment yields no message. The failed path and its errno are reported through
    // failed.
    EXPECT_FALSE(buildMimeMessage(m, &failed));
    EXPECT_EQ(failed.path, dir.file("sumiu.pdf"));
    EXPECT_EQ(failed.error, ENOENT);
}

} // namespace
} // namespace qev::dispatch
