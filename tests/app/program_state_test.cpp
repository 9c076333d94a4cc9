// Start-up without windows: settings defaults across two starts, the saved
// order and filter, and the load.
#include <gtest/gtest.h>

#include "app/program_state.h"
#include "support/fixture_records.h"
#include "support/recording_sink.h"
#include "support/temp_folder.h"

using namespace qev;

namespace {

std::vector<std::string> names(const ProgramState& st)
{
    std::vector<std::string> out;
    for (const GridRow& r : st.MAT_EMPREGA)
        out.push_back(r.name);
    return out;
}

} // namespace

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

    ProgramState second;
    prepareProgramState(second, dir.path(), sink);
    EXPECT_NE(dir.read("QEVCLI.ini").find("ORDENACAO=1\r\n"), std::string::npos);

    // A file holding any text never gets defaults.
    qev::test::TempFolder other;
    other.write("QEVCLI.ini", "\r\n");
    ProgramState third;
    prepareProgramState(third, other.path().substr(0, other.path().size() - 1), sink);
    EXPECT_EQ(other.read("QEVCLI.ini"), "\r\n");
    EXPECT_EQ(third.ARQLEI, other.path() + "QEVCLI.dat");
    EXPECT_TRUE(sink.boxes.empty());
}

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
    for (const Case& c : cases) {
        dir.write("QEVCLI.ini", c.ini);
        qev::test::RecordingSink sink;
        ProgramState st;
        prepareProgramState(st, dir.path(), sink);
        EXPECT_EQ(names(st), c.rows) << c.ini;
        EXPECT_EQ(st.FILTRO_ATUAL_LITERAL, c.caption) << c.ini;
        EXPECT_EQ(st.TOTALCAD, 3u);
    }
}
