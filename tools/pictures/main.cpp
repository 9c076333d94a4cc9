// Draws the program's pictures into <out>/img/*.png and writes <out>/pictures.qrc,
// which the build compiles into the binary. Runs at build time, offscreen.
#include "pictures.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTextStream>
#include <cstdio>

int main(int argc, char** argv)
{
    // The offscreen platform is set only when none was chosen, so drawing needs no display. It has
    // to be set before QGuiApplication is constructed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The application object is created before the argument check, and is needed for the fonts
    // used by the text in the pictures.
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: qev_pictures <output folder>\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    // mkpath creates the output folder and img as needed, and also succeeds when they already
    // exist.
    if (!out.mkpath(QStringLiteral("img"))) {
        std::fprintf(stderr, "qev_pictures: cannot create %s/img\n", argv[1]);
        return 1;
    }

    // The order of these calls sets the order of entries in the .qrc list. splashPicture draws its
    // own copy of the icon, so it does not depend on programIcon running first.
    qev::pictures::Pictures all;
    qev::pictures::toolbarPictures(all);
    qev::pictures::programIcon(all);
    qev::pictures::splashPicture(all);
    qev::pictures::pageBackgrounds(all);
    qev::pictures::dialogPictures(all);
    qev::pictures::printerManagerPictures(all);
    qev::pictures::sendPictures(all);

    QString qrc;
    QTextStream list(&qrc);
    list << "<RCC>\n  <qresource prefix=\"/img\">\n";
    for (const auto& picture : all) {
        const QString file = QStringLiteral("img/%1.png").arg(picture.name);
        // The run stops at the first null or unwritable image. PNGs already written stay, and no
        // .qrc is written.
        if (picture.image.isNull() || !picture.image.save(out.filePath(file), "PNG")) {
            std::fprintf(stderr, "qev_pictures: cannot write %s\n", qPrintable(file));
            return 1;
        }
        // With the /img prefix and the alias name.png, each picture is reachable as
        // :/img/<name>.png, while the path stays relative to the .qrc.
        list << "    <file alias=\"" << picture.name << ".png\">" << file << "</file>\n";
    }
    list << "  </qresource>\n</RCC>\n";
    list.flush();

    QFile qrcFile(out.filePath(QStringLiteral("pictures.qrc")));
    // Truncate replaces any earlier list, and a write returning -1 counts as failure.
    if (!qrcFile.open(QIODevice::WriteOnly | QIODevice::Truncate) || qrcFile.write(qrc.toUtf8()) < 0) {
        std::fprintf(stderr, "qev_pictures: cannot write pictures.qrc\n");
        return 1;
    }
    return 0;
}
