#include "register/cp1252.h"

#include <QByteArray>

namespace qev {

QString toQString(std::string_view in)
{
    // Written in place: the remittance list converts two texts of every employee.
    QString out(qsizetype(in.size()), Qt::Uninitialized);
    QChar* to = out.data();
    for (char c : in)
        *to++ = QChar(char16_t(cp1252ToUnicode(static_cast<unsigned char>(c))));
    return out;
}

std::string fromQString(const QString& text, bool* ok)
{
    const QByteArray utf8 = text.toUtf8();
    return cp1252FromUtf8(std::string_view(utf8.constData(), std::size_t(utf8.size())), ok);
}

} // namespace qev
