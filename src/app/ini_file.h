#pragma once
// Our own private-profile access to QEVCLI.ini: section and key names match
// without regard to case, values are returned trimmed, and a rewrite keeps
// every other line byte-exact. The file is never held open: each read and
// each write opens it, does its one key and closes it again.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qev {

class IniDocument {
public:
    explicit IniDocument(std::string bytes = {});

    // The raw value (one pair of enclosing quotes removed, blanks around it
    // removed); empty when the key or its section is missing.
    std::string value(std::string_view section, std::string_view key) const;
    // The raw values of several keys of one section, in one pass over the
    // file; views into bytes(), valid until the next set().
    std::vector<std::string_view> values(std::string_view section, const std::vector<std::string_view>& keys) const;
    bool has(std::string_view section, std::string_view key) const;
    // Replaces the key's line in place, or adds it at the end of its section,
    // adding the section at the end of the file when missing.
    void set(std::string_view section, std::string_view key, std::string_view value);

    const std::string& bytes() const { return bytes_; }

private:
    struct Line {
        std::size_t begin, end; // content, without the line break
        std::size_t next;       // start of the following line
    };
    std::vector<Line> lines() const;
    std::string_view text(const Line& l) const { return std::string_view(bytes_).substr(l.begin, l.end - l.begin); }
    // Index range of the section's lines (header excluded); false if absent.
    bool findSection(const std::vector<Line>& ls, std::string_view section, std::size_t& first,
                     std::size_t& last) const;
    long findKey(const std::vector<Line>& ls, std::size_t first, std::size_t last, std::string_view key) const;

    std::string bytes_;
};

} // namespace qev
