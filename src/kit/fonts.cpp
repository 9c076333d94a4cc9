// Font resolution for the kit.
#include "kit/fonts.h"
#include <cmath>

namespace qev::kit {

QStringList fontFamilies(const QString& name)
{
    const QString n = name.trimmed().toLower();
    if (n == u"arial" || n == u"ms sans serif" || n == u"microsoft sans serif")
        return {QStringLiteral("Arial"), QStringLiteral("Liberation Sans")};
    // Tahoma where it is installed; else the narrower Arial twin, so a text
    // laid out for Tahoma still fits its width.
    if (n == u"tahoma")
        return {QStringLiteral("Tahoma"), QStringLiteral("Liberation Sans")};
    if (n == u"courier new")
        return {QStringLiteral("Courier New"), QStringLiteral("Liberation Mono")};
    if (n == u"times new roman")
        return {QStringLiteral("Times New Roman"), QStringLiteral("Liberation Serif")};
    return {name.trimmed()};
}

int pixelsFor(int points)
{
    return int(std::lround(points * 96.0 / 72.0));
}

QFont makeFont(const Font& font)
{
    QFont f;
    f.setFamilies(fontFamilies(font.name.isEmpty() ? QStringLiteral("MS Sans Serif") : font.name));
    f.setPixelSize(std::max(1, pixelsFor(font.size > 0 ? font.size : 8)));
    f.setBold(font.bold);
    f.setItalic(font.italic);
    return f;
}

} // namespace qev::kit
