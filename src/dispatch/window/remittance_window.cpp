/*
 * Runs the modal remittance window. GERAREMESSA creates the file-scope lists, builds the window,
 * shows it modally and resets the lists once it closes, so openRemittance and the send button see
 * lists only while the window is open. GERACADASTRO passes the ticked rows, the typed folder and
 * those lists to the overload of the same name; after a success it freezes the inputs and enables
 * the send button. That button hands the lists to whatever setSendAction stored. MARCASELE and
 * EPASTA act on the open window's check list and folder box.
 */
#include "dispatch/window/remittance_window.h"

#include <QDir>
#include <QPushButton>
#include <optional>

#include "app/program_state.h"
#include "dispatch/window/dialog_frame.h"
#include "kit/inputs.h"
#include "kit/kit.h"
#include "kit/message_box.h"
#include "kit/seams.h"
#include "register/call_trail.h"
#include "register/cp1252.h"
#include "register/date.h"
#include "register/text.h"
#include "ui/app.h"

namespace qev::dispatch {

namespace {

// Engaged from just before the window is built until showModal returns; empty means no remittance
// window is open.
std::optional<RemittanceLists> lists;
// Empty until setSendAction is called, and the send button checks it before calling it.
SendAction sendAction;

kit::CheckList& employeeList(kit::Window& w)
{
    // Precondition: the window holds the check list that defineWindow made under this name, which
    // the static cast relies on.
    return *static_cast<kit::CheckList*>(w.widget(QStringLiteral("Empregado")));
}

// MATPROV: every employee of the register, in register order, whatever the
// main window's filter.
QList<QStringList> listRows(const Register& reg)
{
    QList<QStringList> rows;
    rows.reserve(qsizetype(reg.size()));
    std::string_view lead[3]; // name and admission in one scan of each record
    for (std::size_t i = 0; i < reg.size(); ++i) {
        // leadingRaws fills all three views in one pass. Slot 1 is shown as the name, and slot 2,
        // converted by DATA_SQL_NOR, as the admission date.
        reg.record(i).leadingRaws(lead);
        // Row i is record i, so a ticked row number is also a register position.
        rows << QStringList{toQString(lead[1]), toQString(DATA_SQL_NOR(lead[2]))};
    }
    return rows;
}

void defineWindow(const ProgramState& st)
{
    // Dialog number 1 is what dialogHandling passes to CHECKRECT and MOVEACTIVEWINDOW for this
    // window.
    kit::Window& w = defineDialog(kRemittanceWindow, {0, 0, 607, 440}, QStringLiteral("Geracao de Remessa de Cadastro"),
                                  QStringLiteral("Geracao de Remessa de Cadastro"), QStringLiteral("QUADRO1"), 1);

    kit::Look through;
    through.clickThrough = true;
    // The side picture lets presses through, so a press on it drags the window as the title strip
    // does.
    w.picture(QStringLiteral("Indica"), {10, 37, 70, 324}, picturePath(QStringLiteral("qevcli_esc")), true, through);

    kit::Look list;
    list.font = {QStringLiteral("Arial"), 12};
    list.back = kit::Rgb{155, 205, 255};
    kit::CheckList* employees = w.checkList(QStringLiteral("Empregado"), {82, 37, 510, 292},
                                            {{QStringLiteral("Nome do Empregado"), 394, Qt::AlignLeft},
                                             {QStringLiteral("Admissao"), 93, Qt::AlignRight}},
                                            list);
    // The rows are refilled from MATGERAL at every opening, so the list shows the register as it
    // stands when the window opens.
    employees->setRows(listRows(st.MATGERAL));

    kit::Look black;
    black.fore = kit::Rgb{0, 0, 0};
    gradientButton(w, QStringLiteral("Bt_ms"), {82, 331, 252, 30}, QStringLiteral("Marcar todos"), black,
                   QStringLiteral("tudo_marca"));
    gradientButton(w, QStringLiteral("Bt_ds"), {340, 331, 252, 30}, QStringLiteral("Desmarcar todos"), black,
                   QStringLiteral("tudo_desmarca"));
    // Both buttons run under the command name MARCASELE: 1 ticks every row and 2 unticks every
    // row.
    w.onClick(QStringLiteral("Bt_ms"), kit::Command(QStringLiteral("MARCASELE"), [] { MARCASELE(1); }));
    w.onClick(QStringLiteral("Bt_ds"), kit::Command(QStringLiteral("MARCASELE"), [] { MARCASELE(2); }));

    kit::Look hint;
    hint.font = {QStringLiteral("Arial"), 8};
    hint.border = true;
    hint.back = kit::Rgb{225, 234, 254};
    hint.align = Qt::AlignLeft | Qt::AlignVCenter;
    hint.clickThrough = true;
    w.label(QStringLiteral("Escpas"), {10, 367, 130, 24}, QStringLiteral(" Escolha a pasta a gravar"), hint);
    kit::Look folder;
    folder.font = {QStringLiteral("Courier New"), 10};
    folder.fore = kit::Rgb{0, 0, 128};
    // A folder, never a data file value: any character CP1252 holds.
    w.textBox(QStringLiteral("Pasta"), {140, 367, 427, 25}, 255, folder, false, false);
    // The box starts with CDESTINPATH, but GERACADASTRO reads whatever is typed here at the time
    // of the click.
    w.set(QStringLiteral("Pasta"), kit::Prop::Value, toQString(st.CDESTINPATH));
    QPushButton* browse = gradientButton(w, QStringLiteral("buscapasta"), {568, 367, 24, 25}, QString(), {},
                                         QStringLiteral("lupaico"));
    // The 25-pixel height would make gradientButton size the icon 15 x 15; this enlarges it to 18
    // x 18.
    browse->setIconSize(QSize(18, 18));
    // Click focus only, so tabbing through the window passes over the browse button.
    browse->setFocusPolicy(Qt::ClickFocus);
    w.onClick(QStringLiteral("buscapasta"), kit::Command(QStringLiteral("EPASTA"), EPASTA));

    kit::Look generate;
    generate.font = {QStringLiteral("Arial"), 10, true};
    generate.fore = kit::Rgb{0, 128, 0};
    gradientButton(w, QStringLiteral("BUTTON_1"), {10, 397, 200, 30}, QStringLiteral("Gerar cadastro"), generate);
    w.onClick(QStringLiteral("BUTTON_1"), kit::Command(QStringLiteral("GERACADASTRO"), [] { GERACADASTRO(); }));
    kit::Look send = generate;
    send.fore = kit::Rgb{0, 0, 128};
    // The button starts disabled; only a successful GERACADASTRO enables it.
    send.enabled = false;
    gradientButton(w, QStringLiteral("BUTTON_2"), {220, 397, 260, 30}, QStringLiteral("Enviar cadastro via email"),
                   send);
    // Does nothing while no send action is set or once the lists have been reset.
    w.onClick(QStringLiteral("BUTTON_2"), kit::Command(QStringLiteral("ENVIA_EMAIL"), [] {
                  if (sendAction && lists)
                      sendAction(*lists);
              }));
    kit::Look leave = generate;
    leave.fore = kit::Rgb{0, 0, 0};
    gradientButton(w, QStringLiteral("BUTTON_3"), {502, 397, 90, 30}, QStringLiteral("Sair"), leave);
    // Sair releases the window by name instead of going through close().
    w.onClick(QStringLiteral("BUTTON_3"), [] { kit::releaseWindow(kRemittanceWindow); });
}

} // namespace

void GERAREMESSA()
{
    QEV_ROUTINE("GERAREMESSA");
    ProgramState& st = ui::app().state;
    st.LMOVE = false;
    // A CNPJ that is empty or only blanks stops here, and no window is built.
    if (alltrim(st.EMPRESA_CNPJ).empty()) {
        kit::alertBox(QStringLiteral("O CNPJ dessa empresa (Usuario-CLiente) nao foi informado.\r\nAcesse o botao "
                                     "CONFIGURACAO na Barra principal e informe."),
                      QStringLiteral("Falta CNPJ"));
        return;
    }
    // The lists are made fresh for each opening and before the window exists, so the send button
    // never sees the lists of an earlier opening.
    lists.emplace();
    defineWindow(st);
    kit::Window& w = kit::window(kRemittanceWindow);
    w.centre();
    w.showModal();
    // After this reset, openRemittance returns nullptr and the send button does nothing.
    lists.reset();
}

void MARCASELE(int n)
{
    // Any n other than 1 unticks every row; 2 is the value the Bt_ds button passes.
    employeeList(kit::window(kRemittanceWindow)).tickAll(n == 1);
}

void EPASTA()
{
    QEV_ROUTINE("EPASTA");
    kit::Window& w = kit::window(kRemittanceWindow);
    // A blank or whitespace-only box makes the folder dialog start at the root path.
    QString start = w.get(QStringLiteral("Pasta"), kit::Prop::Value).toString().trimmed();
    if (start.isEmpty())
        start = QDir::rootPath();
    const QString chosen =
        kit::chooseFolder(&w, QStringLiteral("Informe a Pasta para gravacao do arquivo de Cadastro"), start);
    // The result is written back only if the window found by that name after the folder dialog
    // returns is still this one.
    if (kit::findWindow(kRemittanceWindow) == &w)
        w.set(QStringLiteral("Pasta"), kit::Prop::Value, chosen);
}

void GERACADASTRO()
{
    QEV_ROUTINE("GERACADASTRO");
    kit::Window& w = kit::window(kRemittanceWindow);
    // Without lists, meaning the window was not opened through GERAREMESSA, the button does
    // nothing.
    if (!lists)
        return;
    std::vector<std::size_t> ticked;
    // Row numbers become register positions, because listRows puts record i on row i.
    for (int row : employeeList(w).tickedRows())
        ticked.push_back(std::size_t(row));
    const std::string typed = valueOf(w, "Pasta");
    // The overload receives the message service directly. When it returns false the window stays
    // editable for another try.
    if (!GERACADASTRO(ui::app().state, typed, ticked, *lists, kit::MessageService::instance()))
        return;
    // What was written is what goes out: the list and its two buttons stay as they are.
    for (const QString& name : {QStringLiteral("Pasta"), QStringLiteral("buscapasta"), QStringLiteral("Empregado"),
                                QStringLiteral("Bt_ms"), QStringLiteral("Bt_ds"), QStringLiteral("BUTTON_1")})
        w.set(name, kit::Prop::Enabled, false);
    w.set(QStringLiteral("BUTTON_2"), kit::Prop::Enabled, true);
}

const RemittanceLists* openRemittance()
{
    // The pointer is valid only until the window closes and the lists are reset.
    return lists ? &*lists : nullptr;
}

void setSendAction(SendAction action)
{
    // Replaces any earlier action; an empty function makes the send button do nothing again.
    sendAction = std::move(action);
}

} // namespace qev::dispatch
