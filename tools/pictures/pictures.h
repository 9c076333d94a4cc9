#pragma once
// The picture generator's families. Each family source adds its pictures;
// main.cpp writes them as PNGs and lists them in the resource file.
#include <QColor>
#include <QImage>
#include <QPainterPath>
#include <QString>
#include <functional>
#include <vector>

class QPainter;

namespace qev::pictures {

struct Picture {
    QString name; // resource name, without ".png"
    QImage image;
};
using Pictures = std::vector<Picture>;

void toolbarPictures(Pictures& out);  // QEVCLI_INC ... QEVCLI_SAI
void programIcon(Pictures& out);      // AMAIN_128 ... AMAIN_16
void splashPicture(Pictures& out);    // QEVCLI_spG
void pageBackgrounds(Pictures& out);  // Fundo_get_1 ... Fundo_get_5
void dialogPictures(Pictures& out);   // mn_sobre, Xwin10b, Xwin10, qevcli_esc, tudo_marca, ...
void printerManagerPictures(Pictures& out); // but_graf1, but_PDF, sairgeral
void sendPictures(Pictures& out);     // config, Sair_salvo, Enviararq

// --- drawing helpers shared by the families (drawing.cpp)

// A transparent picture of w x h drawn in a 100 x 100 design space.
QImage drawIcon(int w, int h, const std::function<void(QPainter&)>& draw);
// A vertical two-stop gradient brush over [top, bottom].
QBrush vertical(qreal top, qreal bottom, const QColor& from, const QColor& to);
// Soft shadow under a shape (a few widening translucent strokes).
void softShadow(QPainter& p, const QPainterPath& shape, qreal dx = 2.5, qreal dy = 3);
// A white sheet with a folded corner and ruled text lines.
void sheet(QPainter& p, const QRectF& r);
// A glossy round badge; symbol: '+', 'x', '>' (arrow right), '!' or 0.
void badge(QPainter& p, QPointF centre, qreal radius, const QColor& base, char symbol);
// A glassy highlight over the upper half of a shape.
void gloss(QPainter& p, const QPainterPath& shape, qreal opacity = 0.55);
// A printer with paper going in and a printed sheet coming out.
void printerWithSheet(QPainter& p);
// An open door with an arrow pointing out of it.
void exitDoor(QPainter& p);

} // namespace qev::pictures
