/*
 * Converts a picture to JPEG with Qt. The image is read, encoded into a memory buffer, and the
 * buffer's bytes are handed to an AtomicFileWriter aimed at the .jpg beside the picture; that
 * writer's commit decides the result.
 */
#include "print/picture_convert.h"

#include "register/safe_file.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>

namespace qev {

int BMPTOJPG(const std::string& picture, int quality, int progressive)
{
    const QString source = QString::fromStdString(picture);
    QImageReader reader(source);
    const QImage image = reader.read();
    if (image.isNull())
        return 0;
    // completeBaseName drops only the last suffix, so "scan.v2.bmp" becomes "scan.v2.jpg" in the
    // same folder.
    const QFileInfo info(source);
    // Made in memory, then written whole beside the picture; a link in its
    // place is replaced, never written through.
    AtomicFileWriter out(
        QFile::encodeName(info.dir().filePath(info.completeBaseName() + QStringLiteral(".jpg"))).toStdString());
    QBuffer file;
    if (out.error() != 0 || !file.open(QIODevice::WriteOnly))
        return 0;
    QImageWriter writer(&file, "jpeg");
    if (quality >= 0 && quality <= 100)
        writer.setQuality(quality);
    writer.setProgressiveScanWrite(progressive != 0);
    // A failed encode returns 0 before any byte reaches out.
    if (!writer.write(image))
        return 0;
    out.write(std::string_view(file.data().constData(), std::size_t(file.data().size())));
    return out.commit() ? 1 : 0;
}

} // namespace qev
