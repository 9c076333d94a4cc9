#pragma once
// Frames the program's own dialogs draw out of one-pixel labels (outlines,
// titled boxes with a shadowed title, thin coloured frames), and the mouse
// handling of the three caption-less dialogs: the close hot spot and the drag.
// Rows come before columns here, as the program's routines take them.
#include "kit/types.h"
#include <QChar>

class QPoint;

namespace qev::kit {

class Window;

// The title of a QUADRADO or QD_TIT_SOMBRA box.
struct FrameTitle {
    QString text;
    QChar align = u'C';     // 'C', 'L' or 'R'
    Font font;              // name and size; bold only for QUADRADO
    Rgb color{0, 0, 0};     // title text
    Rgb background{212, 208, 200};
    int titleWidth = 0;     // QUADRADO: 0 = the box's width
};

// Labels name_1 .. name_6 (those the box needs).
void QUADRADO(Window& w, const QString& name, int row, int col, int width, int titleHeight, int labelHeight,
              int totalHeight, const FrameTitle& title = {});
void QD_TIT_SOMBRA(Window& w, const QString& name, int row, int col, int width, int titleHeight,
                   int labelHeight, int totalHeight, const FrameTitle& title, Rgb dataColor = {208, 219, 234});
void MEUFRAME(Window& w, int row, int col, int width, int height, const QString& caption, const QString& name,
              Rgb captionColor = {166, 0, 0}, int captionSize = 8, bool captionBold = true);

// Dialog numbers: 1 remittance Form_m, 2 settings Form1, 3 send Form_Email.
QString dialogName(int dialog);

// top, left, bottom, right from the dialog's top-left corner, bounds excluded.
struct HotRect {
    int top, left, bottom, right;
};
inline constexpr HotRect closeHotSpot{9, 287, 28, 300};

bool insideHotRect(const HotRect& rect, const QPoint& fromCorner);
// True when the cursor lies inside the rectangle of the named dialog.
bool CHECKEXIT(const HotRect& rect, int dialog);
// Mouse-move handler: the hand over the hot spot, the arrow elsewhere.
void CHECKRECT(int dialog, bool& LMOVE);
// Mouse-press handler: the hot spot closes the dialog, anywhere else drags
// it like a caption bar. A null window means the active window.
void MOVEACTIVEWINDOW(Window* window, int dialog);

} // namespace qev::kit
