/*
 * Builds and runs the modal settings window and saves what it holds. JAN_CFG_EMAIL reads the
 * stored values and warns when the stored password cannot be read back. It then has defineWindow
 * build the window with those values filled in and shows it modally, with focus on the client
 * name. defineWindow lays out three framed groups, one caption and input per kFields entry chained
 * in focus order, the memo for the mail text and the two buttons. "Gravar e sair" runs
 * GRAVA_PAR_EMAIL, which checks the CNPJ/CEI input and writes every input back; only when that
 * write succeeds does it copy the trimmed names and folder into the program state and close the
 * window.
 */
#include "dispatch/window/settings_window.h"

#include <QPushButton>
#include <array>

#include "app/program_state.h"
#include "dispatch/mail_settings.h"
#include "dispatch/window/dialog_frame.h"
#include "kit/frames.h"
#include "kit/inputs.h"
#include "kit/kit.h"
#include "kit/message_box.h"
#include "register/call_trail.h"
#include "register/cp1252.h"
#include "register/text.h"
#include "ui/app.h"
#include "ui/main_window.h"

namespace qev::dispatch {

namespace {

// Picks the box defineWindow creates for a field: a digit box, a password box or a plain text box.
enum class Input { Text, Digits, Password };

// One caption with its input on the same row and of the same height; the caption is 215 wide at
// col and the input 275 wide at col + 215.
struct Field {
    int row;
    int col;   // caption; the input lies 215 pixels to the right
    int height;
    const char* label;
    const char* caption;
    const char* input;
    Input kind;
    // Longest text the input takes, e.g. 14 for the digits-only CNPJ/CEI box and 45 for the client
    // name.
    int maxLength;
};

// In the order the focus moves through them.
const std::array<Field, 10> kFields{{
    {81, 27, 20, "lnclie", "Nome / Razao Social  ", "tnclie", Input::Text, 45},
    {103, 27, 20, "lcnpj", "CNPJ / CEI  ", "tcnpj", Input::Digits, 14},
    {125, 27, 20, "lserv", "Servidor  ", "tserv", Input::Text, 255},
    {147, 27, 20, "lnusu", "Usuario  ", "tnusu", Input::Text, 255},
    {169, 27, 20, "lsenh", "Senha  ", "tsenh", Input::Password, 255},
    {191, 27, 20, "lemac", "Email de Envio de cadastro  ", "temac", Input::Text, 255},
    {213, 27, 20, "lassu", " Assunto", "tassu", Input::Text, 255},
    {276, 25, 24, "lnserv", "Nome do Escritório destino  ", "tnserv", Input::Text, 255},
    {302, 25, 24, "ldest", "Email do Escritório-Destinatário  ", "tdest", Input::Text, 255},
    {367, 25, 24, "lpasta", "Pasta de gravação de cadastro  ", "tpasta", Input::Text, 255},
}};

// Turns settings text, held as CP1252 bytes, into a QString for the window.
QString text(const std::string& cp1252)
{
    return toQString(cp1252);
}

// One titled, shadowed group frame, 500 wide at column 20, with a bold white Arial title centred
// on grey over a lighter grey body.
void groupBox(kit::Window& w, const QString& name, int row, int height, const QString& title)
{
    kit::FrameTitle t;
    t.text = title;
    t.align = u'C';
    t.font = {QStringLiteral("ARIAL"), 10, true};
    t.color = {255, 255, 255};
    t.background = {177, 177, 177};
    kit::QD_TIT_SOMBRA(w, name, row, 20, 500, 30, 25, height, t, {227, 227, 227});
}

// Places the window at the main window's corner when that window exists, otherwise at 0,0; the
// size is always 546 by 592.
void defineWindow(const SettingsValues& v)
{
    kit::Geom at{0, 0, 546, 592};
    if (kit::Window* main = kit::findWindow(ui::kMainWindow))
        at = {main->x(), main->y(), 546, 592};
    kit::Window& w = defineDialog(kSettingsWindow, at, QStringLiteral("Configuração do Sistema"),
                                  QStringLiteral("Configuração do Sistema"), QStringLiteral("QUADROx"), 2);
    groupBox(w, QStringLiteral("QUADRO1"), 48, 190, QStringLiteral("Dados do usuário - Cliente"));
    groupBox(w, QStringLiteral("QUADRO2"), 243, 86, QStringLiteral("Dados do Escritório"));
    groupBox(w, QStringLiteral("QUADRO3"), 334, 192, QStringLiteral("Configuraçães gerais"));

    kit::Look caption;
    caption.font = {QStringLiteral("Ms Sans Serif"), 10};
    caption.fore = kit::Rgb{0, 0, 128};
    caption.transparent = true;
    caption.clickThrough = true;
    caption.align = Qt::AlignRight | Qt::AlignVCenter;
    kit::Look input;
    input.font = {QStringLiteral("Ms Sans Serif"), 10};
    input.fore = kit::Rgb{0, 0, 0};
    QWidget* previous = nullptr;
    // Tab follows kFields order because each input is chained to the one before it, e.g. from
    // tsenh to temac.
    for (const Field& f : kFields) {
        const QString name = QString::fromLatin1(f.input);
        w.label(QString::fromLatin1(f.label), {f.col, f.row, 215, f.height}, QString::fromUtf8(f.caption), caption);
        const kit::Geom at{f.col + 215, f.row, 275, f.height};
        QWidget* box = nullptr;
        switch (f.kind) {
        case Input::Digits:
            box = w.digitBox(name, at, f.maxLength, input);
            break;
        case Input::Password:
            box = w.passwordBox(name, at, f.maxLength, input);
            break;
        case Input::Text:
            // Settings, not data file values: any character CP1252 holds.
            box = w.textBox(name, at, f.maxLength, input, false, false);
            break;
        }
        if (previous)
            QWidget::setTabOrder(previous, box);
        previous = box;
    }
    // Inputs are filled only after all of them exist, each from the settings value of the same
    // name in kFields.
    w.set(QStringLiteral("tnclie"), kit::Prop::Value, text(v.NOMECLIENTE));
    w.set(QStringLiteral("tcnpj"), kit::Prop::Value, text(v.CNPJCLIENTE));
    w.set(QStringLiteral("tserv"), kit::Prop::Value, text(v.mail.SERVIDOR));
    w.set(QStringLiteral("tnusu"), kit::Prop::Value, text(v.mail.USUARIO));
    w.set(QStringLiteral("tsenh"), kit::Prop::Value, text(v.mail.SENHA));
    w.set(QStringLiteral("temac"), kit::Prop::Value, text(v.mail.EMAILCLI));
    w.set(QStringLiteral("tassu"), kit::Prop::Value, text(v.mail.ASSUNTO));
    w.set(QStringLiteral("tnserv"), kit::Prop::Value, text(v.NOMESERVIDO));
    w.set(QStringLiteral("tdest"), kit::Prop::Value, text(v.mail.DESTINATARIO));
    w.set(QStringLiteral("tpasta"), kit::Prop::Value, text(v.PASTAGRAVAC));

    kit::Look base;
    base.font = {QStringLiteral("Ms Sans Serif"), 10};
    base.transparent = true;
    base.clickThrough = true;
    base.align = Qt::AlignCenter;
    base.fore = kit::Rgb{0, 0, 0};
    // The caption is drawn twice, black here and white one pixel right and one up, which gives an
    // embossed look.
    w.label(QStringLiteral("ltext1"), {20, 397, 490, 26}, QStringLiteral("Texto base do email"), base);
    base.fore = kit::Rgb{255, 255, 255};
    w.label(QStringLiteral("ltext2"), {21, 396, 490, 26}, QStringLiteral("Texto base do email"), base);
    kit::MEUFRAME(w, 421, 25, 489, 100, QString(), QStringLiteral("mfre1"));
    // The memo sits one pixel inside the frame drawn just before it.
    kit::MemoBox* memo = w.memoBox(QStringLiteral("ttext"), {26, 422, 488, 99}, input);
    memo->setValue(text(v.mail.TEXTONFE));
    // Tab goes on from the last kFields input to the memo, then to "Gravar e sair" and then to
    // "Abandonar".
    QWidget::setTabOrder(previous, memo);

    kit::Look button;
    button.font = {QStringLiteral("Ms Sans Serif"), 10};
    button.fore = kit::Rgb{0, 0, 0};
    QPushButton* cancel = gradientButton(w, QStringLiteral("BotaoCA"), {185, 531, 150, 40},
                                         QStringLiteral("Abandonar"), button, QStringLiteral("ca"));
    QPushButton* save = gradientButton(w, QStringLiteral("Botaook"), {371, 531, 150, 40},
                                       QStringLiteral("Gravar e sair"), button, QStringLiteral("OK"));
    QWidget::setTabOrder(memo, save);
    QWidget::setTabOrder(save, cancel);
    // Leaves without writing anything; the stored settings and the program state stay as they
    // were.
    w.onClick(QStringLiteral("BotaoCA"), [] { kit::releaseWindow(kSettingsWindow); });
    w.onClick(QStringLiteral("Botaook"), kit::Command(QStringLiteral("GRAVA_PAR_EMAIL"), GRAVA_PAR_EMAIL));
}

} // namespace

void JAN_CFG_EMAIL()
{
    QEV_ROUTINE("JAN_CFG_EMAIL");
    ProgramState& st = ui::app().state;
    st.LMOVE = false;
    MessageSink& sink = kit::MessageService::instance();
    // A password that cannot be read back still lets the window open, after the warning below.
    const SettingsValues values = readSettingsValues(st, st.settings(sink), PasswordProtection());
    if (values.mail.unreadablePassword)
        sink.show(BoxKind::Exclamation, "", std::string(kUnreadablePassword));
    defineWindow(values);
    kit::Window& w = kit::window(kSettingsWindow);
    w.widget(QStringLiteral("tnclie"))->setFocus();
    // Returns only once the window is closed, by either button.
    w.showModal();
}

void GRAVA_PAR_EMAIL()
{
    QEV_ROUTINE("GRAVA_PAR_EMAIL");
    kit::Window& w = kit::window(kSettingsWindow);
    MessageSink& sink = kit::MessageService::instance();
    // A rejected CNPJ/CEI stops the save before anything is read or written; acceptClientNumber
    // reports through the sink.
    if (!acceptClientNumber(valueOf(w, "tcnpj"), sink)) {
        // The message may have closed the window, so focus returns to tcnpj only while this same
        // window is still registered.
        if (kit::findWindow(kSettingsWindow) == &w)
            w.widget(QStringLiteral("tcnpj"))->setFocus();
        return;
    }
    // Inputs are taken untrimmed for storage; only the program-state copies below are trimmed.
    SettingsValues v;
    v.NOMECLIENTE = valueOf(w, "tnclie");
    v.CNPJCLIENTE = valueOf(w, "tcnpj");
    v.NOMESERVIDO = valueOf(w, "tnserv");
    v.PASTAGRAVAC = valueOf(w, "tpasta");
    v.mail.DESTINATARIO = valueOf(w, "tdest");
    v.mail.USUARIO = valueOf(w, "tnusu");
    v.mail.SENHA = valueOf(w, "tsenh");
    v.mail.SERVIDOR = valueOf(w, "tserv");
    v.mail.EMAILCLI = valueOf(w, "temac");
    v.mail.ASSUNTO = valueOf(w, "tassu");
    v.mail.TEXTONFE = valueOf(w, "ttext");
    ProgramState& st = ui::app().state;
    // On a failed write the window stays open and the program state keeps its old values.
    if (!writeSettingsValues(v, st.settings(sink), PasswordProtection(), sink))
        return;
    st.EMPRESA_NOME = alltrimmed(v.NOMECLIENTE);
    st.EMPRESA_CNPJ = alltrimmed(v.CNPJCLIENTE);
    st.ESCRITO_NOME = alltrimmed(v.NOMESERVIDO);
    st.CDESTINPATH = alltrimmed(v.PASTAGRAVAC);
    // Updates the main window's user caption only when that window and its USU control exist.
    if (kit::Window* main = kit::findWindow(ui::kMainWindow); main && main->has(QStringLiteral("USU")))
        main->set(QStringLiteral("USU"), kit::Prop::Caption, QStringLiteral("Usuário : ") + text(st.EMPRESA_NOME));
    kit::releaseWindow(kSettingsWindow);
}

} // namespace qev::dispatch
