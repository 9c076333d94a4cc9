// Drawing helpers of the picture generator.
#include "pictures.h"

#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

namespace qev::pictures {

QImage drawIcon(int w, int h, const std::function<void(QPainter&)>& draw)
{
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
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
    QLinearGradient g(0, top, 0, bottom);
    g.setColorAt(0, from);
    g.setColorAt(1, to);
    return g;
}

void softShadow(QPainter& p, const QPainterPath& shape, qreal dx, qreal dy)
{
    p.save();
    p.translate(dx, dy);
    p.setBrush(Qt::NoBrush);
    for (int i = 4; i >= 1; --i) {
        p.setPen(QPen(QColor(0, 0, 0, 18), i * 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPath(shape);
    }
    p.fillPath(shape, QColor(0, 0, 0, 40));
    p.restore();
}

void sheet(QPainter& p, const QRectF& r)
{
    const qreal fold = r.width() * 0.28;
    QPainterPath page;
    page.moveTo(r.topLeft());
    page.lineTo(r.right() - fold, r.top());
    page.lineTo(r.right(), r.top() + fold);
    page.lineTo(r.bottomRight());
    page.lineTo(r.bottomLeft());
    page.closeSubpath();
    softShadow(p, page);
    p.setPen(QPen(QColor(110, 122, 140), 1.6));
    p.setBrush(vertical(r.top(), r.bottom(), QColor(255, 255, 255), QColor(226, 232, 240)));
    p.drawPath(page);

    QPainterPath corner;
    corner.moveTo(r.right() - fold, r.top());
    corner.lineTo(r.right() - fold, r.top() + fold);
    corner.lineTo(r.right(), r.top() + fold);
    corner.closeSubpath();
    p.setBrush(vertical(r.top(), r.top() + fold, QColor(250, 250, 250), QColor(196, 204, 216)));
    p.drawPath(corner);

    p.setPen(QPen(QColor(150, 170, 200), 2.2, Qt::SolidLine, Qt::RoundCap));
    const qreal left = r.left() + r.width() * 0.16;
    for (qreal y = r.top() + fold + 7, n = 0; y < r.bottom() - 6; y += 8, ++n) {
        const qreal right = r.right() - r.width() * (n == 0 ? 0.36 : (int(n) % 3 == 2 ? 0.34 : 0.16));
        p.drawLine(QPointF(left, y), QPointF(right, y));
    }
    p.drawLine(QPointF(left, r.top() + 9), QPointF(r.right() - fold - 6, r.top() + 9));
}

void gloss(QPainter& p, const QPainterPath& shape, qreal opacity)
{
    const QRectF b = shape.boundingRect();
    p.save();
    p.setClipPath(shape);
    QPainterPath upper;
    upper.addEllipse(QRectF(b.left() - b.width() * 0.25, b.top() - b.height() * 0.55, b.width() * 1.5,
                            b.height() * 1.05));
    QLinearGradient g(0, b.top(), 0, b.center().y());
    g.setColorAt(0, QColor(255, 255, 255, int(255 * opacity)));
    g.setColorAt(1, QColor(255, 255, 255, 0));
    p.fillPath(upper, g);
    p.restore();
}

void badge(QPainter& p, QPointF c, qreal r, const QColor& base, char symbol)
{
    QPainterPath disc;
    disc.addEllipse(c, r, r);
    softShadow(p, disc, 1.5, 2);
    QRadialGradient g(c.x() - r * 0.3, c.y() - r * 0.35, r * 1.6);
    g.setColorAt(0, base.lighter(150));
    g.setColorAt(0.55, base);
    g.setColorAt(1, base.darker(160));
    p.setPen(QPen(base.darker(200), 1.4));
    p.setBrush(g);
    p.drawPath(disc);
    gloss(p, disc, 0.6);

    p.save();
    p.setPen(QPen(Qt::white, r * 0.34, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    const qreal a = r * 0.48;
    switch (symbol) {
    case '+':
        p.drawLine(QPointF(c.x() - a, c.y()), QPointF(c.x() + a, c.y()));
        p.drawLine(QPointF(c.x(), c.y() - a), QPointF(c.x(), c.y() + a));
        break;
    case 'x':
        p.drawLine(QPointF(c.x() - a * 0.8, c.y() - a * 0.8), QPointF(c.x() + a * 0.8, c.y() + a * 0.8));
        p.drawLine(QPointF(c.x() + a * 0.8, c.y() - a * 0.8), QPointF(c.x() - a * 0.8, c.y() + a * 0.8));
        break;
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
        p.drawPoint(QPointF(c.x(), c.y() + a * 0.85));
        break;
    default:
        break;
    }
    p.restore();
}

} // namespace qev::pictures
