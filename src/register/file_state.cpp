/*
 * Turns stat results into FileState values, with times as nanosecond counts so states compare as
 * plain integers; a failed stat gives a state holding only its errno.
 */
#include "register/file_state.h"

#include <sys/stat.h>

namespace qev {

std::int64_t nanoseconds(const timespec& t) { return std::int64_t(t.tv_sec) * 1'000'000'000 + t.tv_nsec; }

FileState fileStateOf(const struct stat& st)
{
    return {0, st.st_dev, st.st_ino, st.st_size, nanoseconds(st.st_mtim), nanoseconds(st.st_ctim)};
}

FileState fileStateAt(const std::string& path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        FileState none;
        none.error = errno;
        return none;
    }
    return fileStateOf(st);
}

} // namespace qev
