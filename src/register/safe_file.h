#pragma once
// Whole-file reads and atomic whole-file writes: the new content goes to a
// temporary file in the same folder, every write is checked, the file is
// synced and renamed over the old one. Any failure leaves the old file as it
// was.
//
// A symbolic link at the path is replaced like any other file, its target
// left alone: a link planted in a shared folder must not steer a write onto
// a file elsewhere. Only the program's own files may ask to be written
// through a link, and only through one that is the user's and names a file
// of the user's.
#include <string>
#include <string_view>

namespace qev {

// Reads a regular file whole. false with `error` (errno) otherwise. A
// FIFO, device or socket is refused without waiting on it.
bool readWholeFile(const std::string& path, std::string& out, int& error);

enum class Links {
    Replace,   // a link at the path is replaced, its target untouched
    FollowOwn, // written through a link of the user's to a file of the user's
};

// Where a write of `path` lands under `links`, or "" with `error` set: with
// FollowOwn, a link (or a link it leads through) or a target that belongs to
// another user gives EACCES, a link to nothing ENOENT.
std::string writeTarget(const std::string& path, Links links, int& error);

// 0 when an AtomicFileWriter could replace (or create) the file at `path`,
// else the errno that would stop it: a file that is no regular file, a
// read-only file (read-only also for root), a folder this user cannot write,
// a link FollowOwn refuses.
int replaceError(const std::string& path, Links links = Links::Replace);

// Removes the temporary files an AtomicFileWriter of `path` left behind when
// its process was killed mid-write. Only for a caller sure that no other
// process writes `path` now. The count removed.
std::size_t removeStaleTemporaries(const std::string& path, Links links = Links::Replace);

// Syncs the folder itself (its entries: the renames into it). 0 or errno.
int syncFolder(const std::string& folder);

class AtomicFileWriter {
public:
    explicit AtomicFileWriter(std::string path, bool sync = true, Links links = Links::Replace);
    ~AtomicFileWriter(); // removes the temporary file unless committed
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    void write(std::string_view bytes);
    // Marks the write as failed (the commit will not replace the file).
    void fail(int error);
    // Flushes, syncs and renames. false (and the old file untouched) when
    // anything failed, including the old file being read-only.
    bool commit();
    // The commit leaves the folder's sync to the caller, who syncs it once
    // for a batch of files (syncFolder).
    void leaveFolderUnsynced() { syncFolder_ = false; }
    int error() const { return error_; }
    // The temporary file the content goes to, for a writer of its own (a
    // library that only saves to a named file); empty when none could be made.
    const std::string& temporaryPath() const { return tempPath_; }

private:
    void flush();

    std::string path_;
    std::string target_;
    std::string tempPath_;
    std::string buffer_;
    int fd_ = -1;
    int error_ = 0;
    bool sync_;
    bool syncFolder_ = true;
    bool committed_ = false;
};

} // namespace qev
