#include "register/safe_file.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qev {

namespace {

constexpr std::size_t kChunk = 1 << 20;

std::string folderOf(const std::string& path)
{
    auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

} // namespace

bool readWholeFile(const std::string& path, std::string& out, int& error)
{
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = errno;
        return false;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        error = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        ::close(fd);
        return false;
    }
    // Read up to the size fstat gave, then probe for bytes appended since;
    // growing only then keeps a 100 MB file from being copied again.
    out.clear();
    out.resize(std::size_t(st.st_size));
    std::size_t got = 0;
    while (true) {
        char probe[1 << 12];
        const bool full = got == out.size();
        char* into = full ? probe : out.data() + got;
        std::size_t room = full ? sizeof probe : out.size() - got;
        ssize_t n = ::read(fd, into, room);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            error = errno;
            ::close(fd);
            return false;
        }
        if (n == 0)
            break;
        if (full)
            out.append(probe, std::size_t(n));
        got += std::size_t(n);
    }
    out.resize(got);
    ::close(fd);
    return true;
}

AtomicFileWriter::AtomicFileWriter(std::string path, bool sync) : path_(std::move(path)), sync_(sync)
{
    // Write through a symbolic link to the file it names.
    target_ = path_;
    char resolved[PATH_MAX];
    struct stat lst {};
    if (::lstat(path_.c_str(), &lst) == 0 && S_ISLNK(lst.st_mode) && ::realpath(path_.c_str(), resolved))
        target_ = resolved;

    mode_t mode = 0644;
    struct stat st {};
    if (::stat(target_.c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode)) {
            error_ = EISDIR;
            return;
        }
        // A read-only file stays read-only, also for root, who could
        // otherwise rename over it.
        if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || ::access(target_.c_str(), W_OK) != 0) {
            error_ = EACCES;
            return;
        }
        mode = st.st_mode & 07777;
    } else if (errno != ENOENT) {
        error_ = errno;
        return;
    } else {
        mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    tempPath_ = target_ + ".tmpXXXXXX";
    fd_ = ::mkostemp(tempPath_.data(), O_CLOEXEC);
    if (fd_ < 0) {
        error_ = errno;
        tempPath_.clear();
        return;
    }
    ::fchmod(fd_, mode);
    buffer_.reserve(kChunk);
}

AtomicFileWriter::~AtomicFileWriter()
{
    if (fd_ >= 0)
        ::close(fd_);
    if (!committed_ && !tempPath_.empty())
        ::unlink(tempPath_.c_str());
}

void AtomicFileWriter::fail(int error)
{
    if (error_ == 0)
        error_ = error;
}

void AtomicFileWriter::flush()
{
    std::size_t done = 0;
    while (error_ == 0 && done < buffer_.size()) {
        ssize_t n = ::write(fd_, buffer_.data() + done, buffer_.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            error_ = errno;
        } else {
            done += std::size_t(n);
        }
    }
    buffer_.clear();
}

void AtomicFileWriter::write(std::string_view bytes)
{
    if (error_ != 0)
        return;
    if (buffer_.size() + bytes.size() > kChunk) {
        flush();
        if (bytes.size() > kChunk) {
            buffer_.assign(bytes);
            flush();
            return;
        }
    }
    buffer_.append(bytes);
}

bool AtomicFileWriter::commit()
{
    if (error_ == 0 && fd_ >= 0)
        flush();
    if (error_ != 0 || fd_ < 0)
        return false;
    if (sync_ && ::fsync(fd_) != 0) {
        error_ = errno;
        return false;
    }
    if (::close(fd_) != 0) {
        fd_ = -1;
        error_ = errno;
        return false;
    }
    fd_ = -1;
    if (::rename(tempPath_.c_str(), target_.c_str()) != 0) {
        error_ = errno;
        return false;
    }
    committed_ = true;
    if (sync_) {
        int dir = ::open(folderOf(target_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dir >= 0) {
            ::fsync(dir);
            ::close(dir);
        }
    }
    return true;
}

} // namespace qev
