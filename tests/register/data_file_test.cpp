// Reading and writing QEVCLI.dat: framing, the value grammar, the office
// head, the two layouts, unreadable lines and writes that must not lose data.
#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "register/data_file.h"
#include "register/order.h"
#include "register/register.h"
#include "support/fixture_records.h"
#include "support/recording_sink.h"
#include "support/temp_folder.h"

using namespace qev;
using qev::test::canonicalLine;
using qev::test::dataFile;

namespace {

// Parses the bytes and hands the whole LoadResult to a fresh Register. Tests then see the records
// as the register holds them after adopt, along with the lines it could not read.
Register load(const std::string& bytes)
{
    Register reg;
    reg.adopt(parseDataFile(bytes));
    return reg;
}

// Writes the register with writeDataFile into a throwaway folder and returns the file's bytes,
// always with the {false} option. A failed write is marked by EXPECT_TRUE and does not stop the
// test, so the caller then compares whatever the file holds.
std::string writeToString(Register reg)
{
    qev::test::TempFolder dir;
    qev::test::RecordingSink sink;
    EXPECT_TRUE(writeDataFile(dir.file("QEVCLI.dat"), reg, sink, {false}));
    return dir.read("QEVCLI.dat");
}

} // namespace

TEST(DataFile, CanonicalLineRoundTripsByteExact)
{
    // Each canonical line must parse to a 160-value record in line form. Its lineForm must equal
    // its stored encoding, which is why the final write reproduces the input byte for byte.
    const std::string bytes = dataFile({canonicalLine(1), canonicalLine(2), canonicalLine(3)});
    LoadResult r = parseDataFile(bytes);
    ASSERT_EQ(r.records.size(), 3u);
    EXPECT_TRUE(r.unreadable.empty());
    for (auto& p : r.records) {
        EXPECT_EQ(p.record.size(), 160);
        EXPECT_TRUE(p.lineForm);
        EXPECT_EQ(lineForm(p.record), p.record.encoded());
    }
    // Value positions are 1-based. Position 1 is the code ("2" for canonicalLine(2)), position 95
    // holds no value, and position 6 is a number whose text keeps its two decimals.
    EXPECT_EQ(r.records[1].record.raw(1), "2");
    EXPECT_EQ(r.records[0].record.kind(95), ValueKind::Missing);
    EXPECT_EQ(r.records[0].record.number(6)->text(), "601.07");
    // A full cycle of load, write and compare against the original bytes.
    EXPECT_EQ(writeToString(load(bytes)), bytes);
}

TEST(DataFile, OfficeLineHeadAndTailAreIgnored)
{
    const std::string head = "INSERT INTO FUNCIONARIOS_EMPRESA VAL"; // 36 characters
    ASSERT_EQ(head.size(), 36u);
    // The line is two blanks, the 36-character head, a blank, "(" and the values, closed by ");".
    // Everything around the values is dropped, so the stored line is exactly the canonical line.
    const std::string line = "  " + head + " (" + canonicalLine(4) + ");";
    Register reg = load(line);
    ASSERT_EQ(reg.size(), 1u);
    EXPECT_EQ(reg.line(0), canonicalLine(4));

    // One of the program's own lines (it begins with the quoted code) with a
    // "(" as 38th character stays a value list.
    std::string own = canonicalLine(5);
    // Puts 32 X's and a "(" right after the opening quote of the 'EMPREGADO text. The assert that
    // follows pins the "(" at index 37, the 38th character.
    own.replace(own.find("'EMPREGADO"), 1, "'" + std::string(32, 'X') + "(");
    ASSERT_EQ(own.find('('), 37u) << own.substr(0, 40);
    Register ownReg = load(own);
    ASSERT_EQ(ownReg.size(), 1u);
    // An unchanged line shows that nothing before the "(" was taken for a head.
    EXPECT_EQ(ownReg.line(0), own);
}

TEST(DataFile, AnOfficeEmptyAdmissionStaysEmptyAfterASave)
{
    // The office writes the empty date with its blanks; the line form trims
    // it to '-  -'. Both show as the empty date, before and after a save.
    const std::string head = "INSERT INTO FUNCIONARIOS_EMPRESA VALUES ";
    // The first 37 characters of the head end in "VALU" and are followed by "(". Position 3 then
    // holds the office's blank-padded empty date.
    const std::string office = head.substr(0, 37) + "(" + qev::test::withValue(canonicalLine(4), 3, "'    -  -  '") + ");";
    Register reg = load(office);
    ASSERT_EQ(reg.size(), 1u);
    // Writing and reloading makes the check cover the form the program itself stores.
    Register saved = load(writeToString(reg));
    ASSERT_EQ(saved.size(), 1u);
    // After the save the raw value is the trimmed '-  -', not the 10-character office form.
    EXPECT_EQ(saved.record(0).raw(3), "-  -");
    // Before and after the save, the grid shows "  /  /    " and the date parsed from the raw
    // value is empty.
    for (const Register* r : {&reg, &saved}) {
        EXPECT_EQ(gridRowOf(r->record(0)).admission, "  /  /    ");
        EXPECT_TRUE(DATA_SQL_NOR_DATE(r->record(0).raw(3)).isEmpty());
    }
}

TEST(DataFile, ValueCountsDecideTheLayout)
{
    // The first line is in the older layout. The second carries two values beyond the 160 the
    // current layout holds.
    Register reg = load(dataFile({qev::test::oldLayoutLine(7), canonicalLine(8) + ",'EXTRA',99"}));
    ASSERT_EQ(reg.size(), 2u);
    const Record& old = reg.record(0);
    // The older line is widened to 160 values on load.
    ASSERT_EQ(old.size(), 160);
    // Five blocks of nine positions start at 104, 113, 122, 131 and 140. Each block's first five
    // values are filled as empty text, the blank-padded empty date, "01", 1 and 1.
    for (int k = 0; k < 5; ++k) {
        int b = 104 + 9 * k;
        EXPECT_EQ(old.value(b).kind(), ValueKind::Text);
        EXPECT_EQ(old.raw(b), "");
        EXPECT_EQ(old.raw(b + 1), "    -  -  ");
        EXPECT_EQ(old.raw(b + 2), "01");
        EXPECT_EQ(old.raw(b + 3), "1");
        EXPECT_EQ(old.raw(b + 4), "1");
    }
    // Positions 149 through 160 are all filled with "2".
    for (int p = 149; p <= 160; ++p)
        EXPECT_EQ(old.raw(p), "2");
    // Written back in the 160-value layout, the empty date trimmed like any text.
    EXPECT_NE(reg.line(0).find(",'','-  -','01',1,1,'','','','',"), std::string_view::npos);
    // The 161st value never reaches the file again.
    EXPECT_EQ(reg.line(1), canonicalLine(8));
}

TEST(DataFile, UnreadableLinesAreReportedAndKept)
{
    // Cutting at the value that begins 'V10 leaves fewer than 103 values, which the parser
    // refuses.
    std::string shortLine = canonicalLine(2);
    shortLine = shortLine.substr(0, shortLine.find(",'V10")); // fewer than 103 values
    const std::string unclosed = "'1','ANA";
    // In line order: good, short, empty, unclosed quote, double-quoted text, good.
    const std::string bytes = dataFile({canonicalLine(1), shortLine, "", unclosed, "\"DUPLO\",1", canonicalLine(3)});
    LoadResult r = parseDataFile(bytes);
    ASSERT_EQ(r.records.size(), 2u);
    // The empty line holds no employee: skipped, not reported.
    ASSERT_EQ(r.unreadable.size(), 3u);
    // Line numbers are 1-based and count the empty line, so the three refused lines are 2, 4 and
    // 5.
    EXPECT_EQ(r.unreadable[0].lineNumber, 2u);
    EXPECT_EQ(r.unreadable[1].lineNumber, 4u);
    EXPECT_EQ(r.unreadable[2].lineNumber, 5u);
    // raw holds the line exactly as it was read.
    EXPECT_EQ(r.unreadable[1].raw, unclosed);
    for (const auto& u : r.unreadable)
        EXPECT_FALSE(u.reason.empty());

    // Every later write puts them back, unchanged, after the records.
    Register reg;
    // Removing record 0 leaves canonicalLine(3). The write puts the records first, then the
    // unreadable lines in their read order, and the empty line is not written.
    reg.adopt(std::move(r));
    reg.remove(0);
    EXPECT_EQ(writeToString(reg), dataFile({canonicalLine(3), shortLine, unclosed, "\"DUPLO\",1"}));
}

TEST(DataFile, LineFraming)
{
    const std::string a = canonicalLine(1), b = canonicalLine(2);
    struct Case {
        const char* what;
        std::string bytes;
        std::size_t records, unreadable;
    } cases[] = {
        {"trailing CR LF starts no line", a + "\r\n" + b + "\r\n", 2, 0},
        {"Ctrl-Z at the end is dropped", a + "\r\n" + b + "\x1a", 2, 0},
        {"empty line between records", a + "\r\n\r\n" + b, 2, 0},
        {"blanks and tabs between records", a + "\r\n  \t \r\n" + b, 2, 0},
        {"lone LF does not end a line", a + "\n" + b, 0, 1},
        {"empty file", "", 0, 0},
    };
    // Lines end only at CR LF, so a lone LF joins two records into one unreadable line. Lines
    // holding only blanks or tabs are skipped. A final CR LF or a trailing Ctrl-Z starts no
    // further line.
    for (const Case& c : cases) {
        LoadResult r = parseDataFile(c.bytes);
        EXPECT_EQ(r.records.size(), c.records) << c.what;
        EXPECT_EQ(r.unreadable.size(), c.unreadable) << c.what;
    }
}

TEST(DataFile, LongLinesAreReadWhole)
{
    std::string line = canonicalLine(1);
    // Position 5 gets a 5000-character text, which must load whole.
    line.replace(line.find("'V5 funs'"), 9, "'" + std::string(5000, 'Z') + "'");
    Register reg = load(line);
    ASSERT_EQ(reg.size(), 1u);
    EXPECT_EQ(reg.record(0).raw(5).size(), 5000u);
}

TEST(DataFile, ValueGrammar)
{
    // Builds a line whose first five values are the given text, followed by the canonical line
    // from its fifth unquoted comma on. The count of values therefore stays the same.
    auto withValues = [](const std::string& first5) {
        std::string line = canonicalLine(1);
        std::size_t at = 0;
        bool q = false;
        int commas = 0;
        for (; at < line.size(); ++at) {
            // q flips at each quote, so commas inside quoted texts are not counted. The loop stops
            // on the fifth comma outside quotes, and substr keeps that comma.
            if (line[at] == '\'') q = !q;
            else if (line[at] == ',' && !q && ++commas == 5) break;
        }
        return first5 + line.substr(at);
    };
    struct Case {
        std::string values;
        int pos;
        ValueKind kind;
        std::string raw;
    } cases[] = {
        {"'1','JOAO, FILHO','2020-03-02',20,'X'", 2, ValueKind::Text, "JOAO, FILHO"},
        {"'1',NULL,'2020-03-02',20,'X'", 2, ValueKind::Text, ""},
        {"'1','ANULLO','2020-03-02',20,'X'", 2, ValueKind::Text, "ANULLO"},
        {"'1','A','2020-03-02', 10 ,'X'", 4, ValueKind::Number, "10"},
        {"'1','A','2020-03-02',  ,'X'", 4, ValueKind::Missing, ""},
        {"'1','A','2020-03-02',+007,'X'", 4, ValueKind::Number, "7"},
        {"'1','A','2020-03-02',-5,'X'", 4, ValueKind::Number, "-5"},
        {"'1','A','2020-03-02',12.5,'X'", 4, ValueKind::Number, "12.5"},
        {"'1','  ANA  ','2020-03-02',1,'X'", 2, ValueKind::Text, "  ANA  "},
    };
    // Accepted forms, by case: a quoted text keeps its commas and blanks, and NULL in capitals
    // reads as empty text. For numbers, surrounding blanks are dropped and blanks alone read as
    // Missing. A leading + and leading zeros go (+007 becomes 7), while a minus sign and a decimal
    // point stay.
    for (const Case& c : cases) {
        Register reg = load(withValues(c.values));
        ASSERT_EQ(reg.size(), 1u) << c.values;
        EXPECT_EQ(reg.record(0).kind(c.pos), c.kind) << c.values;
        EXPECT_EQ(reg.record(0).raw(c.pos), c.raw) << c.values;
    }
    // Each of these forms makes the whole line unreadable: double quotes, a number starting with
    // ".", two quoted texts without a comma, a bare word, an expression, and lowercase null.
    for (const char* bad : {"'1',\"A\",'2020-03-02',1,'X'", "'1','A',.5,1,'X'", "'1','A' 'B',1,1,'X'",
                            "'1','A',TRUE,1,'X'", "'1','A',1+1,1,'X'", "'1','A',null,1,'X'"}) {
        LoadResult r = parseDataFile(withValues(bad));
        EXPECT_TRUE(r.records.empty()) << bad;
        EXPECT_EQ(r.unreadable.size(), 1u) << bad;
    }
}

TEST(DataFile, TabsAndSoftBreaks)
{
    // A tab pads to the next multiple of three; "\x8d\n" disappears.
    std::string line = canonicalLine(1);
    // Position 5 becomes A, a tab, B, byte 0x8d, LF and C.
    line.replace(line.find("'V5 funs'"), 9, "'A\tB\x8d\nC'");
    Register reg = load(line);
    ASSERT_EQ(reg.size(), 1u);
    // Here the tab becomes a single blank and the 0x8d LF pair is removed. The stored line holds
    // the same 'A BC'.
    EXPECT_EQ(reg.record(0).raw(5), "A B" "C");
    EXPECT_NE(reg.line(0).find("'A BC'"), std::string_view::npos);
}

TEST(DataFile, NumbersInTheLineForm)
{
    struct Case {
        const char* in;
        const char* line;
    } cases[] = {{"1500.5", "1500.50"}, {"12", "12"}, {"12.0", "12"}, {"2.675", "2.68"},
                 {"-2.675", "-2.68"}, {"0.005", "0.01"}, {"99.995", "100.00"}, {"-0", "0"}};
    // A number is written with two decimals unless it is whole. Halves round away from zero: 2.675
    // gives 2.68, -2.675 gives -2.68 and 99.995 gives 100.00. Negative zero is written as 0.
    for (const Case& c : cases) {
        Value v = Value::number(*Decimal::parse(c.in));
        EXPECT_EQ(ANYTOCHAR(v), c.line) << c.in;
    }
    // NTO2 keeps two decimals even where the line form would drop them.
    EXPECT_EQ(NTO2(*Decimal::parse("1500.5")), "1500.50");
    EXPECT_EQ(NTO2(*Decimal::parse("2.675")), "2.68");
    EXPECT_EQ(NTO0(*Decimal::parse("44")), "44");
    // ANYTOCHAR trims text on both sides, writes a true logical as "1", writes a date as eight
    // digits without separators and writes a missing value as empty.
    EXPECT_EQ(ANYTOCHAR(Value::text("  ANA ")), "ANA");
    EXPECT_EQ(ANYTOCHAR(Value::logical(true)), "1");
    EXPECT_EQ(ANYTOCHAR(Value::date(Date::fromParts(2020, 3, 2))), "20200302");
    EXPECT_EQ(ANYTOCHAR(Value::missing()), "");
}

TEST(DataFile, EmptyRegisterWritesAnEmptyFile)
{
    Register reg = load(canonicalLine(1));
    reg.remove(0);
    // A register with no records writes zero bytes.
    EXPECT_EQ(writeToString(reg), "");
}

TEST(DataFileLoad, MissingUnreadableAndReadOnlyFiles)
{
    qev::test::TempFolder dir;
    qev::test::RecordingSink sink;
    // With no file, the status is Missing and no message box is shown.
    LoadResult missing = LER_ARQ_IMP(dir.file("QEVCLI.dat"), sink);
    EXPECT_EQ(missing.status, LoadResult::Status::Missing);
    EXPECT_TRUE(sink.boxes.empty());

    // A folder where the file should be cannot be read.
    ::mkdir(dir.file("QEVCLI.dat").c_str(), 0755);
    LoadResult failed = LER_ARQ_IMP(dir.file("QEVCLI.dat"), sink);
    EXPECT_EQ(failed.status, LoadResult::Status::OpenFailed);
    ASSERT_EQ(sink.boxes.size(), 1u);
    EXPECT_EQ(sink.boxes[0].kind, BoxKind::Information);
    EXPECT_EQ(sink.boxes[0].text, "Erro de Leitura\r\nNao foi possivel abrir: " + dir.file("QEVCLI.dat"));

    // A read-only file loads normally.
    qev::test::TempFolder ro;
    ro.write("QEVCLI.dat", canonicalLine(1));
    ::chmod(ro.file("QEVCLI.dat").c_str(), 0444);
    // A 0444 file still opens for reading and loads its one record.
    LoadResult ok = LER_ARQ_IMP(ro.file("QEVCLI.dat"), sink);
    EXPECT_EQ(ok.status, LoadResult::Status::Loaded);
    EXPECT_EQ(ok.records.size(), 1u);
}

TEST(DataFileWrite, AFailedWriteLeavesTheOldFileAndSaysSo)
{
    const std::string original = dataFile({canonicalLine(1), canonicalLine(2)});
    // Three records, so any successful write would change the two-record original.
    Register bigger = load(dataFile({canonicalLine(1), canonicalLine(2), canonicalLine(3)}));

    // Read-only data file: refused, also for root.
    {
        qev::test::TempFolder dir;
        dir.write("QEVCLI.dat", original);
        ::chmod(dir.file("QEVCLI.dat").c_str(), 0444);
        qev::test::RecordingSink sink;
        // Uses the default options. The read-only file keeps its bytes, and the one box reports
        // the temporary file.
        EXPECT_FALSE(writeDataFile(dir.file("QEVCLI.dat"), bigger, sink));
        EXPECT_EQ(dir.read("QEVCLI.dat"), original);
        ASSERT_EQ(sink.boxes.size(), 1u);
        EXPECT_EQ(sink.boxes[0].text, "Erro na criacao do arquivo Temporario");
    }
    // Folder that does not exist.
    {
        qev::test::TempFolder dir;
        qev::test::RecordingSink sink;
        // The folder "none" does not exist, so the write fails with one box.
        EXPECT_FALSE(writeDataFile(dir.file("none/QEVCLI.dat"), bigger, sink));
        EXPECT_EQ(sink.boxes.size(), 1u);
    }
    // The disk fills up half-way (a file-size limit in a child process).
    {
        qev::test::TempFolder dir;
        dir.write("QEVCLI.dat", original);
        // The child alone gets a 1000-byte file-size limit. Because SIGXFSZ is ignored there, an
        // over-long write fails rather than killing the child. The exit code is 0 only if the
        // write returned false and showed exactly one box.
        pid_t pid = ::fork();
        if (pid == 0) {
            ::signal(SIGXFSZ, SIG_IGN);
            rlimit lim{1000, 1000};
            ::setrlimit(RLIMIT_FSIZE, &lim);
            qev::test::RecordingSink sink;
            bool ok = writeDataFile(dir.file("QEVCLI.dat"), bigger, sink);
            _exit(!ok && sink.boxes.size() == 1 ? 0 : 1);
        }
        // The parent waits for the child, then checks that the original bytes remain and that the
        // folder holds only the data file.
        int status = 0;
        ::waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        EXPECT_EQ(dir.read("QEVCLI.dat"), original);
        // No temporary file is left behind.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
    }
}

TEST(DataFileWrite, AFileThatCouldNotBeReadIsNeverOverwritten)
{
    qev::test::TempFolder dir;
    ::mkdir(dir.file("QEVCLI.dat").c_str(), 0755);
    qev::test::RecordingSink sink;
    Register reg;
    // Adopting a load that failed to open blocks every later write of the register.
    reg.adopt(LER_ARQ_IMP(dir.file("QEVCLI.dat"), sink));
    EXPECT_TRUE(reg.writeBlocked());
    EXPECT_FALSE(writeDataFile(dir.file("QEVCLI.dat"), reg, sink));
    // The first box is the read error from LER_ARQ_IMP. The second is the blocked-write message.
    ASSERT_EQ(sink.boxes.size(), 2u);
    EXPECT_EQ(sink.boxes[1].text, dataFileWriteBlockedMessage());
}

TEST(DataFileWrite, LinesThatWouldNotReadBackAreRefused)
{
    // Stored lines with value 5 (the job) as given; the format has no escape.
    const std::string base = canonicalLine(1);
    struct Case {
        const char* what;
        std::string job;
        bool written;
    } cases[] = {
        {"CR LF inside a text", "'A\r\nB'", false},
        {"NUL inside a text", std::string("'A\0B'", 5), false},
        {"quote inside a text", "'D'AVILA'", false},
        {"quoted comma inside a text (one value more)", "'A','B'", false},
        {"quote in a bare value", " 12' ", false},
        {"lone CR and LF inside a text", "'A\rB\nC'", true},
        {"blanks around a number, as the save text writes them", " 12 ", true},
    };
    for (const Case& c : cases) {
        // Record 0 is replaced by canonicalLine(1) with the case's text as value 5.
        Register reg = load(canonicalLine(2));
        reg.replace(0, reg.record(0), qev::test::withValue(base, 5, c.job));
        qev::test::TempFolder dir;
        // "old" stands as the prior content that a refused write must leave untouched.
        dir.write("QEVCLI.dat", "old");
        qev::test::RecordingSink sink;
        // CR LF, NUL, an inner quote, a quoted comma and a quote in a bare value are refused. A
        // lone CR, a lone LF and blanks around a number are written.
        EXPECT_EQ(writeDataFile(dir.file("QEVCLI.dat"), reg, sink, {false}), c.written) << c.what;
        if (!c.written) {
            EXPECT_EQ(dir.read("QEVCLI.dat"), "old") << c.what;
            ASSERT_EQ(sink.boxes.size(), 1u) << c.what;
            EXPECT_EQ(sink.boxes[0].text, "Erro na criacao do arquivo Temporario");
        }
    }
}

TEST(RegisterCodes, LookupIsExactOnTrimmedCodesAndNewCodesAreUnused)
{
    std::string a = canonicalLine(1), b = canonicalLine(12);
    // Code 12 is at index 0 and code 1 at index 1.
    Register reg = load(dataFile({b, a}));
    // " 1 " is trimmed and finds index 1, while "2" matches no code. With codes 1 and 12 the
    // unused code is "13". Once both records are removed it is "0".
    EXPECT_EQ(reg.findByCode(" 1 "), 1);
    EXPECT_EQ(reg.findByCode("12"), 0);
    EXPECT_EQ(reg.findByCode("2"), -1);
    EXPECT_EQ(reg.unusedCode(), "13");
    reg.remove(0);
    reg.remove(0);
    EXPECT_EQ(reg.unusedCode(), "0");
    // Two employees of one code far apart in a big register: the first in
    // register order wins.
    std::vector<std::string> many;
    // Codes run 0 to 11999, except indexes 3000 and 11000, which both get code 99999.
    for (int i = 0; i < 12000; ++i)
        many.push_back(canonicalLine(i == 3000 || i == 11000 ? 99999 : i));
    const Register big = load(dataFile(many));
    // Index 3000 wins over 11000 for code 99999. 11999 is found at its own index, and 12000 is not
    // present.
    EXPECT_EQ(big.findByCode("99999"), 3000);
    EXPECT_EQ(big.findByCode("11999"), 11999);
    EXPECT_EQ(big.findByCode("12000"), -1);
}
