#pragma once
// The mail password at rest: AES-256-GCM under a per-user random key kept in
// ${XDG_DATA_HOME:-~/.local/share}/qevcli/ (folder 0700, key file 0600,
// created exclusively, never reached through a symbolic link, never used when
// it belongs to another user). The stored text is a marker followed by base64
// of the nonce, the ciphertext and the tag; each protection draws a new nonce.
#include <optional>
#include <string>
#include <string_view>

namespace qev::dispatch {

inline constexpr std::string_view kProtectedMarker = "QEVAES1:";
inline constexpr std::string_view kKeyFileName = "senha.key";

// The key's folder for the current user; empty when no home is known.
std::string defaultKeyFolder();

class PasswordProtection {
public:
    explicit PasswordProtection(std::string keyFolder = defaultKeyFolder()) : folder_(std::move(keyFolder)) {}

    const std::string& keyFolder() const { return folder_; }

    // The stored form of the password, creating the key when there is none
    // yet; a key file that can never serve (another user's, not 32 bytes) is
    // replaced. An empty password is stored empty. false, with the reason in
    // `error` (errno text), when the key cannot be made or read: nothing may
    // then be stored.
    bool protect(std::string_view password, std::string& stored, std::string& error) const;

    // The password of a stored value. A value without the marker was written
    // in the clear by an earlier version and is the password itself; a
    // protected value that does not decrypt (the key missing, replaced or
    // another user's, a damaged text) gives nullopt: neither its text nor an
    // empty stand-in.
    std::optional<std::string> reveal(std::string_view stored) const;

    // Closes the key folder and key file to other users where the user's own
    // are open to them (0700, 0600); makes nothing. Run at start-up.
    void secureKey() const;

    static bool isProtected(std::string_view stored) { return stored.starts_with(kProtectedMarker); }

private:
    std::string folder_;
};

} // namespace qev::dispatch
