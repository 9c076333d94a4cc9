#pragma once
// DEFERROR: the one handler every uncaught failure ends in. It writes the
// HTML logs, shows the failure (a stop box during start-up, the failure
// window afterwards) and applies the raiser's rules on how work goes on.
#include "failure/environment.h"
#include "failure/failure.h"
#include "register/data_file.h"
#include "register/message_sink.h"

#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace qev {

struct SupportRow {
    std::string code; // "1132", "" for the DOS row, "00042" for a call line
    std::string text;
};

// What SHOWERROR gets for one failure (texts CP1252).
struct FailureReport {
    std::string fullText;             // message line directly followed by every call line
    std::vector<SupportRow> supportRows;
    std::vector<std::string> mailLines;
    std::string oneLine;              // ERRORMESSAGE, for the exit button's box
};

// The failure window `_ErrorShow`, built on top of this by the window code.
// show() returns when the window has closed, or at once (after centring it
// again) when it is already open. Its exit button calls setFECHAR(true).
class FailureWindow {
public:
    virtual ~FailureWindow() = default;
    virtual void show(const FailureReport& report) = 0;
};

// How the raiser goes on after the handler (a fatal failure never returns).
enum class RaiseOutcome {
    Substitute, // the failed operation yields false (0 for a division)
    Default,    // the operation is skipped
};

inline constexpr int kMaxNestedHandlings = 8;
inline constexpr char kProgramErrorTitle[] = "Program Error";

class ErrorHandler {
public:
    // Ends the process; must not return (if it does, the process ends anyway).
    using Terminate = std::function<void(int code)>;

    ErrorHandler(FailureEnvironment& env, MessageSink& sink, Terminate terminate = {});

    void setFailureWindow(FailureWindow* window) { window_ = window; }
    // Set by the application once the main window has first been activated.
    void setMainWindowActivated(bool on = true) { mainWindowActivated_ = on; }
    // Start-up switches the log dates from mm/dd/yy to dd/mm/yyyy.
    void setDayMonthYearDates(bool on = true) { dayMonthYear_ = on; }

    // Error-log name for the log trailers (empty name: the default one).
    void SETERRORLOGFILE(const std::string& name);

    void setFECHAR(bool on) { fechar_ = on; }
    bool NETERR() const { return netErr_; }
    void setNETERR(bool on) { netErr_ = on; }
    int nestedHandlings() const { return depth_; }

    // Handles one failure: silent cases, logs, SHOWERROR; ends the process
    // with code 0 when the failure window's exit button was used.
    void DEFERROR(const ERROR& e);
    void SHOWERROR(const FailureReport& report);

    // The raiser's side: handles e, then yields how the operation goes on,
    // or ends the process with code 1 when e allows neither a substitute
    // nor a default, or when kMaxNestedHandlings are already in progress.
    RaiseOutcome raise(const ERROR& e);
    // The window kit's misuse reports: handled, then work goes on whatever
    // (past kMaxNestedHandlings the process ends as for any failure).
    void report(const ERROR& e);
    // The unreadable lines of one load of the data file, as one failure:
    // logged and shown once, the lines are skipped and start-up goes on.
    RaiseOutcome reportUnreadableLines(std::string_view dataFile, const std::vector<UnreadableLine>& lines);

    [[noreturn]] void endProcess(int code);

private:
    FailureEnvironment& env_;
    MessageSink& sink_;
    Terminate terminate_;
    FailureWindow* window_ = nullptr;
    std::string errorLogName_;
    bool mainWindowActivated_ = false;
    bool dayMonthYear_ = false;
    bool fechar_ = false;
    bool netErr_ = false;
    int depth_ = 0;
};

// The failure that an exception escaping every handler becomes: fatal,
// general code 11 for an allocation failure, else 0.
ERROR failureFromException(std::exception_ptr ex);

// Makes handler the program's handler and routes std::terminate (an
// exception that escaped) into it as a fatal failure.
void ERRORSYS(ErrorHandler& handler);

// Free bytes as the disk line shows them: right-aligned in 18 characters,
// digits grouped by three with ",".
std::string formatFreeBytes(std::uint64_t bytes);

} // namespace qev
