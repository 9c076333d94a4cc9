// The wait window and its marquee.
#include "ui/wait_window.h"

#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <QWindow>

#include "kit/kit.h"
#include "ui/main_window.h"

namespace qev::ui {

namespace {

// Name under which define() registers the window; MENTEMPOR looks it up by this name on every call
// instead of keeping a pointer.
const QString kWait = QStringLiteral("JanTempor");

// The animation Imatempor: blocks running along a sunken track, painted
// frame by frame into the picture control (Qt has no AVI player).
class Marquee : public QObject {
public:
    // Parented to the picture label, so the marquee lives and dies with it and marqueeOf finds it
    // as a direct child. Each 45 ms tick advances one frame and repaints.
    explicit Marquee(QLabel* target) : QObject(target), target_(target)
    {
        timer_.setInterval(45);
        connect(&timer_, &QTimer::timeout, this, [this] {
            ++frame_;
            paint();
        });
    }
    // Each showing starts from frame 0 with the blocks entering from the left. The immediate paint
    // makes the first frame visible before the first tick.
    void restart()
    {
        frame_ = 0;
        paint();
        timer_.start();
    }
    void stop() { timer_.stop(); }

private:
    // Every frame is drawn on a fresh pixmap of the label's current size: a white track, grey top
    // and left edges, light bottom and right edges for the sunken look, then the five gradient
    // blocks.
    void paint()
    {
        const QSize size = target_->size();
        QPixmap pix(size);
        QPainter p(&pix);
        p.fillRect(pix.rect(), QColor(255, 255, 255));
        p.setPen(QColor(128, 128, 128));
        p.drawLine(0, 0, size.width() - 1, 0);
        p.drawLine(0, 0, 0, size.height() - 1);
        p.setPen(QColor(228, 228, 228));
        p.drawLine(1, size.height() - 1, size.width() - 1, size.height() - 1);
        p.drawLine(size.width() - 1, 1, size.width() - 1, size.height() - 1);

        // The group of blocks moves 4 px per frame. On the 220 px label, run = 5·(8+2) = 50 and
        // travel = 270. Frame 0 gives left = −50, fully off the track. Frame 13 gives 52−50 = 2.
        // At frame 68, 272 % 270 − 50 = −48, so a full pass takes about 68 frames (roughly 3 s).
        const int block = 8, gap = 2, blocks = 5;
        const int run = blocks * (block + gap);
        const int travel = size.width() + run;
        const int left = (frame_ * 4) % travel - run;
        QLinearGradient g(0, 2, 0, size.height() - 2);
        g.setColorAt(0, QColor(160, 230, 150));
        g.setColorAt(0.45, QColor(40, 180, 40));
        g.setColorAt(1, QColor(110, 214, 100));
        // The clip keeps blocks that are only partly on the track from painting over the 2 px edge
        // lines.
        p.setClipRect(2, 2, size.width() - 4, size.height() - 4);
        for (int i = 0; i < blocks; ++i)
            p.fillRect(QRect(left + i * (block + gap), 3, block, size.height() - 6), g);
        // The painter is finished before the pixmap is handed to the label.
        p.end();
        target_->setPixmap(pix);
    }

    QLabel* target_;
    QTimer timer_;
    int frame_ = 0;
};

// Returns nullptr if the label has no Marquee child; both callers check for that.
Marquee* marqueeOf(kit::Window& w)
{
    return w.widget(QStringLiteral("Imatempor"))->findChild<Marquee*>(QString(), Qt::FindDirectChildrenOnly);
}

void define()
{
    // A repeated MENTEMPOR(0) keeps the existing window and its single marquee.
    if (kit::findWindow(kWait))
        return;
    kit::WindowDef def;
    def.at = {0, 0, 230, 44};
    def.caption = QStringLiteral("Mensagem");
    def.captionBar = false;
    def.minimizeBox = false;
    def.maximizeBox = false;
    def.resizable = false;
    def.background = kit::Rgb{248, 239, 202};
    kit::Window* w = kit::defineWindow(kWait, def);
    // Shown over the main window without taking the activation from it.
    w->setAttribute(Qt::WA_ShowWithoutActivating);
    w->setWindowFlag(Qt::WindowDoesNotAcceptFocus);
    // winId() forces native windows so that windowHandle() exists. The transient parent keeps the
    // box over Form_Main, which startUp defines before calling MENTEMPOR(0).
    if (kit::Window* main = kit::findWindow(kMainWindow)) {
        (void)w->winId(); // native windows, to link them
        (void)main->winId();
        w->windowHandle()->setTransientParent(main->windowHandle());
    }

    kit::Look frame;
    frame.border = true;
    frame.back = kit::Rgb{248, 239, 202};
    frame.fore = kit::Rgb{255, 255, 255};
    // A bordered label covering the whole window; it forms the frame behind the other two
    // controls.
    w->label(QStringLiteral("envo1"), {0, 0, 230, 44}, QString(), frame);
    QLabel* animation = w->picture(QStringLiteral("Imatempor"), {5, 5, 220, 15}, QString(), false);
    // Owned by the label through its QObject parent; no pointer is kept.
    new Marquee(animation);
    kit::Look say;
    say.border = true;
    say.font = {QStringLiteral("Arial"), 8};
    say.back = kit::Rgb{204, 204, 204};
    say.fore = kit::Rgb{0, 0, 128};
    say.align = Qt::AlignCenter;
    w->label(QStringLiteral("SayTempor"), {5, 24, 220, 15}, QStringLiteral("Aguarde..."), say);
    w->centre();
}

} // namespace

// Before MENTEMPOR(0) has run, calls with 1 or any other value find no window and do nothing.
// SAIRGERAL, for example, shows the closing text with 1 and hides the box with 2 right after.
bool MENTEMPOR(int what, const QString& text)
{
    if (what == 0) {
        define();
        return true;
    }
    kit::Window* w = kit::findWindow(kWait);
    if (!w)
        return true;
    if (what == 1) {
        w->show();
        w->raise();
        w->set(QStringLiteral("SayTempor"), kit::Prop::Caption, text);
        if (Marquee* m = marqueeOf(*w))
            m->restart();
    } else {
        if (Marquee* m = marqueeOf(*w))
            m->stop();
        w->hide();
    }
    return true;
}

} // namespace qev::ui
