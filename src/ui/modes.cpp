/*
 * Switches Form_Main between browse and edit modes by swapping its hot-key set, enabling or
 * disabling named buttons, the grid, Filtrar and the record inputs, and keeping the edit kind in
 * app().state.LNOVO. LNOVO is 0 in browse mode, 1 once SETAVAZ has prepared a new record and 2 for
 * an edit of the grid's row. New and edit enter edit mode. Cancel returns to browse mode and shows
 * the selected row's stored values again. Esc and the window's close box ask the abandon question
 * first and end through that same cancel.
 */
#include "ui/modes.h"

#include "register/call_trail.h"

#include "kit/kit.h"
#include "kit/message_box.h"
#include "ui/app.h"
#include "ui/record_form.h"

namespace qev::ui {

namespace {

// setEnabled skips names the window does not have, so these lists may name controls that are
// absent.
const QStringList kBrowseButtons = {
    QStringLiteral("ButtonNew"),  QStringLiteral("ButtonEdit"), QStringLiteral("ButtonDelete"),
    QStringLiteral("ButtonPesq"), QStringLiteral("Buttonrela"), QStringLiteral("Buttongera"),
    QStringLiteral("Buttonconf"), QStringLiteral("Buttonsair")};
const QStringList kEditButtons = {QStringLiteral("ButtonSave"), QStringLiteral("ButtonCancel")};
const QStringList kBrowseOnly = {QStringLiteral("Grid_1"), QStringLiteral("Filtrar")};

// Browse keys leave out F7 and F9, so save and cancel cannot run from the keyboard while browsing;
// F6 runs report 1.
QList<QPair<QKeyCombination, kit::Command>> browseSet()
{
    return {
        {QKeyCombination(Qt::Key_F2), commandFor(QStringLiteral("BUTTONNEWCLICK"), &Commands::newRecord)},
        {QKeyCombination(Qt::Key_F3), commandFor(QStringLiteral("BROWSEEDIT"), &Commands::editRecord)},
        {QKeyCombination(Qt::Key_F4), commandFor(QStringLiteral("BUTTONDELETECLICK"), &Commands::deleteRecord)},
        {QKeyCombination(Qt::Key_F5), commandFor(QStringLiteral("PESQUISANOME"), &Commands::search)},
        {QKeyCombination(Qt::Key_F6), reportCommand(1)},
        {QKeyCombination(Qt::Key_F8), commandFor(QStringLiteral("BUTTONGERACLICK"), &Commands::remittance)},
        {QKeyCombination(Qt::Key_F10), commandFor(QStringLiteral("SAIRGERAL"), &Commands::exit)},
    };
}

// Esc asks before discarding the edit, whereas F9 cancels at once.
QList<QPair<QKeyCombination, kit::Command>> editSet()
{
    return {
        {QKeyCombination(Qt::Key_F7), commandFor(QStringLiteral("BUTTONSAVECLICK"), &Commands::save)},
        {QKeyCombination(Qt::Key_F9), commandFor(QStringLiteral("BUTTONCANCELCLICK"), &Commands::cancel)},
        {QKeyCombination(Qt::Key_Escape), kit::Command(QStringLiteral("CONFIRMAPERDA"), CONFIRMAPERDA)},
    };
}

void setEnabled(const QStringList& names, bool on)
{
    kit::Window& w = mainWindow();
    for (const QString& name : names)
        if (w.has(name))
            w.set(name, kit::Prop::Enabled, on);
}

// Unlike setEnabled there is no has() check: every editable input is assumed to exist already, so
// this runs only after defineRecordForm has placed the form.
void setInputsEnabled(bool on)
{
    kit::Window& w = mainWindow();
    for (const QString& name : editableInputs())
        w.set(name, kit::Prop::Enabled, on);
}

} // namespace

void BOTOES_MOSTRA()
{
    setEnabled(kBrowseButtons, true);
    setEnabled(kEditButtons, false);
    setEnabled(kBrowseOnly, true);
    // LNOVO is reset here as well, so BOTOES_MOSTRA on its own also leaves the edit state.
    app().state.LNOVO = 0;
}

void BOTOES_ESCONDE()
{
    setEnabled(kBrowseButtons, false);
    setEnabled(kEditButtons, true);
    setEnabled(kBrowseOnly, false);
}

void INIBE()
{
    QEV_ROUTINE("INIBE");
    mainWindow().setHotKeys(browseSet());
    BOTOES_MOSTRA();
    setInputsEnabled(false);
    app().state.LNOVO = 0;
}

void DESINIBE()
{
    QEV_ROUTINE("DESINIBE");
    mainWindow().setHotKeys(editSet());
    BOTOES_ESCONDE();
    setInputsEnabled(true);
}

void BUTTONNEWCLICK()
{
    QEV_ROUTINE("BUTTONNEWCLICK");
    // SETAVAZ sets LNOVO to 1 and DESINIBE leaves it alone, so the new-record mark lasts until
    // save or cancel.
    SETAVAZ();
    DESINIBE();
    focusInput(QStringLiteral("T_nome"));
}

void BROWSEEDIT()
{
    if (!employeeChosenOnGrid())
        return;
    if (recordOfRow(employeeRow()) < 0) {
        // The row outlived its record (a delete whose write failed).
        recordNotFound();
        return;
    }
    // 2 marks an edit of an existing record, as against 1 for a new one.
    app().state.LNOVO = 2;
    DESINIBE();
    focusInput(QStringLiteral("T_nome"));
}

void BUTTONCANCELCLICK()
{
    QEV_ROUTINE("BUTTONCANCELCLICK");
    INIBE();
    // Shows the grid row's stored values again, discarding what was typed; INIBE has already set
    // LNOVO to 0.
    showSelectedRow();
    focusGrid();
    app().state.LNOVO = 0;
}

void CONFIRMAPERDA()
{
    if (abandonConfirmed())
        BUTTONCANCELCLICK();
}

bool abandonConfirmed()
{
    return kit::askYesNo(QStringLiteral("Os dados que estao em edicao serao perdidos\r\nConforma o abandono da operacao?"),
                         QStringLiteral("Confirmacao"));
}

bool mainWindowMayClose()
{
    // Browse mode has nothing to lose, so the window closes without asking.
    if (app().state.LNOVO == 0)
        return true;
    if (!abandonConfirmed())
        return false;
    // Yes discards the edit first, so the form is back in browse mode when the window closes.
    BUTTONCANCELCLICK();
    return true;
}

} // namespace qev::ui
