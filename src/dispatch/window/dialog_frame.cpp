/*
 * Builds the frame shared by the caption-less dialogs. defineDialog makes the window from a
 * kit::WindowDef on the program's background colour, installs dialogHandling, draws the QUADRADO
 * outline and then calls titleStrip. titleStrip places the title label, the icon and the close
 * picture, and HoverPicture, parented to that picture, swaps its image on Enter and Leave.
 * Closures that can outlive the call hold the window through QPointer and check it before each
 * use, so a window that has already been destroyed is skipped. gradientButton replaces a kit
 * button's look with a fixed style sheet, and picturePath and valueOf are small helpers the
 * dialogs share.
 */
#include "dispatch/window/dialog_frame.h"

#include <QEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

#include "kit/frames.h"
#include "kit/kit.h"
#include "register/cp1252.h"
#include "ui/app.h"
#include "ui/pictures.h"

namespace qev::dispatch {

namespace {

// Swaps the close picture while the mouse is over it. It belongs to the
// picture, and the window is only reached through qobject_cast: once the
// window's destruction has begun it is no longer a kit::Window, while its
// children (the picture among them) still get events.
class HoverPicture : public QObject {
public:
    // The filter is parented to the picture, so it is destroyed with it. The window is held only
    // as a QPointer to QObject, which turns null once the window object is gone.
    HoverPicture(QWidget& picture, kit::Window& w, QString control, QString normal, QString hover)
        : QObject(&picture), window_(&w), control_(std::move(control)), normal_(std::move(normal)),
          hover_(std::move(hover))
    {
    }
    // Only Enter and Leave matter here. The cast fails both after the window is gone and while its
    // destructor runs, so no set reaches a half-destroyed window. The event is never consumed, so
    // the picture still handles it.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (type == QEvent::Enter || type == QEvent::Leave) {
            if (auto* w = qobject_cast<kit::Window*>(window_.data()))
                w->set(control_, kit::Prop::Value, type == QEvent::Enter ? hover_ : normal_);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QPointer<QObject> window_;
    QString control_, normal_, hover_;
};

} // namespace

QString picturePath(const QString& name)
{
    // For example, "Xwin10" gives ":/img/Xwin10.png", a path in the Qt resource system.
    return QStringLiteral(":/img/%1.png").arg(name);
}

std::string valueOf(kit::Window& w, const char* control)
{
    // Reads the kit's Value property and turns the Qt string back into the register's byte
    // encoding through fromQString.
    return fromQString(w.get(QString::fromLatin1(control), kit::Prop::Value).toString());
}

kit::Window& defineDialog(const QString& name, kit::Geom at, const QString& caption, const QString& title,
                          const QString& outline, int dialog)
{
    // The colour is copied into the definition now, so this dialog keeps the CORFUNDO it was
    // defined with.
    const Rgb& back = ui::app().state.CORFUNDO;
    kit::WindowDef def;
    def.at = at;
    def.caption = caption;
    def.background = kit::Rgb{back[0], back[1], back[2]};
    def.captionBar = false;
    def.resizable = false;
    kit::Window& w = *kit::defineWindow(name, def);
    dialogHandling(w, dialog);
    kit::FrameTitle frame;
    frame.background = {226, 226, 226};
    // For the 607 x 440 remittance dialog, this draws an outline 605 wide and 439 high, starting
    // one pixel in.
    kit::QUADRADO(w, outline, 1, 1, at.width - 2, 20, 13, at.height - 1, frame);
    // On a 607-wide dialog the label runs from 2 to 560 and the 45-wide close picture from 560 to
    // 605, so the two meet without overlapping.
    titleStrip(w, title, at.width - 49, at.width - 47);
    return w;
}

void titleStrip(kit::Window& w, const QString& title, int labelWidth, int closeCol)
{
    ui::loadPictures();
    kit::Look strip;
    strip.font = {QStringLiteral("Arial"), 10, true};
    strip.fore = kit::Rgb{255, 255, 255};
    strip.back = kit::Rgb{112, 146, 190};
    strip.align = Qt::AlignCenter;
    strip.clickThrough = true; // a press on the strip drags the window
    w.label(QStringLiteral("LABELGERAL"), {2, 2, labelWidth, 29}, title, strip);
    kit::Look icon;
    icon.clickThrough = true;
    // Like the strip, the icon lets presses through to the window, so in the title row only the
    // close picture catches clicks.
    w.picture(QStringLiteral("ICONEGERAL"), {7, 7, 16, 16}, picturePath(QStringLiteral("mn_sobre")), true, icon);
    QWidget* close = w.picture(QStringLiteral("BOTAOGERAL"), {closeCol, 2, 45, 29},
                               picturePath(QStringLiteral("Xwin10b")));
    close->setAttribute(Qt::WA_Hover);
    // The normal picture path is given a second time so that Leave can restore it.
    close->installEventFilter(new HoverPicture(*close, w, QStringLiteral("BOTAOGERAL"),
                                               picturePath(QStringLiteral("Xwin10b")),
                                               picturePath(QStringLiteral("Xwin10"))));
    // The closure keeps a QPointer rather than the reference, so a click delivered after the
    // window is destroyed does nothing.
    QPointer<kit::Window> self(&w);
    w.onClick(QStringLiteral("BOTAOGERAL"), [self] {
        if (self)
            self->close();
    });
}

QPushButton* gradientButton(kit::Window& w, const QString& name, kit::Geom at, const QString& caption,
                            const kit::Look& look, const QString& picture)
{
    // With no picture name an empty path is passed, not ":/img/.png". With a picture, the icon is
    // sized to the button height less 10, for example 20 x 20 on a 30-high button.
    QPushButton* b = w.button(name, at, caption, look, picture.isEmpty() ? QString() : picturePath(picture));
    if (!picture.isEmpty())
        b->setIconSize(QSize(at.height - 10, at.height - 10));
    // The text colour stays the palette's (the control's fore colour).
    b->setStyleSheet(QStringLiteral(
        "QPushButton { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #b4b4b4, stop:1 #fafafa);"
        "  border: 1px solid #7a7a7a; border-top-color: #ffffff; border-left-color: #ffffff;"
        "  padding: 2px 6px; }"
        "QPushButton:pressed { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #fafafa,"
        "  stop:1 #b4b4b4); border-color: #7a7a7a; border-bottom-color: #ffffff; border-right-color: #ffffff; }"
        "QPushButton:focus { border: 1px dotted #000000; }"
        "QPushButton:disabled { color: #8c8c8c; }"));
    return b;
}

void dialogHandling(kit::Window& w, int dialog)
{
    // LMOVE is read from the program state at each move, not when the handler is installed.
    w.onMouseMove([dialog] { kit::CHECKRECT(dialog, ui::app().state.LMOVE); });
    QPointer<kit::Window> self(&w);
    // The guarded window goes to MOVEACTIVEWINDOW only while it still exists.
    w.onMousePress([self, dialog] {
        if (self)
            kit::MOVEACTIVEWINDOW(self, dialog);
    });
    // Esc takes the same close() path as the close picture, and does nothing once the window is
    // gone.
    w.setHotKey(QKeyCombination(Qt::Key_Escape), [self] {
        if (self)
            self->close();
    });
}

} // namespace qev::dispatch
