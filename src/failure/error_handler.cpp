/*
 * Turns a failure into logged and shown reports and decides whether the program goes on. raise
 * goes through report, which frees the memory reserve, caps nested handlings and calls DEFERROR.
 * DEFERROR ignores zero division, only flags defaultable sharing or lock conflicts, and otherwise
 * writes the message, date, folder, disk space, network and call trail into the history and latest
 * HTML logs and shows a FailureReport. raise then returns Substitute or Default when the failure
 * allows it and ends the process otherwise. ERRORSYS sends std::terminate down the same path.
 */
#include "failure/error_handler.h"

#include "register/call_trail.h"
#include "failure/html_log.h"
#include "failure/memory_reserve.h"
#include "register/cp1252.h"
#include "register/text.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <new>

namespace qev {

namespace {

// Set by ERRORSYS; while it is null, onTerminate exits at once.
ErrorHandler* g_handler = nullptr;

std::string twoDigits(int v)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d", v);
    return buf;
}

std::string fiveDigits(int v)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "%05d", v);
    return buf;
}

// Yields an empty string instead of throwing when from lies past the end.
std::string part(const std::string& s, std::size_t from, std::size_t count = std::string::npos)
{
    return from < s.size() ? s.substr(from, count) : std::string();
}

// Leaves the handling count right however the handling ends.
class NestingGuard {
public:
    explicit NestingGuard(int& depth) : depth_(depth) { ++depth_; }
    ~NestingGuard() { --depth_; }
    NestingGuard(const NestingGuard&) = delete;
    NestingGuard& operator=(const NestingGuard&) = delete;

private:
    int& depth_;
};

// _Exit runs no destructors or exit handlers, so buffered output is flushed first.
[[noreturn]] void exitNow(int code)
{
    std::fflush(nullptr);
    std::_Exit(code);
}

[[noreturn]] void onTerminate()
{
    // A terminate raised while one is being handled exits with 1 without reporting again.
    static bool inside = false;
    if (inside || !g_handler)
        exitNow(1);
    inside = true;
    releaseFailureReserve();
    ERROR e = failureFromException(std::current_exception());
    g_handler->raise(e);
    exitNow(1);
}

} // namespace

// Groups digits by thousands and pads on the left to 18 characters, e.g. 1234567 becomes
// "1,234,567" after nine blanks.
std::string formatFreeBytes(std::uint64_t bytes)
{
    std::string digits = std::to_string(bytes);
    std::string out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0)
            out += ',';
        out += digits[i];
    }
    if (out.size() < 18)
        out.insert(0, 18 - out.size(), ' ');
    return out;
}

ErrorHandler::ErrorHandler(FailureEnvironment& env, MessageSink& sink, Terminate terminate)
    : env_(env), sink_(sink), terminate_(std::move(terminate))
{
}

void ErrorHandler::SETERRORLOGFILE(const std::string& name)
{
    errorLogName_ = cp1252FromUtf8(qev::SETERRORLOGFILE(name, env_.programFolder()));
}

void ErrorHandler::endProcess(int code)
{
    // A supplied callback goes first; should it return, exitNow still ends the process.
    if (terminate_)
        terminate_(code);
    exitNow(code);
}

void ErrorHandler::DEFERROR(const ERROR& e)
{
    // Cleared on each handling; if it is true once SHOWERROR returns, the process ends with code
    // 0.
    fechar_ = false;
    if (e.GENCODE == kGenZeroDiv)
        return;
    if ((e.GENCODE == kGenOpen && e.OSCODE == kOsSharingViolation && e.CANDEFAULT)
        || (e.GENCODE == kGenAppendLock && e.CANDEFAULT)) {
        netErr_ = true;
        return;
    }

    HtmlLog history = HTML_ERRORLOG();
    HtmlLog latest = HTML_ERROINST();
    FailureReport report;
    report.oneLine = ERRORMESSAGE(e);

    // Cut where "Error BASE/nnnn " puts code and text; other messages are
    // cut at the same places. The text starts after the code's place, less
    // blanks, so "Warning BASE/1132 ..." keeps "32 ..." as its text.
    const std::string m = alltrimmed(report.oneLine);
    // E.g. "Error BASE/1003 Variable does not exist" gives code "1003", text "Variable does not
    // exist" and the line "1003-Variable does not exist".
    const std::string code = part(m, 11, 4);
    std::string text = part(m, 15);
    text.erase(0, std::min(text.size(), text.find_first_not_of(' ')));
    std::string messageLine = code + "-" + text;
    report.supportRows.push_back({code, text});
    if (e.OSCODE != 0) {
        std::string os = "(Erro DOS No. :" + std::to_string(e.OSCODE) + ")";
        messageLine += " " + os;
        report.supportRows.push_back({"", os});
    }

    const LocalDateTime t = env_.now();
    // dayMonthYear_ picks 25/12/2024; otherwise the date reads 12/25/24.
    const std::string date = dayMonthYear_
        ? twoDigits(t.day) + "/" + twoDigits(t.month) + "/" + std::to_string(t.year)
        : twoDigits(t.month) + "/" + twoDigits(t.day) + "/" + twoDigits(t.year % 100);
    const std::string time = twoDigits(t.hour) + ":" + twoDigits(t.minute) + ":" + twoDigits(t.second);
    const std::string stamp = "Data : " + date + "  Hora: " + time;
    const std::string dateLine = "<p class=\"updated\">" + stamp;
    const std::string host = env_.hostName();
    const std::string networkLine = cp1252FromUtf8("Ambiente de rede.......: ")
        + (host.empty() ? cp1252FromUtf8("Não esta executando em rede")
                        : cp1252FromUtf8("Estação de Rede: ") + host);

    // The history log gets only the date and message; the latest log also gets folder, disk space
    // and network.
    HTML_LINETEXT(history, dateLine);
    HTML_LINETEXT(history, htmlEscape(messageLine) + "</p>");

    HTML_LINETEXT(latest, dateLine);
    HTML_LINETEXT(latest, htmlEscape(messageLine) + "</p>");
    HTML_LINETEXT(latest, cp1252FromUtf8("Drive/Diretório atual..: ") + htmlEscape(env_.currentFolder()));
    HTML_LINETEXT(latest, cp1252FromUtf8("Espaço em disco........: ") + formatFreeBytes(env_.freeBytes()));
    HTML_LINETEXT(latest, htmlEscape(networkLine));

    report.mailLines.push_back(stamp);
    report.mailLines.push_back(messageLine);
    report.mailLines.push_back(networkLine);

    // Each call line names the line where a routine stands and its caller.
    report.fullText = messageLine;
    const std::vector<CallLevel> trail = failureCallTrail();
    for (std::size_t i = 0; i < trail.size(); ++i) {
        const std::string caller = i + 1 < trail.size() ? trail[i + 1].name : std::string();
        const std::string lineNo = fiveDigits(trail[i].line);
        const std::string callLine = "[" + lineNo + "] Chamado por: " + caller;
        report.fullText += callLine + "\r\n";
        if (trail[i].line == 0)
            continue;
        report.supportRows.push_back({lineNo, caller});
        HTML_LINETEXT(history, htmlEscape(callLine) + "\r\n");
        HTML_LINETEXT(latest, htmlEscape(callLine) + "\r\n");
        report.mailLines.push_back(callLine);
    }

    HTML_END(history, errorLogName_);
    HTML_END(latest, errorLogName_);

    SHOWERROR(report);
    if (fechar_)
        endProcess(0);
}

void ErrorHandler::SHOWERROR(const FailureReport& report)
{
    // The report window is used only after the main window was activated; before that the message
    // sink shows the full text.
    if (mainWindowActivated_ && window_) {
        window_->show(report);
        return;
    }
    sink_.show(BoxKind::Stop, kProgramErrorTitle, report.fullText);
}

RaiseOutcome ErrorHandler::raise(const ERROR& e)
{
    // Substitute wins when both are allowed; a failure allowing neither ends the process with 1.
    report(e);
    if (e.CANSUBSTITUTE)
        return RaiseOutcome::Substitute;
    if (e.CANDEFAULT)
        return RaiseOutcome::Default;
    endProcess(1);
}

void ErrorHandler::report(const ERROR& e)
{
    // Room for the logs, the window and its boxes when memory ran out.
    releaseFailureReserve();
    // A failure arriving while kMaxNestedHandlings are already under way ends the process instead
    // of nesting further.
    if (depth_ >= kMaxNestedHandlings)
        endProcess(1);
    NestingGuard guard(depth_);
    DEFERROR(e);
    // Only the outermost handling restores the reserve, so nested handlings keep the freed memory.
    if (depth_ == 1)
        restoreFailureReserve();
}

RaiseOutcome ErrorHandler::reportUnreadableLines(std::string_view dataFile, const std::vector<UnreadableLine>& lines)
{
    ERROR e;
    // A defaultable failure in subsystem DADO whose description appends the unreadable lines'
    // summary to the text for code 23.
    e.GENCODE = 23;
    e.SUBSYSTEM = std::string("DADO");
    e.SUBCODE = 1001L;
    e.DESCRIPTION = genCodeDescription(23) + " " + unreadableLinesSummary(lines);
    e.FILENAME = std::string(dataFile);
    e.CANDEFAULT = true;
    return raise(e);
}

ERROR failureFromException(std::exception_ptr ex)
{
    // Without an exception the operation reads std::terminate. bad_alloc is rebuilt by baseFailure
    // with 11 and its message; other exceptions keep this base and carry their message as the
    // operation.
    ERROR e = baseFailure(0, 9999);
    if (!ex) {
        e.OPERATION = "std::terminate";
        return e;
    }
    try {
        std::rethrow_exception(ex);
    } catch (const std::bad_alloc& err) {
        e = baseFailure(11, 9999, cp1252FromUtf8(err.what()));
    } catch (const std::exception& err) {
        e.OPERATION = cp1252FromUtf8(err.what());
    } catch (...) {
        e.OPERATION = "unknown exception";
    }
    return e;
}

void ERRORSYS(ErrorHandler& handler)
{
    // Only the pointer is kept, so the handler has to outlive every later terminate.
    g_handler = &handler;
    std::set_terminate(onTerminate);
}

} // namespace qev
