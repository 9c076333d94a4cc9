#include "app/settings.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "app/ini_file.h"
#include "register/cp1252.h"
#include "register/safe_file.h"
#include "register/text.h"

namespace qev {

namespace {

bool holdsLineBreakOrNul(std::string_view s)
{
    return s.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

// A read value trimmed and cut, or the default.
std::string readValue(std::string_view raw, std::string_view def)
{
    std::string_view v = alltrim(raw);
    if (v.size() > kMaxSettingValue)
        v = trimRight(v.substr(0, kMaxSettingValue));
    return v.empty() ? alltrimmed(def) : std::string(v);
}

std::string openErrorMessage(int error)
{
    return "Error opening a file INI. DOS ERROR: " + std::to_string(error);
}

} // namespace

std::string danglingLinkMessage(const std::string& path)
{
    return cp1252FromUtf8("O arquivo de configuração é um link para um arquivo que não existe:\r\n") +
           cp1252FromUtf8(path) + cp1252FromUtf8("\r\nNenhuma configuração foi gravada.");
}

bool Settings::load(std::string& bytes, bool saving) const
{
    // Non-blocking: a FIFO in the file's place must not stall the program;
    // the read that follows refuses anything but a regular file. A missing
    // file is made here, never through a link.
    int fd = ::open(path_.c_str(), O_RDONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
    int err = errno;
    if (fd < 0 && err == ELOOP) {
        fd = ::open(path_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        err = errno;
        if (fd < 0 && err == ENOENT) {
            // A link to nothing: read as an empty file, and nothing is
            // made where it points.
            bytes.clear();
            if (saving)
                sink_.show(BoxKind::Information, "", danglingLinkMessage(path_));
            return !saving;
        }
    }
    if (fd < 0) {
        sink_.show(BoxKind::Information, "", openErrorMessage(err));
        return false;
    }
    ::close(fd);
    if (!readWholeFile(path_, bytes, err)) {
        sink_.show(BoxKind::Information, "", openErrorMessage(err));
        return false;
    }
    return true;
}

std::string Settings::READINIMYSQ(std::string_view section, std::string_view key, std::string_view def) const
{
    return readKeys(section, {{key, def}}).front();
}

std::vector<std::string> Settings::readKeys(std::string_view section,
                                            const std::vector<std::pair<std::string_view, std::string_view>>& keys) const
{
    std::vector<std::string_view> raw(keys.size());
    std::string bytes;
    const bool loaded = load(bytes, false);
    const IniDocument doc(std::move(bytes));
    if (loaded) {
        std::vector<std::string_view> names;
        for (const auto& [key, def] : keys)
            names.push_back(key);
        raw = doc.values(section, names);
    }
    std::vector<std::string> out;
    for (std::size_t i = 0; i < keys.size(); ++i)
        out.push_back(readValue(raw[i], keys[i].second));
    return out;
}

bool Settings::writeKeys(std::string_view section, const std::vector<std::pair<std::string, std::string>>& keys) const
{
    for (const auto& [k, v] : keys) {
        if (holdsLineBreakOrNul(v) || holdsLineBreakOrNul(k) || k.find('=') != std::string::npos ||
            holdsLineBreakOrNul(section))
            return false;
    }
    std::string bytes;
    if (!load(bytes, true))
        return false;
    IniDocument doc(std::move(bytes));
    for (const auto& [k, v] : keys)
        doc.set(section, k, v);
    // Through a link only when it and its file are the user's.
    AtomicFileWriter writer(path_, true, Links::FollowOwn);
    writer.write(doc.bytes());
    if (writer.commit())
        return true;
    // A file the system refuses to change (read-only, a link to another
    // user's file, a full disk) is said like one that cannot be opened.
    sink_.show(BoxKind::Information, "", openErrorMessage(writer.error()));
    return false;
}

bool Settings::WRITEINIMYSQ(std::string_view section, std::string_view key, std::string_view value) const
{
    return writeKeys(section, {{std::string(key), std::string(value)}});
}

bool Settings::writeDefaults(const std::string& programFolder) const
{
    return writeKeys("GERAL", {{"PASTAGRAVAC", programFolder},
                               {"NOMECLIENTE", ""},
                               {"NOMESERVIDO", ""},
                               {"ORDENACAO", "1"},
                               {"FILTRAGEM", ""},
                               {"CNPJCLIENTE", ""}});
}

std::string TROCASINAL(std::string_view text, int mode)
{
    std::string out;
    out.reserve(text.size());
    if (mode == 2) {
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
                out += '#';
                ++i;
            } else {
                out += text[i];
            }
        }
    } else {
        for (char c : text) {
            if (c == '#')
                out += "\r\n";
            else
                out += c;
        }
    }
    return out;
}

} // namespace qev
