// The program's icon AMAIN: an employee card on a blue tile, at 128, 64,
// 48, 32 and 16 pixels.
#include "pictures.h"

#include <QPainter>
#include <QRadialGradient>

namespace qev::pictures {

namespace {

void drawTile(QPainter& p, int size)
{
    // At 16 pixels or less the card's shadow, the header band and the third text line are left
    // out, and pens get thicker.
    const bool tiny = size <= 16;
    QPainterPath tile;
    tile.addRoundedRect(QRectF(3, 3, 94, 94), 18, 18);
    // Pen widths are in design units, so at 16 pixels the 4-unit outline comes out at 0.64 pixels.
    p.setPen(QPen(QColor(10, 36, 90), tiny ? 4 : 2));
    p.setBrush(vertical(3, 97, QColor(62, 136, 226), QColor(14, 52, 128)));
    p.drawPath(tile);
    gloss(p, tile, 0.4);

    // The card.
    QPainterPath card;
    card.addRoundedRect(QRectF(14, 24, 72, 54), 7, 7);
    if (!tiny)
        softShadow(p, card, 2, 3);
    p.setPen(QPen(QColor(90, 110, 140), tiny ? 3 : 1.5));
    p.setBrush(vertical(24, 78, Qt::white, QColor(222, 230, 242)));
    p.drawPath(card);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(210, 60, 50));
    if (!tiny)
        p.drawRect(QRectF(14.8, 24.8, 70.4, 8));

    // Photo: head and shoulders.
    p.setBrush(QColor(36, 90, 170));
    // The clip keeps the head and shoulders inside the photo. restore drops the clip before the
    // text lines are drawn.
    p.save();
    QPainterPath photo;
    photo.addRect(QRectF(21, 37, 26, 34));
    p.setClipPath(photo);
    p.fillPath(photo, QColor(200, 220, 244));
    p.drawEllipse(QPointF(34, 49), 7.5, 8);
    // The shoulders' ellipse reaches y 83, past the photo's bottom at 71, and the clip cuts it off
    // there.
    p.drawEllipse(QRectF(21, 59, 26, 24));
    p.restore();

    // Lines of text.
    p.setPen(QPen(QColor(70, 96, 140), tiny ? 6 : 4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(54, 44), QPointF(78, 44));
    p.drawLine(QPointF(54, 55), QPointF(74, 55));
    if (!tiny)
        p.drawLine(QPointF(54, 66), QPointF(78, 66));
}

} // namespace

void programIcon(Pictures& out)
{
    // 128 comes first because splash_picture.cpp takes the front entry as the 128-pixel icon.
    for (int size : {128, 64, 48, 32, 16})
        out.push_back({QStringLiteral("AMAIN_%1").arg(size), drawIcon(size, size, [size](QPainter& p) {
                           drawTile(p, size);
                       })});
}

} // namespace qev::pictures
