#pragma once
// CP1252 is the byte encoding of every text the program stores. Qt has no
// windows-1252 codec (Latin-1 differs at 0x80-0x9F), so we carry our own table.
#include <string>
#include <string_view>

namespace qev {

// Unicode code point of a CP1252 byte; the five unassigned bytes map to
// their C1 control code points so every byte round-trips.
char32_t cp1252ToUnicode(unsigned char byte);

// CP1252 byte for a code point; false when CP1252 cannot hold it.
bool unicodeToCp1252(char32_t cp, unsigned char& byte);

// UTF-8 source text (literals of this program) to CP1252 bytes. Characters
// CP1252 lacks become '?'; `ok` tells whether all were held.
std::string cp1252FromUtf8(std::string_view utf8, bool* ok = nullptr);
std::string utf8FromCp1252(std::string_view cp1252);

} // namespace qev

#ifdef QT_CORE_LIB
#include <QString>
namespace qev {
QString toQString(std::string_view cp1252);
// false in *ok when the text holds a character CP1252 cannot hold ('?' stands in).
std::string fromQString(const QString& text, bool* ok = nullptr);
} // namespace qev
#endif
