// Drawing helpers of the picture generator.
#include "pictures.h"

#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

namespace qev::pictures {

// Callers draw in a 100 x 100 design space, and the w/100 by h/100 scale maps it to the real size.
// For a 58 x 58 icon a 1.6-wide pen becomes about 0.93 pixels; a size that is not square would
// stretch the drawing. The painter is ended before returning, so the image is no longer being
// painted when it is handed back.
QImage drawIcon(int w, int h, const std::function<void(QPainter&)>& draw)
{
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    // The image starts fully transparent, so only what draw paints shows.
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.scale(w / 100.0, h / 100.0);
    draw(p);
    p.end();
    return img;
}

QBrush vertical(qreal top, qreal bottom, const QColor& from, const QColor& to)
{
    // Gradient coordinates are logical units, so callers pass top and bottom in the same design
    // space as the shape being filled. Outside [top, bottom] the end colours are padded.
    QLinearGradient g(0, top, 0, bottom);
    g.setColorAt(0, from);
    g.setColorAt(1, to);
    return g;
}

void softShadow(QPainter& p, const QPainterPath& shape, qreal dx, qreal dy)
{
    // save and restore undo the translation, pen and brush, so callers draw the shape itself next
    // with their own state.
    p.save();
    p.translate(dx, dy);
    p.setBrush(Qt::NoBrush);
    // Four strokes, from 6.4 down to 1.6 wide and each at alpha 18, pile up so the shadow darkens
    // towards the outline. The fill at alpha 40 then darkens the inside.
    for (int i = 4; i >= 1; --i) {
        p.setPen(QPen(QColor(0, 0, 0, 18), i * 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPath(shape);
    }
    p.fillPath(shape, QColor(0, 0, 0, 40));
    p.restore();
}

void sheet(QPainter& p, const QRectF& r)
{
    // The fold is 28% of the width and is cut from both the top edge and the right edge. A 60-wide
    // sheet gets a fold of 16.8 units.
    const qreal fold = r.width() * 0.28;
    QPainterPath page;
    page.moveTo(r.topLeft());
    page.lineTo(r.right() - fold, r.top());
    page.lineTo(r.right(), r.top() + fold);
    page.lineTo(r.bottomRight());
    page.lineTo(r.bottomLeft());
    page.closeSubpath();
    // The shadow uses softShadow's default offset of (2.5, 3). It must come before the page fill,
    // which covers its inner part.
    softShadow(p, page);
    p.setPen(QPen(QColor(110, 122, 140), 1.6));
    p.setBrush(vertical(r.top(), r.bottom(), QColor(255, 255, 255), QColor(226, 232, 240)));
    p.drawPath(page);

    QPainterPath corner;
    corner.moveTo(r.right() - fold, r.top());
    corner.lineTo(r.right() - fold, r.top() + fold);
    corner.lineTo(r.right(), r.top() + fold);
    corner.closeSubpath();
    // The corner is drawn after the page with the same pen, so the fold triangle sits over the
    // page's cut corner.
    p.setBrush(vertical(r.top(), r.top() + fold, QColor(250, 250, 250), QColor(196, 204, 216)));
    p.drawPath(corner);

    p.setPen(QPen(QColor(150, 170, 200), 2.2, Qt::SolidLine, Qt::RoundCap));
    const qreal left = r.left() + r.width() * 0.16;
    // Ruled lines start 7 units below the fold and step by 8 until 6 units above the bottom. n
    // counts the lines: the first ends 36% in from the right, the third and every third after it
    // end 34% in, and the rest 16%. For r = (12, 6, 60, 80) the fold is 16.8, so lines fall at y
    // 29.8, 37.8, ... up to 77.8.
    for (qreal y = r.top() + fold + 7, n = 0; y < r.bottom() - 6; y += 8, ++n) {
        const qreal right = r.right() - r.width() * (n == 0 ? 0.36 : (int(n) % 3 == 2 ? 0.34 : 0.16));
        p.drawLine(QPointF(left, y), QPointF(right, y));
    }
    // A separate short title line sits 9 units below the top and ends 6 before the fold, so it
    // does not run into the corner.
    p.drawLine(QPointF(left, r.top() + 9), QPointF(r.right() - fold - 6, r.top() + 9));
}

void gloss(QPainter& p, const QPainterPath& shape, qreal opacity)
{
    // The highlight is sized from the shape's bounding box and clipped to the shape, so it works
    // for any outline.
    const QRectF b = shape.boundingRect();
    p.save();
    p.setClipPath(shape);
    QPainterPath upper;
    // The ellipse is 1.5 times the box's width and starts 55% of the height above its top. Its
    // lowest point therefore lands exactly at half the box's height.
    upper.addEllipse(QRectF(b.left() - b.width() * 0.25, b.top() - b.height() * 0.55, b.width() * 1.5,
                            b.height() * 1.05));
    // An opacity of 0.55 gives alpha 140 at the top (int truncates 140.25), fading to zero at the
    // box's vertical centre.
    QLinearGradient g(0, b.top(), 0, b.center().y());
    g.setColorAt(0, QColor(255, 255, 255, int(255 * opacity)));
    g.setColorAt(1, QColor(255, 255, 255, 0));
    p.fillPath(upper, g);
    p.restore();
}

void badge(QPainter& p, QPointF c, qreal r, const QColor& base, char symbol)
{
    QPainterPath disc;
    // The shadow is offset (1.5, 2) and drawn before the disc, so the disc covers its middle.
    disc.addEllipse(c, r, r);
    softShadow(p, disc, 1.5, 2);
    // The gradient's centre sits up and left of the disc's centre with radius 1.6 r. The disc is
    // lighter there and darkens towards the lower right.
    QRadialGradient g(c.x() - r * 0.3, c.y() - r * 0.35, r * 1.6);
    g.setColorAt(0, base.lighter(150));
    g.setColorAt(0.55, base);
    g.setColorAt(1, base.darker(160));
    p.setPen(QPen(base.darker(200), 1.4));
    p.setBrush(g);
    p.drawPath(disc);
    gloss(p, disc, 0.6);

    p.save();
    // Symbol strokes scale with the radius. For r = 21 the pen is 7.14 wide and the arm length a
    // is 10.08.
    p.setPen(QPen(Qt::white, r * 0.34, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    const qreal a = r * 0.48;
    // Any symbol other than the four handled, including 0, leaves only the disc.
    switch (symbol) {
    case '+':
        p.drawLine(QPointF(c.x() - a, c.y()), QPointF(c.x() + a, c.y()));
        p.drawLine(QPointF(c.x(), c.y() - a), QPointF(c.x(), c.y() + a));
        break;
    case 'x':
        p.drawLine(QPointF(c.x() - a * 0.8, c.y() - a * 0.8), QPointF(c.x() + a * 0.8, c.y() + a * 0.8));
        p.drawLine(QPointF(c.x() + a * 0.8, c.y() - a * 0.8), QPointF(c.x() - a * 0.8, c.y() + a * 0.8));
        break;
    // A shaft plus an open chevron head. The brush is cleared so the head is stroked, not filled.
    case '>': {
        p.drawLine(QPointF(c.x() - a, c.y()), QPointF(c.x() + a * 0.7, c.y()));
        QPainterPath head;
        head.moveTo(c.x() + a * 0.1, c.y() - a * 0.75);
        head.lineTo(c.x() + a * 0.85, c.y());
        head.lineTo(c.x() + a * 0.1, c.y() + a * 0.75);
        p.setBrush(Qt::NoBrush);
        p.drawPath(head);
        break;
    }
    case '!':
        p.drawLine(QPointF(c.x(), c.y() - a), QPointF(c.x(), c.y() + a * 0.25));
        // drawPoint with the wide round-capped pen gives a round dot under the bar.
        p.drawPoint(QPointF(c.x(), c.y() + a * 0.85));
        break;
    default:
        break;
    }
    p.restore();
}

void printerWithSheet(QPainter& p)
{
    // Paper going in.
    p.setPen(QPen(QColor(120, 130, 145), 1.3));
    // Drawn in design units, back to front: the incoming paper first, then the body over its lower
    // part, then the outgoing sheet over the body's front.
    p.setBrush(vertical(6, 44, Qt::white, QColor(228, 232, 238)));
    p.drawRect(QRectF(26, 6, 48, 40));
    p.setPen(QPen(QColor(150, 170, 200), 2));
    // Lines fall at y 14, 21, 28 and 35; the one at 28 is shorter.
    for (int y = 14; y < 40; y += 7)
        p.drawLine(QPointF(32, y), QPointF(y == 28 ? 56 : 68, y));

    QPainterPath body;
    body.addRoundedRect(QRectF(6, 38, 88, 38), 7, 7);
    softShadow(p, body);
    p.setPen(QPen(QColor(64, 70, 82), 1.5));
    p.setBrush(vertical(38, 76, QColor(232, 235, 240), QColor(142, 150, 164)));
    p.drawPath(body);
    gloss(p, body, 0.5);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(60, 66, 78));
    p.drawRoundedRect(QRectF(18, 60, 64, 7), 2, 2);
    QRadialGradient led(82, 48, 4);
    led.setColorAt(0, QColor(180, 255, 160));
    led.setColorAt(1, QColor(30, 150, 40));
    p.setBrush(led);
    p.drawEllipse(QPointF(82, 48), 3.4, 3.4);

    // Printed sheet coming out.
    p.setPen(QPen(QColor(120, 130, 145), 1.3));
    p.setBrush(vertical(64, 96, Qt::white, QColor(236, 240, 246)));
    p.drawRect(QRectF(22, 64, 56, 30));
    p.setPen(QPen(QColor(46, 96, 170), 2.2));
    // Lines fall at y 72, 78, 84 and 90; the one at 84 is shorter.
    for (int y = 72; y < 92; y += 6)
        p.drawLine(QPointF(28, y), QPointF(y == 84 ? 56 : 72, y));
}

void exitDoor(QPainter& p)
{
    // Door frame and the open door.
    QPainterPath frame;
    // The frame is drawn first, then the door leaf over it, then the arrow over the door's left
    // edge. The leaf's lower corner at y 100 reaches the edge of the design space.
    frame.addRect(QRectF(30, 6, 52, 88));
    softShadow(p, frame);
    p.setPen(QPen(QColor(70, 50, 30), 1.6));
    p.setBrush(vertical(6, 94, QColor(64, 64, 72), QColor(20, 20, 28)));
    p.drawPath(frame);
    QPainterPath door;
    door.moveTo(30, 6);
    door.lineTo(60, 14);
    door.lineTo(60, 100);
    door.lineTo(30, 94);
    door.closeSubpath();
    QLinearGradient wood(30, 0, 60, 0);
    wood.setColorAt(0, QColor(200, 140, 70));
    wood.setColorAt(1, QColor(130, 78, 30));
    p.setBrush(wood);
    p.drawPath(door);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(250, 210, 90));
    p.drawEllipse(QPointF(53, 56), 3, 3);
    // Arrow out of the door.
    QPainterPath left;
    // The arrow points left with its tip at (4, 54); its shaft runs from x 26 to x 56.
    left.moveTo(4, 54);
    left.lineTo(26, 32);
    left.lineTo(26, 44);
    left.lineTo(56, 44);
    left.lineTo(56, 64);
    left.lineTo(26, 64);
    left.lineTo(26, 76);
    left.closeSubpath();
    softShadow(p, left, 1.5, 2);
    p.setPen(QPen(QColor(20, 100, 20), 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(vertical(32, 76, QColor(140, 226, 110), QColor(30, 140, 40)));
    p.drawPath(left);
    gloss(p, left, 0.5);
}

} // namespace qev::pictures
