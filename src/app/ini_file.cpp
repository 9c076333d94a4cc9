/*
 * Keeps a settings file as one byte string and reads or edits single keys while every other byte
 * stays as it was. Each public call recomputes the line spans with lines(), finds the first header
 * matching the section, then the first matching key line in that section's body. Section and key
 * names compare without regard to case.
 */
#include "app/ini_file.h"

#include "register/text.h"

namespace qev {

namespace {

std::string_view blankTrim(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

} // namespace

IniDocument::IniDocument(std::string bytes) : bytes_(std::move(bytes)) {}

std::vector<IniDocument::Line> IniDocument::lines() const
{
    std::vector<Line> out;
    std::size_t pos = 0;
    while (pos < bytes_.size()) {
        // A final line with no break still counts, and its next is bytes_.size(); a trailing "\n"
        // adds no empty line after it.
        std::size_t lf = bytes_.find('\n', pos);
        std::size_t end = lf == std::string::npos ? bytes_.size() : lf;
        // Only one '\r' just before the '\n' is left out of the content, so "k=v\r\n" has content
        // "k=v".
        std::size_t contentEnd = (end > pos && bytes_[end - 1] == '\r') ? end - 1 : end;
        out.push_back({pos, contentEnd, lf == std::string::npos ? bytes_.size() : lf + 1});
        pos = out.back().next;
    }
    return out;
}

bool IniDocument::findSection(const std::vector<Line>& ls, std::string_view section, std::size_t& first,
                              std::size_t& last) const
{
    for (std::size_t i = 0; i < ls.size(); ++i) {
        std::string_view l = blankTrim(text(ls[i]));
        if (l.size() < 2 || l.front() != '[')
            continue;
        auto close = l.find(']');
        if (close == std::string_view::npos)
            continue;
        if (!equalsIgnoreCase(blankTrim(l.substr(1, close - 1)), section))
            continue;
        first = i + 1;
        last = first;
        // The body runs up to the next line that looks like a header, so blank and comment lines
        // in between belong to this section.
        while (last < ls.size()) {
            std::string_view n = blankTrim(text(ls[last]));
            if (!n.empty() && n.front() == '[' && n.find(']') != std::string_view::npos)
                break;
            ++last;
        }
        return true;
    }
    return false;
}

long IniDocument::findKey(const std::vector<Line>& ls, std::size_t first, std::size_t last, std::string_view key) const
{
    for (std::size_t i = first; i < last; ++i) {
        std::string_view l = text(ls[i]);
        std::string_view t = blankTrim(l);
        // Lines starting with ';' are skipped even when they hold '='.
        if (t.empty() || t.front() == ';')
            continue;
        auto eq = l.find('=');
        if (eq == std::string_view::npos)
            continue;
        // The name is everything before the first '=', trimmed, so "a b = 1" has the key "a b".
        if (equalsIgnoreCase(blankTrim(l.substr(0, eq)), key))
            return long(i);
    }
    return -1;
}

bool IniDocument::has(std::string_view section, std::string_view key) const
{
    auto ls = lines();
    std::size_t first, last;
    return findSection(ls, section, first, last) && findKey(ls, first, last, key) >= 0;
}

std::vector<std::string_view> IniDocument::values(std::string_view section,
                                                  const std::vector<std::string_view>& keys) const
{
    std::vector<std::string_view> out(keys.size());
    auto ls = lines();
    std::size_t first, last;
    if (!findSection(ls, section, first, last))
        return out;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        long k = findKey(ls, first, last, keys[i]);
        if (k < 0)
            continue;
        // Any key found has an '=' in its line, so l.find('=') + 1 never wraps around.
        std::string_view l = text(ls[std::size_t(k)]);
        std::string_view v = blankTrim(l.substr(l.find('=') + 1));
        // Quotes come off only when both ends hold the same kind: "'x'" gives x, but "'x\"" stays
        // as written.
        if (v.size() >= 2 && ((v.front() == '"' && v.back() == '"') || (v.front() == '\'' && v.back() == '\'')))
            v = v.substr(1, v.size() - 2);
        out[i] = v;
    }
    return out;
}

std::string IniDocument::value(std::string_view section, std::string_view key) const
{
    // Copies the view at once, since views into bytes_ last only until the next set().
    return std::string(values(section, {key}).front());
}

void IniDocument::set(std::string_view section, std::string_view key, std::string_view value)
{
    std::string entry = std::string(key) + "=" + std::string(value);
    auto ls = lines();
    std::size_t first, last;
    if (!findSection(ls, section, first, last)) {
        if (!bytes_.empty() && bytes_.back() != '\n')
            bytes_ += "\r\n";
        bytes_ += "[" + std::string(section) + "]\r\n" + entry + "\r\n";
        return;
    }
    long k = findKey(ls, first, last, key);
    if (k >= 0) {
        const Line& l = ls[std::size_t(k)];
        // Only the content span is replaced, so the line keeps whatever break it had, CRLF or LF.
        bytes_.replace(l.begin, l.end - l.begin, entry);
        return;
    }
    // After the section's last non-blank line.
    std::size_t after = first;
    for (std::size_t i = first; i < last; ++i) {
        if (!blankTrim(text(ls[i])).empty())
            after = i + 1;
    }
    // In an empty body the entry goes straight after the header line. Trailing blank lines stay
    // after the new entry.
    std::size_t at = after == first ? ls[first - 1].next : ls[after - 1].next;
    std::string insert = entry + "\r\n";
    // For "[A]" with no break, at is 3, equal to the size, so the entry becomes "\r\nk=v\r\n".
    if (at > 0 && at == bytes_.size() && bytes_.back() != '\n')
        insert = "\r\n" + insert;
    bytes_.insert(at, insert);
}

} // namespace qev
