#include "failure/html_log.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "register/safe_file.h"
#include "register/text.h"

namespace qev {

namespace {

constexpr char kCrLf[] = "\r\n";
constexpr char kStyle[] =
    "<style> body{ font-family: sans-serif;background-color: #ffffff;font-size: 75%;color: #000000;}"
    "h1{font-family: sans-serif;font-size: 150%;color: #0000cc;font-weight: bold;background-color: #f0f0f0;}"
    ".updated{font-family: sans-serif;color: #cc0000;font-size: 110%;}"
    ".normaltext{font-family: sans-serif;font-size: 100%;color: #000000;font-weight: normal;"
    "text-transform: none;text-decoration: none;}</style>";

std::string joinPath(const std::string& folder, std::string_view name)
{
    if (folder.empty())
        return std::string(name);
    std::string p = folder;
    if (p.back() != '/')
        p += '/';
    p += name;
    return p;
}

// Opens without following a link and without blocking on a FIFO; keeps the
// descriptor only when it is a regular file of the user's with no other
// name (EPERM for another user's file or a hard-linked one).
int openOwnRegular(const std::string& path, int flags)
{
    int fd = ::open(path.c_str(), flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0)
        return -1;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid() || st.st_nlink != 1) {
        const int error = S_ISREG(st.st_mode) ? EPERM : EINVAL;
        ::close(fd);
        errno = error;
        return -1;
    }
    int fl = ::fcntl(fd, F_GETFL);
    if (fl >= 0)
        ::fcntl(fd, F_SETFL, fl & ~O_NONBLOCK);
    return fd;
}

bool pathExists(const std::string& path)
{
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

std::string logHead(std::string_view title)
{
    const std::string t(title);
    return "<HTML><HEAD><TITLE>" + t + "</TITLE></HEAD>" + kStyle + "<BODY>" + kCrLf + "<H1 Align=Center>" + t +
           "</H1><BR>" + kCrLf;
}

// Appends `bytes` to the open descriptor; false when any write fails.
bool appendAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        bytes.remove_prefix(std::size_t(n));
    }
    return true;
}

} // namespace

HtmlLog HTML_INI(const std::string& path, std::string_view title)
{
    HtmlLog log;
    log.kind_ = HtmlLog::Kind::Replace;
    log.path_ = path;
    log.head_ = logHead(title);
    return log;
}

HtmlLog HTML_ERRORLOG(const std::string& folder)
{
    HtmlLog log;
    log.kind_ = HtmlLog::Kind::Append;
    log.path_ = joinPath(folder, kHistoryLogName);
    log.head_ = logHead(kLogTitle) + "<HR>" + kCrLf;
    return log;
}

HtmlLog HTML_ERROINST(const std::string& folder)
{
    HtmlLog log;
    log.kind_ = HtmlLog::Kind::Replace;
    log.path_ = joinPath(folder, kLatestLogName);
    log.head_ = logHead(kLogTitle) + "<HR>" + kCrLf;
    return log;
}

bool HTML_LINETEXT(HtmlLog& log, std::string_view text)
{
    if (log.valid()) {
        log.pending_ += trimRight(text);
        log.pending_ += "<BR>";
        log.pending_ += kCrLf;
    }
    return true;
}

bool HTML_LINE(HtmlLog& log)
{
    if (log.valid()) {
        log.pending_ += "<HR>";
        log.pending_ += kCrLf;
    }
    return true;
}

void HTML_END(HtmlLog& log, std::string_view errorLogName)
{
    if (!log.valid())
        return;
    const std::string body = log.pending_ + htmlEscape(errorLogName) + "</BODY></HTML>";
    switch (log.kind_) {
    case HtmlLog::Kind::Append: {
        // The history grows at its end; a new one starts with its head. A
        // file of another user, or one with a second name (a hard link put
        // there), is not ours to append to: that write is lost, as for a
        // log that cannot be opened, and the file stays as it was.
        std::string bytes = body;
        int fd = openOwnRegular(log.path_, O_WRONLY | O_APPEND);
        if (fd < 0 && errno == ENOENT) {
            fd = openOwnRegular(log.path_, O_WRONLY | O_APPEND | O_CREAT | O_EXCL);
            bytes = log.head_ + body;
        }
        if (fd >= 0) {
            appendAll(fd, bytes);
            ::close(fd);
        }
        break;
    }
    case HtmlLog::Kind::Replace: {
        // The old log stays until the new one is complete on disk; a link in
        // its place is replaced, its target left alone, and any other
        // non-regular file is left alone.
        AtomicFileWriter writer(log.path_);
        writer.write(log.head_);
        writer.write(body);
        writer.commit();
        break;
    }
    case HtmlLog::Kind::None:
        break;
    }
    log = HtmlLog();
}

std::string SETERRORLOGFILE(const std::string& name, const std::string& programFolder)
{
    std::string path = name;
    if (path.empty()) {
        std::string folder = programFolder;
        while (!folder.empty() && folder.back() == '/')
            folder.pop_back();
        path = folder + "/ErrorLog.htm";
    }
    if (!pathExists(path))
        return path;

    std::size_t slash = path.rfind('/');
    std::string prefix = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    std::string base = path.substr(prefix.size());
    std::size_t dot = base.rfind('.');
    if (dot != std::string::npos)
        base.erase(dot);
    if (!base.empty() && base.back() >= '0' && base.back() <= '9')
        base.erase(base.size() >= 3 ? base.size() - 3 : 0);

    std::string candidate;
    for (int n = 1; n <= 999; ++n) {
        char digits[4];
        std::snprintf(digits, sizeof digits, "%03d", n);
        candidate = prefix + base + digits + ".htm";
        if (!pathExists(candidate))
            break;
    }
    return candidate;
}

} // namespace qev

