/*
 * Seals the mail password with AES-256-GCM under a random 32-byte key kept in a per-user folder,
 * and opens it again. protect makes the folder chain, opens the folder with openKeyFolder, then
 * reads the key with readKey or makes one with createKey, and encrypts under a fresh nonce with
 * the marker as authenticated data. reveal decodes the base64, reads the same key and checks the
 * tag while decrypting; it never creates a folder or a key. secureKey runs the open and the read
 * only for the permission tightening they do. Key wipes the key bytes when it goes, and Fd closes
 * each descriptor once.
 */
#include "dispatch/password_protection.h"
#include "dispatch/mime_message.h"

#include <array>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qev::dispatch {

namespace {

// The sealed bytes are the nonce, the ciphertext (as long as the password) and the tag, so a
// 10-byte password seals to 12 + 10 + 16 = 38 bytes.
constexpr std::size_t kKeySize = 32;
constexpr std::size_t kNonceSize = 12;
constexpr std::size_t kTagSize = 16;

// The key, wiped when it goes.
struct Key {
    std::array<unsigned char, kKeySize> bytes{};
    ~Key() { OPENSSL_cleanse(bytes.data(), bytes.size()); }
};

// Owns one descriptor, -1 for none, and closes it on destruction; copying is deleted so it is
// never closed twice.
class Fd {
public:
    explicit Fd(int fd = -1) : fd_(fd) {}
    ~Fd()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

std::string errorText(int error)
{
    return std::strerror(error);
}

// The key folder, opened only when it is the user's and then closed to
// others if it was open to them; -1 otherwise (errno EPERM: another user's).
int openKeyFolder(const std::string& folder)
{
    // O_NOFOLLOW makes a symbolic link as the last part of the path fail, and O_DIRECTORY refuses
    // anything that is not a folder.
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct stat st {};
    // The owner is checked on the opened descriptor, so the folder checked is the folder then
    // used.
    if (::fstat(fd, &st) != 0 || st.st_uid != ::geteuid()) {
        ::close(fd);
        errno = EPERM;
        return -1;
    }
    if ((st.st_mode & 077) != 0)
        ::fchmod(fd, 0700);
    return fd;
}

// All `size` bytes through read or write, again after a signal; false on an
// error or an early end.
template <class Io, class Byte>
bool whole(Io io, int fd, Byte* bytes, std::size_t size)
{
    std::size_t done = 0;
    while (done < size) {
        // `io` is ::read or ::write; a partial transfer goes on from `done`, so a 32-byte read may
        // arrive as 20 and then 12 bytes. A return of 0 (end of file) counts as an early end.
        const ssize_t n = io(fd, bytes + done, size - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += std::size_t(n);
    }
    return true;
}

bool readAll(int fd, unsigned char* out, std::size_t size) { return whole(::read, fd, out, size); }
bool writeAll(int fd, const unsigned char* in, std::size_t size) { return whole(::write, fd, in, size); }

// Reads the key file of an open folder, closing it to others first when it
// is open to them; errno tells why not (ENOENT: none yet; EPERM or EACCES:
// another user's; EINVAL: no key).
bool readKey(int folder, Key& key)
{
    // Opened relative to the folder descriptor, so the file is looked up in the folder already
    // checked, and O_NOFOLLOW refuses a link.
    const Fd fd(::openat(folder, std::string(kKeyFileName).c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (fd.get() < 0)
        return false;
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0)
        return false;
    if (st.st_uid != ::geteuid()) {
        errno = EPERM;
        return false;
    }
    // Only a regular file of exactly 32 bytes serves; anything else gives EINVAL, which protect
    // treats as a key to replace.
    if (!S_ISREG(st.st_mode) || st.st_size != off_t(kKeySize)) {
        errno = EINVAL;
        return false;
    }
    if ((st.st_mode & 077) != 0)
        ::fchmod(fd.get(), 0600);
    // A read that ends short, for example because the file shrank after fstat, is reported as EIO.
    if (!readAll(fd.get(), key.bytes.data(), kKeySize)) {
        errno = EIO;
        return false;
    }
    return true;
}

// Each missing folder of the path made 0700, as the data folders are.
bool makeFolders(const std::string& path)
{
    // The search starts at index 1 so the leading "/" gives no empty part: "/home/u/q" makes
    // "/home", "/home/u", then "/home/u/q" once find returns npos. Existing folders give EEXIST
    // and keep their modes.
    for (std::size_t slash = path.find('/', 1); ; slash = path.find('/', slash + 1)) {
        const std::string part = path.substr(0, slash);
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
        if (slash == std::string::npos)
            return true;
    }
}

// A new random key, linked in under its name only once it is whole, so no
// reader ever sees a part of it; another process's key made meanwhile wins,
// unless `replace` puts the new key in place of one that cannot serve.
bool createKey(int folder, Key& key, bool replace)
{
    if (RAND_bytes(key.bytes.data(), int(kKeySize)) != 1) {
        errno = EIO;
        return false;
    }
    std::array<unsigned char, 8> salt{};
    // The random bytes only name the temporary file: "senha.key." plus 8 hex digits, each from the
    // low 4 bits of one byte.
    RAND_bytes(salt.data(), int(salt.size()));
    std::string temp = std::string(kKeyFileName) + ".";
    for (unsigned char c : salt)
        temp += "0123456789abcdef"[c & 15];
    {
        // O_EXCL means a file already present under the temporary name is never written through.
        const Fd fd(::openat(folder, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (fd.get() < 0)
            return false;
        // The open mode is reduced by the umask, so fchmod sets exactly 0600; fsync puts the bytes
        // on disk before the key gets its name.
        if (::fchmod(fd.get(), 0600) != 0 || !writeAll(fd.get(), key.bytes.data(), kKeySize) || ::fsync(fd.get()) != 0) {
            // A zero-byte write can fail with errno still 0, so EIO stands in for it.
            const int err = errno ? errno : EIO;
            ::unlinkat(folder, temp.c_str(), 0);
            errno = err;
            return false;
        }
    }
    const std::string name(kKeyFileName);
    // linkat fails with EEXIST when another process linked a key first, leaving that key in place;
    // renameat replaces a key that cannot serve in one step.
    const int linked = replace ? ::renameat(folder, temp.c_str(), folder, name.c_str())
                               : ::linkat(folder, temp.c_str(), folder, name.c_str(), 0);
    // errno is saved before unlinkat can change it; the temporary name goes in every case.
    const int err = errno;
    ::unlinkat(folder, temp.c_str(), 0);
    if (linked != 0) {
        // The key that won the race is read into `key`, replacing the bytes just drawn.
        if (err == EEXIST)
            return readKey(folder, key);
        errno = err;
        return false;
    }
    ::fsync(folder);
    return true;
}

// Decodes padded base64, refusing empty text, a length not a multiple of 4 and any byte outside
// the alphabet. EVP_DecodeBlock gives 3 bytes per 4 characters including padding, so 44 characters
// ending in one "=" give 33, trimmed to 32.
bool unbase64(std::string_view text, std::string& out)
{
    if (text.empty() || text.size() % 4 != 0)
        return false;
    for (char c : text)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '/' || c == '='))
            return false;
    out.assign(text.size() / 4 * 3, '\0');
    const int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                  reinterpret_cast<const unsigned char*>(text.data()), int(text.size()));
    if (n < 0)
        return false;
    std::size_t pad = 0;
    if (text.ends_with("=="))
        pad = 2;
    else if (text.ends_with("="))
        pad = 1;
    out.resize(std::size_t(n) - pad);
    return true;
}

// `ctx` is null when allocation fails; both users check it before any call.
struct Cipher {
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    ~Cipher() { EVP_CIPHER_CTX_free(ctx); }
};

// The marker is fed to GCM as additional authenticated data, so the tag covers it and must match
// it at reveal.
const auto* kAad = reinterpret_cast<const unsigned char*>(kProtectedMarker.data());
const int kAadSize = int(kProtectedMarker.size());

} // namespace

std::string defaultKeyFolder()
{
    // XDG_DATA_HOME counts only when absolute; otherwise HOME, then the password entry's home.
    // Trailing slashes are cut, so "/data//" gives "/data/qevcli".
    const char* xdg = std::getenv("XDG_DATA_HOME");
    std::string base;
    if (xdg && xdg[0] == '/') {
        base = xdg;
    } else {
        const char* home = std::getenv("HOME");
        if (!home || !*home) {
            const passwd* pw = ::getpwuid(::geteuid());
            home = pw ? pw->pw_dir : nullptr;
        }
        if (!home || !*home)
            return {};
        base = std::string(home) + "/.local/share";
    }
    while (base.size() > 1 && base.back() == '/')
        base.pop_back();
    return base + "/qevcli";
}

// An empty password gives an empty stored text without touching any key. A missing key (ENOENT) is
// created, a key that can never serve (EPERM, EACCES, EINVAL) is replaced, and any other read
// error fails.
bool PasswordProtection::protect(std::string_view password, std::string& stored, std::string& error) const
{
    stored.clear();
    if (password.empty())
        return true;
    if (folder_.empty() || folder_.front() != '/') {
        error = "sem pasta pessoal";
        return false;
    }
    if (!makeFolders(folder_)) {
        error = errorText(errno) + ": " + folder_;
        return false;
    }
    const Fd folder(openKeyFolder(folder_));
    if (folder.get() < 0) {
        error = errorText(errno) + ": " + folder_;
        return false;
    }
    Key key;
    if (!readKey(folder.get(), key)) {
        const int why = errno;
        const bool useless = why == EPERM || why == EACCES || why == EINVAL;
        if ((why != ENOENT && !useless) || !createKey(folder.get(), key, useless)) {
            error = errorText(errno) + ": " + folder_ + "/" + std::string(kKeyFileName);
            return false;
        }
    }

    std::array<unsigned char, kNonceSize> nonce{};
    if (RAND_bytes(nonce.data(), int(nonce.size())) != 1) {
        error = "RAND_bytes";
        return false;
    }
    // GCM output is as long as its input, so the ciphertext fills exactly the middle and the tag
    // goes at offset 12 + password size.
    std::string sealed(kNonceSize + password.size() + kTagSize, '\0');
    auto* out = reinterpret_cast<unsigned char*>(sealed.data());
    std::memcpy(out, nonce.data(), kNonceSize);
    Cipher c;
    int n = 0, tail = 0;
    const bool ok = c.ctx && EVP_EncryptInit_ex(c.ctx, EVP_aes_256_gcm(), nullptr, key.bytes.data(), nonce.data()) == 1
        && EVP_EncryptUpdate(c.ctx, nullptr, &n, kAad, kAadSize) == 1
        && EVP_EncryptUpdate(c.ctx, out + kNonceSize, &n, reinterpret_cast<const unsigned char*>(password.data()),
                             int(password.size())) == 1
        && EVP_EncryptFinal_ex(c.ctx, out + kNonceSize + n, &tail) == 1
        && EVP_CIPHER_CTX_ctrl(c.ctx, EVP_CTRL_GCM_GET_TAG, int(kTagSize), out + kNonceSize + password.size()) == 1;
    if (!ok) {
        OPENSSL_cleanse(sealed.data(), sealed.size());
        error = "AES-256-GCM";
        return false;
    }
    stored = std::string(kProtectedMarker) + base64(std::string_view(reinterpret_cast<const char*>(out), sealed.size()));
    return true;
}

std::optional<std::string> PasswordProtection::reveal(std::string_view stored) const
{
    if (!isProtected(stored))
        return std::string(stored);
    std::string sealed;
    // Fewer than 28 bytes cannot hold a nonce and a tag; exactly 28 gives an empty password.
    if (!unbase64(stored.substr(kProtectedMarker.size()), sealed) || sealed.size() < kNonceSize + kTagSize)
        return std::nullopt;
    const Fd folder(openKeyFolder(folder_));
    Key key;
    if (folder.get() < 0 || !readKey(folder.get(), key))
        return std::nullopt;
    const auto* in = reinterpret_cast<const unsigned char*>(sealed.data());
    const std::size_t size = sealed.size() - kNonceSize - kTagSize;
    std::string password(size, '\0');
    std::array<unsigned char, kTagSize> tag{};
    // The tag comes from the end of the sealed bytes and is set before DecryptFinal, which fails
    // on a wrong key or on altered bytes.
    std::memcpy(tag.data(), in + kNonceSize + size, kTagSize);
    Cipher c;
    int n = 0, tail = 0;
    const bool ok = c.ctx && EVP_DecryptInit_ex(c.ctx, EVP_aes_256_gcm(), nullptr, key.bytes.data(), in) == 1
        && EVP_DecryptUpdate(c.ctx, nullptr, &n, kAad, kAadSize) == 1
        && EVP_DecryptUpdate(c.ctx, reinterpret_cast<unsigned char*>(password.data()), &n, in + kNonceSize,
                             int(size)) == 1
        && EVP_CIPHER_CTX_ctrl(c.ctx, EVP_CTRL_GCM_SET_TAG, int(kTagSize), tag.data()) == 1
        && EVP_DecryptFinal_ex(c.ctx, reinterpret_cast<unsigned char*>(password.data()) + n, &tail) == 1;
    if (!ok) {
        // Decrypted bytes whose tag failed are wiped and never returned.
        OPENSSL_cleanse(password.data(), password.size());
        return std::nullopt;
    }
    return password;
}

void PasswordProtection::secureKey() const
{
    // The key read is discarded and wiped when `key` goes; a missing folder or key simply makes
    // nothing happen.
    const Fd folder(openKeyFolder(folder_));
    Key key;
    if (folder.get() >= 0)
        readKey(folder.get(), key);
}

} // namespace qev::dispatch
