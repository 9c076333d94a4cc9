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

} // namespace

bool Settings::load(std::string& bytes) const
{
    int fd = ::open(path_.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0644);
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
    std::string bytes;
    if (!load(bytes))
        return alltrimmed(def);
    std::string v = alltrimmed(IniDocument(std::move(bytes)).value(section, key));
    return v.empty() ? alltrimmed(def) : v;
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
