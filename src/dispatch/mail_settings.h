#pragma once
// The values the settings window keeps: the client, the office and the
// output folder of section GERAL, and the mail account and base text of
// section EMAIL, which only the settings window writes. Texts are CP1252.
#include <string>
#include <string_view>

#include "app/settings.h"
#include "dispatch/password_protection.h"

namespace qev {
struct ProgramState;
}

namespace qev::dispatch {

// A public mail provider's SMTP server, shown while none is stored.
inline constexpr std::string_view kDefaultServer = "smtp.gmail.com";
// The base text of the messages while none is stored (CR LF line breaks).
inline constexpr std::string_view kDefaultMessage =
    "Prezados Senhores\r\n\r\nAnexo arquivo de novo empregado para cadastro\r\nAtenciosamente.";

// Section EMAIL as its readers use it: SENHA is the password itself (turned
// back from its protected form, or a clear value of an earlier version) and
// TEXTONFE has CR LF where the file has "#".
struct MailAccount {
    std::string DESTINATARIO; // the office's address: recipient of every message
    std::string USUARIO;      // user name of the mail account
    std::string SENHA;        // password of the mail account, in the clear
    std::string SERVIDOR;     // SMTP server (kDefaultServer when none is stored)
    std::string EMAILCLI;     // sender address
    std::string ASSUNTO;      // subject
    std::string TEXTONFE;     // base text (kDefaultMessage when none is stored)
    // A protected SENHA that cannot be turned back: SENHA is then empty and
    // no stand-in for it; nothing may be sent with it.
    bool unreadablePassword = false;
};

// The box of an unreadable stored password (CP1252).
inline constexpr std::string_view kUnreadablePassword =
    "A senha do email gravada nao pode ser lida.\r\nDigite-a novamente em Configura\xE7\xE3o.";

// The eleven values of the settings window.
struct SettingsValues {
    std::string NOMECLIENTE;
    std::string CNPJCLIENTE;
    std::string NOMESERVIDO;
    std::string PASTAGRAVAC;
    MailAccount mail;
};

// Reads section EMAIL (each key one reading of the file, trimmed, with its
// default). The send window reads the account through this.
MailAccount readMailAccount(const Settings& ini, const PasswordProtection& protection);

// Reads the four GERAL keys, with the program-wide values as defaults, and
// section EMAIL.
SettingsValues readSettingsValues(const ProgramState& state, const Settings& ini,
                                  const PasswordProtection& protection);

// Steps 1-4 of the save: a 12-character number is tested as a CEI, a
// 14-character one as a CNPJ, and any other length is saved after an
// information box. false (after its stop box) when the number is refused.
bool acceptClientNumber(std::string_view number, MessageSink& sink);

// Writes the values, each trimmed, one key at a time in the window's order;
// TEXTONFE with any line breaks as CR LF and then "#". The password is
// protected before anything is written; an empty one leaves a stored
// password that cannot be read as it is, so it is never replaced by an empty
// one. false after a box naming the setting when the protection or a write
// fails; later keys are then not written.
bool writeSettingsValues(const SettingsValues& values, const Settings& ini, const PasswordProtection& protection,
                         MessageSink& sink);

// Line breaks of any kind (CR LF, LF, CR) as CR LF.
std::string withCrLf(std::string_view text);

// The seven mail-provider presets (address fragment, SMTP host, port), and
// SETASM, which picks the first whose fragment occurs in the upper-cased
// user name. Nothing in the program calls it.
struct MailPreset {
    std::string_view fragment;
    std::string_view host;
    int port;
};
const MailPreset* SETASM(std::string_view userName);

} // namespace qev::dispatch
