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

} // namespace

bool Settings::load(std::string& bytes) const
{
    // Non-blocking: a FIFO in the file's place must not stall the program;
    // the read that follows refuses anything but a regular file.
    int fd = ::open(path_.c_str(), O_RDONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0644);
    int err = errno;
    if (fd < 0) {
        sink_.show(BoxKind::Information, "", "Error opening a file INI. DOS ERROR: " + std::to_string(err));
        return false;
    }
    ::close(fd);
    if (!readWholeFile(path_, bytes, err)) {
        sink_.show(BoxKind::Information, "", "Error opening a file INI. DOS ERROR: " + std::to_string(err));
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
    const bool loaded = load(bytes);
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
    if (!load(bytes))
        return false;
    IniDocument doc(std::move(bytes));
    for (const auto& [k, v] : keys)
        doc.set(section, k, v);
    AtomicFileWriter writer(path_);
    writer.write(doc.bytes());
    return writer.commit();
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
