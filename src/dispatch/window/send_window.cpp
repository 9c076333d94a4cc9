/*
 * Runs the modal send window for a set of attachments. ENVIA_EMAIL turns the remittance lists into
 * attachment paths, adding a freshly written PDF after each .cad, and calls ENVIANEW. ENVIANEW
 * reads the mail account, creates the file-scope Opening, builds and shows the window, and resets
 * the Opening once it closes. The handlers find the window by name and act only while an Opening
 * exists. ENVIAROUTLOOK copies the inputs into a MailJob and calls sendDispatch with hooks that
 * pump window messages; the Opening's sending flag, set for that call, blocks closing,
 * reconfiguring and attachment changes in the meantime.
 */
#include "dispatch/window/send_window.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <optional>

#include "app/program_state.h"
#include "dispatch/mail_sending.h"
#include "dispatch/mail_settings.h"
#include "dispatch/window/dialog_frame.h"
#include "dispatch/window/settings_window.h"
#include "kit/hot_keys.h"
#include "kit/inputs.h"
#include "kit/kit.h"
#include "kit/message_box.h"
#include "kit/seams.h"
#include "register/call_trail.h"
#include "register/cp1252.h"
#include "register/text.h"
#include "ui/app.h"
#include "ui/wait_window.h"

namespace qev::dispatch {

namespace {

// One opening of the send window.
struct Opening {
    // This copy of the list is edited by FILE_ATTACHED and copied into the job by ENVIAROUTLOOK,
    // so the list widget only mirrors it.
    std::vector<std::string> ANEXOS; // paths on disk
    QString COMPRIMIDOS;             // archive name without ".zip", as shown
    std::string archivePath;         // the archive on disk; empty when none or refused
    bool unreadablePassword = false; // of the account shown
    // True only during sendDispatch in ENVIAROUTLOOK; a guard object clears it however that call
    // ends.
    bool sending = false;
};
// Engaged only while ENVIANEW has the send window open.
std::optional<Opening> opening;
// Set by setPdfWriter; while it is empty, ENVIA_EMAIL attaches no PDFs.
PdfWriter pdfWriter;

// The seven settings of the window and the inputs that show them.
struct Shown {
    const char* control;
    // A member pointer into MailAccount, so showAccount copies every field to its control in one
    // loop.
    std::string MailAccount::*value;
};
// Each control name here matches an input that defineWindow creates; seven pairs in all.
constexpr Shown kAccount[] = {
    {"t_Destino", &MailAccount::DESTINATARIO}, {"t_usuario", &MailAccount::USUARIO},
    {"t_servidor", &MailAccount::SERVIDOR},    {"t_senha", &MailAccount::SENHA},
    {"t_emitente", &MailAccount::EMAILCLI},    {"t_assunto", &MailAccount::ASSUNTO},
    {"T_corpo", &MailAccount::TEXTONFE},
};

MailAccount readAccount()
{
    // Read fresh from the settings on each call, so after TELA_CFG_OUT the window shows the
    // settings as they stand once JAN_CFG_EMAIL returns.
    return readMailAccount(ui::app().state.settings(kit::MessageService::instance()), PasswordProtection());
}

void showAccount(kit::Window& w, const MailAccount& account)
{
    // Records whether the shown password could not be read, so that ENVIAROUTLOOK refuses to log
    // in with it.
    if (opening)
        opening->unreadablePassword = account.unreadablePassword;
    for (const Shown& s : kAccount)
        w.set(QString::fromLatin1(s.control), kit::Prop::Value, toQString(account.*s.value));
}

bool sending()
{
    return opening && opening->sending;
}

void closeUnlessSending()
{
    // Sair does nothing during a sending, just as the close query refuses every other way of
    // closing.
    if (!sending())
        kit::releaseWindow(kSendWindow);
}

// Every caption sits at column 15, 120 wide, click-through and left-aligned; only the row, height,
// text and colour vary.
void caption(kit::Window& w, const QString& name, int row, int height, const QString& text, kit::Rgb color)
{
    kit::Look look;
    look.font = {QStringLiteral("HELVETICA"), 10};
    look.border = true;
    look.back = kit::Rgb{248, 239, 202};
    look.fore = color;
    look.align = Qt::AlignLeft | Qt::AlignVCenter;
    look.clickThrough = true;
    w.label(name, {15, row, 120, height}, text, look);
}

void defineWindow(const MailAccount& account, const std::vector<std::string>& attachments)
{
    // Dialog number 3 drives this window's mouse and Esc handling.
    kit::Window& w = defineDialog(kSendWindow, {0, 0, 638, 545}, QStringLiteral("Envio de Email"),
                                  QStringLiteral("Envio de eMail de Cadastros"), QStringLiteral("QUADRO1"), 3);
    // While a sending runs the window cannot be closed (the close picture,
    // Esc, the window manager): the sending reads what the opening holds.
    w.onCloseQuery([] { return !sending(); });

    const kit::Rgb red{166, 0, 0}, navy{0, 0, 128};
    kit::Look fixed;
    fixed.font = {QStringLiteral("COURIER NEW"), 10, true};
    fixed.fore = red;
    kit::Look plain;
    plain.font = {QStringLiteral("COURIER NEW"), 10};
    plain.fore = kit::Rgb{0, 0, 0};
    // Each input row is 23 high, and the rows start 27 apart, from 45 down to 207.
    const int wide = 480, high = 23;

    // Values of the settings, never data file values: any CP1252 character.
    caption(w, QStringLiteral("l_servidor"), 45, high, QStringLiteral(" Servidor"), red);
    w.textBox(QStringLiteral("t_servidor"), {137, 45, wide, high}, 255, fixed, false, false);
    caption(w, QStringLiteral("l_usuario"), 72, high, QStringLiteral(" Usuario"), red);
    w.textBox(QStringLiteral("t_usuario"), {137, 72, wide, high}, 255, fixed, false, false);
    caption(w, QStringLiteral("l_senha"), 99, high, QStringLiteral(" Senha"), red);
    w.passwordBox(QStringLiteral("t_senha"), {137, 99, wide, high}, 255, fixed);
    caption(w, QStringLiteral("l_emitente"), 126, high, QStringLiteral(" Emitente"), red);
    w.textBox(QStringLiteral("t_emitente"), {137, 126, wide, high}, 255, fixed, false, false);
    caption(w, QStringLiteral("l_Destino"), 153, high, QStringLiteral(" Destinatário"), red);
    w.textBox(QStringLiteral("t_Destino"), {137, 153, wide, high}, 255, fixed, false, false);
    caption(w, QStringLiteral("l_copia1"), 180, high, QStringLiteral(" Cópia para  "), navy);
    kit::TextBox* copy = w.textBox(QStringLiteral("t_copia1"), {137, 180, wide, high}, 255, plain, false, false);
    // The box is read-only and is skipped when tabbing.
    copy->setReadOnly(true);
    copy->setFocusPolicy(Qt::ClickFocus);
    caption(w, QStringLiteral("l_assunto"), 207, high, QStringLiteral(" Assunto"), navy);
    w.textBox(QStringLiteral("t_assunto"), {137, 207, wide, high}, 255, plain, false, false);

    caption(w, QStringLiteral("l_anexos"), 234, 100, QStringLiteral(" Anexos"), navy);
    QStringList paths;
    for (const auto& a : attachments)
        paths << QString::fromStdString(a);
    kit::Look small;
    small.font = {QStringLiteral("ARIAL"), 8};
    QListWidget* list = w.listBox(QStringLiteral("t_anexos"), {137, 234, wide, 100}, paths, small);
    list->setToolTip(QStringLiteral("Lista de anexos"));
    // The first attachment is selected so that a removal through FILE_ATTACHED(2) has a current
    // row.
    if (!paths.isEmpty())
        list->setCurrentRow(0);

    caption(w, QStringLiteral("Lext_z"), 337, 47, QStringLiteral(" Zipar anexos"), navy);
    kit::Look box;
    box.font = {QStringLiteral("HELVETICA"), 8};
    // The 12-wide box at column 105 lies over the right end of the caption, which spans 15 to 135.
    w.checkBox(QStringLiteral("Check_1"), {105, 353, 12, 20}, QString(), box);
    // Each toggle rebuilds both the archive name and its path through SETFCOMPRESS.
    w.onChange(QStringLiteral("Check_1"), kit::Command(QStringLiteral("SETFCOMPRESS"), SETFCOMPRESS));
    kit::Look white;
    white.back = kit::Rgb{255, 255, 255};
    white.border = true;
    white.clickThrough = true;
    // A white backdrop behind the zip name note and box that lets presses through.
    w.label(QStringLiteral("Fundo"), {137, 337, wide, 47}, QString(), white);
    kit::Look note;
    note.font = {QStringLiteral("HELVETICA"), 8};
    note.fore = kit::Rgb{0, 0, 0};
    note.transparent = true;
    note.clickThrough = true;
    note.align = Qt::AlignLeft | Qt::AlignVCenter;
    w.label(QStringLiteral("Lext_z1"), {144, 338, 150, 20}, QStringLiteral("Nome do Arquivo zip"), note);
    kit::TextBox* zipName = w.textBox(QStringLiteral("t_nomezip"), {144, 359, 472, high}, 255, plain, false, false);
    // Read-only, because SETFCOMPRESS writes the archive name straight into it.
    zipName->setReadOnly(true);
    zipName->setFocusPolicy(Qt::ClickFocus);

    caption(w, QStringLiteral("l_corpo"), 387, 100, QStringLiteral(" Mensagem"), navy);
    kit::MemoBox* body = w.memoBox(QStringLiteral("T_corpo"), {137, 387, wide, 100}, plain);
    body->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    kit::Look button;
    button.font = {QStringLiteral("Arial"), 10};
    button.fore = kit::Rgb{0, 0, 0};
    gradientButton(w, QStringLiteral("cfgoutl"), {15, 497, 220, 33}, QStringLiteral("Configurar eMail"), button,
                   QStringLiteral("config"))
        ->setToolTip(QStringLiteral("Configuracao de Envio"));
    gradientButton(w, QStringLiteral("PicButton_5"), {385, 497, 110, 33}, QStringLiteral("Sair"), button,
                   QStringLiteral("Sair_salvo"))
        ->setToolTip(QStringLiteral("Sair"));
    gradientButton(w, QStringLiteral("PicButton_1"), {507, 497, 110, 33}, QStringLiteral("Enviar"), button,
                   QStringLiteral("Enviararq"))
        ->setToolTip(QStringLiteral("Enviar email"));
    w.onClick(QStringLiteral("cfgoutl"), kit::Command(QStringLiteral("TELA_CFG_OUT"), TELA_CFG_OUT));
    // Sair goes through closeUnlessSending rather than a named command.
    w.onClick(QStringLiteral("PicButton_5"), closeUnlessSending);
    w.onClick(QStringLiteral("PicButton_1"), kit::Command(QStringLiteral("ENVIAROUTLOOK"), ENVIAROUTLOOK));

    // Fills the seven inputs and records the password flag on the Opening, which ENVIANEW has
    // already created by this point.
    showAccount(w, account);
}

} // namespace

void ENVIA_EMAIL(const RemittanceLists& lists)
{
    QEV_ROUTINE("ENVIA_EMAIL");
    // A blank DESTINATARIO setting only informs the user; the send window still opens.
    if (alltrim(ui::app().state.settings(kit::MessageService::instance()).READINIMYSQ("EMAIL", "DESTINATARIO", ""))
            .empty())
        kit::infoBox(QStringLiteral("Informe o email do Escritorio Servidor em CONFGIRACOES na barra de tarefas "
                                    "principal "));
    // Copies: printing pumps window messages.
    const std::vector<std::string> files = lists.GLOBALARQ;
    const std::vector<std::size_t> positions = lists.GLOBALARX;
    std::vector<std::string> attachments;
    // Pairs files and positions by index, and any surplus entries in the longer list are ignored.
    for (std::size_t k = 0; k < files.size() && k < positions.size(); ++k) {
        const std::string& cad = files[k];
        // For example, "a.cad" gives the base "a" and the PDF "a.pdf"; a name without ".cad" is
        // used whole as the base.
        const std::string base = cad.ends_with(".cad") ? cad.substr(0, cad.size() - 4) : cad;
        // Only a PDF written now goes: an older one of that name is not this
        // employee's record as it stands.
        const bool written = pdfWriter && pdfWriter(base, positions[k]);
        // The .cad file always goes, and when a PDF was written it follows straight after.
        attachments.push_back(cad);
        if (written)
            attachments.push_back(base + ".pdf");
    }
    // The window always opens unzipped from here; the user can tick the zip box inside it.
    ENVIANEW(attachments, false);
}

void ENVIANEW(const std::vector<std::string>& attachments, bool zip)
{
    QEV_ROUTINE("ENVIANEW");
    const MailAccount account = readAccount();
    // The warning appears before the window, which still opens; ENVIAROUTLOOK refuses to send
    // later.
    if (account.unreadablePassword)
        kit::MessageService::instance().show(BoxKind::Exclamation, "", std::string(kUnreadablePassword));
    // A new Opening for each call, with its own copy of the attachments.
    opening.emplace();
    opening->ANEXOS = attachments;
    defineWindow(account, attachments);
    kit::Window& w = kit::window(kSendWindow);
    if (zip)
        w.set(QStringLiteral("Check_1"), kit::Prop::Value, true);
    // The account inputs are shown but disabled, leaving only the subject and the message
    // editable; TELA_CFG_OUT is the way to change the rest.
    for (const char* name : {"t_servidor", "t_usuario", "t_senha", "t_emitente", "t_Destino"})
        w.set(QString::fromLatin1(name), kit::Prop::Enabled, false);
    w.centre();
    w.showModal();
    // Reset after the modal loop, so any handler reached later finds no Opening and returns.
    opening.reset();
}

void SETFCOMPRESS()
{
    QEV_ROUTINE("SETFCOMPRESS");
    kit::Window* w = kit::findWindow(kSendWindow);
    if (!w || !opening)
        return;
    // Both names are cleared first, so unticking leaves no archive and an empty box.
    opening->COMPRIMIDOS.clear();
    opening->archivePath.clear();
    if (w->get(QStringLiteral("Check_1"), kit::Prop::Value).toBool()) {
        const ProgramState& st = ui::app().state;
        const std::string number = alltrimmed(st.EMPRESA_CNPJ);
        // The stamp is an underscore, the date as yyyyMMdd, another underscore and the hhmm of the
        // wall clock, so two ticks within the same minute give the same name.
        const QString stamp = kit::wallNow().toString(QStringLiteral("'_'yyyyMMdd'_'hhmm"));
        // The shown name joins PDIREXE, the trimmed number and the stamp; the path on disk uses
        // the same parts but converts the number from CP1252 to UTF-8.
        opening->COMPRIMIDOS = QString::fromStdString(st.PDIREXE) + toQString(number) + stamp;
        // A number that would lead out of the program folder names no archive.
        if (!leavesFolder(number))
            opening->archivePath = st.PDIREXE + utf8FromCp1252(number) + stamp.toStdString() + ".zip";
    }
    // Shown with its final blank, which a value set through the kit would lose.
    static_cast<QLineEdit*>(w->widget(QStringLiteral("t_nomezip")))
        ->setText(opening->COMPRIMIDOS.isEmpty() ? QString() : opening->COMPRIMIDOS + QStringLiteral(".zip "));
}

void TELA_CFG_OUT()
{
    QEV_ROUTINE("TELA_CFG_OUT");
    // Blocked during a sending, since the sending depends on the values shown.
    if (sending())
        return;
    // The settings window runs first, and its outcome is shown only if the send window still
    // exists afterwards.
    JAN_CFG_EMAIL();
    if (kit::Window* w = kit::findWindow(kSendWindow))
        showAccount(*w, readAccount());
}

void ENVIAROUTLOOK()
{
    QEV_ROUTINE("ENVIAROUTLOOK");
    kit::Window* w = kit::findWindow(kSendWindow);
    // Also refuses a second press while a sending runs, because pumping messages lets clicks
    // through.
    if (!w || !opening || opening->sending)
        return;
    // No login with an empty stand-in for a password that cannot be read.
    if (opening->unreadablePassword) {
        kit::MessageService::instance().show(BoxKind::Stop, "",
                                             std::string(kUnreadablePassword) + "\r\nNenhum email foi enviado.");
        return;
    }
    // The sending works on copies of the window's values.
    MailJob job;
    job.server = valueOf(*w, "t_servidor");
    job.sender = valueOf(*w, "t_emitente");
    job.user = valueOf(*w, "t_usuario");
    job.password = valueOf(*w, "t_senha");
    job.subject = valueOf(*w, "t_assunto");
    job.text = valueOf(*w, "T_corpo");
    job.recipient = valueOf(*w, "t_Destino");
    // zip comes from the check box, while archivePath is whatever SETFCOMPRESS built at the last
    // toggle.
    job.zip = w->get(QStringLiteral("Check_1"), kit::Prop::Value).toBool();
    job.archivePath = opening->archivePath;
    job.attachments = opening->ANEXOS;

    SendingHooks hooks;
    hooks.showWait = [](const std::string& text) { ui::MENTEMPOR(1, toQString(text)); };
    hooks.hideWait = [] {
        ui::MENTEMPOR(2);
        // The send window, not the main window, takes the keys again.
        if (kit::Window* send = kit::findWindow(kSendWindow))
            send->activateWindow();
    };
    hooks.pumpMessages = kit::pumpMessages;
    hooks.pause = kit::sleepFor;
    // The windows repaint while a server is waited on; the sending's guard
    // keeps "Enviar" and the window's other actions from acting meanwhile.
    hooks.whileWaiting = kit::pumpMessages;

    // Set just before the call; the guard below clears it on return or on an exception, as long as
    // the Opening still exists.
    opening->sending = true;
    struct Done {
        ~Done()
        {
            if (opening)
                opening->sending = false;
        }
    } done;
    sendDispatch(job, kit::MessageService::instance(), hooks);
}

void FILE_ATTACHED(int what)
{
    QEV_ROUTINE("FILE_ATTACHED");
    kit::Window* w = kit::findWindow(kSendWindow);
    if (!w || !opening || opening->sending)
        return;
    // Precondition: t_anexos is the QListWidget that defineWindow made.
    auto* list = static_cast<QListWidget*>(w->widget(QStringLiteral("t_anexos")));
    std::vector<std::string>& files = opening->ANEXOS;
    // A what of 1 adds the chosen files, 2 removes the current row and 3 clears the list; any
    // other value only refreshes the list and DELFILE.
    if (what == 1) {
        QStringList chosen;
        {
            kit::ModalScope inFront;
            chosen = QFileDialog::getOpenFileNames(w, QStringLiteral("Anexar arquivos"));
        }
        for (const QString& f : chosen)
            files.push_back(f.toStdString());
    } else if (what == 2) {
        const int row = list->currentRow();
        // Checked because a list with no current row gives -1.
        if (row >= 0 && std::size_t(row) < files.size())
            files.erase(files.begin() + row);
    } else if (what == 3) {
        files.clear();
    }
    QStringList items;
    for (const auto& f : files)
        items << QString::fromStdString(f);
    // The widget is rebuilt from ANEXOS after every action, so it always shows what will be sent.
    w->set(QStringLiteral("t_anexos"), kit::Prop::Items, items);
    // The selection returns to the first row, not to the neighbour of a removed file.
    if (!items.isEmpty())
        list->setCurrentRow(0);
    MCONTEXT();
}

void MCONTEXT()
{
    kit::Window* w = kit::findWindow(kSendWindow);
    // DELFILE may be absent; when it exists, it is enabled only while there is an attachment to
    // remove.
    if (w && opening && w->has(QStringLiteral("DELFILE")))
        w->set(QStringLiteral("DELFILE"), kit::Prop::Enabled, !opening->ANEXOS.empty());
}

void setPdfWriter(PdfWriter writer)
{
    // Replaces any earlier writer; an empty one makes ENVIA_EMAIL attach only the .cad files.
    pdfWriter = std::move(writer);
}

QStringList GETCOMBOARRAY(const QString& window, const QString& control)
{
    // Reads the Items property of a control in any window found by name, as a string list.
    return kit::get(window, control, kit::Prop::Items).toStringList();
}

} // namespace qev::dispatch
