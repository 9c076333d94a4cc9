#pragma once
// What tells one version of a file from another without reading it: its
// identity, size and times. A write changes the size or the times (the
// change time no program can set); a file put in its place, the identity.
#include <cerrno>
#include <cstdint>
#include <string>
#include <sys/types.h>

struct stat;
struct timespec;

namespace qev {

struct FileState {
    int error = ENOENT; // 0: the file exists; else the errno its stat gave
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    std::int64_t modified = 0; // ns
    std::int64_t changed = 0;  // ns

    bool operator==(const FileState&) const = default;
};

std::int64_t nanoseconds(const timespec& t);
FileState fileStateOf(const struct stat& st);
// The file at `path` now, its links followed.
FileState fileStateAt(const std::string& path);

} // namespace qev
