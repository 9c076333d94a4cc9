/*
 * Builds once the 256-entry byte maps for upper-casing and sort weights under the plain and the
 * code page 850 rules, then applies whichever map the atomic gRules selects. Every public function
 * reads gRules at call time, so a switch by setTextRules or selectCp850TextRules changes all later
 * results. upperSortKeyTable hands out one of two fixed tables, each built by composing an upper
 * map with a weight map.
 */
#include "register/text_rules.h"

#include <array>
#include <atomic>

namespace qev {

namespace {

// The 49 letter pairs, as code page 850 bytes, in sort order.
constexpr unsigned char kUpper[49] = {
    0x41, 0xB5, 0xB7, 0xB6, 0xC7, 0x8E, 0x42, 0x43, 0x80, 0x44, 0x45, 0x90, 0xD4, 0xD2, 0x46, 0x47, 0x48,
    0x49, 0xD6, 0xDE, 0xD7, 0xD8, 0x4A, 0x4B, 0x4C, 0x4D, 0x4E, 0xA5, 0x4F, 0xE0, 0xE3, 0xE2, 0xE5, 0x99,
    0x50, 0x51, 0x52, 0x53, 0x54, 0x55, 0xE9, 0xEB, 0xEA, 0x9A, 0x56, 0x57, 0x58, 0x59, 0x5A};
// kLower[i] is the lower-case partner of kUpper[i]; the upper map below relies on that pairing by
// index.
constexpr unsigned char kLower[49] = {
    0x61, 0xA0, 0x85, 0x83, 0xC6, 0x84, 0x62, 0x63, 0x87, 0x64, 0x65, 0x82, 0x8A, 0x88, 0x66, 0x67, 0x68,
    0x69, 0xA1, 0x8D, 0x8C, 0x8B, 0x6A, 0x6B, 0x6C, 0x6D, 0x6E, 0xA4, 0x6F, 0xA2, 0x95, 0x93, 0xE4, 0x94,
    0x70, 0x71, 0x72, 0x73, 0x74, 0x75, 0xA3, 0x97, 0x96, 0x81, 0x76, 0x77, 0x78, 0x79, 0x7A};

struct Tables {
    std::array<unsigned char, 256> upperPlain{}, upperCp850{}, weightPlain{}, weightCp850{};
    std::array<unsigned char, 256> upperKeyPlain{}, upperKeyCp850{};
    Tables()
    {
        for (int b = 0; b < 256; ++b) {
            upperPlain[b] = (b >= 'a' && b <= 'z') ? (unsigned char)(b - 32) : (unsigned char)b;
            upperCp850[b] = (unsigned char)b;
            weightPlain[b] = (unsigned char)b;
        }
        for (int i = 0; i < 49; ++i)
            upperCp850[kLower[i]] = kUpper[i];

        std::array<bool, 256> placed{};
        int w = 0;
        // Weights go out in call order: bytes 0..64 take 0..64, the kUpper bytes the next 49 in
        // table order, bytes 91..96 the next six, the kLower bytes the next 49, and each byte not
        // yet placed takes the remaining weights in byte order.
        auto place = [&](int b) { weightCp850[b] = (unsigned char)w++; placed[b] = true; };
        for (int b = 0; b <= 64; ++b)
            place(b);
        for (unsigned char b : kUpper)
            place(b);
        for (int b = 91; b <= 96; ++b)
            place(b);
        for (unsigned char b : kLower)
            place(b);
        for (int b = 0; b < 256; ++b)
            if (!placed[b])
                place(b);
        for (int b = 0; b < 256; ++b) {
            // Composing the two maps is what makes upperSortKeyTable equal
            // sortKey(upperText(text)) byte for byte.
            upperKeyPlain[b] = weightPlain[upperPlain[b]];
            upperKeyCp850[b] = weightCp850[upperCp850[b]];
        }
    }
};

const Tables& tables()
{
    static const Tables t;
    return t;
}

std::atomic<TextRuleSet> gRules{TextRuleSet::Plain};

std::string mapped(std::string_view text, const std::array<unsigned char, 256>& map)
{
    std::string out(text);
    // The unsigned cast keeps bytes of 0x80 and above on indexes 128..255 instead of negative
    // ones.
    for (char& c : out)
        c = char(map[static_cast<unsigned char>(c)]);
    return out;
}

} // namespace

TextRuleSet textRulesForLanguage(std::string_view locale)
{
    // substr clamps, so a name shorter than two characters, or empty, gets the plain rules.
    return locale.substr(0, 2) == "pt" ? TextRuleSet::Cp850 : TextRuleSet::Plain;
}

void setTextRules(TextRuleSet rules) { gRules = rules; }
TextRuleSet currentTextRules() { return gRules; }
void selectCp850TextRules() { gRules = TextRuleSet::Cp850; }

std::string upperText(std::string_view text)
{
    return mapped(text, gRules == TextRuleSet::Cp850 ? tables().upperCp850 : tables().upperPlain);
}

std::string sortKey(std::string_view text)
{
    return mapped(text, gRules == TextRuleSet::Cp850 ? tables().weightCp850 : tables().weightPlain);
}

const std::array<unsigned char, 256>& upperSortKeyTable()
{
    return gRules == TextRuleSet::Cp850 ? tables().upperKeyCp850 : tables().upperKeyPlain;
}

int compareTexts(std::string_view a, std::string_view b)
{
    return sortKey(a).compare(sortKey(b));
}

} // namespace qev
