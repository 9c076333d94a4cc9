#include "print/picture_convert.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QSaveFile>

namespace qev {

int BMPTOJPG(const std::string& picture, int quality, int progressive)
{
    const QString source = QString::fromStdString(picture);
    QImageReader reader(source);
    const QImage image = reader.read();
    if (image.isNull())
        return 0;
    const QFileInfo info(source);
    QSaveFile out(info.dir().filePath(info.completeBaseName() + QStringLiteral(".jpg")));
    if (!out.open(QIODevice::WriteOnly))
        return 0;
    QImageWriter writer(&out, "jpeg");
    if (quality >= 0 && quality <= 100)
        writer.setQuality(quality);
    writer.setProgressiveScanWrite(progressive != 0);
    if (!writer.write(image)) {
        out.cancelWriting();
        return 0;
    }
    return out.commit() ? 1 : 0;
}

} // namespace qev
