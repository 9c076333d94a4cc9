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
//
// The content goes only through the descriptor the writer created; no file
// is opened again by name. In a folder others can write, the temporary file
// may be swapped for another file before the rename: the name is checked
// against the descriptor before and after it, and a name that does not end
// on the writer's own file fails the commit.
#include <string>
#include <string_view>
#include <sys/types.h>

namespace qev {

// Reads a regular file whole. false with `error` (errno) otherwise. A
// FIFO, device or socket is refused without waiting on it.
bool readWholeFile(const std::string& path, std::string& out, int& error);

// readWholeFile for a file that leaves the user's hands (a mail attachment):
// read only when the name itself is a regular file of the user's with no
// other name; a link, another user's file or a hard-linked one gives EPERM.
bool readOwnFile(const std::string& path, std::string& out, int& error);

// True when something of another user stands at `path` (not followed).
bool heldByOtherUser(const std::string& path);

// The cause told when a write is refused because of that.
inline constexpr char kOtherUsersFile[] = "Existe um arquivo de outro usuario com este nome.";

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
    // The commit failed because a file not written here took, or held, the
    // name: another user's file, or one put in place of the temporary file.
    bool displaced() const { return displaced_; }

    // Tests only: called once the temporary file is made, and again when its
    // name was checked, just before the rename.
    enum class Stage { Created, Renaming };
    using StageHook = void (*)(Stage stage, const std::string& temporary, const std::string& target);
    static void setStageHook(StageHook hook);

private:
    void writeOut(std::string_view bytes);
    void flush();
    bool namesOurFile(const std::string& name) const;

    std::string path_;
    std::string target_;
    std::string tempPath_;
    std::string buffer_;
    int fd_ = -1;
    std::size_t written_ = 0;
    std::size_t handedToDisk_ = 0;
    dev_t dev_ = 0;
    ino_t ino_ = 0;
    int error_ = 0;
    bool sync_;
    bool syncFolder_ = true;
    bool committed_ = false;
    bool displaced_ = false;
};

} // namespace qev
