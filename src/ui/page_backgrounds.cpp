/*
 * Paints the pictures behind the record form's five tab pages into white RGB32 images sized by the
 * layout table. pageBackground picks the drawing by page number. Pages 1 to 3 get a rounded
 * caption box for each captioned input, page 4 gets five dependent blocks, and page 5 gets a fixed
 * line grid. Input positions come from record_layout in window coordinates and are shifted into
 * the picture by subtracting the picture's top row and left column. Captions too wide for their
 * cell are drawn in the largest smaller font that fits, through fittingFont.
 */
#include "ui/page_backgrounds.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

#include "ui/record_layout.h"

namespace qev::ui {

namespace {

const QColor kWhite(255, 255, 255);
const QColor kBoxFill(240, 240, 240);
const QColor kBoxLine(100, 100, 100);
const QColor kNavy(0, 0, 128);
const QColor kBlack(0, 0, 0);
const QColor kPaleYellow(239, 228, 176);

// Pixel size, not point size, so the drawn picture does not depend on screen resolution;
// Liberation Sans stands in where Arial is missing.
QFont captionFont(int pixels, bool bold = false)
{
    QFont f;
    f.setFamilies({QStringLiteral("Arial"), QStringLiteral("Liberation Sans")});
    f.setPixelSize(pixels);
    f.setBold(bold);
    f.setStyleStrategy(QFont::PreferAntialias);
    return f;
}

// The largest font from `pixels` down to 8 in which the text fits the width.
QFont fittingFont(const QString& text, int width, int pixels, bool bold = false)
{
    // The loop stops above 8 and 8 is returned in any case, so text that is too wide even at 8
    // pixels is still drawn at 8. For example, with 12 and a text 100 pixels wide at 12 in a width
    // of 90, sizes 12, 11 and so on are tried until one fits.
    for (; pixels > 8; --pixels) {
        QFont f = captionFont(pixels, bold);
        if (QFontMetrics(f).horizontalAdvance(text) <= width)
            return f;
    }
    return captionFont(8, bold);
}

// Pages 1 to 3: a rounded caption box beside every input.
void drawCaptionBoxes(QPainter& p, int page)
{
    const int top = pictureRow(page);
    // Right-column boxes start at x 303 on page 1 and 267 on pages 2 and 3, and all end at 421.
    const int rightFrom = page == 1 ? 303 : 267;
    for (const InputSpec& s : recordInputs()) {
        if (s.page != page || s.caption.isEmpty())
            continue;
        // Inputs left of column 300 take the left box from 0 to 158; the rest take the right box.
        const bool left = s.col < 300;
        const int x0 = left ? 0 : rightFrom;
        const int x1 = left ? 158 : 421;
        // The half-pixel offset puts the 1-pixel antialiased outline on whole pixels. Every box is
        // 22 pixels high, starting at the input's picture row.
        const QRectF box(x0 + 0.5, s.row - top + 0.5, x1 - x0, 22);
        QPainterPath path;
        path.addRoundedRect(box, 5, 5);
        p.setPen(QPen(kBoxLine, 1));
        p.setBrush(kBoxFill);
        p.drawPath(path);
        // The caption sits 6 pixels in from the box's left edge and 3 from its right, and
        // fittingFont sizes it to that width.
        const QRect textArea = box.toRect().adjusted(6, 0, -3, 0);
        p.setFont(fittingFont(s.caption, textArea.width(), 12));
        p.setPen(kNavy);
        p.drawText(textArea, Qt::AlignLeft | Qt::AlignVCenter, s.caption);
    }
}

// Page 4: five framed blocks; each a caption strip, the strip of row A, a
// caption strip for row B with a cell per input, and the strip of row B.
void drawDependentBlocks(QPainter& p)
{
    const int top = pictureRow(4);
    const int left = pictureCol(4);
    const int width = pictureWidth(4);
    for (int k = 1; k <= 5; ++k) {
        const int y0 = dependentBlockTop(k);
        const int a = dependentRowA(k) - top; // picture row of input row A
        const int b = dependentRowB(k) - top;
        const QString prefix = QStringLiteral("t_dp%1_").arg(k);
        auto spec = [&](const char* field) { return recordInput(prefix + QLatin1String(field)); };
        auto cellOf = [&](const InputSpec* s, int y, int h) {
            // The cell is one pixel wider than the input on each side, so it frames the input. For
            // example, col 120, left 10 and width 80 give x 109 and width 82.
            return QRect(s->col - left - 1, y, s->width + 2, h);
        };

        // Caption strip A: the yellow name cell with the dependent's number.
        const InputSpec* nome = spec("nome");
        // Strip A runs from 2 pixels below the block's top to 1 pixel above row A, so its height
        // is a - y0 - 3.
        const QRect nameCell = cellOf(nome, y0 + 2, a - y0 - 3);
        p.fillRect(nameCell, kPaleYellow);
        p.setPen(kNavy);
        const QString number = QStringLiteral("Dependente 0%1").arg(k);
        const QFont bold = captionFont(11, true);
        p.setFont(bold);
        p.drawText(nameCell.adjusted(4, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, number);
        // The name caption follows the bold number after a 14-pixel gap.
        const int after = QFontMetrics(bold).horizontalAdvance(number) + 14;
        p.setFont(captionFont(11));
        p.drawText(nameCell.adjusted(4 + after, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, nome->caption);
        const InputSpec* dtna = spec("dtna");
        const QRect dateCell = cellOf(dtna, y0 + 2, a - y0 - 3);
        p.setFont(fittingFont(dtna->caption, dateCell.width() - 4, 11));
        p.drawText(dateCell.adjusted(3, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, dtna->caption);
        const InputSpec* grau = spec("grau");
        const QRect kinCell = cellOf(grau, y0 + 2, a - y0 - 3);
        p.setFont(captionFont(11));
        p.drawText(kinCell, Qt::AlignCenter, grau->caption);

        // Caption strip B: one cell per input, thin lines between them.
        const char* const rowB[] = {"cidn", "cart", "regi", "folh", "pirf", "salf"};
        // Strip B starts just below row A's 20-pixel strip and its line (a + 21) and stops one
        // pixel above row B.
        const int stripTop = a + 21;
        const int stripHeight = b - stripTop - 1;
        p.setPen(kNavy);
        int lastRight = -1;
        for (const char* field : rowB) {
            const InputSpec* s = spec(field);
            // These cells are exactly as wide as their inputs, not widened as cellOf does.
            const QRect cell(s->col - left, stripTop, s->width, stripHeight);
            p.setPen(kNavy);
            p.setFont(fittingFont(s->caption, cell.width() - 2, 11));
            p.drawText(cell, Qt::AlignCenter, s->caption);
            if (lastRight >= 0) {
                // Each separator goes halfway between the previous cell's right edge and this
                // cell's left edge; there is none before the first cell because lastRight starts
                // at -1.
                const int x = (lastRight + cell.left()) / 2;
                p.setPen(QPen(kBlack, 1));
                p.drawLine(x, stripTop, x, stripTop + stripHeight);
            }
            lastRight = cell.right();
        }

        // Thin lines between the strips, then the block's two-pixel frame.
        p.setPen(QPen(kBlack, 1));
        // The lines at a - 1 and a + 20, and at b - 1 and b + 20, bracket each input row; they are
        // inset by 2 so they stop inside the frame.
        for (int y : {a - 1, a + 20, b - 1, b + 20})
            p.drawLine(2, y, width - 3, y);
        p.setPen(Qt::NoPen);
        p.setBrush(kBlack);
        // Each block is 81 pixels high. Its frame is four filled 2-pixel rectangles, not a stroked
        // pen, so the width stays exact.
        const int h = 81;
        p.drawRect(0, y0, width, 2);
        p.drawRect(0, y0 + h - 2, width, 2);
        p.drawRect(0, y0, 2, h);
        p.drawRect(width - 2, y0, 2, h);
        p.setBrush(Qt::NoBrush);
    }
}

// Page 5: twelve rows of 35 pixels in two columns.
void drawDocumentGrid(QPainter& p)
{
    p.setPen(QPen(kBlack, 1));
    // Thirteen lines from y 0 to 420 in steps of 35 make twelve rows; the verticals at 0, 349 and
    // 519 make columns 349 and 170 pixels wide.
    for (int y = 0; y <= 420; y += 35)
        p.drawLine(0, y, 519, y);
    for (int x : {0, 349, 519})
        p.drawLine(x, 0, x, 420);
}

} // namespace

QImage pageBackground(int page)
{
    if (page < 1 || page > 5)
        return {};
    QImage image(pictureWidth(page), pictureHeight(page), QImage::Format_RGB32);
    image.fill(kWhite);
    QPainter p(&image);
    // Antialiasing only for the rounded boxes of pages 1 to 3; the straight lines of pages 4 and 5
    // stay sharp.
    p.setRenderHint(QPainter::Antialiasing, page <= 3);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    if (page <= 3)
        drawCaptionBoxes(p, page);
    else if (page == 4)
        drawDependentBlocks(p);
    else
        drawDocumentGrid(p);
    // The painter is ended before the image is returned, so painting on it has finished.
    p.end();
    return image;
}

} // namespace qev::ui
