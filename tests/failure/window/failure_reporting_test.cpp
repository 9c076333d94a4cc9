// Failure reporting as the program installs it, run in a fresh process each
// time: exceptions escaping handlers and events, and the data file's
// unreadable lines at start-up.
#include "failure/failure_fixture.h"

#include <QProcess>
#include <filesystem>
#include <sys/resource.h>
#include <gmock/gmock.h>

namespace qev::test {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kCheckedHeap = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kCheckedHeap = true;
#else
constexpr bool kCheckedHeap = false;
#endif
#else
constexpr bool kCheckedHeap = false;
#endif

struct ProbeRun {
    int exitCode = -1;
    std::string out;
};

class FailureReportingTest : public TempFolderTest {
protected:
    // threadStack: the stack its threads get, as `ulimit -s` sets it.
    ProbeRun probe(const char* mode, rlim_t threadStack = 0)
    {
        QProcess p;
        if (threadStack != 0)
            p.setChildProcessModifier([threadStack] {
                const rlimit stack{threadStack, threadStack};
                ::setrlimit(RLIMIT_STACK, &stack);
            });
        p.setWorkingDirectory(QString::fromStdString(dir_));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(QEV_FAILURE_PROBE), {QString::fromLatin1(mode)});
        ProbeRun run;
        if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit) {
            p.kill();
            ADD_FAILURE() << mode << " did not end by itself: " << p.readAllStandardError().toStdString();
            return run;
        }
        run.exitCode = p.exitCode();
        run.out = p.readAllStandardOutput().toStdString();
        return run;
    }
    std::string latestLog() const { return readFile(path("LogInst.Htm")); }
    std::string historyLog() const { return readFile(path("LogFalha.Htm")); }
};

TEST_F(FailureReportingTest, EscapedExceptionsAreFailuresWithBothLogs)
{
    struct Case {
        const char* mode;
        int exitCode;
        const char* logged;
        bool wentOn;
    };
    const Case cases[] = {
        // Fatal: the window, then exit code 1.
        {"dispatch", 1, "9999-Erro desconhecido: falha no handler", false},
        {"notify", 1, "9999-Erro desconhecido: falha no evento", false},
        // A window kit misuse report is shown and work goes on.
        {"misuse", 0, "Form_Main is not defined", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        std::remove(path("LogFalha.Htm").c_str());
        std::remove(path("LogInst.Htm").c_str());
        const ProbeRun run = probe(c.mode);
        EXPECT_EQ(run.exitCode, c.exitCode);
        EXPECT_THAT(run.out, HasSubstr("window shown: "));
        EXPECT_EQ(run.out.find("went on") != std::string::npos, c.wentOn);
        EXPECT_THAT(latestLog(), HasSubstr(c.logged));
        EXPECT_THAT(historyLog(), HasSubstr(c.logged));
    }
    // The routine the exception unwound stands in the report, called by
    // the command that ran it.
    probe("dispatch");
    EXPECT_THAT(latestLog(), HasSubstr("] Chamado por: BUTTONSAVECLICK"));
}

TEST_F(FailureReportingTest, MemoryRunningOutShowsTheDrawnWindowWithBothLogsAndSairEndsTheProgram)
{
    if (kCheckedHeap)
        GTEST_SKIP() << "the address checker ends the process where new would throw bad_alloc";
    // Stacks that big leave room for one painting thread only.
    const ProbeRun run = probe("memory", rlim_t(32) << 20);
    EXPECT_EQ(run.exitCode, 0); // only "&Sair" ends a fatal failure with 0
    EXPECT_THAT(run.out, HasSubstr("window shown: Mem"));
    EXPECT_THAT(run.out, HasSubstr("red pixels: "));
    EXPECT_THAT(run.out, Not(HasSubstr("red pixels: 0\n")));
    EXPECT_THAT(latestLog(), HasSubstr("insuficiente"));
    EXPECT_THAT(historyLog(), HasSubstr("insuficiente"));
    for (const auto& entry : std::filesystem::directory_iterator(dir_))
        EXPECT_THAT(entry.path().filename().string(), Not(HasSubstr(".tmp")));
}

TEST_F(FailureReportingTest, UnreadableDataLinesBeforeTheMainWindowGiveOneBoxAndStartUpGoesOn)
{
    const ProbeRun run = probe("unreadable");
    EXPECT_EQ(run.exitCode, 0);
    const std::string message = "1001-Erro de leitura em 2 linhas: 3, 7: QEVCLI.dat";
    EXPECT_THAT(run.out, HasSubstr("box Program Error|" + message));
    EXPECT_EQ(run.out.find("box "), run.out.rfind("box ")); // one box
    EXPECT_THAT(run.out, Not(HasSubstr("window shown")));
    EXPECT_THAT(run.out, HasSubstr("went on"));
    EXPECT_THAT(historyLog(), HasSubstr(message));
    EXPECT_THAT(latestLog(), HasSubstr(message));
}

} // namespace
} // namespace qev::test
