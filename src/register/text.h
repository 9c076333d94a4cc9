#pragma once
// The trim rules every stored text goes through.
#include <string>
#include <string_view>

namespace qev {

inline bool isLeadingSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Leading blanks, tabs, CR and LF.
inline std::string_view trimLeft(std::string_view s)
{
    std::size_t i = 0;
    while (i < s.size() && isLeadingSpace(s[i]))
        ++i;
    return s.substr(i);
}

// Trailing blanks only.
inline std::string_view trimRight(std::string_view s)
{
    std::size_t n = s.size();
    while (n > 0 && s[n - 1] == ' ')
        --n;
    return s.substr(0, n);
}

// Leading blanks, tabs, CR and LF and trailing blanks: the shared rule for
// values read from controls, the settings file and the data file.
inline std::string_view alltrim(std::string_view s) { return trimRight(trimLeft(s)); }

inline std::string alltrimmed(std::string_view s) { return std::string(alltrim(s)); }

// & < > " ' as entities, so a text cannot add markup to HTML or XML.
std::string htmlEscape(std::string_view text);

// ASCII-only case-insensitive equality, for section, key and control names.
bool equalsIgnoreCase(std::string_view a, std::string_view b);
// ASCII letters upper-cased, every other byte kept (names of fonts,
// back-ends, mail accounts; not texts, which follow the text rules).
std::string upperAscii(std::string_view s);

} // namespace qev
