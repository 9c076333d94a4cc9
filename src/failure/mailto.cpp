/*
 * Builds the "mailto:" link for the failure window's send button. failureMailItems lists the mail
 * lines first. When observations are given, it adds a heading and each observation line, split by
 * textLines and wrapped by wrapLine. failureMailLink trims each item, ends it with CR LF and
 * percent-encodes it through encodeBytes one character at a time, stopping once the body cap would
 * be passed.
 */
#include "failure/mailto.h"

#include "register/cp1252.h"
#include "register/text.h"

namespace qev {

namespace {

// Unreserved bytes stay as they are; every other byte, including any byte of 0x80 or above, is
// escaped.
bool unreserved(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')
        || c == '-' || c == '.' || c == '_' || c == '~';
}

// keep names extra bytes to leave unescaped; the address passes "@". An escaped byte becomes three
// characters: '%', then the hex digits of its high and low four bits.
std::string encodeBytes(std::string_view bytes, std::string_view keep = {})
{
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    for (char ch : bytes) {
        unsigned char c = static_cast<unsigned char>(ch);
        if (unreserved(c) || keep.find(ch) != std::string_view::npos) {
            out += ch;
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 0xF];
        }
    }
    return out;
}

// Lines of a multi-line text; CR LF, LF or CR end a line, and a break at
// the very end adds no empty line.
std::vector<std::string_view> textLines(std::string_view text)
{
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t brk = text.find_first_of("\r\n", start);
        if (brk == std::string_view::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, brk - start));
        // CR directly followed by LF is one break, so "a\r\n\r\nb" gives "a", "", "b".
        start = brk + (text.compare(brk, 2, "\r\n") == 0 ? 2 : 1);
    }
    return lines;
}

} // namespace

std::vector<std::string> wrapLine(std::string_view line, std::size_t width)
{
    std::vector<std::string> pieces;
    // Trailing blanks would only wrap into an empty piece.
    line = trimRight(line);
    while (line.size() > width) {
        // A blank right after a full-width piece still ends that piece.
        std::size_t cut = line.rfind(' ', width);
        // When there is no blank, or only a leading one that would give an empty piece, the cut is
        // made hard at width.
        if (cut == std::string_view::npos || cut == 0) {
            pieces.emplace_back(line.substr(0, width));
            line.remove_prefix(width);
        } else {
            pieces.emplace_back(line.substr(0, cut));
            line.remove_prefix(cut + 1);
        }
    }
    // The remainder is always pushed, so an empty or all-blank line still yields one empty piece
    // and blank observation lines survive.
    pieces.emplace_back(line);
    return pieces;
}

std::vector<std::string> failureMailItems(const std::vector<std::string>& mailLines,
                                          std::string_view observations)
{
    std::vector<std::string> items = mailLines;
    if (observations.empty())
        return items;
    // Converted so the heading matches the CP1252 items around it.
    items.push_back(cp1252FromUtf8("Observações: "));
    for (std::string_view line : textLines(observations))
        for (std::string& piece : wrapLine(line, kMailWrapWidth))
            items.push_back(std::move(piece));
    return items;
}

std::string percentEncodeUtf8(std::string_view cp1252)
{
    return encodeBytes(utf8FromCp1252(cp1252));
}

std::string failureMailLink(std::string_view address, const std::vector<std::string>& mailLines,
                            std::string_view observations, std::size_t bodyCap)
{
    std::string body;
    bool full = false;
    // The first character whose encoding would pass the cap ends the whole body, even if later
    // characters would still fit.
    for (const std::string& item : failureMailItems(mailLines, observations)) {
        std::string trimmed = alltrimmed(item);
        trimmed += "\r\n";
        // Encode character by character so the cap never splits an escape
        // or a UTF-8 sequence.
        for (char ch : trimmed) {
            // One CP1252 byte can become up to three UTF-8 bytes, each escaped, so enc is up to
            // nine characters and is added whole or not at all.
            std::string enc = percentEncodeUtf8(std::string_view(&ch, 1));
            if (body.size() + enc.size() > bodyCap) {
                full = true;
                break;
            }
            body += enc;
        }
        if (full)
            break;
    }
    // The address is converted and encoded like the body, except that "@" stays literal.
    return "mailto:" + encodeBytes(utf8FromCp1252(address), "@") + "?Subject="
        + percentEncodeUtf8(kFailureMailSubject) + "&Body=" + body;
}

} // namespace qev
