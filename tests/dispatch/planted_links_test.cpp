// Another user's link planted under an output's name, or in place of the
// writer's temporary file, in a shared folder: every output the program
// writes there takes the link's place or fails, the file the link pointed at
// stays as it was, and nothing but the user's own files is mailed.
#include <csignal>
#include <dirent.h>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <iostream>
#include <sched.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zip.h>

#include "app/program_state.h"
#include "dispatch/mail_sending.h"
#include "dispatch/remittance_files.h"
#include "dispatch/zip_writer.h"
#include "failure/html_log.h"
#include "print/print_factory.h"
#include "print/report_like_jobs.h"
#include "print/text_grid_backends.h"
#include "register/safe_file.h"
#include "support/recording_sink.h"
#include "support/smtp_test_server.h"
#include "support/temp_folder.h"

namespace qev {
namespace {

namespace fs = std::filesystem;

// The uid tests give a link to stand for another user's.
constexpr uid_t kOtherUser = 65534;
constexpr char kListPdf[] = "Listagem de Empregados.pdf";
constexpr char kCadName[] = "11222333000181_02-01-2018_ANA.cad";
constexpr char kVictimBytes[] = "precious bytes of the user";
constexpr char kTheirBytes[] = "bytes of another user";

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
        st.PDIREXE = program.path();
        st.CCFGFILE = program.file("QEVCLI.ini");
        st.EMPRESA_CNPJ = "11222333000181";
        addEmployee("1", "ANA", "2018-01-02");
        shared.write("anexo.cad", "'1'");
        resetVictim();
    }
    void TearDown() override
    {
        AtomicFileWriter::setStageHook(nullptr);
        resetPrintServices();
        fs::current_path(old_);
    }

    void addEmployee(const std::string& code, const std::string& name, const std::string& admission)
    {
        Record r;
        for (const std::string& v : {code, name, admission})
            r.appendText(v);
        st.MATGERAL.append(r, "'" + code + "','" + name + "','" + admission + "'");
    }
    std::string victim() const { return elsewhere.file("victim"); }
    void resetVictim() const
    {
        elsewhere.write("victim", kVictimBytes);
        ::chmod(victim().c_str(), 0600);
    }
    void expectVictimUntouched() const
    {
        EXPECT_EQ(elsewhere.read("victim"), kVictimBytes);
        struct stat vs {};
        ASSERT_EQ(::stat(victim().c_str(), &vs), 0);
        EXPECT_EQ(vs.st_mode & 07777, 0600u);
    }

    struct Output {
        const char* name;
        std::function<bool()> write;
        bool reports = true;   // the write says whether it succeeded
        std::string refusal;   // the box when another user's file holds the name
    };
    // Every output the program writes into a folder of the user's choice.
    std::vector<Output> outputs()
    {
        auto printed = [](const char* selector) { return test::runListJob(*TPRINT(selector), false); };
        auto textGrid = [&](const char* name) {
            return "Erro na criacao do arquivo Temporario (" + shared.file(name) + ")\r\n" + kOtherUsersFile;
        };
        return {
            {kCadName,
             [this] {
                 dispatch::RemittanceLists lists;
                 return dispatch::GERACADASTRO(st, shared.path(), {1}, lists, sink);
             },
             true,
             "Erro na criacao do arquivo de cadastro\r\n\r\n" + shared.file(kCadName) + "\r\n" + kOtherUsersFile},
            {kListPdf, [=] { return printed("PDFPRINT"); }, true,
             "Pdf nao foi gravado :\r\n" + shared.file(kListPdf) + "\r\n" + kOtherUsersFile},
            {"Print.rtf", [=] { return printed("RTFPRINT"); }, true, textGrid("Print.rtf")},
            {"Print.csv", [=] { return printed("CSVPRINT"); }, true, textGrid("Print.csv")},
            {"Print.html", [=] { return printed("HTMLPRINT"); }, true, textGrid("Print.html")},
            {"Print.ods", [=] { return printed("CALCPRINT"); }, true, textGrid("Print.ods")},
            {"Print.xlsx", [=] { return printed("EXCELPRINT"); }, true, textGrid("Print.xlsx")},
            {"remessa.zip",
             [this] { return dispatch::writeZipArchive(shared.file("remessa.zip"), {shared.file("anexo.cad")}); }},
            {kLatestLogName,
             [this] {
                 HtmlLog log = HTML_ERROINST(shared.path());
                 HTML_LINETEXT(log, "1132-Erro");
                 HTML_END(log, "ErrorLog.htm");
                 return true;
             },
             false},
        };
    }

    test::TempFolder shared, elsewhere, program;
    test::RecordingSink sink;
    ProgramState st;

private:
    fs::path old_;
};

TEST_F(PlantedLinks, EveryOutputReplacesTheLinkAndLeavesItsTargetAlone)
{
    const std::string ghost = elsewhere.file("ghost");
    for (const Output& c : outputs()) {
        for (const std::string& target : {victim(), ghost}) {
            SCOPED_TRACE(std::string(c.name) + (target == ghost ? " (link to nothing)" : ""));
            resetVictim();
            const std::string entry = shared.file(c.name);
            fs::remove(entry);
            ASSERT_EQ(::symlink(target.c_str(), entry.c_str()), 0);
            ASSERT_EQ(::lchown(entry.c_str(), kOtherUser, kOtherUser), 0);
            sink.boxes.clear();

            EXPECT_TRUE(c.write());
            expectVictimUntouched();
            EXPECT_FALSE(fs::exists(ghost));
            struct stat es {};
            ASSERT_EQ(::lstat(entry.c_str(), &es), 0);
            EXPECT_TRUE(S_ISREG(es.st_mode));
            EXPECT_EQ(es.st_uid, ::geteuid());
            EXPECT_GT(es.st_size, 0);
        }
    }
}

// What the planting hook does, and where.
struct Planting {
    AtomicFileWriter::Stage stage;
    bool hardLink;
    std::string output; // the output whose temporary file is swapped
    std::string victim;
    int planted = 0;
};
Planting* planting = nullptr;

void plantAtStage(AtomicFileWriter::Stage stage, const std::string& temporary, const std::string& target)
{
    if (!planting || stage != planting->stage || target != planting->output)
        return;
    ::unlink(temporary.c_str());
    const int made = planting->hardLink ? ::link(planting->victim.c_str(), temporary.c_str())
                                        : ::symlink(planting->victim.c_str(), temporary.c_str());
    if (made == 0)
        ++planting->planted;
}

// The temporary file swapped for a link (to a file of the user's elsewhere)
// as soon as it is made, or after its name was checked and just before the
// rename: no byte reaches the link's file, and the write is a failure that
// says a file of another user holds the name, never a success.
TEST_F(PlantedLinks, ATemporarySwappedForALinkIsNeverWrittenThroughNorPublishedAsWritten)
{
    AtomicFileWriter::setStageHook(plantAtStage);
    for (const auto stage : {AtomicFileWriter::Stage::Created, AtomicFileWriter::Stage::Renaming}) {
        for (const bool hardLink : {false, true}) {
            for (const Output& c : outputs()) {
                const bool early = stage == AtomicFileWriter::Stage::Created;
                SCOPED_TRACE(std::string(c.name) + (early ? " when made" : " before the rename")
                             + (hardLink ? ", hard link" : ", symbolic link"));
                const std::string entry = shared.file(c.name);
                fs::remove(entry);
                shared.write(c.name, "old");
                sink.boxes.clear();
                Planting plant{stage, hardLink, entry, victim()};
                planting = &plant;
                const bool written = c.write();
                planting = nullptr;

                ASSERT_EQ(plant.planted, 1);
                if (c.reports) {
                    EXPECT_FALSE(written);
                    if (!c.refusal.empty()) {
                        ASSERT_FALSE(sink.boxes.empty());
                        EXPECT_EQ(sink.boxes.back().text, c.refusal);
                    }
                }
                expectVictimUntouched();
                // Found before the rename, the old file keeps its name; after
                // it, the name holds the planted link, which was no success.
                if (early)
                    EXPECT_EQ(shared.read(c.name), "old");
                else
                    EXPECT_TRUE(fs::equivalent(entry, victim()));
                for (const auto& e : fs::directory_iterator(shared.path()))
                    if (e.path().filename().string().find(".tmp") != std::string::npos)
                        fs::remove(e.path());
                fs::remove(entry);
            }
        }
    }
}

// The appended failure history is written only into a file of the user's
// with that one name: a hard link to a file of the user's elsewhere, or
// another user's file, is left as it is and that write is lost.
TEST_F(PlantedLinks, TheFailureHistoryIsNeverAppendedIntoAFileThatIsNotItsOwn)
{
    const std::string history = shared.file(kHistoryLogName);
    struct Case {
        const char* what;
        std::function<void()> plant;
        bool appended;
    } cases[] = {
        {"hard link to a file of the user's", [&] { ASSERT_EQ(::link(victim().c_str(), history.c_str()), 0); },
         false},
        {"another user's file",
         [&] {
             shared.write(kHistoryLogName, "keep");
             ASSERT_EQ(::chown(history.c_str(), kOtherUser, kOtherUser), 0);
         },
         false},
        {"the user's own history", [&] { shared.write(kHistoryLogName, "keep"); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(history);
        c.plant();
        const std::string before = shared.read(kHistoryLogName);
        HtmlLog log = HTML_ERRORLOG(shared.path());
        HTML_LINETEXT(log, "1132-Erro");
        HTML_END(log, "ErrorLog.htm");
        const std::string now = shared.read(kHistoryLogName);
        if (c.appended)
            EXPECT_TRUE(now.starts_with(before + "1132-Erro<BR>")) << now;
        else
            EXPECT_EQ(now, before);
        expectVictimUntouched();
    }
}

// Runs `body` in a child process that has become the user nobody; its exit
// status (nonzero when it could not become nobody).
int asNobody(const std::function<int()>& body)
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (::setgid(kOtherUser) != 0 || ::setuid(kOtherUser) != 0)
            ::_exit(100);
        ::_exit(body());
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 101;
}

// In a sticky folder a link of another user cannot be replaced: the box
// names the file and says a file of another user holds that name.
TEST_F(PlantedLinks, AnotherUsersLinkInAStickyFolderIsNamedAsTheCause)
{
    ::chmod(program.path().c_str(), 0777);
    for (const Output& c : outputs()) {
        if (c.refusal.empty())
            continue;
        SCOPED_TRACE(c.name);
        const std::string entry = shared.file(c.name);
        fs::remove(entry);
        ASSERT_EQ(::symlink(victim().c_str(), entry.c_str()), 0);
        sink.boxes.clear();
        const int status = asNobody([&] {
            const bool written = c.write();
            return !written && !sink.boxes.empty() && sink.boxes.back().text == c.refusal ? 0 : 1;
        });
        EXPECT_EQ(status, 0);
        EXPECT_TRUE(fs::is_symlink(fs::symlink_status(entry)));
        expectVictimUntouched();
        fs::remove(entry);
    }
}

// Another user's process that swaps names in a folder both can write, as
// until it is stopped, resting `restMicros` between its passes over the
// folder: temporaries (and, with `outputs`, the finished files too) become
// symbolic links to `linkTo` or hard links to `hardTo`.
class Swapper {
public:
    Swapper(const std::string& folder, const std::string& linkTo, const std::string& hardTo, bool outputs,
            useconds_t restMicros = 0)
    {
        pid_ = ::fork();
        if (pid_ != 0)
            return;
        if (::setgid(kOtherUser) != 0 || ::setuid(kOtherUser) != 0)
            ::_exit(100);
        for (unsigned long round = 0;; ++round) {
            DIR* dir = ::opendir(folder.c_str());
            if (!dir)
                ::_exit(101);
            while (const dirent* e = ::readdir(dir)) {
                const std::string name = e->d_name;
                const bool temporary = name.find(".tmp") != std::string::npos;
                const bool output = name.ends_with(".pdf") || name.ends_with(".cad") || name.ends_with(".zip");
                if (!temporary && !(outputs && output))
                    continue;
                const std::string path = folder + "/" + name;
                struct stat st {};
                if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid == kOtherUser)
                    continue;
                ::unlink(path.c_str());
                if (round % 2)
                    ::link(hardTo.c_str(), path.c_str());
                else
                    ::symlink(linkTo.c_str(), path.c_str());
            }
            ::closedir(dir);
            if (restMicros)
                ::usleep(restMicros);
            else
                ::sched_yield();
        }
    }
    ~Swapper()
    {
        ::kill(pid_, SIGKILL);
        int status = 0;
        ::waitpid(pid_, &status, 0);
    }

private:
    pid_t pid_ = -1;
};

// An attachment as sent, or each entry of it when it is a ZIP archive.
std::vector<std::string> unpacked(const std::string& bytes)
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* src = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
    zip_t* archive = src ? zip_open_from_source(src, ZIP_RDONLY | ZIP_CHECKCONS, &error) : nullptr;
    zip_error_fini(&error);
    if (!archive) {
        zip_source_free(src);
        return {bytes};
    }
    std::vector<std::string> out;
    for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i) {
        zip_stat_t st;
        zip_file_t* f = zip_stat_index(archive, zip_uint64_t(i), 0, &st) == 0 ? zip_fopen_index(archive, zip_uint64_t(i), 0) : nullptr;
        std::string entry(f ? std::size_t(st.size) : 0, '\0');
        if (f) {
            zip_fread(f, entry.data(), st.size);
            zip_fclose(f);
        }
        out.push_back(entry);
    }
    zip_close(archive);
    return out;
}

class SwappedFolder : public PlantedLinks {
protected:
    void SetUp() override
    {
        PlantedLinks::SetUp();
        ::chmod(shared.path().c_str(), 0777); // no sticky bit
        ::chmod(program.path().c_str(), 0777);
        ::chmod(theirs.path().c_str(), 0755);
        theirs.write("mine", kTheirBytes);
        ASSERT_EQ(::chown(theirs.file("mine").c_str(), kOtherUser, kOtherUser), 0);
    }
    void expectTargetsUntouched() const
    {
        expectVictimUntouched();
        EXPECT_EQ(theirs.read("mine"), kTheirBytes);
    }

    test::TempFolder theirs;
};

// 200 list PDFs while the temporaries are swapped: no byte reaches a link's
// file, and every PDF reported written is the user's own file at its name.
TEST_F(SwappedFolder, ListPdfsWrittenWhileTemporariesAreSwapped)
{
    const std::string entry = shared.file(kListPdf);
    int refused = 0;
    {
        Swapper swapper(shared.path(), victim(), theirs.file("mine"), false);
        for (int i = 0; i < 200; ++i) {
            sink.boxes.clear();
            if (!test::runListJob(*TPRINT("PDFPRINT"), false)) {
                ++refused;
                continue;
            }
            struct stat es {};
            ASSERT_EQ(::lstat(entry.c_str(), &es), 0) << i;
            ASSERT_TRUE(S_ISREG(es.st_mode)) << i;
            ASSERT_EQ(es.st_uid, ::geteuid()) << i;
            ASSERT_EQ(es.st_nlink, 1u) << i;
        }
    }
    std::cout << "PDFs refused as swapped: " << refused << " of 200\n";
    expectTargetsUntouched();
}

// Remittances and their sending while temporaries and finished files are
// swapped: the office receives only the user's own files.
TEST_F(SwappedFolder, RemittancesSentWhileNamesAreSwappedMailNothingForeign)
{
    addEmployee("2", "BIA", "2019-03-04");
    addEmployee("3", "CAIO", "2020-05-06");
    test::SmtpTestServer server;
    dispatch::resetMailSeams();
    dispatch::mailSeams().port = server.port();
    dispatch::mailSeams().caBundle = server.caFile();
    dispatch::MailJob job;
    job.server = "127.0.0.1";
    job.sender = "cliente@empresa.com.br";
    job.user = server.options().user;
    job.password = server.options().password;
    job.recipient = "escritorio@contab.com.br";
    {
        // Resting a little, so that some files go out between its swaps.
        Swapper swapper(shared.path(), victim(), theirs.file("mine"), true, 20000);
        for (int round = 0; round < 10; ++round) {
            dispatch::RemittanceLists lists;
            dispatch::GERACADASTRO(st, shared.path(), {1, 2, 3}, lists, sink);
            job.attachments = lists.GLOBALARQ;
            if (test::runListJob(*TPRINT("PDFPRINT"), false))
                job.attachments.push_back(shared.file(kListPdf));
            job.zip = round % 2 == 1;
            job.archivePath = shared.file("remessa.zip");
            dispatch::sendDispatch(job, sink, {});
        }
    }
    dispatch::resetMailSeams();
    const auto mails = server.messages();
    std::cout << "messages received: " << mails.size() << "\n";
    for (const auto& m : mails) {
        for (std::size_t i = 0; i < m.all("attachment_name").size(); ++i) {
            for (const std::string& bytes : unpacked(m.attachmentBytes(i))) {
                EXPECT_EQ(bytes.find(kVictimBytes), std::string::npos);
                EXPECT_EQ(bytes.find(kTheirBytes), std::string::npos);
            }
        }
    }
    expectTargetsUntouched();
}

} // namespace
} // namespace qev
