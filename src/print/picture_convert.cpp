#include "print/picture_convert.h"

#include "register/safe_file.h"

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
    const QFileInfo info(source);
    // Written whole beside the picture; a link in its place is replaced,
    // never written through.
    AtomicFileWriter out(
        QFile::encodeName(info.dir().filePath(info.completeBaseName() + QStringLiteral(".jpg"))).toStdString());
    QFile file(QFile::decodeName(out.temporaryPath().c_str()));
    if (out.temporaryPath().empty() || !file.open(QIODevice::WriteOnly | QIODevice::ExistingOnly))
        return 0;
    QImageWriter writer(&file, "jpeg");
    if (quality >= 0 && quality <= 100)
        writer.setQuality(quality);
    writer.setProgressiveScanWrite(progressive != 0);
    const bool written = writer.write(image);
    file.close();
    return written && file.error() == QFileDevice::NoError && out.commit() ? 1 : 0;
}

} // namespace qev
