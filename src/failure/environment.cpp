/*
 * Supplies the machine facts a failure report needs through POSIX calls. Each falls back to an
 * empty string or 0 when its call fails. Host and current folder are converted from UTF-8 to
 * CP1252; the program folder keeps its raw bytes.
 */
#include "failure/environment.h"

#include "register/cp1252.h"

#include <climits>
#include <ctime>
#include <sys/statvfs.h>
#include <unistd.h>

namespace qev {

LocalDateTime SystemEnvironment::now() const
{
    std::time_t t = std::time(nullptr);
    struct tm tm {};
    localtime_r(&t, &tm);
    // struct tm counts years from 1900 and months from 0, so 124 and 2 become 2024 and 3.
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

std::string SystemEnvironment::hostName() const
{
    char buf[HOST_NAME_MAX + 1] = {};
    // One byte is kept back in the zeroed buffer, so a name cut at the limit still ends in a null.
    if (::gethostname(buf, sizeof buf - 1) != 0)
        return {};
    return cp1252FromUtf8(buf);
}

std::string SystemEnvironment::currentFolder() const
{
    char buf[PATH_MAX];
    if (!::getcwd(buf, sizeof buf))
        return {};
    return cp1252FromUtf8(buf);
}

std::uint64_t SystemEnvironment::freeBytes() const
{
    struct statvfs st {};
    if (::statvfs(".", &st) != 0)
        return 0;
    return static_cast<std::uint64_t>(st.f_bavail) * st.f_frsize;
}

std::string runningProgramPath()
{
    char buf[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    // readlink adds no terminating null, so only the n bytes it returned are taken.
    return n > 0 ? std::string(buf, static_cast<std::size_t>(n)) : std::string();
}

std::string SystemEnvironment::programFolder() const
{
    std::string path = runningProgramPath();
    std::size_t slash = path.rfind('/');
    // /usr/bin/qev becomes /usr/bin; a path without a slash becomes empty.
    path.erase(slash == std::string::npos ? 0 : slash);
    return path;
}

} // namespace qev
