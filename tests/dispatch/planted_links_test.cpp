// Another user's link planted under an output's name in a shared folder:
// every output the program writes there takes the link's place, and the file
// the link pointed at stays as it was.
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "app/program_state.h"
#include "dispatch/remittance_files.h"
#include "dispatch/zip_writer.h"
#include "failure/html_log.h"
#include "print/print_factory.h"
#include "print/report_like_jobs.h"
#include "print/text_grid_backends.h"
#include "support/recording_sink.h"
#include "support/temp_folder.h"

namespace qev {
namespace {

namespace fs = std::filesystem;

// The uid tests give a link to stand for another user's.
constexpr uid_t kOtherUser = 65534;

class PlantedLinks : public ::testing::Test {
protected:
    void SetUp() override
    {
        ::chmod(shared.path().c_str(), 01777);
        old_ = fs::current_path();
        fs::current_path(shared.path());
        registerTextGridBackends();
        printServices().boxes = &sink;
        printServices().openFile = [](const std::string&) { return true; };
    }
    void TearDown() override
    {
        resetPrintServices();
        fs::current_path(old_);
    }

    test::TempFolder shared, elsewhere, program;
    test::RecordingSink sink;

private:
    fs::path old_;
};

bool printed(const char* selector)
{
    return test::runListJob(*TPRINT(selector), false);
}

TEST_F(PlantedLinks, EveryOutputReplacesTheLinkAndLeavesItsTargetAlone)
{
    ProgramState st;
    st.PDIREXE = program.path();
    st.CCFGFILE = program.file("QEVCLI.ini");
    st.EMPRESA_CNPJ = "11222333000181";
    Record ana;
    for (const char* v : {"1", "ANA", "2018-01-02"})
        ana.appendText(v);
    st.MATGERAL.append(ana, "'1','ANA','2018-01-02'");
    shared.write("anexo.cad", "'1'");

    struct Case {
        const char* name;
        std::function<bool()> write;
    };
    const Case cases[] = {
        {"11222333000181_02-01-2018_ANA.cad",
         [&] {
             dispatch::RemittanceLists lists;
             return dispatch::GERACADASTRO(st, shared.path(), {1}, lists, sink);
         }},
        {"Listagem de Empregados.pdf", [] { return printed("PDFPRINT"); }},
        {"Print.rtf", [] { return printed("RTFPRINT"); }},
        {"Print.csv", [] { return printed("CSVPRINT"); }},
        {"Print.html", [] { return printed("HTMLPRINT"); }},
        {"Print.ods", [] { return printed("CALCPRINT"); }},
        {"Print.xlsx", [] { return printed("EXCELPRINT"); }},
        {"remessa.zip", [&] { return dispatch::writeZipArchive(shared.file("remessa.zip"), {shared.file("anexo.cad")}); }},
        {kLatestLogName,
         [&] {
             HtmlLog log = HTML_ERROINST(shared.path());
             HTML_LINETEXT(log, "1132-Erro");
             HTML_END(log, "ErrorLog.htm");
             return true;
         }},
    };
    const std::string victim = elsewhere.file("victim");
    const std::string ghost = elsewhere.file("ghost");
    for (const Case& c : cases) {
        for (const std::string& target : {victim, ghost}) {
            SCOPED_TRACE(std::string(c.name) + (target == ghost ? " (link to nothing)" : ""));
            elsewhere.write("victim", "keep");
            ::chmod(victim.c_str(), 0600);
            const std::string entry = shared.file(c.name);
            fs::remove(entry);
            ASSERT_EQ(::symlink(target.c_str(), entry.c_str()), 0);
            ASSERT_EQ(::lchown(entry.c_str(), kOtherUser, kOtherUser), 0);
            sink.boxes.clear();

            EXPECT_TRUE(c.write());
            EXPECT_EQ(elsewhere.read("victim"), "keep");
            struct stat vs {};
            ASSERT_EQ(::stat(victim.c_str(), &vs), 0);
            EXPECT_EQ(vs.st_mode & 07777, 0600u);
            EXPECT_FALSE(fs::exists(ghost));
            struct stat es {};
            ASSERT_EQ(::lstat(entry.c_str(), &es), 0);
            EXPECT_TRUE(S_ISREG(es.st_mode));
            EXPECT_EQ(es.st_uid, ::geteuid());
            EXPECT_GT(es.st_size, 0);
        }
    }
}

} // namespace
} // namespace qev
