/*
 * Checks the one-line failure text built from an ERROR record, the Portuguese descriptions of
 * general codes as CP1252 bytes, the choice of a free numbered error log name, the HTML escaping
 * of markup characters, and division that yields zero for a zero divisor. Each test calls the
 * functions directly. The only shared state is the temporary folder that ErrorLogNameTest fills
 * with empty files.
 */
#include "failure_fixture.h"

#include "failure/failure.h"
#include "failure/html_log.h"
#include "failure/safe_divide.h"
#include "register/cp1252.h"

#include <climits>
#include <cmath>

namespace qev::test {
namespace {

TEST(ErrorMessageTest, OneLineText)
{
    struct Case {
        ERROR e;
        const char* expected;
    };
    // Severity 2 prints "Error" and severity 1 prints "Warning". Severity 3 still prints "Error",
    // as the toolkit case expects.
    ERROR bounds = baseFailure(2, 1132, "acesso de array");
    ERROR warning = bounds;
    warning.SEVERITY = 1;
    ERROR toolkit = bounds;
    toolkit.SEVERITY = 3;
    // When FILENAME is set, it replaces the operation after the colon, as the fileWins case shows.
    ERROR fileWins = baseFailure(21, 2011, "FOPEN");
    fileWins.FILENAME = "QEVCLI.dat";
    // With no operation and no description, the text stops right after the code and one blank,
    // giving "Error BASE/-3 ".
    ERROR bare = baseFailure(9, -3);
    // Reset subsystem and subcode each print as three question marks.
    ERROR unknown;
    unknown.SUBSYSTEM.reset();
    unknown.SUBCODE.reset();
    unknown.OPERATION = "X";
    ERROR automation;
    automation.GENCODE = 1001;
    automation.SUBSYSTEM = std::string("WINOLE");
    // A negative subcode is printed signed, exactly as stored.
    automation.SUBCODE = -2147352570L;
    automation.DESCRIPTION = std::string("Nome desconhecido");
    automation.OPERATION = "ExecWB";
    const Case cases[] = {
        {bounds, "Error BASE/1132 Erro de limite: acesso de array"},
        {warning, "Warning BASE/1132 Erro de limite: acesso de array"},
        {toolkit, "Error BASE/1132 Erro de limite: acesso de array"},
        {fileWins, "Error BASE/2011 Erro de abertura: QEVCLI.dat"},
        {bare, "Error BASE/-3 "},
        {unknown, "Error ??" "?/??" "?: X"},
        {automation, "Error WINOLE/-2147352570 Nome desconhecido: ExecWB"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ERRORMESSAGE(c.e), c.expected);
}

// Accented letters are expected as single CP1252 bytes such as \xE3, not as UTF-8 pairs.
TEST(ErrorMessageTest, GeneralCodeDescriptionsAreCp1252)
{
    EXPECT_EQ(genCodeDescription(5), "Divis\xE3o por zero");
    EXPECT_EQ(genCodeDescription(35), "Workarea n\xE3o est\xE1 em uso");
    EXPECT_EQ(genCodeDescription(41), "Falha no travamento");
    // Codes without a table entry, including the 1001 used for automation failures, give an empty
    // string.
    for (int code : {9, 10, 19, 26, 29, 42, 1001})
        EXPECT_EQ(genCodeDescription(code), "") << code;
}

class ErrorLogNameTest : public TempFolderTest {
protected:
    // Creates an empty file so that SETERRORLOGFILE sees the name as taken.
    void touch(const std::string& name) { std::ofstream(path(name)) << ""; }
};

// The plain name is tried first, then the lowest free three-digit number. ErrorLog003 being taken
// does not stop 002 from being chosen.
TEST_F(ErrorLogNameTest, FirstFreeNumberedName)
{
    EXPECT_EQ(SETERRORLOGFILE("", dir_), path("ErrorLog.htm"));
    // A trailing slash on the folder gives the same path.
    EXPECT_EQ(SETERRORLOGFILE("", dir_ + "/"), path("ErrorLog.htm"));
    touch("ErrorLog.htm");
    EXPECT_EQ(SETERRORLOGFILE("", dir_), path("ErrorLog001.htm"));
    touch("ErrorLog001.htm");
    touch("ErrorLog003.htm");
    EXPECT_EQ(SETERRORLOGFILE("", dir_), path("ErrorLog002.htm"));
    // A base name ending in a digit loses its last three characters.
    touch("Falha7.htm");
    // "Falha7" minus three characters is "Fal", and the first free number, 001, is appended to it.
    EXPECT_EQ(SETERRORLOGFILE(path("Falha7.htm"), dir_), path("Fal001.htm"));
    // A free, explicitly given name is returned unchanged.
    EXPECT_EQ(SETERRORLOGFILE(path("Outro.htm"), dir_), path("Outro.htm"));
    // The name is only computed: nothing is created.
    EXPECT_FALSE(fileExists(path("ErrorLog002.htm")));
}

// With ErrorLog.htm and 001 through 999 all present, the search ends on the last candidate, 999,
// even though that file exists.
TEST_F(ErrorLogNameTest, AllNumbersTakenKeepsTheLast)
{
    touch("ErrorLog.htm");
    for (int n = 1; n <= 999; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "ErrorLog%03d.htm", n);
        touch(name);
    }
    EXPECT_EQ(SETERRORLOGFILE("", dir_), path("ErrorLog999.htm"));
}

// Only & < > " and ' are replaced. CP1252 bytes, brackets, colons, slashes, CR and LF pass through
// unchanged.
TEST(HtmlEscapeTest, MarkupCharactersOnly)
{
    EXPECT_EQ(htmlEscape("a&b<c>d\"e'f"), "a&amp;b&lt;c&gt;d&quot;e&#39;f");
    const std::string plain = cp1252FromUtf8("Drive/Diretório atual..: /home/rh [00012] Chamado por: \r\n");
    EXPECT_EQ(htmlEscape(plain), plain);
}

// A zero divisor, including negative zero and 0/0, gives zero of the argument type. Otherwise
// integer division truncates toward zero (-7/2 is -3), and INT_MIN divided by -1 gives INT_MIN
// instead of the overflowing quotient.
TEST(SafeDivideTest, ZeroDivisorYieldsZero)
{
    EXPECT_EQ(divide(7.0, 0.0), 0.0);
    EXPECT_EQ(divide(0.0, 0.0), 0.0);
    EXPECT_EQ(divide(-7.0, -0.0), 0.0);
    EXPECT_EQ(divide(7, 0), 0);
    EXPECT_EQ(divide(7.0, 2.0), 3.5);
    EXPECT_EQ(divide(-7, 2), -3);
    EXPECT_EQ(divide(INT_MIN, -1), INT_MIN);
    EXPECT_EQ(divide(10U, 0U), 0U);
}

} // namespace
} // namespace qev::test
