// Toolbar pictures of the main window: 58 x 58, and 48 x 48 for "Sair".
#include "pictures.h"

#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>
#include <QtMath>

namespace qev::pictures {

namespace {

// The pencil is drawn in a local frame: after translating to tip and rotating, its axis runs along
// +x. Lengths are fractions of len and width runs across y. For tip (36, 84) and end (94, 26), len
// is about 82 and the angle is 45 degrees.
void pencil(QPainter& p, QPointF tip, QPointF end, qreal width)
{
    const QLineF axis(tip, end);
    p.save();
    p.translate(tip);
    // QLineF::angle counts counter-clockwise, while rotate turns clockwise on screen, hence the
    // minus sign.
    p.rotate(-axis.angle());
    const qreal len = axis.length();
    const qreal h = width / 2;
    QPainterPath body;
    // The body covers 22% to 84% of the length. whole adds the end section and the cone, so one
    // shadow covers the full outline.
    body.addRect(QRectF(len * 0.22, -h, len * 0.62, width));
    QPainterPath whole = body;
    whole.addRect(QRectF(len * 0.84, -h, len * 0.16, width));
    QPainterPath cone;
    cone.moveTo(0, 0);
    cone.lineTo(len * 0.22, -h);
    cone.lineTo(len * 0.22, h);
    cone.closeSubpath();
    whole.addPath(cone);
    // The shadow comes before every part, so all the parts cover it.
    softShadow(p, whole, 2, 2.5);

    p.setPen(QPen(QColor(120, 84, 20), 1.2));
    p.setBrush(vertical(-h, h, QColor(255, 214, 90), QColor(222, 150, 20)));
    p.drawPath(body);
    p.setBrush(vertical(-h, h, QColor(200, 200, 205), QColor(130, 130, 140)));
    // The band at 80% to 86% goes over the body's end, and the rounded end piece from 86% to 100%
    // is drawn after it.
    p.drawRect(QRectF(len * 0.80, -h, len * 0.06, width));
    p.setBrush(vertical(-h, h, QColor(250, 160, 170), QColor(210, 90, 110)));
    p.drawRoundedRect(QRectF(len * 0.86, -h, len * 0.14, width), 2, 2);
    p.setBrush(vertical(-h, h, QColor(250, 222, 180), QColor(214, 170, 110)));
    p.drawPath(cone);
    QPainterPath lead;
    // The lead is a small dark triangle over the first 8% of the cone, drawn without an outline.
    lead.moveTo(0, 0);
    lead.lineTo(len * 0.08, -h * 0.36);
    lead.lineTo(len * 0.08, h * 0.36);
    lead.closeSubpath();
    p.setBrush(QColor(50, 50, 60));
    p.setPen(Qt::NoPen);
    p.drawPath(lead);
    p.setPen(QPen(QColor(255, 240, 190, 180), 1.2));
    // A light line along the upper side of the body.
    p.drawLine(QPointF(len * 0.24, -h * 0.45), QPointF(len * 0.8, -h * 0.45));
    p.restore();
}

QImage newRecord()
{
    return drawIcon(58, 58, [](QPainter& p) {
        sheet(p, QRectF(12, 6, 60, 80));
        // The sheet is drawn first so the badge overlaps its lower right corner.
        badge(p, QPointF(72, 72), 21, QColor(46, 160, 52), '+');
    });
}

QImage editRecord()
{
    return drawIcon(58, 58, [](QPainter& p) {
        sheet(p, QRectF(10, 6, 60, 80));
        // The pencil runs from the lower middle up to the right, over the sheet.
        pencil(p, QPointF(36, 84), QPointF(94, 26), 15);
    });
}

QImage deleteRecord()
{
    return drawIcon(58, 58, [](QPainter& p) {
        sheet(p, QRectF(12, 6, 60, 80));
        badge(p, QPointF(72, 72), 21, QColor(204, 40, 36), 'x');
    });
}

QImage search()
{
    return drawIcon(58, 58, [](QPainter& p) {
        // Handle first, the lens over it.
        QPainterPath handle;
        // The handle is a tapered shape with a curved end. It is drawn before the rim and lens so
        // they cover its inner end.
        handle.moveTo(58, 62);
        handle.lineTo(66, 54);
        handle.lineTo(94, 82);
        handle.quadTo(95, 90, 86, 90);
        handle.closeSubpath();
        softShadow(p, handle, 2, 2);
        QLinearGradient hg(60, 60, 70, 52);
        hg.setColorAt(0, QColor(90, 60, 30));
        hg.setColorAt(1, QColor(170, 110, 50));
        p.setPen(QPen(QColor(60, 36, 16), 1.4));
        p.setBrush(hg);
        p.drawPath(handle);

        const QPointF c(40, 40);
        QPainterPath rim;
        rim.addEllipse(c, 31, 31);
        softShadow(p, rim, 2, 2.5);
        QLinearGradient rg(10, 10, 70, 70);
        rg.setColorAt(0, QColor(235, 238, 244));
        rg.setColorAt(0.5, QColor(140, 150, 166));
        rg.setColorAt(1, QColor(70, 78, 92));
        p.setPen(QPen(QColor(50, 56, 70), 1.4));
        p.setBrush(rg);
        p.drawPath(rim);
        QPainterPath lens;
        lens.addEllipse(c, 24, 24);
        // The gradient's centre sits up and left of the lens centre, so the upper left is
        // lightest.
        QRadialGradient lg(c.x() - 8, c.y() - 10, 34);
        lg.setColorAt(0, QColor(236, 248, 255));
        lg.setColorAt(0.6, QColor(166, 210, 240));
        lg.setColorAt(1, QColor(92, 150, 205));
        p.setPen(QPen(QColor(70, 80, 96), 1.2));
        p.setBrush(lg);
        p.drawPath(lens);
        // A person seen through the lens.
        p.save();
        // Clipping to the lens cuts the figure at the lens's edge. restore drops the clip before
        // gloss, which sets its own.
        p.setClipPath(lens);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(40, 90, 160, 200));
        p.drawEllipse(QPointF(40, 34), 8, 8);
        p.drawEllipse(QRectF(24, 45, 32, 26));
        p.restore();
        gloss(p, lens, 0.75);
    });
}

QImage report()
{
    // printerWithSheet matches void(QPainter&), so it is passed to drawIcon directly.
    return drawIcon(58, 58, printerWithSheet);
}

QImage save()
{
    return drawIcon(58, 58, [](QPainter& p) {
        QPainterPath disk;
        // The top-right corner is cut diagonally from (82, 8) to (92, 18), and the other three
        // corners are rounded with quadratic curves. The last curve ends back at the start point,
        // so the outline closes without closeSubpath.
        disk.moveTo(12, 8);
        disk.lineTo(82, 8);
        disk.lineTo(92, 18);
        disk.lineTo(92, 88);
        disk.quadTo(92, 92, 88, 92);
        disk.lineTo(12, 92);
        disk.quadTo(8, 92, 8, 88);
        disk.lineTo(8, 12);
        disk.quadTo(8, 8, 12, 8);
        softShadow(p, disk);
        p.setPen(QPen(QColor(16, 36, 80), 1.6));
        p.setBrush(vertical(8, 92, QColor(74, 118, 196), QColor(24, 56, 128)));
        p.drawPath(disk);
        gloss(p, disk, 0.35);
        // Metal shutter with its window.
        p.setPen(QPen(QColor(80, 86, 96), 1.2));
        QLinearGradient metal(26, 0, 74, 0);
        metal.setColorAt(0, QColor(236, 238, 242));
        metal.setColorAt(0.5, QColor(180, 186, 196));
        metal.setColorAt(1, QColor(226, 230, 236));
        p.setBrush(metal);
        p.drawRect(QRectF(26, 8, 46, 30));
        p.setBrush(QColor(40, 60, 100));
        p.drawRect(QRectF(56, 13, 10, 20));
        // Label.
        p.setPen(QPen(QColor(150, 150, 150), 1.2));
        p.setBrush(vertical(50, 92, Qt::white, QColor(232, 232, 226)));
        p.drawRoundedRect(QRectF(18, 50, 64, 42), 3, 3);
        p.setPen(QPen(QColor(200, 50, 50), 2.4));
        p.drawLine(QPointF(22, 58), QPointF(78, 58));
        p.setPen(QPen(QColor(160, 176, 200), 2));
        // Lines fall at y 67, 75 and 83 below the label's heading line.
        for (int y = 67; y < 90; y += 8)
            p.drawLine(QPointF(24, y), QPointF(76, y));
    });
}

QImage cancelEdit()
{
    return drawIcon(58, 58, [](QPainter& p) {
        sheet(p, QRectF(8, 6, 56, 76));
        // A curved arrow turning back.
        QPainterPath arrow;
        // The outline runs as a curved shaft from (92, 84) to (50, 44), then round the head
        // through the tip at (24, 54), then back along a second curve. closeSubpath joins the end
        // to the start.
        arrow.moveTo(92, 84);
        arrow.cubicTo(94, 52, 74, 40, 50, 44);
        arrow.lineTo(50, 32);
        arrow.lineTo(24, 54);
        arrow.lineTo(50, 76);
        arrow.lineTo(50, 62);
        arrow.cubicTo(70, 58, 80, 68, 92, 84);
        arrow.closeSubpath();
        softShadow(p, arrow);
        p.setPen(QPen(QColor(140, 40, 0), 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(vertical(32, 84, QColor(255, 170, 70), QColor(214, 70, 10)));
        p.drawPath(arrow);
        gloss(p, arrow, 0.5);
    });
}

QPainterPath gearShape(QPointF c, qreal outer, qreal inner, qreal hole, int teeth)
{
    QPainterPath g;
    const qreal step = 2 * M_PI / teeth;
    for (int i = 0; i < teeth; ++i) {
        const qreal a = i * step;
        auto pt = [&](qreal angle, qreal r) { return QPointF(c.x() + r * qCos(angle), c.y() + r * qSin(angle)); };
        if (i == 0)
            g.moveTo(pt(a - step * 0.22, inner));
        g.lineTo(pt(a - step * 0.16, outer));
        g.lineTo(pt(a + step * 0.16, outer));
        g.lineTo(pt(a + step * 0.22, inner));
        g.lineTo(pt(a + step * 0.78, inner));
    }
    g.closeSubpath();
    QPainterPath h;
    h.addEllipse(c, hole, hole);
    // The hole is subtracted so the centre of the gear stays transparent.
    return g.subtracted(h);
}

QImage settings()
{
    return drawIcon(58, 58, [](QPainter& p) {
        // The small gear is drawn first so the big one overlaps it.
        const QPainterPath small = gearShape(QPointF(72, 72), 22, 16, 6, 9);
        softShadow(p, small);
        p.setPen(QPen(QColor(20, 60, 120), 1.4));
        p.setBrush(vertical(50, 94, QColor(120, 170, 236), QColor(30, 80, 160)));
        p.drawPath(small);

        const QPainterPath big = gearShape(QPointF(40, 40), 34, 26, 10, 10);
        softShadow(p, big);
        QLinearGradient steel(8, 8, 72, 72);
        steel.setColorAt(0, QColor(240, 242, 246));
        steel.setColorAt(0.5, QColor(160, 168, 182));
        steel.setColorAt(1, QColor(92, 100, 116));
        p.setPen(QPen(QColor(54, 60, 74), 1.5));
        p.setBrush(steel);
        p.drawPath(big);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColor(255, 255, 255, 150), 2));
        // Two rings round the hole: a light one, and a darker one just inside it.
        p.drawEllipse(QPointF(40, 40), 18, 18);
        p.setPen(QPen(QColor(60, 66, 80, 160), 1.5));
        p.drawEllipse(QPointF(40, 40), 15.5, 15.5);
    });
}

QImage sendFiles()
{
    return drawIcon(58, 58, [](QPainter& p) {
        QPainterPath env;
        env.addRoundedRect(QRectF(6, 22, 74, 52), 4, 4);
        softShadow(p, env);
        p.setPen(QPen(QColor(120, 110, 80), 1.5));
        p.setBrush(vertical(22, 74, QColor(255, 252, 236), QColor(232, 220, 180)));
        p.drawPath(env);
        p.setPen(QPen(QColor(150, 136, 96), 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawLine(QPointF(8, 72), QPointF(36, 48));
        p.drawLine(QPointF(78, 72), QPointF(50, 48));
        QPainterPath flap;
        // The flap is an open V path. With the brush set, the fill closes it into a triangle
        // pointing down to (43, 54).
        flap.moveTo(7, 24);
        flap.lineTo(43, 54);
        flap.lineTo(79, 24);
        p.setBrush(vertical(22, 54, QColor(250, 244, 220), QColor(222, 208, 160)));
        p.drawPath(flap);
        // A stamp.
        p.setPen(QPen(QColor(170, 40, 40), 1));
        p.setBrush(QColor(220, 70, 60));
        p.drawRect(QRectF(64, 28, 10, 12));
        // The badge is drawn last, over the envelope's lower right.
        badge(p, QPointF(74, 74), 20, QColor(40, 150, 50), '>');
    });
}

QImage quit()
{
    // Only this toolbar picture uses 48 pixels instead of 58.
    return drawIcon(48, 48, exitDoor);
}

} // namespace

void toolbarPictures(Pictures& out)
{
    // main.cpp turns each name into img/<name>.png and uses it as the resource alias.
    out.push_back({QStringLiteral("QEVCLI_INC"), newRecord()});
    out.push_back({QStringLiteral("QEVCLI_ALT"), editRecord()});
    out.push_back({QStringLiteral("QEVCLI_EXC"), deleteRecord()});
    out.push_back({QStringLiteral("QEVCLI_PES"), search()});
    out.push_back({QStringLiteral("QEVCLI_IMP"), report()});
    out.push_back({QStringLiteral("QEVCLI_SAV"), save()});
    out.push_back({QStringLiteral("QEVCLI_ABA"), cancelEdit()});
    out.push_back({QStringLiteral("QEVCLI_CFG"), settings()});
    out.push_back({QStringLiteral("QEVCLI_GER"), sendFiles()});
    out.push_back({QStringLiteral("QEVCLI_SAI"), quit()});
}

} // namespace qev::pictures
