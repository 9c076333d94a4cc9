// The reader on big files (read in chunks, parsed on several threads) must
// give exactly what a plain pass gives; lines the writer could not hold are
// kept as unreadable lines; kept lines survive the next write and read.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "register/data_file.h"
#include "register/safe_file.h"
#include "register/register.h"
#include "support/fifo_watchdog.h"
#include "support/fixture_records.h"
#include "support/recording_sink.h"
#include "support/temp_folder.h"

using namespace qev;
using qev::test::canonicalLine;
using qev::test::codesOf;
using qev::test::dataFile;
using qev::test::withValue;

namespace {

std::string written(const Register& reg)
{
    std::string out;
    EXPECT_TRUE(dataFileBytes(reg, [&](std::string_view piece) { out += piece; }));
    return out;
}

Register load(const std::string& bytes)
{
    Register reg;
    reg.adopt(parseDataFile(bytes));
    return reg;
}

// The canonical employee under another code (cheaper than a new line).
std::string lineWithCode(int code)
{
    static const std::string line = canonicalLine(1);
    static const std::string rest = line.substr(line.find(','));
    return "'" + std::to_string(code) + "'" + rest;
}

} // namespace

TEST(DataFileKeep, LinesTheWriterCouldNotHoldStayUnreadable)
{
    std::string withNul = canonicalLine(2);
    withNul.replace(withNul.find("V5 funs"), 1, std::string(1, '\0'));
    // Removing the soft break "\x8d\n" would join "\r" and "\n" into a CR LF.
    std::string joinsCrLf = canonicalLine(3);
    joinsCrLf.replace(joinsCrLf.find("V5 funs"), 1, "\r\x8d\n\n");
    const std::string bytes = dataFile({canonicalLine(1), withNul, joinsCrLf, canonicalLine(4)});

    LoadResult r = parseDataFile(bytes);
    ASSERT_EQ(codesOf(r), (std::vector<std::string>{"1", "4"}));
    ASSERT_EQ(r.unreadable.size(), 2u);
    EXPECT_EQ(r.unreadable[0].lineNumber, 2u);
    EXPECT_EQ(r.unreadable[0].raw, withNul);
    EXPECT_EQ(r.unreadable[1].lineNumber, 3u);
    EXPECT_EQ(r.unreadable[1].raw, joinsCrLf);

    // The register can still be saved, and both lines come back as read.
    Register reg;
    reg.adopt(std::move(r));
    qev::test::TempFolder dir;
    qev::test::RecordingSink sink;
    ASSERT_TRUE(writeDataFile(dir.file("QEVCLI.dat"), reg, sink, {false}));
    EXPECT_EQ(dir.read("QEVCLI.dat"), dataFile({canonicalLine(1), canonicalLine(4), withNul, joinsCrLf}));
}

TEST(DataFileKeep, AKeptLastLineSurvivesTheNextWriteAndRead)
{
    // The reader drops a final Ctrl-Z and reads no line after a final CR LF.
    struct Case {
        const char* what;
        std::string kept;
    } cases[] = {
        {"ending in Ctrl-Z", "'9','X\x1a"},
        {"only Ctrl-Z", "\x1a"},
        {"a blank and a Ctrl-Z", " \x1a"},
    };
    for (const Case& c : cases) {
        const std::string bytes = dataFile({canonicalLine(1), c.kept, canonicalLine(2)});
        Register reg = load(bytes);
        ASSERT_EQ(reg.unreadable().size(), 1u) << c.what;
        const std::string out = written(reg);
        LoadResult again = parseDataFile(out);
        EXPECT_EQ(again.records.size(), 2u) << c.what;
        ASSERT_EQ(again.unreadable.size(), 1u) << c.what;
        EXPECT_EQ(again.unreadable[0].raw, c.kept) << c.what;
        EXPECT_EQ(written(load(out)), out) << c.what; // and it stays so
    }
    // Without such a line the file still ends without CR LF.
    const std::string plain = dataFile({canonicalLine(1), canonicalLine(2)});
    EXPECT_EQ(written(load(plain)), plain);
}

TEST(DataFileKeep, NumbersAsStoredAndTheirLineForm)
{
    // Numbers already written as the line form writes them are copied; the
    // others are rounded and rewritten.
    struct Case {
        const char* stored;
        const char* line;
        bool lineForm;
    } cases[] = {
        {"12", "12", true},         {"0", "0", true},          {"-12", "-12", true},
        {"12.50", "12.50", true},   {"-0.50", "-0.50", true},  {"12.5", "12.50", false},
        {"12.00", "12", false},     {"12.0", "12", false},     {"007", "7", false},
        {"-0", "0", false},         {"+5", "5", false},        {"12.345", "12.35", false},
        {"0.004", "0.00", false},   {"-0.004", "0.00", false}, {"99.995", "100.00", false},
        {"12222.00", "12222", false}, {"0.00", "0", false},    {"-0.00", "0", false},
        {"-5.50", "-5.50", true},   {"+0012.30", "12.30", false},
    };
    for (const Case& c : cases) {
        const std::string line = withValue(canonicalLine(1), 4, c.stored); // a number
        LoadResult r = parseDataFile(line);
        ASSERT_EQ(r.records.size(), 1u) << c.stored;
        const Record& rec = r.records[0].record;
        EXPECT_EQ(r.records[0].lineForm, c.lineForm) << c.stored;
        const std::string expected = withValue(canonicalLine(1), 4, c.line);
        EXPECT_EQ(lineForm(rec), expected) << c.stored;
        // The reader keeps digits normalised ("007" as 7), so the record may
        // be in line form when its line was not.
        EXPECT_EQ(rec.isLineForm(), rec.encoded() == expected) << c.stored;
        // A list kept as it stands (the office's 12222.00) holds what the
        // full reading of the same list holds; a blank forces that reading.
        const std::string blanked = withValue(canonicalLine(1), 4, std::string(" ") + c.stored);
        EXPECT_EQ(parseDataFile(blanked).records.at(0).record.encoded(), rec.encoded()) << c.stored;
    }
}

TEST(DataFileKeep, LinesRewrittenByTheReaderOutliveTheRead)
{
    // A tab that widens to one blank, or a soft break and a tab together,
    // leave the line as long as it was; the record must still own its text.
    for (const std::string& name : {std::string("AB"), std::string("ABC"), std::string("A")}) {
        for (const char* tail : {"\tZ", "\x8d\n\tZ"}) {
            const std::string line = withValue(canonicalLine(1), 2, "'" + name + tail + "'");
            ParsedLine expected;
            std::string reason;
            ASSERT_TRUE(parseDataLine(line, expected, reason)) << reason;
            LoadResult r = parseDataFile(line + "\r\n" + canonicalLine(2));
            ASSERT_EQ(r.records.size(), 2u);
            EXPECT_EQ(r.records[0].record.raw(2), expected.record.raw(2));
            EXPECT_EQ(lineForm(r.records[0].record), lineForm(expected.record));
        }
    }
}

TEST(DataFileBulk, BigFilesGiveWhatAPlainPassGives)
{
    // Enough lines for the reader to cut the file into parts, with
    // unreadable and empty lines spread over it and a 103-value line among
    // them.
    std::vector<std::string> lines;
    std::vector<std::string> wantCodes;
    std::vector<std::size_t> wantBad;
    for (int i = 1; i <= 3000; ++i) {
        if (i % 397 == 0) {
            // Empty lines are skipped without a report.
            lines.push_back(i % 2 ? "" : "'" + std::to_string(i) + "','SEM FIM");
            if (i % 2 == 0)
                wantBad.push_back(std::size_t(i));
        } else {
            lines.push_back(i % 500 == 1 ? qev::test::oldLayoutLine(i) : lineWithCode(i));
            wantCodes.push_back(std::to_string(i));
        }
    }
    std::string bytes;
    for (const std::string& l : lines)
        bytes += l + "\r\n";
    bytes += "\x1a";
    ASSERT_GT(bytes.size(), std::size_t(2) << 20);

    LoadResult r = parseDataFile(bytes);
    EXPECT_EQ(codesOf(r), wantCodes);
    ASSERT_EQ(r.unreadable.size(), wantBad.size());
    for (std::size_t i = 0; i < wantBad.size(); ++i) {
        EXPECT_EQ(r.unreadable[i].lineNumber, wantBad[i]);
        EXPECT_EQ(r.unreadable[i].raw, lines[wantBad[i] - 1]);
    }
    for (const ParsedLine& p : r.records)
        EXPECT_EQ(p.record.size(), kRecordValues);
}

TEST(DataFileBulk, BigRegistersAreWrittenInOrderAndRefusedWhereverALineWouldNotReadBack)
{
    // Lines are made on several threads while earlier ones are written:
    // enough employees for many such rounds, the last one short.
    constexpr int kEmployees = 9000;
    std::string bytes;
    for (int i = 1; i <= kEmployees; ++i)
        bytes += lineWithCode(i) + "\r\n";
    const Register reg = load(bytes);
    ASSERT_EQ(reg.size(), std::size_t(kEmployees));
    std::string plain;
    for (std::size_t i = 0; i < reg.size(); ++i)
        plain += (i ? "\r\n" : "") + reg.line(i);
    EXPECT_EQ(written(reg), plain);

    // A quote inside a text, at the first line, in a later round and at the
    // last: nothing replaces the old file, and no temporary file is left.
    for (const std::size_t at : {std::size_t(0), std::size_t(kEmployees / 2 + 7), std::size_t(kEmployees - 1)}) {
        Register spoiled = reg;
        spoiled.replace(at, spoiled.record(at), withValue(lineWithCode(int(at) + 1), 5, "'D'AVILA'"));
        qev::test::TempFolder dir;
        dir.write("QEVCLI.dat", "old");
        qev::test::RecordingSink sink;
        EXPECT_FALSE(writeDataFile(dir.file("QEVCLI.dat"), spoiled, sink, {true})) << at;
        EXPECT_EQ(dir.read("QEVCLI.dat"), "old") << at;
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1) << at;
    }
}

TEST(DataFileBulk, ReadingInChunksSplitsNoLine)
{
    // Threads read the file in stretches of whole 2 MiB pages and parse it
    // in parts cut at CR LF: put a CR LF across the 8 MiB mark, a line
    // longer than a stretch after it, and end with Ctrl-Z.
    const std::size_t mark = std::size_t(8) << 20;
    std::string bytes;
    int code = 1;
    while (bytes.size() + 4000 < mark)
        bytes += lineWithCode(code++) + "\r\n";
    std::string last = lineWithCode(code++);
    const std::size_t pad = mark - 1 - bytes.size() - last.size(); // the CR at mark - 1
    last.replace(last.find("'V5 funs'"), 9, "'" + std::string(pad + 7, 'P') + "'");
    bytes += last + "\r\n";
    ASSERT_EQ(bytes.substr(mark - 1, 2), "\r\n");
    std::string longLine = lineWithCode(code++);
    longLine.replace(longLine.find("'V5 funs'"), 9, "'" + std::string(mark + 100, 'L') + "'");
    bytes += longLine + "\r\n" + "'1','QUEBRADA\r\n" + lineWithCode(code++) + "\x1a";

    qev::test::TempFolder dir;
    dir.write("QEVCLI.dat", bytes);
    qev::test::RecordingSink sink;
    LoadResult fromFile = LER_ARQ_IMP(dir.file("QEVCLI.dat"), sink);
    LoadResult inMemory = parseDataFile(bytes);
    ASSERT_EQ(fromFile.status, LoadResult::Status::Loaded);
    ASSERT_EQ(fromFile.records.size(), std::size_t(code - 1));
    ASSERT_EQ(fromFile.records.size(), inMemory.records.size());
    for (std::size_t i = 0; i < inMemory.records.size(); ++i)
        ASSERT_EQ(fromFile.records[i].record, inMemory.records[i].record) << i;
    ASSERT_EQ(fromFile.unreadable.size(), 1u);
    EXPECT_EQ(fromFile.unreadable[0].lineNumber, inMemory.unreadable[0].lineNumber);
    EXPECT_EQ(fromFile.unreadable[0].raw, "'1','QUEBRADA");
}

// A FIFO, a device or a socket in the data file's place is refused at once:
// "Erro de Leitura", an empty register, and no write over it later.
TEST(DataFileHostile, NoRegularFileIsReadOrWritten)
{
    struct Case {
        const char* what;
        std::function<void(const std::string&)> make;
    };
    const Case cases[] = {
        {"FIFO", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }},
        {"device", [](const std::string& p) { ASSERT_EQ(::symlink("/dev/zero", p.c_str()), 0); }},
        {"socket",
         [](const std::string& p) {
             const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
             sockaddr_un addr{};
             addr.sun_family = AF_UNIX;
             ASSERT_LT(p.size(), sizeof addr.sun_path);
             std::memcpy(addr.sun_path, p.c_str(), p.size() + 1);
             ASSERT_EQ(::bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
             ::close(s);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        qev::test::TempFolder dir;
        const std::string path = dir.file("QEVCLI.dat");
        c.make(path);
        qev::test::RecordingSink sink;
        qev::test::FifoWatchdog watchdog({path});
        LoadResult r = LER_ARQ_IMP(path, sink);
        EXPECT_FALSE(watchdog.hadToFree()) << "the load waited on the FIFO";
        EXPECT_EQ(r.status, LoadResult::Status::OpenFailed);
        EXPECT_TRUE(r.records.empty());
        ASSERT_EQ(sink.boxes.size(), 1u);
        EXPECT_EQ(sink.boxes[0].text, "Erro de Leitura\r\nNao foi possivel abrir: " + path);
        EXPECT_NE(replaceError(path, Links::FollowOwn), 0);

        Register reg;
        reg.adopt(std::move(r));
        reg.append(qev::test::recordOf(canonicalLine(1)), canonicalLine(1));
        EXPECT_FALSE(writeDataFile(path, reg, sink, {false}));
        struct stat st {};
        ASSERT_EQ(::lstat(path.c_str(), &st), 0);
        EXPECT_FALSE(S_ISREG(st.st_mode));
    }
}
