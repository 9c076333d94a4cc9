#pragma once
// The failure report mail of the failure window (GERAR_EMM): a "mailto:"
// link whose body holds the mail lines and the user's own account.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace qev {

// The support team's contact settings named by the failure window.
inline constexpr char kSupportMailAddress[] = "suporte@talmero.com.br";
inline constexpr char kSupportFax[] = "(11) 3000-0001";
inline constexpr char kSupportPhone[] = "(11) 3000-0000";

inline constexpr char kFailureMailSubject[] = "Comunicacao de Inconsistencia no Sistema";
inline constexpr std::size_t kMailWrapWidth = 79;
// Encoded body limit: keeps the link far below the argument size that the
// desktop's mail program is started with.
inline constexpr std::size_t kMailBodyCap = 16000;

// Items of the body (CP1252): the mail lines, then, when observations is
// not empty, "Observações: " and each of its lines wrapped at 79 characters
// at blanks (its own line breaks kept).
std::vector<std::string> failureMailItems(const std::vector<std::string>& mailLines,
                                          std::string_view observations);

// Splits one line into pieces of at most width characters, at the last blank
// that fits, or hard at width when there is none.
std::vector<std::string> wrapLine(std::string_view line, std::size_t width);

// RFC 6068 percent-encoding of CP1252 text as UTF-8: only unreserved
// characters stay, so "&", "#", "?" and line breaks cannot add headers or
// cut the body.
std::string percentEncodeUtf8(std::string_view cp1252);

// "mailto:<address>?Subject=...&Body=..." with each item trimmed (leading
// blanks, tabs, CR, LF; trailing blanks) and ended by CR LF; the encoded body
// stops before bodyCap, never inside an escape.
std::string failureMailLink(std::string_view address, const std::vector<std::string>& mailLines,
                            std::string_view observations, std::size_t bodyCap = kMailBodyCap);

} // namespace qev
