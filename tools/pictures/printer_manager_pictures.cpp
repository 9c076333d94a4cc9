// The printer manager's button pictures: but_graf1 (printer and page
// preview) and but_PDF (PDF file), 105 x 60 each, filling their caption-less
// buttons; sairgeral, the exit door at 32 x 32, above the "Abandona" caption.
#include "pictures.h"

#include <QFont>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

namespace qev::pictures {

namespace {

QFont sans(int pixels, bool bold)
{
    QFont f;
    f.setFamilies({QStringLiteral("Arial"), QStringLiteral("Liberation Sans")});
    f.setPixelSize(pixels);
    f.setBold(bold);
    return f;
}

// A wide picture: the symbol centred in a 40 x 40 square at the top, the
// caption and its key under it.
QImage wideButton(const std::function<void(QPainter&)>& symbol, const QString& caption, const QString& key,
                  const QColor& ink)
{
    const int w = 105, h = 60;
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.save();
    p.translate((w - 40) / 2.0, 0);
    p.scale(0.4, 0.4); // 100 x 100 design space over 40 x 40 pixels
    symbol(p);
    p.restore();
    // The caption in the largest size up to 12 pixels that fits the width.
    const QString text = caption + QStringLiteral(" (") + key + u')';
    int pixels = 12;
    while (pixels > 8 && QFontMetricsF(sans(pixels, true)).horizontalAdvance(text) > w - 2)
        --pixels;
    p.setFont(sans(pixels, true));
    p.setPen(ink);
    p.drawText(QRectF(0, 42, w, 18), Qt::AlignHCenter | Qt::AlignVCenter, text);
    p.end();
    return img;
}

// The printer under a magnifier: printing with page preview.
void printer(QPainter& p)
{
    printerWithSheet(p);
    p.setPen(QPen(QColor(60, 40, 20), 5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(84, 90), QPointF(95, 99));
    p.setPen(QPen(QColor(50, 56, 70), 2.2));
    QRadialGradient lens(74, 78, 14);
    lens.setColorAt(0, QColor(236, 248, 255, 220));
    lens.setColorAt(1, QColor(120, 180, 230, 200));
    p.setBrush(lens);
    p.drawEllipse(QPointF(76, 80), 12, 12);
}

void pdfFile(QPainter& p)
{
    sheet(p, QRectF(14, 4, 62, 86));
    // The red band with the letters.
    QPainterPath band;
    band.addRoundedRect(QRectF(4, 52, 64, 28), 4, 4);
    softShadow(p, band, 1.5, 2);
    p.setPen(QPen(QColor(120, 10, 10), 1.4));
    p.setBrush(vertical(52, 80, QColor(236, 60, 50), QColor(176, 16, 16)));
    p.drawPath(band);
    gloss(p, band, 0.45);
    p.setPen(Qt::white);
    p.setFont(sans(22, true));
    p.drawText(QRectF(4, 52, 64, 28), Qt::AlignCenter, QStringLiteral("PDF"));
}

} // namespace

void printerManagerPictures(Pictures& out)
{
    out.push_back({QStringLiteral("but_graf1"),
                   wideButton(printer, QStringLiteral("Impressora"), QStringLiteral("F4"), QColor(0, 0, 128))});
    out.push_back({QStringLiteral("but_PDF"),
                   wideButton(pdfFile, QStringLiteral("Arquivo PDF"), QStringLiteral("F5"), QColor(166, 0, 0))});
    out.push_back({QStringLiteral("sairgeral"), drawIcon(32, 32, exitDoor)});
}

} // namespace qev::pictures
