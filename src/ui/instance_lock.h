#pragma once
// One instance per program file: an flock on a lock file named after the
// canonical path of the program file, in a folder that only this user can
// change. The system drops the lock when the process ends, even after a
// crash. A folder that another user owns or can write, or a link in its
// place, would let that user decide whether the lock holds; such a folder is
// passed over, and when no folder is left the lock is not taken and the
// caller is told why.
#include <string>

namespace qev::ui {

// Where the lock file may live, first choice first.
struct LockPlaces {
    std::string runtime; // the user's runtime folder (XDG_RUNTIME_DIR), used as it is
    std::string tmp;     // where qevcli-<uid> is made and kept private ("/tmp")
    std::string home;    // the user's home: .cache/qevcli under it is the last choice
    static LockPlaces fromEnvironment();
};

// What the single-instance test found.
struct InstanceCheck {
    bool another = false;  // another process holds the lock of the same program file
    std::string unlocked;  // why no lock could be taken (UTF-8); empty when one was
};

class InstanceLock {
public:
    explicit InstanceLock(const std::string& programPath, const LockPlaces& places = LockPlaces::fromEnvironment());
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    bool anotherInstance() const { return check_.another; }
    const InstanceCheck& check() const { return check_; }
    // The folder the lock file was looked for in last ("" when none was usable).
    const std::string& folder() const { return folder_; }

private:
    // The lock in one folder: true when this folder settled the question
    // (held, or held by another); false with `why` to try the next one.
    bool tryFolder(const std::string& path, bool make, bool repair, const std::string& name, std::string& why);

    int fd_ = -1;
    std::string folder_;
    InstanceCheck check_;
};

// The path with its links and dots resolved; the path itself when that fails.
std::string canonicalPath(const std::string& path);

// The lock file's name for a program file.
std::string lockFileName(const std::string& programPath);

} // namespace qev::ui
