// The application-wide key filter of the kit.
#include "kit/hot_keys.h"
#include "kit/window.h"
#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>

namespace qev::kit {

namespace {
int modalDepth = 0;

// The kit window a key belongs to; a drop-down list (a popup window of its
// own) belongs to the window of the control that opened it.
Window* ownerOf(QWidget* w)
{
    QWidget* top = w->window();
    while (top && (top->windowType() == Qt::Popup) && top->parentWidget())
        top = top->parentWidget()->window();
    return qobject_cast<Window*>(top);
}

bool inPopup(QWidget* w)
{
    return w->window()->windowType() == Qt::Popup;
}

bool isActive(Window* w)
{
    if (w == QApplication::activeWindow())
        return true;
    // While a drop-down list is open the popup may hold the activation.
    QWidget* popup = QApplication::activePopupWidget();
    return popup && ownerOf(popup) == w && w->isVisible();
}

// Inputs where Enter means "next control" (buttons and grids keep Enter).
bool entersMoveOn(QWidget* w)
{
    return qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractSpinBox*>(w)
        || (qobject_cast<QAbstractButton*>(w) && qobject_cast<QAbstractButton*>(w)->isCheckable());
}

class KeyFilter : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const auto type = event->type();
        if (type != QEvent::KeyPress && type != QEvent::ShortcutOverride)
            return false;
        auto* w = qobject_cast<QWidget*>(watched);
        if (!w || modalDepth > 0)
            return false;
        Window* owner = ownerOf(w);
        if (!owner || !isActive(owner))
            return false;
        if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != owner)
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        const QKeyCombination combo(key->modifiers() & ~Qt::KeypadModifier, Qt::Key(key->key()));
        // In a dialog, Esc on an open drop-down list closes the list alone, as
        // everywhere on the desktop; the next Esc closes the dialog. (The main
        // window's edit mode asks its abandon question even then.)
        if (combo == QKeyCombination(Qt::Key_Escape) && owner->windowType() == Qt::Dialog
            && (inPopup(w) || QApplication::activePopupWidget()))
            return false;
        if (owner->holdsHotKey(combo)) {
            if (type == QEvent::ShortcutOverride) {
                // Claim the key so no shortcut of a control takes it first.
                event->accept();
                return true;
            }
            // A drop-down list closes before the command shows anything.
            if (QWidget* popup = QApplication::activePopupWidget())
                popup->close();
            owner->runHotKey(combo);
            return true;
        }
        const bool enter = type == QEvent::KeyPress && combo.keyboardModifiers() == Qt::NoModifier
            && (combo.key() == Qt::Key_Return || combo.key() == Qt::Key_Enter) && !inPopup(w);
        if (!enter)
            return false;
        if (entersMoveOn(w)) {
            owner->enterNext(w);
            return true;
        }
        // Enter presses the focused push button, as Space does.
        if (auto* tool = qobject_cast<QToolButton*>(w); tool && tool->menu()) {
            tool->showMenu();
            return true;
        }
        if (auto* button = qobject_cast<QAbstractButton*>(w)) {
            button->click();
            return true;
        }
        return false;
    }
};
} // namespace

void installKeyFilter()
{
    static KeyFilter* filter = nullptr;
    if (filter || !qApp)
        return;
    filter = new KeyFilter(qApp);
    qApp->installEventFilter(filter);
}

ModalScope::ModalScope()
{
    ++modalDepth;
}

ModalScope::~ModalScope()
{
    --modalDepth;
}

namespace {
QPointer<QWidget>& lastHandedBack()
{
    static QPointer<QWidget> window;
    return window;
}
} // namespace

ActivationReturn::ActivationReturn(QWidget* owner) : owner_(owner ? owner : lastHandedBack().data()) {}

ActivationReturn::~ActivationReturn()
{
    if (owner_ && owner_->isVisible()) {
        owner_->activateWindow();
        lastHandedBack() = owner_;
    }
}

} // namespace qev::kit
