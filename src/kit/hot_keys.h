#pragma once
// Hot keys and Enter-moves-focus through one application-wide event filter:
// a window's keys act only while that window is active (also while one of its
// drop-down lists is open), before the focused control sees the key, and never
// while a message box or dialog is in front. No global key grab is made.
#include <QPointer>
#include <QWidget>

namespace qev::kit {

// Installs the filter on the application once; windows call it when made.
void installKeyFilter();

// Marks a message box or dialog in front for as long as it lives (real boxes
// and the scripted ones of tests alike); while any is alive no hot key acts.
class ModalScope {
public:
    ModalScope();
    ~ModalScope();
    ModalScope(const ModalScope&) = delete;
    ModalScope& operator=(const ModalScope&) = delete;
};

// The window under a modal box or dialog takes the activation back when the
// box is gone (if it is still shown), so its keys act again also where no
// window manager gives the activation back. A box opened before that
// activation has arrived (no window active yet) returns it to the same window.
class ActivationReturn {
public:
    explicit ActivationReturn(QWidget* owner);
    ~ActivationReturn();
    ActivationReturn(const ActivationReturn&) = delete;
    ActivationReturn& operator=(const ActivationReturn&) = delete;
    QWidget* owner() const { return owner_; }

private:
    QPointer<QWidget> owner_;
};

} // namespace qev::kit
