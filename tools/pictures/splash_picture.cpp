// The splash picture QEVCLI_spG, 500 x 262.
#include "pictures.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>

namespace qev::pictures {

namespace {

QFont sans(int pixels, bool bold = false, bool italic = false)
{
    QFont f;
    // The font families are tried in the order listed.
    f.setFamilies({QStringLiteral("Arial"), QStringLiteral("Liberation Sans")});
    f.setPixelSize(pixels);
    f.setBold(bold);
    f.setItalic(italic);
    return f;
}

void shadowedText(QPainter& p, const QRectF& r, int flags, const QString& text, const QColor& color)
{
    // The shadow is drawn first, offset 1.5 in translucent black, and the coloured text then goes
    // over it.
    p.setPen(QColor(0, 0, 0, 110));
    p.drawText(r.translated(1.5, 1.5), flags, text);
    p.setPen(color);
    p.drawText(r, flags, text);
}

QImage splash()
{
    const int w = 500, h = 262;
    // The image is not filled here because the gradient fillRect below covers every pixel, so its
    // initial contents never show.
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);

    // The gradient runs diagonally from the top-left corner to the bottom-right corner.
    QLinearGradient sky(0, 0, w, h);
    sky.setColorAt(0, QColor(20, 56, 120));
    sky.setColorAt(0.6, QColor(34, 92, 168));
    sky.setColorAt(1, QColor(58, 128, 200));
    p.fillRect(img.rect(), sky);

    // Sweeping bands.
    for (int i = 0; i < 4; ++i) {
        QPainterPath band;
        // Each band is a closed shape between two cubic curves, the second traced back. Step by
        // step, the left end moves down 18 units while the right end moves down only 6. Alpha
        // rises 22, 28, 34, 40, so later bands are brighter.
        const qreal y = 150 + i * 18;
        band.moveTo(-10, y + 40);
        // The x range of -10 to 520 carries each band past both edges of the 500-wide image.
        band.cubicTo(140, y - 60 - i * 10, 320, y + 70, 520, y - 40 - i * 12);
        band.lineTo(520, y - 30 - i * 12);
        band.cubicTo(320, y + 84, 140, y - 44 - i * 10, -10, y + 56);
        band.closeSubpath();
        p.fillPath(band, QColor(255, 255, 255, 22 + i * 6));
    }

    // The icon on the left.
    const QImage icon = [] {
        Pictures one;
        programIcon(one);
        return one.front().image; // 128 px
    }();
    // The 128-pixel icon goes into a 128 x 128 target, so it is not rescaled.
    p.drawImage(QRectF(34, 48, 128, 128), icon);

    p.setFont(sans(64, true));
    shadowedText(p, QRectF(184, 34, 300, 72), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("QEV"),
                 Qt::white);
    p.setFont(sans(22, true));
    shadowedText(p, QRectF(186, 104, 300, 28), Qt::AlignLeft | Qt::AlignVCenter,
                 QStringLiteral("Cadastro de Empregados"), QColor(255, 255, 255));
    p.fillRect(QRectF(187, 138, 262, 2), QColor(246, 196, 66));
    p.setFont(sans(16));
    shadowedText(p, QRectF(187, 146, 300, 22), Qt::AlignLeft | Qt::AlignVCenter,
                 QStringLiteral("Módulo Cliente"), QColor(222, 234, 252));
    p.setFont(sans(13));
    shadowedText(p, QRectF(187, 168, 300, 20), Qt::AlignLeft | Qt::AlignVCenter,
                 QStringLiteral("Versão 3.01"), QColor(200, 218, 244));

    // Footer strip.
    p.fillRect(QRectF(0, h - 34, w, 34), QColor(8, 28, 66, 170));
    // A one-pixel lighter line along the top edge of the footer strip.
    p.fillRect(QRectF(0, h - 34, w, 1), QColor(255, 255, 255, 60));
    p.setFont(sans(13, true));
    p.setPen(QColor(246, 196, 66));
    p.drawText(QRectF(18, h - 34, 200, 34), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Morvanel"));
    p.setFont(sans(12, false, true));
    p.setPen(QColor(210, 224, 246));
    p.drawText(QRectF(200, h - 34, w - 218, 34), Qt::AlignRight | Qt::AlignVCenter,
               QStringLiteral("Carregando o cadastro..."));

    p.setPen(QPen(QColor(8, 24, 60), 1));
    p.setBrush(Qt::NoBrush);
    // The half-pixel offset puts the one-pixel border exactly on the outermost row and column of
    // pixels.
    p.drawRect(QRectF(0.5, 0.5, w - 1, h - 1));
    p.end();
    return img;
}

} // namespace

void splashPicture(Pictures& out)
{
    out.push_back({QStringLiteral("QEVCLI_spG"), splash()});
}

} // namespace qev::pictures
