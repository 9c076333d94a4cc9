/*
 * Turns a MailMessage into the text handed to the SMTP server. The attachments are read first, and
 * any refusal ends the build. Then come the headers, a windows-1252 text part in quoted-printable,
 * and each attachment in base64 inside a multipart/mixed body. encodeHeaderText folds non-plain
 * header text into UTF-8 encoded words, parameter writes RFC 2231 file names, and
 * isSafeMailAddress is the check ENVIA_MAIL_EMS applies to addresses before a build.
 */
#include "dispatch/mime_message.h"

#include <array>
#include <cstdio>
#include <random>

#include <openssl/evp.h>

#include "register/cp1252.h"
#include "register/safe_file.h"
#include "register/text.h"

namespace qev::dispatch {

namespace {

constexpr char kCrLf[] = "\r\n";
constexpr char kHex[] = "0123456789ABCDEF";

bool isPlainHeaderText(std::string_view s)
{
    // "=?" is kept out of plain text because a mail reader would take it as the start of an
    // encoded word; text over 900 bytes is also sent encoded, which splits it into folded words.
    if (s.size() > 900 || s.find("=?") != std::string_view::npos)
        return false;
    for (unsigned char c : s)
        if (c < 0x20 || c > 0x7E)
            return false;
    return true;
}

// Length of the UTF-8 sequence a lead byte starts; 0 for a stray byte.
std::size_t utf8Length(unsigned char lead)
{
    if (lead < 0x80) return 1;
    // Leads 0xC0 and 0xC1 count as stray, and so do 0xF5 and above; 0xC3 gives 2, and a
    // continuation byte such as 0x80 in lead position gives 0.
    if ((lead & 0xE0) == 0xC0) return lead >= 0xC2 ? 2 : 0;
    if ((lead & 0xF0) == 0xE0) return 3;
    if ((lead & 0xF8) == 0xF0) return lead <= 0xF4 ? 4 : 0;
    return 0;
}

bool isValidUtf8(std::string_view s)
{
    for (std::size_t i = 0; i < s.size();) {
        const std::size_t n = utf8Length(uint8_t(s[i]));
        // A sequence cut off by the end of the text fails too: "\xC3" alone is not valid.
        if (n == 0 || i + n > s.size())
            return false;
        for (std::size_t k = 1; k < n; ++k)
            if ((uint8_t(s[i + k]) & 0xC0) != 0x80)
                return false;
        i += n;
    }
    return true;
}

std::string contentType(std::string_view fileName)
{
    const auto dot = fileName.rfind('.');
    // Only the text after the last dot counts: "notas.final.PDF" gives application/pdf, and a name
    // with no dot gets application/octet-stream.
    const std::string_view ext = dot == std::string_view::npos ? std::string_view() : fileName.substr(dot + 1);
    if (equalsIgnoreCase(ext, "pdf"))
        return "application/pdf";
    if (equalsIgnoreCase(ext, "zip"))
        return "application/zip";
    return "application/octet-stream";
}

// RFC 2231 parameter: name*=UTF-8''percent-encoded, or name="..." when the
// value is plain.
std::string parameter(std::string_view name, std::string_view utf8)
{
    bool plain = true;
    // A quote or backslash also forces the extended form, so the quoted form never needs escaping.
    for (unsigned char c : utf8)
        if (c < 0x20 || c > 0x7E || c == '"' || c == '\\')
            plain = false;
    if (plain)
        return std::string(name) + "=\"" + std::string(utf8) + "\"";
    std::string out = std::string(name) + "*=UTF-8''";
    // Bytes outside the attribute characters become %XX: "ação.pdf" in UTF-8 gives
    // filename*=UTF-8''a%C3%A7%C3%A3o.pdf, and a space gives %20.
    for (unsigned char c : utf8) {
        const bool keep = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')
            || std::string_view("!#$&+-.^_`|~").find(char(c)) != std::string_view::npos;
        if (keep) {
            out += char(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

std::string randomHex(std::size_t bytes)
{
    std::random_device rd;
    std::string out;
    for (std::size_t i = 0; i < bytes; ++i) {
        // Only the low byte of each draw is used, two hex digits per byte: 16 bytes make 32
        // characters.
        const unsigned v = rd() & 0xFF;
        out += kHex[v >> 4];
        out += kHex[v & 15];
    }
    return out;
}

std::string joinAddresses(const std::vector<std::string>& list)
{
    std::string out;
    for (const auto& a : list)
        out += (out.empty() ? "" : ", ") + a;
    return out;
}

} // namespace

std::string base64(std::string_view bytes)
{
    // Four characters per started group of three bytes, padding included; the resize keeps the
    // count EVP_EncodeBlock returns, so empty input gives an empty string.
    std::string out(4 * ((bytes.size() + 2) / 3), '\0');
    const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                  reinterpret_cast<const unsigned char*>(bytes.data()), int(bytes.size()));
    out.resize(std::size_t(n));
    return out;
}

bool isSafeMailAddress(std::string_view address)
{
    if (address.empty() || address.find('@') == std::string_view::npos)
        return false;
    for (unsigned char c : address)
        if (c <= 0x20 || c >= 0x7F || c == '<' || c == '>' || c == ',' || c == ';')
            return false;
    return true;
}

std::string withoutLineBreaks(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text)
        if (c != '\r' && c != '\n')
            out += c;
    return out;
}

std::string encodeHeaderText(std::string_view cp1252)
{
    if (isPlainHeaderText(cp1252))
        return std::string(cp1252);
    const std::string utf8 = utf8FromCp1252(cp1252);
    // 39 bytes give 52 base64 characters: each word stays within 64 columns.
    constexpr std::size_t kChunk = 39;
    std::string out;
    for (std::size_t i = 0; i < utf8.size();) {
        std::size_t end = i;
        // Whole UTF-8 sequences are added, so a letter is never split across two words: a 45-byte
        // text of two-byte letters gives a first word of 38 bytes, since the twentieth letter
        // would make 40.
        while (end < utf8.size()) {
            const std::size_t n = std::max<std::size_t>(1, utf8Length(uint8_t(utf8[end])));
            // The `end > i` test lets a single sequence form a word whatever its length, so the
            // loop always moves on; the max with 1 steps a stray byte one at a time.
            if (end + n - i > kChunk && end > i)
                break;
            end += n;
        }
        // Later words go on continuation lines, CR LF and a space, so the header stays folded.
        if (!out.empty())
            out += "\r\n ";
        out += "=?UTF-8?B?" + base64(std::string_view(utf8).substr(i, end - i)) + "?=";
        i = end;
    }
    return out;
}

std::string attachmentDisposition(std::string_view fileName)
{
    // Line breaks are removed before the name is converted, so a name cannot end the header line.
    return "attachment; " + parameter("filename", fileNameAsUtf8(withoutLineBreaks(fileName)));
}

std::string quotedPrintable(std::string_view bytes)
{
    std::string out;
    std::string line; // encoded, without its line end
    auto flushLine = [&](bool hardBreak) {
        // A blank or tab at the end of a line would be lost in transit.
        if (!line.empty() && (line.back() == ' ' || line.back() == '\t')) {
            const unsigned char c = uint8_t(line.back());
            line.pop_back();
            // When the three-character escape would pass 75 columns the line is soft-broken first,
            // so "=20" or "=09" is never split.
            if (line.size() + 3 > 75) {
                out += line + "=\r\n";
                line.clear();
            }
            line += '=';
            line += kHex[c >> 4];
            line += kHex[c & 15];
        }
        out += line;
        if (hardBreak)
            out += kCrLf;
        line.clear();
    };
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const unsigned char c = uint8_t(bytes[i]);
        // CR LF, a lone CR and a lone LF each become one hard CR LF.
        if (c == '\r' || c == '\n') {
            if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
                ++i;
            flushLine(true);
            continue;
        }
        std::string piece;
        // "=" and every byte outside printable ASCII become =XX: the CP1252 "é" (0xE9) becomes
        // "=E9".
        if ((c >= 33 && c <= 126 && c != '=') || c == ' ' || c == '\t') {
            piece = char(c);
        } else {
            piece = {'=', kHex[c >> 4], kHex[c & 15]};
        }
        // 76 columns at most, the soft break's "=" included.
        if (line.size() + piece.size() > 75) {
            out += line + "=\r\n";
            line.clear();
        }
        line += piece;
    }
    // The last line gets no CR LF here; buildMimeMessage adds one after the body.
    flushLine(false);
    return out;
}

std::string base64Lines(std::string_view bytes)
{
    const std::string all = base64(bytes);
    std::string out;
    out.reserve(all.size() + all.size() / 76 * 2 + 2);
    // Each 76-character line ends in CR LF, the shorter last one too.
    for (std::size_t i = 0; i < all.size(); i += 76)
        out += all.substr(i, 76) + kCrLf;
    return out;
}

std::string fileNameAsUtf8(std::string_view name)
{
    // Pure ASCII is valid UTF-8 and passes unchanged; a CP1252 name with accented bytes fails the
    // check and is converted.
    return isValidUtf8(name) ? std::string(name) : utf8FromCp1252(name);
}

std::string bareFileName(std::string_view path)
{
    // Only "/" separates folders here; the directories never reach the message.
    const auto slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::string mailDate(std::time_t when)
{
    static constexpr std::array<const char*, 7> kDays = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static constexpr std::array<const char*, 12> kMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::tm tm {};
    ::localtime_r(&when, &tm);
    // tm_gmtoff is in seconds east of UTC: -10800 becomes -180 minutes and prints as "-0300". The
    // day and month names come from fixed tables, so the locale never changes them.
    const long offset = tm.tm_gmtoff / 60;
    const long absOffset = offset < 0 ? -offset : offset;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%s, %d %s %04d %02d:%02d:%02d %c%02ld%02ld", kDays[std::size_t(tm.tm_wday)],
                  tm.tm_mday, kMonths[std::size_t(tm.tm_mon)], tm.tm_year + 1900, tm.tm_hour, tm.tm_min,
                  tm.tm_sec, offset < 0 ? '-' : '+', absOffset / 60, absOffset % 60);
    return buf;
}

std::optional<std::string> buildMimeMessage(const MailMessage& m, UnreadFile* unread)
{
    std::vector<std::pair<std::string, std::string>> files; // bare name, bytes
    for (const auto& path : m.attachments) {
        std::string bytes;
        int error = 0;
        // Every attachment is read before any header is written; the first one that cannot be read
        // ends the build with its path and errno in unread.
        if (!readOwnFile(path, bytes, error)) {
            if (unread)
                *unread = {path, error};
            return std::nullopt;
        }
        files.emplace_back(bareFileName(path), std::move(bytes));
    }

    // The domain after the last "@" ends the Message-ID; with no "@", npos + 1 wraps to 0 and the
    // whole address is used.
    const std::string domain = m.from.substr(m.from.rfind('@') + 1);
    std::string out;
    out += "From: " + m.from + kCrLf;
    out += "To: " + joinAddresses(m.to) + kCrLf;
    if (!m.cc.empty())
        out += "Cc: " + joinAddresses(m.cc) + kCrLf;
    // Line breaks are removed from the subject before encoding, so it cannot add header lines.
    out += "Subject: " + encodeHeaderText(withoutLineBreaks(m.subject)) + kCrLf;
    out += "Date: " + mailDate(m.date) + kCrLf;
    // The ID joins 32 random hex characters, the date in seconds and the domain.
    out += "Message-ID: <" + randomHex(16) + "." + std::to_string(m.date) + "@" + domain + ">" + kCrLf;
    out += std::string("MIME-Version: 1.0") + kCrLf;

    const std::string textHeaders = std::string("Content-Type: text/plain; charset=windows-1252") + kCrLf
        + "Content-Transfer-Encoding: quoted-printable" + kCrLf;
    // With no attachment the message is a single text part with no boundary.
    if (files.empty()) {
        out += textHeaders + kCrLf + quotedPrintable(m.text) + kCrLf;
        return out;
    }
    // "=_" cannot occur in quoted-printable or base64 text.
    const std::string boundary = "=_qev_" + randomHex(12);
    out += "Content-Type: multipart/mixed; boundary=\"" + boundary + "\"" + kCrLf + kCrLf;
    out += "--" + boundary + kCrLf + textHeaders + kCrLf + quotedPrintable(m.text) + kCrLf;
    for (const auto& [name, bytes] : files) {
        const std::string utf8Name = fileNameAsUtf8(withoutLineBreaks(name));
        out += "--" + boundary + kCrLf;
        out += "Content-Type: " + contentType(utf8Name) + "; " + parameter("name", utf8Name) + kCrLf;
        out += std::string("Content-Transfer-Encoding: base64") + kCrLf;
        // attachmentDisposition gets the raw name and applies the same line-break removal and
        // UTF-8 conversion, so both headers carry one name.
        out += "Content-Disposition: " + attachmentDisposition(name) + kCrLf + kCrLf;
        out += base64Lines(bytes);
    }
    out += "--" + boundary + "--" + kCrLf;
    return out;
}

} // namespace qev::dispatch
