// QEVCLI.ini access: names without regard to case, trimmed values, in-place
// rewrites that keep every other byte, and the refusals.
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <functional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "app/settings.h"
#include "support/fifo_watchdog.h"
#include "support/recording_sink.h"
#include "support/temp_folder.h"

using namespace qev;

// The comment line is skipped. Names match in any case, and blanks and tabs around a value are
// trimmed. An empty or blank-only value yields the default, itself trimmed, so " def " becomes
// "def". Quotes are removed, and a key is looked up only in its own section.
TEST(Settings, ReadsWithoutRegardToCaseAndTrims)
{
    qev::test::TempFolder dir;
    dir.write("QEVCLI.ini", "; comentario\r\n[Geral]\r\nNomeCliente =  \t ACME LTDA  \r\nFILTRAGEM=\r\n"
                            "ORDENACAO=   \r\nCNPJCLIENTE=\"11222333000181\"\r\n[EMAIL]\r\nSMTP=x\r\n");
    qev::test::RecordingSink sink;
    Settings s(dir.file("QEVCLI.ini"), sink);
    EXPECT_EQ(s.READINIMYSQ("GERAL", "NOMECLIENTE", ""), "ACME LTDA");
    EXPECT_EQ(s.READINIMYSQ("geral", "filtragem", " def "), "def");
    EXPECT_EQ(s.READINIMYSQ("GERAL", "ORDENACAO", "1"), "1");
    EXPECT_EQ(s.READINIMYSQ("GERAL", "CNPJCLIENTE", ""), "11222333000181");
    EXPECT_EQ(s.READINIMYSQ("GERAL", "SMTP", "none"), "none");
    EXPECT_EQ(s.READINIMYSQ("EMAIL", "smtp", ""), "x");
    EXPECT_TRUE(sink.boxes.empty());
}

TEST(Settings, WritesReplaceInPlaceAndKeepEveryOtherByte)
{
    qev::test::TempFolder dir;
    const std::string head = "; keep me\r\n[GERAL]\r\n  NOMECLIENTE = OLD  \r\nPASTAGRAVAC=/tmp/a\r\n\r\n";
    const std::string tail = "[EMAIL]\nASSUNTO=Oi\n\xe7\xe3o=1\r\n";
    dir.write("QEVCLI.ini", head + tail);
    qev::test::RecordingSink sink;
    Settings s(dir.file("QEVCLI.ini"), sink);

    // Only the matching line is rewritten, in the caller's spelling. LF-only lines and non-ASCII
    // bytes in the tail stay untouched.
    EXPECT_TRUE(s.WRITEINIMYSQ("Geral", "PastaGravac", "/srv/remessas"));
    EXPECT_EQ(dir.read("QEVCLI.ini"),
              "; keep me\r\n[GERAL]\r\n  NOMECLIENTE = OLD  \r\nPastaGravac=/srv/remessas\r\n\r\n" + tail);

    // A new key goes after the section's last key, ahead of its blank line. A new section goes at
    // the end with CRLF lines.
    EXPECT_TRUE(s.WRITEINIMYSQ("GERAL", "FILTRAGEM", "200003")); // added at the end of its section
    EXPECT_TRUE(s.WRITEINIMYSQ("NOVA", "K", ""));                 // new section at the end
    EXPECT_EQ(dir.read("QEVCLI.ini"),
              "; keep me\r\n[GERAL]\r\n  NOMECLIENTE = OLD  \r\nPastaGravac=/srv/remessas\r\nFILTRAGEM=200003\r\n\r\n" +
                  tail + "[NOVA]\r\nK=\r\n");
    EXPECT_EQ(s.READINIMYSQ("GERAL", "FILTRAGEM", ""), "200003");
    // The key line's leading blanks and the value's surrounding blanks are ignored when reading.
    EXPECT_EQ(s.READINIMYSQ("GERAL", "NOMECLIENTE", ""), "OLD");
}

TEST(Settings, RefusesLineBreaksAndReportsUnopenableFiles)
{
    qev::test::TempFolder dir;
    qev::test::RecordingSink sink;
    Settings s(dir.file("QEVCLI.ini"), sink);
    // Values with CR, LF or NUL are refused before anything is created, so no file appears.
    EXPECT_FALSE(s.WRITEINIMYSQ("EMAIL", "TEXTO", "linha 1\r\nlinha 2"));
    EXPECT_FALSE(s.WRITEINIMYSQ("EMAIL", "TEXTO", std::string("a\0b", 3)));
    EXPECT_FALSE(dir.exists("QEVCLI.ini"));
    // Mode 2 encodes line breaks so the value fits on one line, and mode 1 decodes them. As the
    // next check shows, mode 1 turns every '#' into CRLF.
    EXPECT_TRUE(s.WRITEINIMYSQ("EMAIL", "TEXTO", TROCASINAL("linha 1\r\nlinha 2\r\nlinha 3", 2)));
    EXPECT_EQ(TROCASINAL(s.READINIMYSQ("EMAIL", "TEXTO", ""), 1), "linha 1\r\nlinha 2\r\nlinha 3");
    EXPECT_EQ(TROCASINAL("nota #1", 1), "nota \r\n1");

    // The folder does not exist. The read falls back to its default with one box, and the write
    // fails with another.
    Settings nowhere(dir.file("none/QEVCLI.ini"), sink);
    EXPECT_EQ(nowhere.READINIMYSQ("GERAL", "ORDENACAO", "1"), "1");
    EXPECT_FALSE(nowhere.WRITEINIMYSQ("GERAL", "ORDENACAO", "2"));
    ASSERT_EQ(sink.boxes.size(), 2u);
    EXPECT_EQ(sink.boxes[0].kind, BoxKind::Information);
    EXPECT_EQ(sink.boxes[0].text, "Error opening a file INI. DOS ERROR: 2");
}

TEST(Settings, ReadingAMissingFileCreatesItEmpty)
{
    qev::test::TempFolder dir;
    qev::test::RecordingSink sink;
    Settings s(dir.file("QEVCLI.ini"), sink);
    EXPECT_EQ(s.READINIMYSQ("GERAL", "ORDENACAO", "1"), "1");
    EXPECT_TRUE(dir.exists("QEVCLI.ini"));
    EXPECT_EQ(dir.read("QEVCLI.ini"), "");

    // The defaults fill the GERAL section: PASTAGRAVAC takes the given folder, ORDENACAO is 1 and
    // the other keys are empty.
    EXPECT_TRUE(s.writeDefaults(dir.path()));
    EXPECT_EQ(dir.read("QEVCLI.ini"), "[GERAL]\r\nPASTAGRAVAC=" + dir.path() +
                                          "\r\nNOMECLIENTE=\r\nNOMESERVIDO=\r\nORDENACAO=1\r\nFILTRAGEM=\r\nCNPJCLIENTE=\r\n");
}

// No value stalls or floods a reader: beyond 4 KiB it is cut (and trimmed
// again); several keys come from one reading of the file.
TEST(Settings, LongValuesAreCutWhenRead)
{
    struct Case {
        const char* what;
        std::string stored;
        std::string read;
    };
    const std::string k4(kMaxSettingValue, 'A');
    // The values are cut to kMaxSettingValue bytes and then trimmed again. In the third case the
    // cut leaves kMaxSettingValue − 2 A's plus two blanks, which the second trim removes; the Z
    // beyond the cut is lost.
    const Case cases[] = {
        {"exactly 4 KiB", "  " + k4 + "  ", k4},
        {"one byte more", k4 + "B", k4},
        {"blanks at the cut", std::string(kMaxSettingValue - 2, 'A') + "    Z", std::string(kMaxSettingValue - 2, 'A')},
        {"32 MiB", std::string(32 << 20, 'C'), std::string(kMaxSettingValue, 'C')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        qev::test::TempFolder dir;
        dir.write("QEVCLI.ini", "[GERAL]\r\nNOMECLIENTE=" + c.stored + "\r\nORDENACAO=2\r\n");
        qev::test::RecordingSink sink;
        Settings s(dir.file("QEVCLI.ini"), sink);
        EXPECT_EQ(s.READINIMYSQ("GERAL", "NOMECLIENTE", ""), c.read);
        // Values come back in the order of the requested pairs, each missing key taking its own
        // default.
        EXPECT_EQ(s.readKeys("GERAL", {{"ORDENACAO", "1"}, {"NOMECLIENTE", ""}, {"FILTRAGEM", "x"}}),
                  (std::vector<std::string>{"2", c.read, "x"}));
        EXPECT_TRUE(sink.boxes.empty());
    }
}

// A FIFO or device in the settings file's place is not waited on: reads
// give their defaults after the box, writes are refused.
TEST(Settings, NoRegularFileIsReadOrWritten)
{
    // A FIFO with no writer would block an open, and /dev/zero never ends. Both must be refused
    // without reading.
    for (const char* kind : {"FIFO", "device"}) {
        SCOPED_TRACE(kind);
        qev::test::TempFolder dir;
        const std::string path = dir.file("QEVCLI.ini");
        if (std::string(kind) == "FIFO") {
            ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
        } else {
            ASSERT_EQ(::symlink("/dev/zero", path.c_str()), 0);
        }
        qev::test::RecordingSink sink;
        Settings s(path, sink);
        // The watchdog frees a blocked open on the FIFO and records that it had to do so.
        qev::test::FifoWatchdog watchdog({path});
        EXPECT_EQ(s.READINIMYSQ("GERAL", "ORDENACAO", "1"), "1");
        EXPECT_FALSE(s.WRITEINIMYSQ("GERAL", "ORDENACAO", "2"));
        EXPECT_FALSE(watchdog.hadToFree()) << "the settings access waited on the FIFO";
        ASSERT_EQ(sink.boxes.size(), 2u);
        // The read's box reports EINVAL for a file that is not regular.
        EXPECT_EQ(sink.boxes[0].text, "Error opening a file INI. DOS ERROR: " + std::to_string(EINVAL));
        struct stat st {};
        ASSERT_EQ(::lstat(path.c_str(), &st), 0);
        // The refused write leaves the FIFO or link in place rather than replacing it with a
        // regular file.
        EXPECT_FALSE(S_ISREG(st.st_mode));
    }
}

// A write the system refuses is said with the errno that stopped it, and
// the file stays as it was.
TEST(Settings, RefusedWriteShowsTheErrorBox)
{
    constexpr uid_t kOtherUser = 65534;
    const std::string before = "[GERAL]\r\nORDENACAO=1\r\n";
    struct Case {
        const char* what;
        int error;
        std::function<void(const std::string& path, const std::string& elsewhere)> prepare;
    };
    const Case cases[] = {
        {"read-only file", EACCES, [](const std::string& path, const std::string&) { ::chmod(path.c_str(), 0444); }},
        {"link to another user's file", EACCES,
         [](const std::string& path, const std::string& elsewhere) {
             // Moves the file to the other folder, gives it to kOtherUser and leaves a link in its
             // place.
             std::filesystem::rename(path, elsewhere);
             ASSERT_EQ(::chown(elsewhere.c_str(), kOtherUser, kOtherUser), 0);
             ASSERT_EQ(::symlink(elsewhere.c_str(), path.c_str()), 0);
         }},
        {"another user's link", EACCES,
         [](const std::string& path, const std::string& elsewhere) {
             // Here the file stays the user's, and only the link is handed to the other user.
             std::filesystem::rename(path, elsewhere);
             ASSERT_EQ(::symlink(elsewhere.c_str(), path.c_str()), 0);
             ASSERT_EQ(::lchown(path.c_str(), kOtherUser, kOtherUser), 0);
         }},
        {"file size limit", EFBIG,
         [](const std::string&, const std::string&) {
             ::signal(SIGXFSZ, SIG_IGN);
             rlimit lim{};
             ::getrlimit(RLIMIT_FSIZE, &lim);
             // An 8‑byte limit is below the file's size. With SIGXFSZ ignored, an oversize write
             // fails with EFBIG instead of ending the process.
             lim.rlim_cur = 8;
             ::setrlimit(RLIMIT_FSIZE, &lim);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        qev::test::TempFolder dir, other;
        dir.write("QEVCLI.ini", before);
        c.prepare(dir.file("QEVCLI.ini"), other.file("QEVCLI.ini"));
        qev::test::RecordingSink sink;
        const bool wrote = Settings(dir.file("QEVCLI.ini"), sink).WRITEINIMYSQ("GERAL", "ORDENACAO", "2");
        rlimit lim{};
        ::getrlimit(RLIMIT_FSIZE, &lim);
        // The limit is lifted right after the write, before any ASSERT can leave the test with it
        // still in force.
        lim.rlim_cur = lim.rlim_max;
        ::setrlimit(RLIMIT_FSIZE, &lim);
        EXPECT_FALSE(wrote);
        ASSERT_EQ(sink.boxes.size(), 1u);
        EXPECT_EQ(sink.boxes[0].kind, BoxKind::Information);
        EXPECT_EQ(sink.boxes[0].text, "Error opening a file INI. DOS ERROR: " + std::to_string(c.error));
        // Every refusal leaves the file byte for byte as it was.
        EXPECT_EQ(dir.read("QEVCLI.ini"), before);
    }
}
