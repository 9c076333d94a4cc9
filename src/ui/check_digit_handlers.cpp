/*
 * Checks the CPF and PIS/NIT boxes of the record form. VALCPF and VALPIS read a box's value
 * through kit, trim it and run the check-digit test on it. The lost-focus bindings made by
 * installCheckDigitHandlers always call them in the silent mode and pass the result to _DOVALIDCPF
 * or _DOVALIDPIS. Those exit handlers share the program-wide ISVALIDINPROGRES flag, so while one
 * handler's stop box is open, a lost-focus event it causes does not stack a second message.
 */
#include "ui/check_digit_handlers.h"

#include "register/call_trail.h"

#include <QPointer>

#include "kit/kit.h"
#include "kit/message_box.h"
#include "register/check_digits.h"
#include "register/cp1252.h"
#include "register/text.h"
#include "ui/app.h"
#include "ui/record_form.h"

namespace qev::ui {

namespace {

// An empty value passes, so an unfilled box never holds the focus. A stop box appears only for the
// mode "COMMENSAGEM"; any other mode, such as "SEMMENSAGEM", only returns false.
bool boxTest(const QString& window, const QString& control, const QString& mode, bool (*valid)(std::string_view),
             const char* wrongText)
{
    // The value is trimmed before the test, so a box holding only spaces counts as empty and
    // passes.
    const std::string value =
        alltrimmed(fromQString(kit::get(window, control, kit::Prop::Value).toString()));
    if (value.empty() || valid(value))
        return true;
    if (mode == QLatin1String("COMMENSAGEM"))
        kit::stopBox(QString::fromLatin1(wrongText), QStringLiteral("Erro de preenchimento"));
    return false;
}

void exitHandler(const QString& control, bool valid, const QString& message)
{
    // Nothing happens when Form_Main is not defined or lacks the control.
    kit::Window* w = kit::findWindow(kMainWindow);
    if (!w || !w->has(control))
        return;
    // The QPointer becomes null if the box is destroyed during the modal stop box, so the later
    // check does not touch a deleted widget.
    QPointer<QWidget> box = w->widget(control);
    // Disabled by the switch to browse mode: no attempt to leave the box.
    if (!box->isEnabled())
        return;
    // This is a reference into the program state, so every other exit handler sees the flag set
    // here.
    bool& inProgress = app().state.ISVALIDINPROGRES;
    if (inProgress)
        return;
    // The flag is set before the stop box because the modal box takes the focus, and the
    // lost-focus event that follows must return early instead of opening a second box.
    inProgress = true;
    if (!valid) {
        kit::stopBox(message, QStringLiteral("Entrada invalida"));
        // This is checked again after the modal box, because the box may have been destroyed or
        // disabled while the message was open.
        if (box && box->isEnabled())
            focusInput(control); // back on its page when a page change hid it
    }
    inProgress = false;
}

} // namespace

bool VALCPF(const QString& window, const QString& control, const QString& mode)
{
    QEV_ROUTINE("VALCPF");
    return boxTest(window, control, mode, &VALIDACPF, "CPF invalido !!!  Digite novamente");
}

bool VALPIS(const QString& window, const QString& control, const QString& mode)
{
    QEV_ROUTINE("VALPIS");
    return boxTest(window, control, mode, &VALIDAPIS, "PIS/NIT invalido !!!  Digite novamente");
}

void _DOVALIDCPF(bool valid, const QString& message)
{
    QEV_ROUTINE("_DOVALIDCPF");
    exitHandler(QStringLiteral("t_ncpf"), valid, message);
}

void _DOVALIDPIS(bool valid, const QString& message)
{
    QEV_ROUTINE("_DOVALIDPIS");
    exitHandler(QStringLiteral("t_npis"), valid, message);
}

void installCheckDigitHandlers()
{
    kit::Window& w = mainWindow();
    w.onLostFocus(QStringLiteral("t_ncpf"), [] {
        // In the silent mode the only message is the exit handler's default text, "CPF incorreto",
        // not VALCPF's stop box.
        _DOVALIDCPF(VALCPF(kMainWindow, QStringLiteral("t_ncpf"), QStringLiteral("SEMMENSAGEM")));
    });
    w.onLostFocus(QStringLiteral("t_npis"), [] {
        _DOVALIDPIS(VALPIS(kMainWindow, QStringLiteral("t_npis"), QStringLiteral("SEMMENSAGEM")));
    });
}

} // namespace qev::ui
