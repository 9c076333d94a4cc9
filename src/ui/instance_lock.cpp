/*
 * Takes the single-instance lock. The constructor names the lock file from a SHA-256 of the
 * program's canonical path and tries up to three folders in order: the runtime folder,
 * /tmp/qevcli-<uid> and ~/.cache/qevcli. Each try goes through tryFolder, which checks type, owner
 * and permissions through an opened descriptor and then takes a non-blocking flock. The first
 * folder that settles the question ends the search. Each refused folder adds a reason line to
 * `why`, which becomes check_.unlocked when all of them fail. The held descriptor stays open for
 * the object's life, and the destructor's close releases the lock.
 */
#include "ui/instance_lock.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qev::ui {

namespace {

// A trailing "/" would make the kernel follow a link in the folder's place.
std::string withoutTrailingSlashes(std::string path)
{
    // The root "/" is kept; "/tmp//" becomes "/tmp".
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

std::string errnoText(int error)
{
    // Gives the number and the system's text for it, as "erro N (text)".
    return "erro " + std::to_string(error) + " (" + std::strerror(error) + ")";
}

// This always returns false, so a caller can refuse and return in one statement; each reason is
// added as its own CRLF-ended line.
bool refuse(std::string& why, const std::string& path, const std::string& reason)
{
    why += path + ": " + reason + "\r\n";
    return false;
}

} // namespace

std::string canonicalPath(const std::string& path)
{
    // With a null buffer, realpath allocates the result, which is freed below; the path is
    // returned unchanged when realpath fails, for example when it does not exist.
    char* real = ::realpath(path.c_str(), nullptr);
    if (!real)
        return path;
    std::string out(real);
    std::free(real);
    return out;
}

LockPlaces LockPlaces::fromEnvironment()
{
    LockPlaces places;
    // When XDG_RUNTIME_DIR is unset, runtime stays empty and the constructor skips that choice.
    if (const char* xdg = std::getenv("XDG_RUNTIME_DIR"))
        places.runtime = xdg;
    places.tmp = "/tmp";
    // HOME is used only when it is an absolute path; otherwise the home folder comes from the
    // passwd entry of the real user id.
    if (const char* home = std::getenv("HOME"); home && home[0] == '/')
        places.home = home;
    else if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir)
        places.home = pw->pw_dir;
    return places;
}

std::string lockFileName(const std::string& programPath)
{
    // The key is the first 32 hex digits of the hash. Because the path is canonicalised first,
    // starting the same file through a link gives the same lock name.
    const QByteArray key = QCryptographicHash::hash(QByteArray::fromStdString(canonicalPath(programPath)),
                                                    QCryptographicHash::Sha256)
                               .toHex()
                               .left(32);
    return "qevcli-" + key.toStdString() + ".lock";
}

InstanceLock::InstanceLock(const std::string& programPath, const LockPlaces& places)
{
    const std::string name = lockFileName(programPath);
    const std::string uid = std::to_string(::geteuid());
    std::string why;
    // The runtime folder is the system's: used when private, never changed.
    if (places.runtime.size() > 1 && places.runtime[0] == '/'
        && tryFolder(withoutTrailingSlashes(places.runtime), false, false, name, why))
        return;
    // The folder is made per effective user id and may be created and repaired.
    if (!places.tmp.empty() && tryFolder(withoutTrailingSlashes(places.tmp) + "/qevcli-" + uid, true, true, name, why))
        return;
    if (!places.home.empty()) {
        const std::string cache = withoutTrailingSlashes(places.home) + "/.cache";
        ::mkdir(cache.c_str(), 0700);
        // The .cache folder is made above if missing, and its mkdir result is not needed because
        // tryFolder checks what is there.
        if (tryFolder(cache + "/qevcli", true, true, name, why))
            return;
    }
    // tryFolder left the last tried folder in folder_; clearing it makes folder() report "" when
    // no folder was usable.
    folder_.clear();
    // When no place was even tried, the reason still says so instead of staying empty, which would
    // read as a lock taken.
    check_.unlocked = why.empty() ? "nenhuma pasta a verificar\r\n" : why;
}

bool InstanceLock::tryFolder(const std::string& path, bool make, bool repair, const std::string& name,
                             std::string& why)
{
    // The folder is recorded before the checks, so folder() names the last folder tried, whether
    // it was accepted or refused.
    folder_ = path;
    const uid_t me = ::geteuid();
    // The mkdir result is ignored: an existing folder makes it fail, and the lstat below judges
    // whatever is at the path.
    if (make)
        ::mkdir(path.c_str(), 0700);
    struct stat seen {};
    // lstat does not follow a link, so a link standing in the folder's place is seen and refused.
    if (::lstat(path.c_str(), &seen) != 0)
        return refuse(why, path, errnoText(errno));
    if (S_ISLNK(seen.st_mode))
        return refuse(why, path, "é um link simbólico");
    if (!S_ISDIR(seen.st_mode))
        return refuse(why, path, "não é uma pasta");
    if (seen.st_uid != me)
        return refuse(why, path, "pertence a outro usuário");
    // From here on through the folder opened, so that a folder put in its
    // place meanwhile is not the one used.
    const int dir = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (dir < 0)
        return refuse(why, path, errnoText(errno));
    struct stat st {};
    // The opened folder must be the same device and inode that lstat saw; otherwise the path was
    // replaced between the two calls.
    if (::fstat(dir, &st) != 0 || st.st_dev != seen.st_dev || st.st_ino != seen.st_ino) {
        ::close(dir);
        return refuse(why, path, "foi trocada durante a verificação");
    }
    // A folder of ours left open to others (made by hand, or by an older
    // run) is closed again; anything planted in it meanwhile is checked below.
    if ((st.st_mode & 0077) != 0 && (!repair || ::fchmod(dir, 0700) != 0)) {
        ::close(dir);
        // This is reached when the folder is open to others and either repair is not allowed, as
        // for the runtime folder, or fchmod failed.
        return refuse(why, path, "está aberta a outros usuários");
    }
    // openat works relative to the checked folder descriptor. O_NOFOLLOW refuses a link as the
    // lock file, and O_NONBLOCK keeps the open from waiting on a FIFO planted there.
    const int fd = ::openat(dir, name.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    // errno is saved before close can change it.
    const int openError = errno;
    ::close(dir);
    if (fd < 0)
        return refuse(why, path + "/" + name, errnoText(openError));
    // A hard link to another file would show more than one link, and a file of another user or a
    // non-regular file would let someone else control the lock.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != me || st.st_nlink != 1) {
        ::close(fd);
        return refuse(why, path + "/" + name, "não é um arquivo só deste usuário");
    }
    // The exclusive lock is non-blocking: success keeps the descriptor, and the lock lasts until
    // fd_ is closed.
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        fd_ = fd;
        return true;
    }
    const int lockError = errno;
    ::close(fd);
    // Another process holds the lock, so this folder settles the question, but no lock is held
    // here and its descriptor is closed.
    if (lockError == EWOULDBLOCK) {
        check_.another = true;
        return true;
    }
    return refuse(why, path + "/" + name, errnoText(lockError));
}

InstanceLock::~InstanceLock()
{
    // Closing the descriptor drops the flock.
    if (fd_ >= 0)
        ::close(fd_);
}

} // namespace qev::ui
