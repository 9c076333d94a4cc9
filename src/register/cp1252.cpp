/*
 * Converts text between CP1252 bytes and Unicode, and between CP1252 and UTF-8 strings. Bytes
 * outside 0x80-0x9F equal their code point. The 32 bytes inside that range go through kHigh, which
 * the reverse lookup scans. cp1252FromUtf8 decodes UTF-8 by hand and maps each code point to one
 * byte. utf8FromCp1252 maps each byte and re-encodes it with appendUtf8.
 */
#include "register/cp1252.h"

#include <array>

namespace qev {

namespace {

// 0x80-0x9F; the rest of CP1252 equals Latin-1.
constexpr std::array<char32_t, 32> kHigh = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Picks one to four bytes by range: for example 0xE9 is below 0x800, giving 0xC0|3 = C3 then
// 0x80|0x29 = A9.
void appendUtf8(std::string& out, char32_t cp)
{
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

} // namespace

char32_t cp1252ToUnicode(unsigned char byte)
{
    if (byte >= 0x80 && byte < 0xA0)
        return kHigh[byte - 0x80];
    return byte;
}

bool unicodeToCp1252(char32_t cp, unsigned char& byte)
{
    // Bytes 0x80-0x9F are left out because they do not stand for their own code point; a match at
    // kHigh index i gives byte 0x80+i.
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) {
        byte = static_cast<unsigned char>(cp);
        return true;
    }
    for (std::size_t i = 0; i < kHigh.size(); ++i) {
        if (kHigh[i] == cp) {
            byte = static_cast<unsigned char>(0x80 + i);
            return true;
        }
    }
    return false;
}

std::string cp1252FromUtf8(std::string_view in, bool* ok)
{
    std::string out;
    out.reserve(in.size());
    bool all = true;
    for (std::size_t i = 0; i < in.size();) {
        unsigned char c = static_cast<unsigned char>(in[i]);
        char32_t cp;
        std::size_t len;
        if (c < 0x80) { cp = c; len = 1; }
        else if ((c & 0xE0) == 0xC0) { cp = c & 0x1F; len = 2; }
        else if ((c & 0xF0) == 0xE0) { cp = c & 0x0F; len = 3; }
        else if ((c & 0xF8) == 0xF0) { cp = c & 0x07; len = 4; }
        else { cp = 0xFFFD; len = 1; }
        // A truncated sequence or a non-continuation byte yields U+FFFD and consumes only the lead
        // byte, so decoding resumes at the next byte. U+FFFD has no CP1252 byte, so it becomes '?'
        // and clears ok.
        if (len > 1) {
            if (i + len > in.size()) { cp = 0xFFFD; len = 1; }
            else {
                for (std::size_t k = 1; k < len; ++k) {
                    unsigned char cc = static_cast<unsigned char>(in[i + k]);
                    if ((cc & 0xC0) != 0x80) { cp = 0xFFFD; len = 1; break; }
                    cp = (cp << 6) | (cc & 0x3F);
                }
            }
        }
        unsigned char b;
        if (unicodeToCp1252(cp, b)) {
            out += char(b);
        } else {
            out += '?';
            all = false;
        }
        i += len;
    }
    // ok may be null when the caller does not need the flag.
    if (ok)
        *ok = all;
    return out;
}

std::string utf8FromCp1252(std::string_view in)
{
    std::string out;
    out.reserve(in.size() + in.size() / 8);
    for (char c : in)
        appendUtf8(out, cp1252ToUnicode(static_cast<unsigned char>(c)));
    return out;
}

} // namespace qev
