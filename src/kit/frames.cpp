// Drawn frames and the caption-less dialogs' mouse handling.
#include "kit/frames.h"
#include "kit/kit.h"
#include <QApplication>
#include <QCursor>
#include <QFontMetrics>
#include <QLabel>
#include <QWindow>
#include "kit/fonts.h"

namespace qev::kit {

namespace {
// Builds frames for the program's dialogs out of labels placed on a Window, and handles the
// pointer over the caption-less dialogs. Each frame part is named with the frame's base name plus
// "_" and a number, so the name "box" gives labels box_1 to box_6. QUADRADO and QD_TIT_SOMBRA draw
// with bordered labels. MEUFRAME uses plain coloured strips and lays a caption label, filled with
// the window's background colour, across its top line. The mouse routines turn a dialog number
// into a window name and test the cursor against a rectangle measured from that window's position.
// Depending on the result, they switch the cursor, close the window or start a system move.
QString part(const QString& name, int n)
{
    return name + u'_' + QString::number(n);
}

// A one-pixel line: a bordered label shows as a dark line.
void line(Window& w, const QString& name, int col, int row, int width, int height, Rgb back)
{
    Look look;
    look.border = true;
    look.back = back;
    look.clickThrough = true;
    w.label(name, {col, row, width, height}, {}, look);
}

void plain(Window& w, const QString& name, int col, int row, int width, int height, Rgb back)
{
    Look look;
    look.back = back;
    look.clickThrough = true;
    w.label(name, {col, row, width, height}, {}, look);
}

// Any letter other than C or R, in either case, falls back to left alignment: 'r' gives right, 'x'
// gives left.
Qt::Alignment alignOf(QChar a)
{
    const QChar u = a.toUpper();
    if (u == u'C')
        return Qt::AlignHCenter | Qt::AlignVCenter;
    if (u == u'R')
        return Qt::AlignRight | Qt::AlignVCenter;
    return Qt::AlignLeft | Qt::AlignVCenter;
}

void text(Window& w, const QString& name, Geom at, const QString& caption, Font font, Rgb color, Qt::Alignment align)
{
    Look look;
    look.font = font;
    look.fore = color;
    look.transparent = true;
    look.clickThrough = true;
    look.align = align;
    w.label(name, at, caption, look);
}
} // namespace

void QUADRADO(Window& w, const QString& name, int row, int col, int width, int titleHeight, int labelHeight,
              int totalHeight, const FrameTitle& title)
{
    // Without a title, the box is only top, left, right and bottom lines, so parts 2 and 6 are
    // never made. The sides are totalHeight - 2 rows tall and the bottom line sits at row +
    // totalHeight - 2, so the outline spans totalHeight - 1 rows.
    if (title.text.isEmpty()) {
        line(w, part(name, 1), col, row, width, 1, title.background);
        line(w, part(name, 3), col, row, 1, totalHeight - 2, title.background);
        line(w, part(name, 4), col + width - 1, row, 1, totalHeight - 2, title.background);
        line(w, part(name, 5), col, row + totalHeight - 2, width, 1, title.background);
        return;
    }
    // With a titleWidth, the filled strip covers only that width and part 6 draws the rest of the
    // top edge on the strip's last row. For example, col 10, width 200 and titleWidth 80 give a
    // strip over columns 10 to 89 and a 120-pixel line from column 90.
    const int stripWidth = title.titleWidth > 0 ? title.titleWidth : width;
    line(w, part(name, 1), col, row, stripWidth, titleHeight, title.background);
    // This centres the label vertically in the strip with integer division: titleHeight 20 and
    // labelHeight 13 give r = row + 3.
    const int r = row + (titleHeight - labelHeight) / 2;
    const QChar a = title.align.toUpper();
    // A centred title spans the strip with a 2-pixel margin on each side. A left or right title
    // starts 6 pixels in and spans the whole box width less 8, not the strip.
    if (a == u'C')
        text(w, part(name, 2), {col + 2, r, stripWidth - 4, labelHeight}, title.text, title.font, title.color,
             alignOf(a));
    else
        text(w, part(name, 2), {col + 6, r, width - 8, labelHeight}, title.text, title.font, title.color,
             alignOf(a));
    if (title.titleWidth > 0)
        line(w, part(name, 6), col + title.titleWidth, row + titleHeight - 1, width - title.titleWidth, 1,
             title.background);
    // The sides start on the strip's last row so that they join it, and they reach down to the
    // bottom line at row + totalHeight - 2.
    const int sideTop = row + titleHeight - 1;
    const int sideHeight = totalHeight - titleHeight - 1;
    line(w, part(name, 3), col, sideTop, 1, sideHeight, title.background);
    line(w, part(name, 4), col + width - 1, sideTop, 1, sideHeight, title.background);
    line(w, part(name, 5), col, row + totalHeight - 2, width, 1, title.background);
}

void QD_TIT_SOMBRA(Window& w, const QString& name, int row, int col, int width, int titleHeight, int labelHeight,
                   int totalHeight, const FrameTitle& title, Rgb dataColor)
{
    line(w, part(name, 1), col, row, width, titleHeight, title.background);
    const int r = row + (titleHeight - labelHeight) / 2;
    const QChar a = title.align.toUpper();
    // The title is drawn one row above its black shadow and, for 'L' and 'C', one column right of
    // it. For 'R' it is one column left of it, and both labels start left of col.
    int shadowCol = col + 4;
    int titleCol = col + 5;
    if (a == u'C') {
        shadowCol = col + 2;
        titleCol = col + 3;
    } else if (a == u'R') {
        shadowCol = col - 4;
        titleCol = col - 5;
    }
    // Both the shadow and the title are forced bold, whatever title.font says.
    Font bold = title.font;
    bold.bold = true;
    text(w, part(name, 2), {shadowCol, r, width - 4, labelHeight}, title.text, bold, {0, 0, 0}, alignOf(a));
    text(w, part(name, 3), {titleCol, r - 1, width - 4, labelHeight}, title.text, bold, title.color, alignOf(a));
    // The data area starts on the strip's last row, overlapping it by one row, and ends at row +
    // totalHeight.
    line(w, part(name, 4), col, row + titleHeight - 1, width, totalHeight - titleHeight + 1, dataColor);
}

void MEUFRAME(Window& w, int row, int col, int width, int height, const QString& caption, const QString& name,
              Rgb captionColor, int captionSize, bool captionBold)
{
    const QColor windowBack = w.palette().color(QPalette::Window);
    const Rgb frame{127, 157, 185};
    // The top strip sits at row and the bottom one at row + height, both width pixels wide. The
    // left strip runs height rows from row + 1. The right strip stands at col + width over height
    // + 1 rows, so the outline covers width + 1 by height + 1 pixels.
    plain(w, part(name, 1), col, row, width, 1, frame);
    plain(w, part(name, 3), col, row + 1, 1, height, frame);
    plain(w, part(name, 4), col, row + height, width, 1, frame);
    plain(w, part(name, 5), col + width, row, 1, height + 1, frame);
    if (caption.trimmed().isEmpty())
        return;
    // The caption is padded with a trailing blank and measured in its own font. The label's
    // window-coloured fill then hides exactly that stretch of the top strip.
    const QString shown = caption.trimmed() + u' ';
    const Font font{QStringLiteral("Ms Sans Serif"), captionSize, captionBold};
    const int textWidth = QFontMetrics(makeFont(font)).horizontalAdvance(shown);
    Look look;
    look.font = font;
    look.fore = captionColor;
    look.back = Rgb{windowBack.red(), windowBack.green(), windowBack.blue()};
    look.clickThrough = true;
    // The caption label sits 7 pixels in and 6 rows above the top line and is 13 rows tall, so it
    // straddles the line. It takes the base name itself, not a numbered part.
    w.label(name, {col + 7, row - 6, textWidth, 13}, shown, look);
}

// Numbers other than 1 to 3 give an empty name.
QString dialogName(int dialog)
{
    switch (dialog) {
    case 1:
        return QStringLiteral("Form_m");
    case 2:
        return QStringLiteral("Form1");
    case 3:
        return QStringLiteral("Form_Email");
    default:
        return {};
    }
}

// The bounds are exclusive: for closeHotSpot, x 288 to 299 and y 10 to 27 are inside, while x 287
// or y 9 are outside.
bool insideHotRect(const HotRect& rect, const QPoint& p)
{
    return p.y() > rect.top && p.y() < rect.bottom && p.x() > rect.left && p.x() < rect.right;
}

// The cursor's global position minus the window's position gives the point from the window's
// corner. No window found means false.
bool CHECKEXIT(const HotRect& rect, int dialog)
{
    Window* w = findWindow(dialogName(dialog));
    if (!w)
        return false;
    return insideHotRect(rect, QCursor::pos() - w->pos());
}

// LMOVE records whether the hand is showing, so the cursor changes only on entering or leaving the
// hot spot, not on every move; the caller keeps it between calls. The active window is preferred,
// with the named dialog as fallback.
void CHECKRECT(int dialog, bool& LMOVE)
{
    QWidget* active = QApplication::activeWindow();
    if (!active)
        active = findWindow(dialogName(dialog));
    if (CHECKEXIT(closeHotSpot, dialog)) {
        if (!LMOVE) {
            LMOVE = true;
            if (active)
                active->setCursor(Qt::PointingHandCursor);
        }
    } else if (LMOVE) {
        LMOVE = false;
        if (active)
            active->setCursor(Qt::ArrowCursor);
    }
}

void MOVEACTIVEWINDOW(Window* window, int dialog)
{
    if (!window)
        window = qobject_cast<Window*>(QApplication::activeWindow());
    if (!window)
        return;
    // A press on the hot spot closes the window and starts no move. Elsewhere, the system move
    // needs a native window handle, and a window without one ignores the press.
    if (CHECKEXIT(closeHotSpot, dialog)) {
        window->close();
        return;
    }
    if (QWindow* handle = window->windowHandle())
        handle->startSystemMove();
}

} // namespace qev::kit
