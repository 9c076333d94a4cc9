#pragma once
// The mail message of one dispatch as bytes on the wire: headers, a
// windows-1252 quoted-printable text part and at most one base64 part per
// attached file. Plain C++, no Qt.
#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qev::dispatch {

// An address that can go into a header and an SMTP command as it is: not
// empty, an "@", no blank, control character, 8-bit byte, "<", ">", "," or
// ";" (any of those could add a header, a command or a second recipient).
bool isSafeMailAddress(std::string_view address);

// CR and LF removed.
std::string withoutLineBreaks(std::string_view text);

// Header field value: as it is when plain printable ASCII, otherwise RFC 2047
// encoded words (UTF-8, base64) folded to short lines. Input is CP1252.
std::string encodeHeaderText(std::string_view cp1252);

// Content-Disposition of an attachment: filename="..." for plain ASCII names,
// RFC 2231 filename*=UTF-8''... otherwise.
std::string attachmentDisposition(std::string_view fileName);

// Quoted-printable with CR LF hard line breaks (a lone CR or LF counts as one).
std::string quotedPrintable(std::string_view bytes);
std::string base64(std::string_view bytes);      // one line, padded
std::string base64Lines(std::string_view bytes); // 76 columns, CR LF

// A file name as UTF-8: the bytes when they are valid UTF-8, otherwise read
// as CP1252 (names built from stored texts).
std::string fileNameAsUtf8(std::string_view name);
// The part of a path after its last "/".
std::string bareFileName(std::string_view path);

// RFC 5322 date in English names with the local offset.
std::string mailDate(std::time_t when);

struct MailMessage {
    std::string from;
    std::vector<std::string> to;
    std::vector<std::string> cc; // shown; bcc never goes into the message
    std::string subject;         // CP1252
    std::string text;            // CP1252
    std::vector<std::string> attachments; // paths, read whole
    std::time_t date = 0;
};

// A file of a dispatch that could not be taken: its path and the errno,
// EPERM for a link, a hard-linked file or another user's file.
struct UnreadFile {
    std::string path;
    int error = 0;
};

// The message bytes, or nullopt when an attachment cannot be read. Only a
// regular file of the user's with no other name is attached (readOwnFile).
std::optional<std::string> buildMimeMessage(const MailMessage& message, UnreadFile* unread = nullptr);

} // namespace qev::dispatch
