// Pictures of the caption-less dialogs: the title strip's icon and close
// picture, the remittance window's side banner and button pictures, and the
// settings window's button pictures.
#include "pictures.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>

namespace qev::pictures {

namespace {

// The close picture of the title strip: a white cross on the strip's blue,
// on red while the mouse is over it.
QImage closePicture(bool hover)
{
    // The 45 x 29 size is in real pixels, not drawIcon's 100 x 100 design space, so the cross
    // coordinates below are pixel positions. The fill colour depends only on hover.
    QImage img(45, 29, QImage::Format_ARGB32_Premultiplied);
    img.fill(hover ? QColor(232, 17, 35) : QColor(112, 146, 190));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::white, 1.6, Qt::SolidLine, Qt::RoundCap));
    // The two strokes are the diagonals of a 10-pixel square centred at (22.5, 14.5), the middle
    // of the 45 x 29 image. The half-pixel offsets put the line ends on pixel centres.
    p.drawLine(QPointF(17.5, 9.5), QPointF(27.5, 19.5));
    p.drawLine(QPointF(27.5, 9.5), QPointF(17.5, 19.5));
    return img;
}

QImage aboutIcon()
{
    // The icon is drawn at 16 x 16 through drawIcon, so every coordinate here is in design units
    // and shrinks by 0.16. The badge radius of 44 becomes about 7 pixels.
    return drawIcon(16, 16, [](QPainter& p) {
        // Symbol 0 falls to badge's default case and draws no stroke, so the white dot and rounded
        // bar drawn next stand alone on the disc.
        badge(p, QPointF(50, 50), 44, QColor(36, 96, 180), 0);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(50, 27), 9, 9);
        p.drawRoundedRect(QRectF(42, 42, 16, 38), 5, 5);
    });
}

// The side banner of the remittance window: a blue band with the program's
// name written upwards and a stack of files going out.
QImage sideBanner()
{
    // The image is made directly, without drawIcon's scaling, so every coordinate below is a
    // pixel.
    QImage img(70, 324, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath band;
    // The band is inset by one pixel on each side so the 1.2-wide outline, centred on the path, is
    // not cut off by the image border.
    band.addRoundedRect(QRectF(1, 1, 68, 322), 8, 8);
    // The gradient runs across the band's width, lighter in the middle than at either edge.
    QLinearGradient g(0, 0, 70, 0);
    g.setColorAt(0, QColor(20, 58, 128));
    g.setColorAt(0.5, QColor(62, 118, 196));
    g.setColorAt(1, QColor(24, 66, 140));
    p.setPen(QPen(QColor(10, 36, 90), 1.2));
    p.setBrush(g);
    p.drawPath(band);
    gloss(p, band, 0.25);

    // save and restore keep the translate and rotate from reaching the file stack, which starts
    // again from the untransformed painter.
    p.save();
    p.translate(47, 306);
    // After translating to (47, 306), rotating by -90 makes the local x axis point up the image.
    // The text reads from bottom to top starting near y 306, and the glyph bodies lie to the left
    // of x 47.
    p.rotate(-90);
    QFont f(QStringLiteral("Liberation Sans"));
    f.setPixelSize(30);
    f.setBold(true);
    p.setFont(f);
    // The text is drawn first in translucent black, offset by (2, 2) in the rotated frame, and
    // then in white at the origin. The white copy must come second so it covers the shadow.
    p.setPen(QColor(0, 0, 0, 90));
    p.drawText(QPointF(2, 2), QStringLiteral("QEV Remessa"));
    p.setPen(Qt::white);
    p.drawText(QPointF(0, 0), QStringLiteral("QEV Remessa"));
    p.restore();

    p.save();
    // The stack is drawn in design units, like the icons, and shrunk by 0.58 near the band's top.
    // This lets the sheet and badge helpers be reused unchanged.
    p.translate(6, 8);
    p.scale(0.58, 0.58);
    // The back sheet comes first so the second one, offset down and left, overlaps it. The arrow
    // badge is drawn last, on top of both.
    sheet(p, QRectF(22, 8, 54, 70));
    sheet(p, QRectF(14, 16, 54, 70));
    badge(p, QPointF(66, 80), 18, QColor(46, 160, 52), '>');
    p.restore();
    return img;
}

// Draws one box in design units. The outline is always drawn; the tick only when ticked is true.
void box(QPainter& p, QRectF r, bool ticked)
{
    p.setPen(QPen(QColor(60, 80, 110), 5));
    p.setBrush(vertical(r.top(), r.bottom(), Qt::white, QColor(220, 228, 240)));
    p.drawRoundedRect(r, 6, 6);
    if (!ticked)
        return;
    QPainterPath tick;
    // The tick's three points are fractions of the box, so the tick scales with r. For the 56-wide
    // boxes below, its corner sits 42% across and 76% down.
    tick.moveTo(r.left() + r.width() * 0.2, r.top() + r.height() * 0.52);
    tick.lineTo(r.left() + r.width() * 0.42, r.top() + r.height() * 0.76);
    tick.lineTo(r.left() + r.width() * 0.82, r.top() + r.height() * 0.22);
    p.setPen(QPen(QColor(30, 140, 40), 11, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(tick);
}

QImage tickBoxes(bool ticked)
{
    return drawIcon(24, 24, [ticked](QPainter& p) {
        // The upper-right box is drawn first so the lower-left one overlaps it. Both boxes share
        // one ticked state, giving one picture with every box ticked and one with none.
        box(p, QRectF(30, 6, 56, 56), ticked);
        box(p, QRectF(10, 38, 56, 56), ticked);
    });
}

QImage magnifier()
{
    return drawIcon(20, 20, [](QPainter& p) {
        // The handle is drawn before the lens so the lens covers its inner end.
        p.setPen(QPen(QColor(90, 60, 30), 16, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(60, 60), QPointF(90, 90));
        p.setPen(QPen(QColor(60, 70, 90), 9));
        p.setBrush(vertical(8, 70, QColor(220, 238, 255), QColor(130, 180, 235)));
        p.drawEllipse(QPointF(40, 40), 30, 30);
    });
}

QImage cancelPicture()
{
    return drawIcon(32, 32, [](QPainter& p) { badge(p, QPointF(50, 50), 42, QColor(204, 40, 36), 'x'); });
}

QImage okPicture()
{
    return drawIcon(32, 32, [](QPainter& p) {
        badge(p, QPointF(50, 50), 42, QColor(46, 160, 52), 0);
        QPainterPath tick;
        tick.moveTo(28, 52);
        tick.lineTo(44, 68);
        tick.lineTo(74, 34);
        p.setPen(QPen(Qt::white, 10, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPath(tick);
    });
}

} // namespace

void dialogPictures(Pictures& out)
{
    // main.cpp writes each image as img/<name>.png and uses the name as its resource alias, so
    // these strings become the file names.
    out.push_back({QStringLiteral("mn_sobre"), aboutIcon()});
    // Xwin10b is the plain state and Xwin10 the hover state of the same close picture.
    out.push_back({QStringLiteral("Xwin10b"), closePicture(false)});
    out.push_back({QStringLiteral("Xwin10"), closePicture(true)});
    out.push_back({QStringLiteral("qevcli_esc"), sideBanner()});
    out.push_back({QStringLiteral("tudo_marca"), tickBoxes(true)});
    out.push_back({QStringLiteral("tudo_desmarca"), tickBoxes(false)});
    out.push_back({QStringLiteral("lupaico"), magnifier()});
    out.push_back({QStringLiteral("ca"), cancelPicture()});
    out.push_back({QStringLiteral("OK"), okPicture()});
}

} // namespace qev::pictures
