// Drawn frames land on the right pixels; the hot spot closes, elsewhere drags.
#include "kit/frames.h"
#include "kit_fixture.h"
#include <QCursor>
#include <QLabel>

using namespace qev::kit;

namespace {
// Reads the placed geometry of one named piece, so each check compares a whole rectangle; the name
// passes through fromLatin1, so only ASCII names fit.
QRect at(Window* w, const char* name)
{
    return w->widget(QString::fromLatin1(name))->geometry();
}
} // namespace

TEST_F(KitTest, OutlineLiesOnTheDialogsEdges)
{
    // With W = 607 and H = 440, the outline below must come to a top edge at (1,1) that is 605
    // wide, sides 437 high at x = 1 and x = 605, and a bottom edge at y = 438.
    const int W = 607, H = 440;
    WindowDef def;
    def.at = {0, 0, W, H};
    def.captionBar = false;
    Window* w = defineWindow(QStringLiteral("Form_m"), def);
    QUADRADO(*w, QStringLiteral("QUADRO1"), 1, 1, W - 2, 0, 0, H - 1);

    EXPECT_EQ(at(w, "QUADRO1_1"), QRect(1, 1, W - 2, 1));
    EXPECT_EQ(at(w, "QUADRO1_3"), QRect(1, 1, 1, H - 3));
    EXPECT_EQ(at(w, "QUADRO1_4"), QRect(W - 2, 1, 1, H - 3));
    EXPECT_EQ(at(w, "QUADRO1_5"), QRect(1, H - 2, W - 2, 1));
    // The bottom edge is found even when looked up in lower case, and it lets mouse events through
    // to what lies beneath it.
    EXPECT_TRUE(w->widget(QStringLiteral("quadro1_5"))->testAttribute(Qt::WA_TransparentForMouseEvents));
}

TEST_F(KitTest, ShadowedTitleSitsUnderTheTitle)
{
    Window* w = shownWindow(QStringLiteral("Form1"), {0, 0, 400, 300});
    FrameTitle title;
    title.text = QStringLiteral("Dados do Cliente");
    title.font = {QStringLiteral("Arial"), 9};
    title.color = {255, 255, 255};
    title.background = {0, 0, 128};
    QD_TIT_SOMBRA(*w, QStringLiteral("QUADRO1"), 40, 10, 300, 30, 25, 120, title);

    EXPECT_EQ(at(w, "QUADRO1_1"), QRect(10, 40, 300, 30));
    EXPECT_EQ(at(w, "QUADRO1_2"), QRect(12, 42, 296, 25)); // shadow 2 pixels below the top
    EXPECT_EQ(at(w, "QUADRO1_3"), QRect(13, 41, 296, 25)); // title 1 above, 1 right of it
    // The body starts at y = 69, one row above the header's end at 40 + 30, and its 91 rows end at
    // 160, which is 40 + 120.
    EXPECT_EQ(at(w, "QUADRO1_4"), QRect(10, 69, 300, 91));
    EXPECT_TRUE(static_cast<QLabel*>(w->widget(QStringLiteral("QUADRO1_3")))->font().bold());

    MEUFRAME(*w, 200, 20, 100, 50, QString(), QStringLiteral("mfre1"));
    // The frame has top 200, left 20, width 100 and height 50, so the bottom line sits at y = 250
    // and the right line, at x = 120, is 51 high, running from 200 through 250.
    EXPECT_EQ(at(w, "mfre1_1"), QRect(20, 200, 100, 1));
    EXPECT_EQ(at(w, "mfre1_3"), QRect(20, 201, 1, 50));
    EXPECT_EQ(at(w, "mfre1_4"), QRect(20, 250, 100, 1));
    EXPECT_EQ(at(w, "mfre1_5"), QRect(120, 200, 1, 51));
    EXPECT_EQ(get(QStringLiteral("Form1"), QStringLiteral("mfre1_5"), Prop::BackColor), QColor(127, 157, 185));
    EXPECT_FALSE(w->has(QStringLiteral("mfre1")));
}

TEST_F(KitTest, HotSpotBounds)
{
    struct Case {
        QPoint p;
        bool inside;
    };
    // The spot spans x 288 to 299 and y 10 to 27, and each bound is tried from both sides; the
    // swapped point (20, 295) shows that x and y are not interchangeable.
    const Case cases[] = {
        {{295, 20}, true}, {{288, 10}, true}, {{299, 27}, true},  {{287, 20}, false},
        {{300, 20}, false}, {{295, 9}, false}, {{295, 28}, false}, {{20, 295}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(insideHotRect(closeHotSpot, c.p), c.inside) << c.p.x() << "," << c.p.y();
}

TEST_F(KitTest, PressOnTheHotSpotClosesTheDialogAndItOpensAgain)
{
    WindowDef def;
    def.at = {200, 150, 607, 440};
    def.captionBar = false;
    Window* w = defineWindow(QStringLiteral("Form_m"), def);
    ASSERT_TRUE(activate(w));
    QCursor::setPos(w->pos() + QPoint(295, 20));
    if (QCursor::pos() != w->pos() + QPoint(295, 20))
        GTEST_SKIP() << "this platform cannot place the cursor";

    bool LMOVE = false;
    CHECKRECT(1, LMOVE);
    EXPECT_TRUE(LMOVE);
    EXPECT_EQ(w->cursor().shape(), Qt::PointingHandCursor);

    QCursor::setPos(w->pos() + QPoint(100, 100));
    CHECKRECT(1, LMOVE);
    EXPECT_FALSE(LMOVE);
    EXPECT_EQ(w->cursor().shape(), Qt::ArrowCursor);
    MOVEACTIVEWINDOW(w, 1); // a drag: the window stays
    EXPECT_TRUE(isDefined(QStringLiteral("Form_m")));

    QCursor::setPos(w->pos() + QPoint(295, 20));
    MOVEACTIVEWINDOW(w, 1);
    EXPECT_FALSE(isDefined(QStringLiteral("Form_m")));
    // Once the dialog is closed its name is free, and it can be defined again.
    EXPECT_NE(defineWindow(QStringLiteral("Form_m"), def), nullptr);
}
