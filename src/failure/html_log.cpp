#include "failure/html_log.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

bool writeAll(int fd, const std::string& data)
{
    std::size_t done = 0;
    while (done < data.size()) {
        ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Opens without following a link and without blocking on a FIFO; keeps the
// descriptor only when it is a regular file.
int openRegular(const std::string& path, int flags)
{
    int fd = ::open(path.c_str(), flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0)
        return -1;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        errno = EINVAL;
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

} // namespace

std::string htmlEscape(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        default: out += c;
        }
    }
    return out;
}

HtmlLog::HtmlLog(HtmlLog&& other) noexcept
    : fd_(other.fd_), pending_(std::move(other.pending_)),
      tempPath_(std::move(other.tempPath_)), finalPath_(std::move(other.finalPath_))
{
    other.fd_ = -1;
}

HtmlLog& HtmlLog::operator=(HtmlLog&& other) noexcept
{
    if (this != &other) {
        discard();
        fd_ = other.fd_;
        pending_ = std::move(other.pending_);
        tempPath_ = std::move(other.tempPath_);
        finalPath_ = std::move(other.finalPath_);
        other.fd_ = -1;
    }
    return *this;
}

HtmlLog::~HtmlLog()
{
    discard();
}

void HtmlLog::discard()
{
    if (fd_ < 0)
        return;
    ::close(fd_);
    fd_ = -1;
    if (!tempPath_.empty())
        ::unlink(tempPath_.c_str());
    pending_.clear();
}

HtmlLog openLogFd(int fd, std::string tempPath, std::string finalPath)
{
    HtmlLog log;
    log.fd_ = fd;
    log.tempPath_ = std::move(tempPath);
    log.finalPath_ = std::move(finalPath);
    return log;
}

void writeLogHead(HtmlLog& log, std::string_view title)
{
    if (!log.valid())
        return;
    std::string t(title);
    log.pending_ += "<HTML><HEAD><TITLE>" + t + "</TITLE></HEAD>" + kStyle + "<BODY>" + kCrLf;
    log.pending_ += "<H1 Align=Center>" + t + "</H1><BR>" + kCrLf;
}

HtmlLog HTML_INI(const std::string& path, std::string_view title)
{
    int fd = openRegular(path, O_RDWR | O_CREAT);
    if (fd >= 0 && ::ftruncate(fd, 0) != 0) {
        ::close(fd);
        fd = -1;
    }
    if (fd < 0)
        return {};
    HtmlLog log = openLogFd(fd, {}, {});
    writeLogHead(log, title);
    return log;
}

HtmlLog HTML_ERRORLOG(const std::string& folder)
{
    const std::string path = joinPath(folder, kHistoryLogName);
    int fd = openRegular(path, O_RDWR | O_APPEND);
    if (fd >= 0)
        return openLogFd(fd, {}, {});
    if (errno != ENOENT)
        return {};
    HtmlLog log = HTML_INI(path, kLogTitle);
    HTML_LINE(log);
    return log;
}

HtmlLog HTML_ERROINST(const std::string& folder)
{
    const std::string finalPath = joinPath(folder, kLatestLogName);
    static unsigned serial = 0;
    for (int attempt = 0; attempt < 20; ++attempt) {
        std::string temp = finalPath + ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(++serial);
        int fd = openRegular(temp, O_RDWR | O_CREAT | O_EXCL);
        if (fd >= 0) {
            HtmlLog log = openLogFd(fd, temp, finalPath);
            writeLogHead(log, kLogTitle);
            HTML_LINE(log);
            return log;
        }
        if (errno != EEXIST)
            break;
    }
    return {};
}

bool HTML_LINETEXT(HtmlLog& log, std::string_view text)
{
    if (!log.valid())
        return true;
    std::size_t end = text.find_last_not_of(' ');
    log.pending_ += text.substr(0, end == std::string_view::npos ? 0 : end + 1);
    log.pending_ += "<BR>";
    log.pending_ += kCrLf;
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
    log.pending_ += htmlEscape(errorLogName);
    log.pending_ += "</BODY></HTML>";
    bool ok = writeAll(log.fd_, log.pending_);
    if (!log.tempPath_.empty()) {
        // The old latest-failure log stays until the new one is complete on
        // disk; a non-regular file in its place is left alone.
        ok = ok && ::fsync(log.fd_) == 0;
        struct stat st {};
        bool blocked = ::lstat(log.finalPath_.c_str(), &st) == 0 && !S_ISREG(st.st_mode);
        ok = ok && !blocked;
        if (ok && ::rename(log.tempPath_.c_str(), log.finalPath_.c_str()) == 0)
            log.tempPath_.clear();
    }
    log.discard();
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

