#include "register/safe_file.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace qev {

namespace {

constexpr std::size_t kChunk = 1 << 20;
constexpr std::size_t kHandToDisk = 8 << 20;
constexpr off_t kLetGoAside = 8 << 20;

std::string folderOf(const std::string& path)
{
    auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

// The writer's temporary file: the target's name, this mark, and the six
// characters mkostemp puts in place of its XXXXXX.
constexpr std::string_view kTempMark = ".tmp";
constexpr std::size_t kTempRandom = 6;

// Links followed at most on the way to a file, as the kernel allows.
constexpr int kMaxHops = 40;

// The errno that keeps `target` from being replaced, else 0 with `mode` the
// mode the new file takes. A link there is no file of ours: the new file
// takes its place as it would an empty one's.
int targetError(const std::string& target, mode_t& mode)
{
    struct stat st {};
    if (::lstat(target.c_str(), &st) != 0) {
        if (errno != ENOENT)
            return errno;
    } else if (!S_ISLNK(st.st_mode)) {
        if (!S_ISREG(st.st_mode))
            return EISDIR;
        // A read-only file stays read-only, also for root, who could
        // otherwise rename over it.
        if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || ::access(target.c_str(), W_OK) != 0)
            return EACCES;
        mode = st.st_mode & 07777;
        return 0;
    }
    mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
    return 0;
}

// Closes the file a rename replaced. The last close of a big file drops its
// cached pages, which takes tens of milliseconds: a thread of its own does
// that, so the user does not wait for it.
void letGo(int replaced)
{
    struct stat st {};
    if (::fstat(replaced, &st) == 0 && S_ISREG(st.st_mode) && st.st_size >= kLetGoAside) {
        try {
            std::thread([replaced] { ::close(replaced); }).detach();
            return;
        } catch (...) {
            // no thread to be had: closed here
        }
    }
    ::close(replaced);
}

bool isTempName(std::string_view name, std::string_view prefix)
{
    if (name.size() != prefix.size() + kTempRandom || name.substr(0, prefix.size()) != prefix)
        return false;
    for (char c : name.substr(prefix.size()))
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
            return false;
    return true;
}

AtomicFileWriter::StageHook stageHook = nullptr;

// Reads the file open at `fd` whole and closes it; with `ownOnly`, only a
// regular file of the user's that has no other name.
bool readOpened(int fd, std::string& out, int& error, bool ownOnly)
{
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        error = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        ::close(fd);
        return false;
    }
    if (ownOnly && (st.st_uid != ::geteuid() || st.st_nlink != 1)) {
        error = EPERM;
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

} // namespace

bool readWholeFile(const std::string& path, std::string& out, int& error)
{
    // Non-blocking, so that opening a FIFO does not wait for a writer.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = errno;
        return false;
    }
    return readOpened(fd, out, error, false);
}

bool readOwnFile(const std::string& path, std::string& out, int& error)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        error = errno == ELOOP ? EPERM : errno;
        return false;
    }
    return readOpened(fd, out, error, true);
}

bool heldByOtherUser(const std::string& path)
{
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && st.st_uid != ::geteuid();
}

std::string writeTarget(const std::string& path, Links links, int& error)
{
    error = 0;
    if (links == Links::Replace)
        return path;
    const uid_t me = ::geteuid();
    std::string at = path;
    // Every link on the way is looked at before it is followed, so that one
    // another user put further along is caught as well as the first.
    for (int hops = 0;; ++hops) {
        struct stat st {};
        if (::lstat(at.c_str(), &st) != 0) {
            if (hops == 0)
                return at; // nothing there yet: made at the path itself
            error = errno; // a link to nothing is no file to create
            return {};
        }
        if (st.st_uid != me && (hops > 0 || S_ISLNK(st.st_mode))) {
            error = EACCES;
            return {};
        }
        if (!S_ISLNK(st.st_mode))
            return at;
        if (hops == kMaxHops) {
            error = ELOOP;
            return {};
        }
        std::string link(PATH_MAX, '\0');
        const ssize_t n = ::readlink(at.c_str(), link.data(), link.size());
        if (n < 0 || std::size_t(n) == link.size()) {
            error = n < 0 ? errno : ENAMETOOLONG;
            return {};
        }
        link.resize(std::size_t(n));
        at = link.front() == '/' ? link : folderOf(at) + "/" + link;
    }
}

AtomicFileWriter::AtomicFileWriter(std::string path, bool sync, Links links)
    : path_(std::move(path)), sync_(sync)
{
    target_ = writeTarget(path_, links, error_);
    mode_t mode = 0;
    if (error_ == 0)
        error_ = targetError(target_, mode);
    if (error_ != 0) {
        displaced_ = heldByOtherUser(target_.empty() ? path_ : target_);
        return;
    }
    // Everything that may throw comes before the file: a constructor that
    // throws runs no destructor to remove it.
    buffer_.reserve(kChunk);
    tempPath_ = target_ + std::string(kTempMark) + std::string(kTempRandom, 'X');
    // Made exclusively: mkostemp never opens a file that is already there.
    fd_ = ::mkostemp(tempPath_.data(), O_CLOEXEC);
    struct stat st {};
    if (fd_ < 0 || ::fstat(fd_, &st) != 0) {
        error_ = errno;
        if (fd_ >= 0) {
            ::close(fd_);
            fd_ = -1;
            ::unlink(tempPath_.c_str());
        }
        tempPath_.clear();
        return;
    }
    dev_ = st.st_dev;
    ino_ = st.st_ino;
    ::fchmod(fd_, mode);
    if (stageHook)
        stageHook(Stage::Created, tempPath_, target_);
}

void AtomicFileWriter::setStageHook(StageHook hook)
{
    stageHook = hook;
}

bool AtomicFileWriter::namesOurFile(const std::string& name) const
{
    struct stat st {};
    return ::lstat(name.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_dev == dev_ && st.st_ino == ino_;
}

int replaceError(const std::string& path, Links links)
{
    int error = 0;
    const std::string target = writeTarget(path, links, error);
    mode_t mode = 0;
    if (error != 0 || (error = targetError(target, mode)) != 0)
        return error;
    return ::access(folderOf(target).c_str(), W_OK | X_OK) == 0 ? 0 : errno;
}

std::size_t removeStaleTemporaries(const std::string& path, Links links)
{
    int error = 0;
    const std::string target = writeTarget(path, links, error);
    if (error != 0)
        return 0;
    const auto slash = target.rfind('/');
    const std::string prefix = (slash == std::string::npos ? target : target.substr(slash + 1)) + std::string(kTempMark);
    DIR* dir = ::opendir(folderOf(target).c_str());
    if (!dir)
        return 0;
    std::size_t removed = 0;
    while (const dirent* entry = ::readdir(dir)) {
        if (!isTempName(entry->d_name, prefix))
            continue;
        struct stat st {};
        if (::fstatat(::dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode)
            && ::unlinkat(::dirfd(dir), entry->d_name, 0) == 0)
            ++removed;
    }
    ::closedir(dir);
    return removed;
}

AtomicFileWriter::~AtomicFileWriter()
{
    if (fd_ >= 0)
        ::close(fd_);
    // Only our own file: whatever was put in its place is left alone.
    if (!committed_ && !tempPath_.empty() && namesOurFile(tempPath_))
        ::unlink(tempPath_.c_str());
}

void AtomicFileWriter::fail(int error)
{
    if (error_ == 0)
        error_ = error;
}

void AtomicFileWriter::writeOut(std::string_view bytes)
{
    std::size_t done = 0;
    while (error_ == 0 && done < bytes.size()) {
        ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            error_ = errno;
        } else {
            done += std::size_t(n);
        }
    }
    written_ += done;
    // A file that will be synced is handed to the disk as it grows, so the
    // final sync waits only for its tail. A hint only: the sync still decides.
    if (sync_ && error_ == 0 && written_ - handedToDisk_ >= kHandToDisk) {
        ::sync_file_range(fd_, off_t(handedToDisk_), off_t(written_ - handedToDisk_), SYNC_FILE_RANGE_WRITE);
        handedToDisk_ = written_;
    }
}

void AtomicFileWriter::flush()
{
    writeOut(buffer_);
    buffer_.clear();
}

void AtomicFileWriter::write(std::string_view bytes)
{
    if (error_ != 0)
        return;
    if (buffer_.size() + bytes.size() > kChunk) {
        flush();
        if (bytes.size() > kChunk) {
            writeOut(bytes);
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
    // Another user may have put a file of theirs (a link, a hard link) in
    // place of the temporary file: it is never published as ours, and a name
    // that ends up not naming our file is no success.
    if (!namesOurFile(tempPath_)) {
        error_ = EEXIST;
        displaced_ = true;
        return false;
    }
    if (stageHook)
        stageHook(Stage::Renaming, tempPath_, target_);
    const int replaced = ::open(target_.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    if (::rename(tempPath_.c_str(), target_.c_str()) != 0) {
        error_ = errno;
        displaced_ = heldByOtherUser(target_);
        if (replaced >= 0)
            ::close(replaced);
        return false;
    }
    if (replaced >= 0)
        letGo(replaced);
    committed_ = true;
    if (!namesOurFile(target_)) {
        error_ = EEXIST;
        displaced_ = true;
        return false;
    }
    if (sync_ && syncFolder_)
        syncFolder(folderOf(target_));
    return true;
}

int syncFolder(const std::string& folder)
{
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0)
        return errno;
    const int error = ::fsync(dir) == 0 ? 0 : errno;
    ::close(dir);
    return error;
}

} // namespace qev
