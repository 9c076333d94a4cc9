// Pictures of the send window's buttons: 24 x 24.
#include "pictures.h"

#include <QPainter>
#include <QtMath>

namespace qev::pictures {

namespace {

QImage gear()
{
    return drawIcon(24, 24, [](QPainter& p) {
        QPainterPath wheel;
        const QPointF c(50, 50);
        const int teeth = 8;
        for (int i = 0; i < teeth * 2; ++i) {
            // The outline takes 16 straight segments, each spanning pi/8 radians centred on i *
            // pi/8. Even i sit at radius 44 (tooth tips) and odd i at 34 (gaps), so the eight
            // teeth and eight gaps are equally wide.
            const qreal a0 = (i - 0.5) * M_PI / teeth, a1 = (i + 0.5) * M_PI / teeth;
            const qreal r = i % 2 ? 34 : 44;
            const QPointF from = c + QPointF(r * qCos(a0), r * qSin(a0));
            const QPointF to = c + QPointF(r * qCos(a1), r * qSin(a1));
            // The first point starts the path. Each later from point joins the previous segment's
            // end along a radius, which forms the tooth flanks.
            if (i == 0)
                wheel.moveTo(from);
            else
                wheel.lineTo(from);
            wheel.lineTo(to);
        }
        wheel.closeSubpath();
        QPainterPath hole;
        hole.addEllipse(c, 14, 14);
        // The 14-unit hole is cut out of the path, so the shadow and gloss follow the ring and the
        // centre stays transparent.
        wheel = wheel.subtracted(hole);
        softShadow(p, wheel, 2, 2.5);
        p.setPen(QPen(QColor(60, 66, 80), 3));
        p.setBrush(vertical(6, 94, QColor(205, 212, 224), QColor(110, 120, 140)));
        p.drawPath(wheel);
        gloss(p, wheel, 0.4);
    });
}

QImage leave()
{
    return drawIcon(24, 24, [](QPainter& p) {
        QPainterPath door;
        door.addRoundedRect(QRectF(14, 8, 46, 84), 4, 4);
        softShadow(p, door, 2, 2.5);
        p.setPen(QPen(QColor(90, 56, 24), 3));
        p.setBrush(vertical(8, 92, QColor(214, 158, 92), QColor(150, 96, 44)));
        p.drawPath(door);
        p.setBrush(QColor(250, 220, 120));
        p.drawEllipse(QPointF(50, 52), 4, 4);
        // The badge is drawn last and overlaps the door's lower right.
        badge(p, QPointF(72, 66), 24, QColor(204, 40, 36), '>');
    });
}

QImage sendMail()
{
    return drawIcon(24, 24, [](QPainter& p) {
        QPainterPath envelope;
        envelope.addRoundedRect(QRectF(6, 20, 76, 54), 4, 4);
        softShadow(p, envelope, 2, 2.5);
        p.setPen(QPen(QColor(70, 80, 100), 3));
        p.setBrush(vertical(20, 74, Qt::white, QColor(222, 228, 238)));
        p.drawPath(envelope);
        p.setBrush(Qt::NoBrush);
        // The open polyline from corner to corner through (44, 52) forms the flap. It is stroked
        // only, because the brush was cleared.
        p.drawPolyline(QPolygonF({QPointF(8, 23), QPointF(44, 52), QPointF(80, 23)}));
        // The badge goes last so it covers the envelope's lower right corner.
        badge(p, QPointF(74, 72), 22, QColor(46, 160, 52), '>');
    });
}

} // namespace

void sendPictures(Pictures& out)
{
    // These names become the PNG file names and resource aliases in main.cpp.
    out.push_back({QStringLiteral("config"), gear()});
    out.push_back({QStringLiteral("Sair_salvo"), leave()});
    out.push_back({QStringLiteral("Enviararq"), sendMail()});
}

} // namespace qev::pictures
