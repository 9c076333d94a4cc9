// The splash window.
#include "ui/splash.h"

#include "register/call_trail.h"

#include <QPixmap>

#include "kit/kit.h"
#include "kit/seams.h"
#include "ui/pictures.h"

namespace qev::ui {

kit::Window* DEFINESPLASHWINDOW(const QString& name, const QString& picture, int delay,
                                std::function<void()> release, int row, int col, int width, int height)
{
    loadPictures();
    const QSize size = QPixmap(picture).size();
    if (width <= 0)
        width = size.width();
    if (height <= 0)
        height = size.height();
    (void)delay; // the start action takes it (SPLASHDELAY)

    kit::WindowDef def;
    def.at = {col, row, width, height};
    def.captionBar = false;
    def.minimizeBox = false;
    def.maximizeBox = false;
    def.resizable = false;
    def.topMost = true;
    kit::Window* w = kit::defineWindow(name, def);
    w->picture(QStringLiteral("Image_1"), {0, 0, width, height}, picture, true);
    if (release)
        w->onRelease(kit::Command(std::move(release)));
    if (row == 0 && col == 0)
        w->centre();
    w->show();
    return w;
}

void SPLASHDELAY(const QString& name, int seconds)
{
    QEV_ROUTINE("SPLASHDELAY");
    using namespace std::chrono;
    const milliseconds span = duration_cast<milliseconds>(std::chrono::seconds(seconds));
    // Elapsed time on the monotonic clock: a change of day or of the wall
    // clock cannot stretch the wait.
    const milliseconds start = kit::monotonicNow();
    for (;;) {
        if (!kit::findWindow(name))
            return; // released meanwhile
        const milliseconds elapsed = kit::monotonicNow() - start;
        if (elapsed >= span)
            break;
        kit::sleepFor(span - elapsed);
    }
    kit::releaseWindow(name);
}

} // namespace qev::ui
