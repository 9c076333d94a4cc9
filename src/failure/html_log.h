#pragma once
// The two HTML failure logs: LogFalha.Htm (history, appended) and
// LogInst.Htm (latest failure, replaced atomically). A log that cannot be
// opened is skipped silently: its handle is invalid and every write to it
// does nothing. Logs are opened only as regular files and never through a
// symbolic link.
#include <string>
#include <string_view>

#include "register/text.h" // htmlEscape

namespace qev {

inline constexpr char kHistoryLogName[] = "LogFalha.Htm";
inline constexpr char kLatestLogName[] = "LogInst.Htm";
inline constexpr char kLogTitle[] = "Sistemas Talmero - Log operacoes invalidas no Sistema";

// One log being written. Lines collect in memory and the file is opened
// and written only at HTML_END, in one go: a log dropped before then leaves
// both files as they were.
class HtmlLog {
public:
    bool valid() const { return kind_ != Kind::None; }

private:
    enum class Kind { None, Append, Replace };
    friend HtmlLog HTML_INI(const std::string& path, std::string_view title);
    friend HtmlLog HTML_ERRORLOG(const std::string& folder);
    friend HtmlLog HTML_ERROINST(const std::string& folder);
    friend bool HTML_LINETEXT(HtmlLog& log, std::string_view text);
    friend bool HTML_LINE(HtmlLog& log);
    friend void HTML_END(HtmlLog& log, std::string_view errorLogName);

    Kind kind_ = Kind::None;
    std::string path_;
    std::string head_; // written first when the file is new (or created)
    std::string pending_;
};

// Replaces path, once complete, with the log head and what follows.
HtmlLog HTML_INI(const std::string& path, std::string_view title);
// LogFalha.Htm in folder, written at its end; a new file gets the head and
// one rule.
HtmlLog HTML_ERRORLOG(const std::string& folder = ".");
// A new LogInst.Htm in folder with the head and one rule; it replaces the
// old one atomically.
HtmlLog HTML_ERROINST(const std::string& folder = ".");
// The text without trailing blanks + "<BR>" CR LF. The text is markup:
// callers escape their own texts.
bool HTML_LINETEXT(HtmlLog& log, std::string_view text);
// "<HR>" CR LF.
bool HTML_LINE(HtmlLog& log);
// The error-log name, "</BODY></HTML>", then the file is written and
// closed (both logs share this routine).
void HTML_END(HtmlLog& log, std::string_view errorLogName);

// The error-log name written at the end of both logs: name, or with an
// empty name programFolder + "/ErrorLog.htm"; when that file exists, the
// first free ErrorLog001.htm .. ErrorLog999.htm (999 when all exist).
// Nothing is ever written to it.
std::string SETERRORLOGFILE(const std::string& name, const std::string& programFolder);

} // namespace qev
