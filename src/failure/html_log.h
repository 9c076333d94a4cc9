#pragma once
// The two HTML failure logs: LogFalha.Htm (history, appended) and
// LogInst.Htm (latest failure, replaced atomically). A log that cannot be
// opened is skipped silently: its handle is invalid and every write to it
// does nothing. Logs are opened only as regular files and never through a
// symbolic link.
#include <string>
#include <string_view>

namespace qev {

inline constexpr char kHistoryLogName[] = "LogFalha.Htm";
inline constexpr char kLatestLogName[] = "LogInst.Htm";
inline constexpr char kLogTitle[] = "Sistemas Talmero - Log operacoes invalidas no Sistema";

// & < > " ' as entities, so a failure text cannot add markup to a log.
std::string htmlEscape(std::string_view text);

// Handle of one open log. Lines collect in memory and reach the file at
// HTML_END in one go; a handle dropped before HTML_END leaves the history
// untouched and the latest-failure log as it was.
class HtmlLog {
public:
    HtmlLog() = default;
    HtmlLog(HtmlLog&& other) noexcept;
    HtmlLog& operator=(HtmlLog&& other) noexcept;
    ~HtmlLog();

    bool valid() const { return fd_ >= 0; }

private:
    friend HtmlLog openLogFd(int fd, std::string tempPath, std::string finalPath);
    friend bool HTML_LINETEXT(HtmlLog& log, std::string_view text);
    friend bool HTML_LINE(HtmlLog& log);
    friend void HTML_END(HtmlLog& log, std::string_view errorLogName);
    friend void writeLogHead(HtmlLog& log, std::string_view title);
    void discard();

    int fd_ = -1;
    std::string pending_;
    std::string tempPath_;  // set when the file replaces finalPath_ at the end
    std::string finalPath_;
};

// Creates (or truncates) path and writes the log head.
HtmlLog HTML_INI(const std::string& path, std::string_view title);
// LogFalha.Htm in folder, positioned at its end; a new file gets the head
// and one rule.
HtmlLog HTML_ERRORLOG(const std::string& folder = ".");
// A new LogInst.Htm in folder with the head and one rule; it replaces the
// old one only at HTML_END.
HtmlLog HTML_ERROINST(const std::string& folder = ".");
// The text without trailing blanks + "<BR>" CR LF. The text is markup:
// callers escape their own texts.
bool HTML_LINETEXT(HtmlLog& log, std::string_view text);
// "<HR>" CR LF.
bool HTML_LINE(HtmlLog& log);
// The error-log name, "</BODY></HTML>", then the file is closed (both logs
// share this routine).
void HTML_END(HtmlLog& log, std::string_view errorLogName);

// The error-log name written at the end of both logs: name, or with an
// empty name programFolder + "/ErrorLog.htm"; when that file exists, the
// first free ErrorLog001.htm .. ErrorLog999.htm (999 when all exist).
// Nothing is ever written to it.
std::string SETERRORLOGFILE(const std::string& name, const std::string& programFolder);

} // namespace qev
