#include "register/cp1252.h"

#include <QList>

namespace qev {

QString toQString(std::string_view in)
{
    QString out;
    out.reserve(int(in.size()));
    for (char c : in)
        out += QChar(char16_t(cp1252ToUnicode(static_cast<unsigned char>(c))));
    return out;
}

std::string fromQString(const QString& text, bool* ok)
{
    std::string out;
    out.reserve(std::size_t(text.size()));
    bool all = true;
    for (char32_t cp : text.toUcs4()) {
        unsigned char b;
        if (unicodeToCp1252(cp, b)) {
            out += char(b);
        } else {
            out += '?';
            all = false;
        }
    }
    if (ok)
        *ok = all;
    return out;
}

} // namespace qev
