/*
 * Drives ErrorHandler with the fixture's fixed environment and a sink that records message boxes,
 * plus a RecordingWindow where a test needs one. Each test then checks the two HTML logs written
 * into its own current folder against golden files or substrings. In ErrorHandlerTest a fatal end
 * goes through the exit callback, which throws Terminated so the test can catch it. The death
 * tests build a handler without that callback and check the real exit code and the box printed to
 * stderr. Reports go to the window only after setMainWindowActivated; before that, failures show a
 * "Program Error" box.
 */
#include "failure_fixture.h"

#include "failure/html_log.h"
#include "register/cp1252.h"

#include <gmock/gmock.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <dirent.h>
#include <filesystem>
#include <stdexcept>

namespace qev::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

// Reads an expected log from the failure subfolder of the test data folder, byte for byte.
std::string golden(const std::string& name)
{
    return readFile(std::string(QEV_TEST_DATA_DIR) + "/failure/" + name);
}

// Literals here are UTF-8 but the handler's texts are CP1252, so each accented expected text is
// converted before comparing.
std::string cp(const char* utf8)
{
    return cp1252FromUtf8(utf8);
}

// Keeps a copy of every report it is shown. onShow runs after recording, so a test can raise again
// or set the exit flag from inside the window, as code running in the window's loop would.
class RecordingWindow : public FailureWindow {
public:
    std::vector<FailureReport> shown;
    std::function<void()> onShow;
    void show(const FailureReport& report) override
    {
        shown.push_back(report);
        if (onShow)
            onShow();
    }
};

// Thrown by the exit callback so a fatal end unwinds back to the test with its code instead of
// ending the process.
struct Terminated {
    int code;
};

class ErrorHandlerTest : public TempFolderTest {
protected:
    FixedEnvironment env;
    RecordingSink sink;
    // Every fatal path ends in this callback, so raise or DEFERROR never returns normally on those
    // paths.
    ErrorHandler handler{env, sink, [](int code) { throw Terminated{code}; }};

    void SetUp() override
    {
        TempFolderTest::SetUp();
        // Every test starts with day-month-year dates; one test turns this off to see the start-up
        // format.
        handler.setDayMonthYearDates();
        handler.SETERRORLOGFILE("");
    }

    // "Error BASE/1132 Erro de limite: acesso de array" raised in SALVAR
    // (no line), called at line 1203 of BUTTONSAVECLICK, called at line 57
    // of MAIN.
    void failInSave(const ERROR& e)
    {
        // The trail is printed shifted by one: SALVAR's [00000] appears beside BUTTONSAVECLICK,
        // [01203] beside MAIN, and [00057] beside an empty name.
        CallScope main("MAIN", 57);
        CallScope click("BUTTONSAVECLICK", 1203);
        CallScope save("SALVAR", 0);
        handler.DEFERROR(e);
    }

    static ERROR boundsFailure()
    {
        ERROR e = baseFailure(2, 1132, "acesso de array");
        e.CANSUBSTITUTE = true;
        return e;
    }

    // Lists the test folder sorted, without . and .., so tests can assert exactly which files the
    // handler left.
    std::vector<std::string> folderEntries() const
    {
        std::vector<std::string> names;
        DIR* d = ::opendir(dir_.c_str());
        while (dirent* ent = ::readdir(d)) {
            std::string n = ent->d_name;
            if (n != "." && n != "..")
                names.push_back(n);
        }
        ::closedir(d);
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(ErrorHandlerTest, TwoFailuresMatchTheGoldenLogs)
{
    failInSave(boundsFailure());
    EXPECT_EQ(readFile(path(kLatestLogName)), golden("latest_first_failure.htm"));

    // The second failure differs in time, host (empty), free space (zero), file name and OS code.
    // The golden history must then show two appended entries and the latest log only the second.
    env.clock.minute = 8;
    env.clock.second = 30;
    env.host.clear();
    env.free = 0;
    ERROR open = baseFailure(21, 2011);
    open.FILENAME = "QEVCLI.dat";
    open.OSCODE = 32; // logged: this one allows no default
    {
        CallScope load("CARREGA", 88);
        handler.DEFERROR(open);
    }

    EXPECT_EQ(readFile(path(kHistoryLogName)), golden("history_two_failures.htm"));
    EXPECT_EQ(readFile(path(kLatestLogName)), golden("latest_second_failure.htm"));
    // The latest log is replaced through a temporary file that must not stay.
    EXPECT_THAT(folderEntries(), ElementsAre(kHistoryLogName, kLatestLogName));
}

TEST_F(ErrorHandlerTest, ReportCarriesRowsMailLinesAndFullText)
{
    RecordingWindow window;
    handler.setFailureWindow(&window);
    handler.setMainWindowActivated();
    failInSave(boundsFailure());

    ASSERT_EQ(window.shown.size(), 1u);
    // With a window set and the main window activated, the report goes to the window and no box is
    // shown.
    EXPECT_TRUE(sink.boxes.empty());
    const FailureReport& r = window.shown[0];
    EXPECT_EQ(r.oneLine, cp("Error BASE/1132 Erro de limite: acesso de array"));
    // There is no line break between the message and the first trail line, and each trail line
    // ends in CR LF.
    EXPECT_EQ(r.fullText, cp("1132-Erro de limite: acesso de array"
                             "[00000] Chamado por: BUTTONSAVECLICK\r\n"
                             "[01203] Chamado por: MAIN\r\n"
                             "[00057] Chamado por: \r\n"));
    std::vector<std::pair<std::string, std::string>> rows;
    for (const SupportRow& row : r.supportRows)
        rows.emplace_back(row.code, row.text);
    // The message row is split into the code and its text. Then comes one row per trail line
    // except the innermost [00000] one, with the line number as the code and the caller name as
    // the text.
    EXPECT_THAT(rows, ElementsAre(std::pair<std::string, std::string>("1132", cp("Erro de limite: acesso de array")),
                                  std::pair<std::string, std::string>("01203", "MAIN"),
                                  std::pair<std::string, std::string>("00057", "")));
    // The mail lines hold the fixed clock's date and time, the message, the network line with the
    // host name, and the same trail lines as the rows, without CR LF.
    EXPECT_THAT(r.mailLines, ElementsAre("Data : 05/03/2024  Hora: 14:07:09",
                                         cp("1132-Erro de limite: acesso de array"),
                                         cp("Ambiente de rede.......: Estação de Rede: ESTACAO01"),
                                         "[01203] Chamado por: MAIN",
                                         "[00057] Chamado por: "));
}

TEST_F(ErrorHandlerTest, MessageLineCutsAtFixedPositions)
{
    struct Case {
        ERROR e;
        std::vector<std::pair<std::string, std::string>> rows;
    };
    ERROR warning = baseFailure(2, 1132, "acesso de array");
    warning.SEVERITY = 1;
    ERROR dos = baseFailure(24, 2013);
    dos.FILENAME = "LISTA.PDF";
    dos.OSCODE = 5;
    ERROR kit;
    kit.SEVERITY = 3;
    kit.SUBSYSTEM = std::string("KIT");
    kit.DESCRIPTION = std::string("Control t_x not found");
    ERROR shortOne;
    shortOne.SUBSYSTEM.reset();
    shortOne.SUBCODE.reset();
    const std::vector<Case> cases = {
        {warning, {{"E/11", cp("32 Erro de limite: acesso de array")}}},
        {dos, {{"2013", "Erro de escrita: LISTA.PDF"}, {"", "(Erro DOS No. :5)"}}},
        {kit, {{" Con", "trol t_x not found"}}},
        {shortOne, {{"??", ""}}},
    };
    for (const Case& c : cases) {
        // A fresh window per case, so each case's single report is checked alone; the handler
        // itself is reused across cases.
        RecordingWindow window;
        handler.setFailureWindow(&window);
        handler.setMainWindowActivated();
        handler.DEFERROR(c.e);
        ASSERT_EQ(window.shown.size(), 1u);
        std::vector<std::pair<std::string, std::string>> rows;
        for (const SupportRow& row : window.shown[0].supportRows)
            rows.emplace_back(row.code, row.text);
        // On failure the whole message line is printed, showing where the cut fell.
        EXPECT_EQ(rows, c.rows) << ERRORMESSAGE(c.e);
    }
}

TEST_F(ErrorHandlerTest, DateIsMonthFirstBeforeStartUpSetsTheFormat)
{
    // With the day-first setting off, dates come out month first with a two-digit year in both
    // logs.
    handler.setDayMonthYearDates(false);
    failInSave(boundsFailure());
    EXPECT_THAT(readFile(path(kLatestLogName)), HasSubstr("Data : 03/05/24  Hora: 14:07:09<BR>"));
    EXPECT_THAT(readFile(path(kHistoryLogName)), HasSubstr("Data : 03/05/24  Hora: 14:07:09<BR>"));
}

TEST_F(ErrorHandlerTest, FailureTextsAreEscapedInBothLogs)
{
    ERROR e = baseFailure(1, 1099);
    e.DESCRIPTION = std::string("<script>alert('x')</script> & \"q\"");
    // An ampersand in the current folder must be escaped too, in the latest log's folder line.
    env.folder = "/srv/a&b";
    {
        CallScope outer("<B>", 5);
        CallScope inner("INNER", 9);
        handler.DEFERROR(e);
    }
    for (const char* log : {kHistoryLogName, kLatestLogName}) {
        std::string text = readFile(path(log));
        EXPECT_THAT(text, Not(HasSubstr("<script>"))) << log;
        EXPECT_THAT(text, Not(HasSubstr("<B>"))) << log;
        EXPECT_THAT(text, HasSubstr("1099-&lt;script&gt;alert(&#39;x&#39;)&lt;/script&gt; &amp; &quot;q&quot;</p><BR>"))
            << log;
        EXPECT_THAT(text, HasSubstr("[00009] Chamado por: &lt;B&gt;\r\n<BR>")) << log;
    }
    EXPECT_THAT(readFile(path(kLatestLogName)), HasSubstr("atual..: /srv/a&amp;b<BR>"));
    // The box is text, not markup: it shows the failure as raised.
    ASSERT_EQ(sink.boxes.size(), 1u);
    // Boxes receive raw text, so the escapes meant for the logs must not reach the box.
    EXPECT_THAT(sink.boxes[0].text, HasSubstr("<script>alert('x')</script>"));
}

TEST_F(ErrorHandlerTest, SilentCasesWriteAndShowNothing)
{
    struct Case {
        int gencode;
        int oscode;
        bool canDefault;
        bool silent;
        bool netErr;
    };
    // Each row gives the general code, OS code and default flag, then whether the handler stays
    // silent and whether NETERR ends up set. Code 5 is silent whatever the flag. Code 21 with OS
    // code 32, and code 40, are silent and set NETERR only when a default is allowed; otherwise,
    // or with another OS code, the failure is logged and boxed.
    const Case cases[] = {
        {5, 0, false, true, false},  // division by zero
        {21, 32, true, true, true},  // open held by another process
        {40, 0, true, true, true},   // append lock
        {21, 32, false, false, false},
        {21, 2, true, false, false},
        {40, 0, false, false, false},
    };
    for (const Case& c : cases) {
        ::unlink(kHistoryLogName);
        ::unlink(kLatestLogName);
        sink.boxes.clear();
        // NETERR is cleared before each case so a value left by an earlier case cannot satisfy the
        // check.
        handler.setNETERR(false);
        ERROR e = baseFailure(c.gencode, 1000, "x");
        e.OSCODE = c.oscode;
        e.CANDEFAULT = c.canDefault;
        handler.DEFERROR(e);
        const std::string label = std::to_string(c.gencode) + "/" + std::to_string(c.oscode);
        EXPECT_EQ(fileExists(path(kHistoryLogName)), !c.silent) << label;
        EXPECT_EQ(fileExists(path(kLatestLogName)), !c.silent) << label;
        EXPECT_EQ(sink.boxes.size(), c.silent ? 0u : 1u) << label;
        EXPECT_EQ(handler.NETERR(), c.netErr) << label;
    }
}

TEST_F(ErrorHandlerTest, DivisionByZeroRaisedYieldsZeroWithoutLog)
{
    ERROR e = baseFailure(kGenZeroDiv, 1340, "/");
    e.CANSUBSTITUTE = true;
    // Substitute is returned without writing a log or showing a box. An empty folder also shows
    // that no temporary file was made.
    EXPECT_EQ(handler.raise(e), RaiseOutcome::Substitute);
    EXPECT_TRUE(folderEntries().empty());
    EXPECT_TRUE(sink.boxes.empty());
}

TEST_F(ErrorHandlerTest, RaiserGoesOnByWhatTheFailureAllows)
{
    // Substitute is chosen when both substitute and default are allowed, and Default when only
    // default is. A failure allowing neither ends through the exit callback with code 1.
    ERROR substitute = baseFailure(1, 1089);
    substitute.CANSUBSTITUTE = true;
    substitute.CANDEFAULT = true;
    EXPECT_EQ(handler.raise(substitute), RaiseOutcome::Substitute);

    ERROR skip = baseFailure(24, 2013);
    skip.CANDEFAULT = true;
    EXPECT_EQ(handler.raise(skip), RaiseOutcome::Default);

    ERROR fatal = baseFailure(14, 1003, "NOVAVAR");
    try {
        handler.raise(fatal);
        FAIL() << "a fatal failure returned";
    } catch (const Terminated& t) {
        EXPECT_EQ(t.code, 1);
    }
    // The box came before the end, and the logs were written by then.
    EXPECT_EQ(sink.boxes.size(), 3u);
    EXPECT_THAT(readFile(path(kLatestLogName)), HasSubstr("1003-"));
    // The nesting count is back to zero even though the fatal path left raise by an exception.
    EXPECT_EQ(handler.nestedHandlings(), 0);
}

TEST_F(ErrorHandlerTest, NinthNestedHandlingEndsTheProcess)
{
    ERROR e = baseFailure(1, 1089);
    e.CANSUBSTITUTE = true;
    // A timer firing inside the window's loop raises again, and again; the
    // window kit's misuse reports nest the same way.
    const std::pair<const char*, std::function<void()>> routes[] = {
        {"raise", [&] { handler.raise(e); }},
        {"kit misuse report", [&] { handler.report(e); }},
    };
    // Each route's window fails again from inside show, so handlings nest. Eight reports are
    // shown, the ninth handling ends with code 1, and the count returns to zero before the next
    // route.
    for (const auto& [what, fail] : routes) {
        SCOPED_TRACE(what);
        RecordingWindow window;
        handler.setFailureWindow(&window);
        handler.setMainWindowActivated();
        window.onShow = fail;
        try {
            fail();
            FAIL() << "nesting never ended";
        } catch (const Terminated& t) {
            EXPECT_EQ(t.code, 1);
        }
        EXPECT_EQ(window.shown.size(), 8u);
        EXPECT_EQ(handler.nestedHandlings(), 0);
    }
}

TEST_F(ErrorHandlerTest, StartUpFailureShowsProgramErrorBoxNotTheWindow)
{
    RecordingWindow window;
    handler.setFailureWindow(&window);
    failInSave(boundsFailure());
    // Without setMainWindowActivated the window is skipped and a Stop box titled "Program Error"
    // carries the full text.
    EXPECT_TRUE(window.shown.empty());
    ASSERT_EQ(sink.boxes.size(), 1u);
    EXPECT_EQ(sink.boxes[0].kind, BoxKind::Stop);
    EXPECT_EQ(sink.boxes[0].title, "Program Error");
    EXPECT_EQ(sink.boxes[0].text, cp("1132-Erro de limite: acesso de array"
                                     "[00000] Chamado por: BUTTONSAVECLICK\r\n"
                                     "[01203] Chamado por: MAIN\r\n"
                                     "[00057] Chamado por: \r\n"));
}

// The unreadable lines of one load are one failure: one box, one entry in
// each log, the count and the first twenty line numbers.
TEST_F(ErrorHandlerTest, UnreadableDataLinesAreOneFailure)
{
    // Line numbers run 1, 4, 7 and so on. first20 joins the first twenty with ", ", which is the
    // list expected before "(e mais 226)" for the remaining 246 - 20.
    std::vector<UnreadableLine> many;
    std::string first20;
    for (std::size_t i = 0; i < 246; ++i) {
        many.push_back({3 * i + 1, "x", "100 valores"});
        if (i < 20)
            first20 += (i ? ", " : "") + std::to_string(3 * i + 1);
    }
    struct Case {
        const char* what;
        std::vector<UnreadableLine> lines;
        std::string message;
    };
    // One line gives its number and third field in parentheses. Several lines give the count and
    // the numbers. Past twenty, only the first twenty are listed, plus how many more.
    const Case cases[] = {
        {"one", {{12, "x", "100 valores"}}, "1001-Erro de leitura na linha 12 (100 valores): QEVCLI.dat"},
        {"two", {{2, "x", "a"}, {9, "y", "b"}}, "1001-Erro de leitura em 2 linhas: 2, 9: QEVCLI.dat"},
        {"246", many, "1001-Erro de leitura em 246 linhas: " + first20 + " (e mais 226): QEVCLI.dat"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::remove(path(kHistoryLogName).c_str());
        sink.boxes.clear();
        RaiseOutcome outcome = handler.reportUnreadableLines("QEVCLI.dat", c.lines);
        EXPECT_EQ(outcome, RaiseOutcome::Default);
        ASSERT_EQ(sink.boxes.size(), 1u);
        EXPECT_EQ(sink.boxes[0].title, "Program Error");
        EXPECT_EQ(sink.boxes[0].text, c.message);
        const std::string history = readFile(path(kHistoryLogName));
        EXPECT_THAT(history, HasSubstr(c.message + "</p><BR>\r\n"));
        // The first and last matches of the phrase are at the same position, so the history holds
        // one entry for all the lines.
        EXPECT_EQ(history.find("Erro de leitura"), history.rfind("Erro de leitura")); // one entry
        EXPECT_THAT(readFile(path(kLatestLogName)), HasSubstr(c.message + "</p><BR>\r\n"));
    }
}

TEST_F(ErrorHandlerTest, LogsAreNeverWrittenThroughALinkNorIntoOtherFiles)
{
    // A link planted in place of a log must not redirect the write (the
    // history is not appended through it, the latest log takes its place),
    // and a FIFO must not hang the handler.
    std::ofstream(path("victim.txt")) << "keep";
    struct Case {
        const char* what;
        std::function<void(const std::string&)> plant;
    };
    // Each case puts something other than a regular file where a log goes, first for the history
    // and then for the latest log.
    const Case cases[] = {
        {"link to a file", [&](const std::string& p) { ASSERT_EQ(::symlink(path("victim.txt").c_str(), p.c_str()), 0); }},
        {"dangling link", [&](const std::string& p) { ASSERT_EQ(::symlink(path("ghost.txt").c_str(), p.c_str()), 0); }},
        {"fifo", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }},
        {"folder", [](const std::string& p) { ASSERT_EQ(::mkdir(p.c_str(), 0700), 0); }},
    };
    for (const Case& c : cases) {
        for (const char* log : {kHistoryLogName, kLatestLogName}) {
            std::filesystem::remove_all(path(kHistoryLogName));
            std::filesystem::remove_all(path(kLatestLogName));
            sink.boxes.clear();
            c.plant(path(log));
            failInSave(boundsFailure());

            struct stat st {};
            ASSERT_EQ(::lstat(path(log).c_str(), &st), 0) << c.what;
            // Only a link in place of the latest log is swapped for a new regular file. A FIFO or
            // folder there, or anything in place of the history, stays and that log is not
            // written; the other log and the box still appear.
            const bool replaced = std::string(log) == kLatestLogName && std::string(c.what).find("link") != std::string::npos;
            EXPECT_EQ(S_ISREG(st.st_mode), replaced) << c.what << " " << log;
            if (replaced) {
                EXPECT_THAT(readFile(path(log)), HasSubstr("1132-Erro")) << c.what;
            }
            const char* other = std::string(log) == kHistoryLogName ? kLatestLogName : kHistoryLogName;
            EXPECT_THAT(readFile(path(other)), HasSubstr("1132-Erro")) << c.what << " " << log;
            EXPECT_EQ(sink.boxes.size(), 1u) << c.what;
        }
    }
    // The link target keeps its content and the dangling link's target is never created, so no
    // write went through a link.
    EXPECT_EQ(readFile(path("victim.txt")), "keep");
    EXPECT_FALSE(fileExists(path("ghost.txt")));
    // No temporary latest log is left behind either.
    for (const std::string& name : folderEntries())
        EXPECT_THAT(name, Not(HasSubstr(".tmp")));
}

class HtmlLogTest : public TempFolderTest {};

// Logs from HTML_ERRORLOG and HTML_ERROINST write nothing unless HTML_END is called. Dropped ones
// leave no history file and leave the old latest log as it was.
TEST_F(HtmlLogTest, LogsReachTheirFilesOnlyAtTheirEnd)
{
    std::ofstream(path(kLatestLogName)) << "previous";
    {
        HtmlLog history = HTML_ERRORLOG();
        HtmlLog latest = HTML_ERROINST();
        HTML_LINETEXT(history, "dropped");
        HTML_LINETEXT(latest, "dropped");
    }
    // Dropped before HTML_END: no empty history without its head, the
    // latest log as it was.
    EXPECT_FALSE(fileExists(path(kHistoryLogName)));
    EXPECT_EQ(readFile(path(kLatestLogName)), "previous");

    for (int round = 0; round < 2; ++round) {
        HtmlLog history = HTML_ERRORLOG();
        // Trailing spaces are dropped before "<BR>", and the second round appends after the first
        // log's closing tags without a new head.
        HTML_LINETEXT(history, "line " + std::to_string(round) + "   ");
        HTML_END(history, "ErrorLog.htm");
    }
    const std::string text = readFile(path(kHistoryLogName));
    EXPECT_EQ(text.find("<HTML>"), 0u);
    EXPECT_EQ(text.find("<HTML>", 1), std::string::npos); // one head, then appended
    EXPECT_THAT(text, HasSubstr("line 0<BR>\r\nErrorLog.htm</BODY></HTML>line 1<BR>"));
}

TEST(FreeBytesTest, RightAlignedGroupsOfThree)
{
    // Output is right-aligned in 18 characters with commas every three digits. A value needing
    // more than 18 characters, like the last one, comes out longer rather than cut.
    const std::pair<std::uint64_t, const char*> cases[] = {
        {0, "                 0"},
        {999, "               999"},
        {1000, "             1,000"},
        {1234567890, "     1,234,567,890"},
        {99999999999999ULL, "99,999,999,999,999"},
        {100000000000000ULL, "100,000,000,000,000"},
    };
    for (const auto& [bytes, text] : cases)
        EXPECT_EQ(formatFreeBytes(bytes), text);
}

// The real process end: the exit code is what the parent sees. Boxes go to
// stderr so the parent can tell that the box came first.
class StderrSink : public MessageSink {
public:
    // Prints each box with its title so death tests can match "box Program Error: ..." in the
    // child's stderr, and always answers Ok.
    BoxAnswer show(BoxKind, const std::string& title, const std::string& text) override
    {
        std::fprintf(stderr, "box %s: %s\n", title.c_str(), text.c_str());
        return BoxAnswer::Ok;
    }
};

class ErrorHandlerDeathTest : public TempFolderTest {
protected:
    FixedEnvironment env;
    StderrSink sink;
    // No exit callback is passed, so fatal paths end the process for real; EXPECT_EXIT runs each
    // one in a child.
    ErrorHandler handler{env, sink};
};

TEST_F(ErrorHandlerDeathTest, FatalFailureExitsWithOneAfterTheBox)
{
    // Exit code 1 together with the box text on stderr shows that the box was shown before the
    // process ended.
    EXPECT_EXIT(handler.raise(baseFailure(14, 1003, "NOVAVAR")), ::testing::ExitedWithCode(1),
                "box Program Error: 1003-Vari");
}

TEST_F(ErrorHandlerDeathTest, NestingPastEightExitsWithOne)
{
    RecordingWindow window;
    handler.setFailureWindow(&window);
    handler.setMainWindowActivated();
    ERROR e = baseFailure(1, 1089);
    e.CANSUBSTITUTE = true;
    window.onShow = [&] { handler.raise(e); };
    // The window raises again on each show until the nesting limit ends the child with code 1.
    EXPECT_EXIT(handler.raise(e), ::testing::ExitedWithCode(1), "");
}

TEST_F(ErrorHandlerDeathTest, ExitButtonEndsWithZero)
{
    RecordingWindow window;
    handler.setFailureWindow(&window);
    handler.setMainWindowActivated();
    // Setting FECHAR from inside the window makes this raise end the process with code 0 instead
    // of going on.
    window.onShow = [&] { handler.setFECHAR(true); };
    ERROR e = baseFailure(1, 1089);
    e.CANSUBSTITUTE = true;
    EXPECT_EXIT(handler.raise(e), ::testing::ExitedWithCode(0), "");
}

void throwBoom()
{
    throw std::runtime_error("boom");
}

// With ERRORSYS(handler) in effect, the escaping exception must come out as a 9999 box carrying
// the exception's text, followed by exit code 1.
TEST_F(ErrorHandlerDeathTest, EscapedExceptionBecomesFatalFailure)
{
    // An exception that leaves a noexcept function reaches std::terminate,
    // as one escaping the event loop would.
    EXPECT_EXIT(
        {
            ERRORSYS(handler);
            [&]() noexcept { throwBoom(); }();
        },
        ::testing::ExitedWithCode(1), "box Program Error: 9999-Erro desconhecido: boom");
}

} // namespace
} // namespace qev::test
