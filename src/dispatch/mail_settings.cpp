/*
 * Moves the settings window's values to and from the settings file. readSettingsValues and
 * readMailAccount read each key with its default. writeSettingsValues protects the password first
 * and then writes the keys one by one in kWriteOrder, and acceptClientNumber checks the client
 * number before a save. TEXTONFE lives in the file with "#" for line breaks, so both directions
 * convert it through TROCASINAL.
 */
#include "dispatch/mail_settings.h"

#include <array>
#include <cctype>
#include <optional>

#include "app/program_state.h"
#include "register/check_digits.h"
#include "register/text.h"

namespace qev::dispatch {

namespace {

struct Key {
    std::string_view section, key;
};

// The window's order of writing.
constexpr std::array<Key, 11> kWriteOrder{{{"GERAL", "NOMECLIENTE"},
                                           {"GERAL", "CNPJCLIENTE"},
                                           {"GERAL", "NOMESERVIDO"},
                                           {"GERAL", "PASTAGRAVAC"},
                                           {"EMAIL", "DESTINATARIO"},
                                           {"EMAIL", "USUARIO"},
                                           {"EMAIL", "SENHA"},
                                           {"EMAIL", "SERVIDOR"},
                                           {"EMAIL", "EMAILCLI"},
                                           {"EMAIL", "ASSUNTO"},
                                           {"EMAIL", "TEXTONFE"}}};

// SETASM returns the first entry whose fragment is found, so when a user name holds two fragments
// the one listed earlier wins.
constexpr std::array<MailPreset, 7> kPresets{{{"GMAIL", "smtp.gmail.com", 465},
                                              {"HOTMAIL", "smtp-mail.outlook.com", 587},
                                              {"OUTLOOK", "smtp-mail.outlook.com", 587},
                                              {"YAHOO", "smtp.mail.yahoo.com", 465},
                                              {"UOL", "smtps.uol.com.br", 465},
                                              {"TERRA", "smtp.terra.com.br", 587},
                                              {"BOL", "smtps.bol.com.br", 587}}};

} // namespace

std::string withCrLf(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A CR followed by LF gives one CR LF, not two: "a\r\nb" stays as it is, while "a\rb" and
        // "a\nb" also become "a\r\nb".
        if (text[i] == '\r') {
            out += "\r\n";
            if (i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else if (text[i] == '\n') {
            out += "\r\n";
        } else {
            out += text[i];
        }
    }
    return out;
}

MailAccount readMailAccount(const Settings& ini, const PasswordProtection& protection)
{
    MailAccount m;
    m.DESTINATARIO = ini.READINIMYSQ("EMAIL", "DESTINATARIO", "");
    m.USUARIO = ini.READINIMYSQ("EMAIL", "USUARIO", "");
    // reveal answers nullopt when the stored value cannot be turned back; the password is then
    // left empty and unreadablePassword records it.
    const std::optional<std::string> senha = protection.reveal(ini.READINIMYSQ("EMAIL", "SENHA", ""));
    m.SENHA = senha.value_or("");
    m.unreadablePassword = !senha;
    m.SERVIDOR = ini.READINIMYSQ("EMAIL", "SERVIDOR", kDefaultServer);
    m.EMAILCLI = ini.READINIMYSQ("EMAIL", "EMAILCLI", "");
    m.ASSUNTO = ini.READINIMYSQ("EMAIL", "ASSUNTO", "");
    // The default is first put in the stored "#" form so that the single TROCASINAL mode 1 call
    // gives CR LF breaks to stored and default text alike.
    m.TEXTONFE = TROCASINAL(ini.READINIMYSQ("EMAIL", "TEXTONFE", TROCASINAL(kDefaultMessage, 2)), 1);
    return m;
}

SettingsValues readSettingsValues(const ProgramState& st, const Settings& ini, const PasswordProtection& protection)
{
    SettingsValues v;
    v.NOMECLIENTE = ini.READINIMYSQ("GERAL", "NOMECLIENTE", st.EMPRESA_NOME);
    v.CNPJCLIENTE = ini.READINIMYSQ("GERAL", "CNPJCLIENTE", st.EMPRESA_CNPJ);
    v.NOMESERVIDO = ini.READINIMYSQ("GERAL", "NOMESERVIDO", st.ESCRITO_NOME);
    v.PASTAGRAVAC = ini.READINIMYSQ("GERAL", "PASTAGRAVAC", st.CDESTINPATH);
    v.mail = readMailAccount(ini, protection);
    return v;
}

bool acceptClientNumber(std::string_view number, MessageSink& sink)
{
    // Trimming first means a 14-digit number with blanks around it still counts as 14 characters.
    number = alltrim(number);
    if (number.size() == 12) {
        if (!VALCEI(number)) {
            sink.show(BoxKind::Stop, "Erro de preenchimento", "CEI incorreto, digite novamente !!!");
            return false;
        }
        return true;
    }
    // VALCGC receives the sink, so any box for a refused CNPJ comes from it rather than from here.
    if (number.size() == 14)
        return VALCGC(number, &sink);
    // An empty number, or one of any other length such as 11, is not refused: the box only informs
    // and the save goes on.
    sink.show(BoxKind::Information, "",
              "Informe o CNPJ ou CEI do Cliente Usuario.\r\nSem essa informacao nao sera possivel gerar remessa ao "
              "Escritorio Servidor.");
    return true;
}

bool writeSettingsValues(const SettingsValues& v, const Settings& ini, const PasswordProtection& protection,
                         MessageSink& sink)
{
    // The text is trimmed as it stands, then its line breaks become "#".
    const std::string text = TROCASINAL(alltrim(withCrLf(v.mail.TEXTONFE)), 2);
    std::string senha, error;
    // Protection runs before the first write, so a failure leaves the file as it was.
    if (!protection.protect(alltrim(v.mail.SENHA), senha, error)) {
        sink.show(BoxKind::Stop, "",
                  "A senha do email nao pode ser protegida (" + error + ").\r\nNenhuma configuracao foi gravada.");
        return false;
    }
    // An empty protected value keeps a stored one that cannot be revealed, byte for byte; a stored
    // value that does reveal is replaced by the empty one.
    if (senha.empty()) {
        std::string stored = ini.READINIMYSQ("EMAIL", "SENHA", "");
        if (!protection.reveal(stored))
            senha = std::move(stored);
    }
    const std::array<std::string, 11> values{alltrimmed(v.NOMECLIENTE),       alltrimmed(v.CNPJCLIENTE),
                                             alltrimmed(v.NOMESERVIDO),       alltrimmed(v.PASTAGRAVAC),
                                             alltrimmed(v.mail.DESTINATARIO), alltrimmed(v.mail.USUARIO),
                                             senha,                           alltrimmed(v.mail.SERVIDOR),
                                             alltrimmed(v.mail.EMAILCLI),     alltrimmed(v.mail.ASSUNTO),
                                             text};
    // Each WRITEINIMYSQ opens the file on its own; a failure stops the loop with the earlier keys
    // already written and the later ones untouched.
    for (std::size_t i = 0; i < kWriteOrder.size(); ++i) {
        if (!ini.WRITEINIMYSQ(kWriteOrder[i].section, kWriteOrder[i].key, values[i])) {
            sink.show(BoxKind::Stop, "",
                      "Erro ao gravar " + std::string(kWriteOrder[i].key) + " (secao " +
                          std::string(kWriteOrder[i].section) + ") no arquivo de configuracao.");
            return false;
        }
    }
    return true;
}

const MailPreset* SETASM(std::string_view userName)
{
    // Matching runs on the upper-cased user name, so letter case never matters; no match gives
    // nullptr, and a match points into kPresets, which lives for the whole program.
    const std::string upper = upperAscii(userName);
    for (const MailPreset& p : kPresets)
        if (upper.find(p.fragment) != std::string::npos)
            return &p;
    return nullptr;
}

} // namespace qev::dispatch
