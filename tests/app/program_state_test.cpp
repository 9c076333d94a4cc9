// Start-up without windows: settings defaults across two starts, the saved
// order and filter, the load, and links in the program files' places.
#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include "app/program_state.h"
#include "app/settings.h"
#include "register/data_file.h"
#include "support/fixture_records.h"
#include "support/recording_sink.h"
#include "support/temp_folder.h"

using namespace qev;

namespace {

// Grid rows in display order. When no record passes the filter, the list is the placeholder row
// alone, giving {""}.
std::vector<std::string> names(const ProgramState& st)
{
    std::vector<std::string> out;
    for (const GridRow& r : st.MAT_EMPREGA)
        out.push_back(r.name);
    return out;
}

} // namespace

// On the first start the missing file is created empty, the grid holds only the placeholder row
// and the destination folder defaults to the program folder.
TEST(Startup, SettingsDefaultsAreWrittenAtTheSecondStart)
{
    qev::test::TempFolder dir;
    qev::test::RecordingSink sink;
    ProgramState first;
    prepareProgramState(first, dir.path(), sink);
    EXPECT_EQ(dir.read("QEVCLI.ini"), "");
    EXPECT_EQ(first.TOTALCAD, 0u);
    EXPECT_TRUE(first.MAT_EMPREGA.front().isPlaceholder());
    EXPECT_EQ(first.FILTRO_ATUAL_LITERAL, "Nenhum");
    EXPECT_EQ(first.CDESTINPATH, dir.path());

    // The second start finds the empty file left by the first and only then writes the defaults.
    ProgramState second;
    prepareProgramState(second, dir.path(), sink);
    EXPECT_NE(dir.read("QEVCLI.ini").find("ORDENACAO=1\r\n"), std::string::npos);

    // A file holding any text never gets defaults.
    qev::test::TempFolder other;
    // A lone line break counts as text. The folder is passed without its trailing separator, and
    // ARQLEI still gets a correctly joined path.
    other.write("QEVCLI.ini", "\r\n");
    ProgramState third;
    prepareProgramState(third, other.path().substr(0, other.path().size() - 1), sink);
    EXPECT_EQ(other.read("QEVCLI.ini"), "\r\n");
    EXPECT_EQ(third.ARQLEI, other.path() + "QEVCLI.dat");
    // None of the three starts shows a box.
    EXPECT_TRUE(sink.boxes.empty());
}

// By name the order is ANA, BRUNO, CARLA. By date it is BRUNO 2000‑03‑02, CARLA 2000‑03‑20, ANA
// 2001. Filter 200003 keeps March 2000. Filter 200004 matches nobody but keeps its caption. Month
// 13 is ignored, so all rows show with "Nenhum".
TEST(Startup, SavedOrderAndFilterShapeTheRows)
{
    qev::test::TempFolder dir;
    dir.write("QEVCLI.dat", qev::test::dataFile({qev::test::employeeLine(1, "CARLA", "2000-03-20"), qev::test::employeeLine(2, "ANA", "2001-01-01"),
                                                 qev::test::employeeLine(3, "BRUNO", "2000-03-02")}));
    struct Case {
        std::string ini;
        std::vector<std::string> rows;
        std::string caption;
    } cases[] = {
        {"[GERAL]\r\nORDENACAO=1\r\n", {"ANA", "BRUNO", "CARLA"}, "Nenhum"},
        {"[GERAL]\r\nORDENACAO=2\r\n", {"BRUNO", "CARLA", "ANA"}, "Nenhum"},
        {"[GERAL]\r\nORDENACAO=2\r\nFILTRAGEM=200003\r\n", {"BRUNO", "CARLA"}, "03-Marco/2000"},
        {"[GERAL]\r\nFILTRAGEM=200004\r\n", {""}, "04-Abril/2000"},
        {"[GERAL]\r\nFILTRAGEM=200013\r\n", {"ANA", "BRUNO", "CARLA"}, "Nenhum"},
    };
    // The same data file is reused while the settings file is rewritten per case. State and sink
    // are fresh each time.
    for (const Case& c : cases) {
        dir.write("QEVCLI.ini", c.ini);
        qev::test::RecordingSink sink;
        ProgramState st;
        prepareProgramState(st, dir.path(), sink);
        EXPECT_EQ(names(st), c.rows) << c.ini;
        EXPECT_EQ(st.FILTRO_ATUAL_LITERAL, c.caption) << c.ini;
        // TOTALCAD counts the whole register, not the rows that pass the filter.
        EXPECT_EQ(st.TOTALCAD, 3u);
    }
}

namespace {

// The uid tests give a link or file to stand for another user's.
constexpr uid_t kOtherUser = 65534;

// lstat examines the link itself, not what it leads to.
bool isLink(const std::string& path)
{
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

} // namespace

// The data and settings files are written through a link only when the link,
// every link it leads through and the file it names are the user's; start-up
// says at once that the data file cannot be saved, and clears a killed save's
// leftovers only where it would write.
TEST(ProgramFiles, WrittenThroughALinkOnlyWhenItAndItsFileAreTheUsers)
{
    // Each flag moves one piece to kOtherUser or leaves the target uncreated; written is the
    // outcome expected for both files.
    struct Case {
        const char* what;
        bool linkOthers, targetOthers, throughOthers, dangling;
        bool written;
    };
    const Case cases[] = {
        {"the user's link to the user's file", false, false, false, false, true},
        {"another user's link", true, false, false, false, false},
        {"a link to another user's file", false, true, false, false, false},
        {"a link through another user's link", false, false, true, false, false},
        {"a link to nothing", false, false, false, true, false},
    };
    const std::string before = qev::test::dataFile({qev::test::employeeLine(1, "ANA", "2001-01-01")});
    for (const Case& c : cases) {
        // Each case runs on the data file and on the settings file separately, in fresh folders.
        for (const std::string name : {"QEVCLI.dat", "QEVCLI.ini"}) {
            SCOPED_TRACE(name + ": " + c.what);
            qev::test::TempFolder dir, elsewhere;
            const std::string entry = dir.file(name), target = elsewhere.file(name);
            const std::string old = name == "QEVCLI.dat" ? before : "[GERAL]\r\nORDENACAO=1\r\n";
            if (!c.dangling)
                elsewhere.write(name, old);
            // Giving a file to another uid needs the privilege to change owners; without it the
            // ASSERT ends the case.
            if (c.targetOthers) {
                ASSERT_EQ(::lchown(target.c_str(), kOtherUser, kOtherUser), 0);
            }
            std::string pointsAt = target;
            // The chain becomes entry → hop → target, with only the hop owned by the other user.
            if (c.throughOthers) {
                pointsAt = elsewhere.file("hop");
                ASSERT_EQ(::symlink(target.c_str(), pointsAt.c_str()), 0);
                ASSERT_EQ(::lchown(pointsAt.c_str(), kOtherUser, kOtherUser), 0);
            }
            ASSERT_EQ(::symlink(pointsAt.c_str(), entry.c_str()), 0);
            if (c.linkOthers) {
                ASSERT_EQ(::lchown(entry.c_str(), kOtherUser, kOtherUser), 0);
            }
            // What a killed save leaves beside the file it writes.
            elsewhere.write(name + ".tmpAbc123", "stale");

            qev::test::RecordingSink sink;
            ProgramState st;
            prepareProgramState(st, dir.path(), sink);
            // The leftover disappears exactly in the cases where the file would be written.
            EXPECT_EQ(elsewhere.exists(name + ".tmpAbc123"), !c.written);
            bool wrote = false;
            std::string after;
            if (name == "QEVCLI.dat") {
                // Compared with the last box only, since other messages may come before it.
                const bool toldReadOnly =
                    !sink.boxes.empty() && sink.boxes.back().text == dataFileReadOnlyMessage(st.ARQLEI);
                EXPECT_EQ(toldReadOnly, !c.written);
                st.MATGERAL.append(qev::test::recordOf(qev::test::employeeLine(2, "BIA", "2002-02-02")),
                                   qev::test::employeeLine(2, "BIA", "2002-02-02"));
                wrote = writeDataFile(st.ARQLEI, st.MATGERAL, sink, {false});
                after = qev::test::dataFile({qev::test::employeeLine(1, "ANA", "2001-01-01"),
                                             qev::test::employeeLine(2, "BIA", "2002-02-02")});
            } else {
                // gtest streams the message only when the check fails, so front() is reached only
                // when a box exists.
                EXPECT_TRUE(sink.boxes.empty()) << sink.boxes.front().text;
                wrote = st.settings(sink).WRITEINIMYSQ("GERAL", "ORDENACAO", "2");
                after = "[GERAL]\r\nORDENACAO=2\r\n";
            }
            EXPECT_EQ(wrote, c.written);
            // In every case the link remains a link: writes go through it and never replace it.
            EXPECT_TRUE(isLink(entry));
            if (c.dangling) {
                EXPECT_FALSE(std::filesystem::exists(target));
            } else {
                EXPECT_EQ(elsewhere.read(name), c.written ? after : old);
            }
        }
    }
}

// A settings link that names nothing reads as an empty file: start-up makes
// nothing where it points, and a save is refused with a message that says why.
TEST(Startup, ASettingsLinkToNothingCreatesNothingAndASaveSaysSo)
{
    // The settings entry is a link to a path in another folder where nothing exists.
    qev::test::TempFolder dir, elsewhere;
    const std::string ghost = elsewhere.file("QEVCLI.ini");
    ASSERT_EQ(::symlink(ghost.c_str(), dir.file("QEVCLI.ini").c_str()), 0);
    qev::test::RecordingSink sink;
    ProgramState st;
    prepareProgramState(st, dir.path(), sink);
    EXPECT_TRUE(sink.boxes.empty());
    EXPECT_FALSE(std::filesystem::exists(ghost));
    // The link reads as an empty file, so the order takes its default of "1".
    EXPECT_EQ(st.ORDEM_ATUAL, "1");
    EXPECT_EQ(st.CDESTINPATH, dir.path());

    // The refusal comes with one information box naming the link's path.
    EXPECT_FALSE(st.settings(sink).WRITEINIMYSQ("GERAL", "ORDENACAO", "2"));
    ASSERT_EQ(sink.boxes.size(), 1u);
    EXPECT_EQ(sink.boxes[0].kind, BoxKind::Information);
    EXPECT_EQ(sink.boxes[0].text, danglingLinkMessage(dir.file("QEVCLI.ini")));
    EXPECT_FALSE(std::filesystem::exists(ghost));
    EXPECT_TRUE(isLink(dir.file("QEVCLI.ini")));
}
