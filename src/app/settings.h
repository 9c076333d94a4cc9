#pragma once
// QEVCLI.ini access as the program uses it: one key per opening of the file.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "register/message_sink.h"

namespace qev {

// The longest value a read gives: a longer one (only a hand-edited or
// damaged file holds one) is cut there.
inline constexpr std::size_t kMaxSettingValue = 4096;

class Settings {
public:
    Settings(std::string path, MessageSink& sink) : path_(std::move(path)), sink_(sink) {}

    const std::string& path() const { return path_; }

    // The key's value without leading blanks, tabs, CR and LF and trailing
    // blanks, cut to kMaxSettingValue; `def` (trimmed the same way) when
    // missing or empty. A missing file is created empty (a link to nothing
    // reads as empty and creates nothing); a file that is no
    // regular file (a FIFO, a device) is not read.
    std::string READINIMYSQ(std::string_view section, std::string_view key, std::string_view def) const;
    // READINIMYSQ of several keys of one section with one reading of the
    // file: (key, default) in, the values out in the same order.
    std::vector<std::string> readKeys(std::string_view section,
                                      const std::vector<std::pair<std::string_view, std::string_view>>& keys) const;
    // Stores the value as given. false when nothing was written: the file
    // could not be opened or rewritten (the error box says so, with the
    // errno), or the value holds CR, LF or NUL (multi-line texts go through
    // TROCASINAL first; no box). A link in the file's
    // place is written through only when it and its file are the user's.
    bool WRITEINIMYSQ(std::string_view section, std::string_view key, std::string_view value) const;
    // Several keys in one opening of the file.
    bool writeKeys(std::string_view section, const std::vector<std::pair<std::string, std::string>>& keys) const;

    // The GERAL defaults, written by start-up into an empty file.
    bool writeDefaults(const std::string& programFolder) const;

private:
    // Opens (creating when missing) and reads the file; shows the error box
    // on failure. A link to nothing reads as an empty file and is no file
    // to save to: a save is refused with danglingLinkMessage.
    bool load(std::string& bytes, bool saving) const;

    std::string path_;
    MessageSink& sink_;
};

// Said when a save finds the settings file a link to nothing.
std::string danglingLinkMessage(const std::string& path);

// Mode 2: CR LF pairs become "#" (for writing); any other mode: "#" becomes
// CR LF (after reading).
std::string TROCASINAL(std::string_view text, int mode);

} // namespace qev
