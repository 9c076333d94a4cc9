// libFuzzer target of the settings file document: any bytes parse; after
// set(s, k, v) the key reads back as v trimmed (and unquoted), and every
// other key of the file reads as before.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "app/ini_file.h"
#include "fuzz_require.h"
#include "register/text.h"

using namespace qev;
using qev::fuzz::require;

namespace {

std::string_view blankTrimmed(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

// What value() gives for a stored value: trimmed, one pair of enclosing
// quotes removed.
std::string readBack(std::string_view v)
{
    v = blankTrimmed(v);
    if (v.size() >= 2 && ((v.front() == '"' && v.back() == '"') || (v.front() == '\'' && v.back() == '\'')))
        v = v.substr(1, v.size() - 2);
    return std::string(v);
}

bool hasAny(std::string_view s, std::string_view chars) { return s.find_first_of(chars) != std::string_view::npos; }

// Names the program uses: no line break, no NUL, no blanks around them; a
// section without "]", a key without "=" that cannot pass for a comment or
// a section head.
bool usableSection(std::string_view s)
{
    return !s.empty() && blankTrimmed(s) == s && !hasAny(s, std::string_view("]\r\n\0", 4));
}

bool usableKey(std::string_view k)
{
    return !k.empty() && blankTrimmed(k) == k && !hasAny(k, std::string_view("=\r\n\0", 4)) && k.front() != ';' &&
           k.front() != '[';
}

// Every (section, key) the file's lines name, as candidates to look up.
std::vector<std::pair<std::string, std::string>> namedKeys(const std::string& bytes)
{
    std::vector<std::pair<std::string, std::string>> out;
    std::string section;
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        std::size_t lf = bytes.find('\n', pos);
        std::string_view line(bytes.data() + pos, (lf == std::string::npos ? bytes.size() : lf) - pos);
        pos = lf == std::string::npos ? bytes.size() : lf + 1;
        std::string_view t = blankTrimmed(line);
        if (!t.empty() && t.front() == '[' && t.find(']') != std::string_view::npos) {
            section = std::string(blankTrimmed(t.substr(1, t.find(']') - 1)));
        } else if (auto eq = line.find('='); eq != std::string_view::npos) {
            out.emplace_back(section, std::string(blankTrimmed(line.substr(0, eq))));
        }
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider in(data, size);
    const std::string section = in.ConsumeRandomLengthString(24);
    const std::string key = in.ConsumeRandomLengthString(24);
    const std::string value = in.ConsumeRandomLengthString(64);
    IniDocument doc(in.ConsumeRemainingBytesAsString());

    // Reading never fails, whatever the bytes.
    (void)doc.value(section, key);
    (void)doc.has(section, key);
    if (!usableSection(section) || !usableKey(key) || hasAny(value, std::string_view("\r\n\0", 3)))
        return 0;

    const auto others = namedKeys(doc.bytes());
    std::vector<std::string> before;
    for (const auto& [s, k] : others)
        before.push_back(doc.value(s, k));

    doc.set(section, key, value);
    require(doc.has(section, key), "a key set is there");
    require(doc.value(section, key) == readBack(value), "a key set reads back as set");
    for (std::size_t i = 0; i < others.size(); ++i) {
        const auto& [s, k] = others[i];
        if (equalsIgnoreCase(s, section) && equalsIgnoreCase(k, key))
            continue;
        require(doc.value(s, k) == before[i], "other keys keep their values");
    }
    // Setting the same value again changes nothing.
    const std::string once = doc.bytes();
    doc.set(section, key, value);
    require(doc.bytes() == once, "setting a key twice is setting it once");
    return 0;
}
