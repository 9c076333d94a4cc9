// The settings window's model: every key with its default, the order and
// form of the writes, the client number tests and the protected password.
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "app/program_state.h"
#include "dispatch/mail_settings.h"
#include "register/safe_file.h"
#include "support/recording_sink.h"
#include "support/temp_folder.h"

namespace qev::dispatch {
namespace {

using test::RecordingSink;
using test::TempFolder;

class MailSettings : public ::testing::Test {
protected:
    void SetUp() override
    {
        st.CCFGFILE = folder.file("QEVCLI.ini");
        st.EMPRESA_NOME = "ACME";
        st.EMPRESA_CNPJ = "11222333000181";
        st.ESCRITO_NOME = "ESCRITORIO";
        st.CDESTINPATH = "/saida";
    }
    Settings ini() { return st.settings(sink); }
    std::string bytes() const { return folder.read("QEVCLI.ini"); }
    mode_t modeOf(const std::string& path) const
    {
        struct stat s {};
        EXPECT_EQ(::lstat(path.c_str(), &s), 0) << path;
        return s.st_mode & 07777;
    }
    SettingsValues typed() const
    {
        SettingsValues v;
        v.NOMECLIENTE = " ACME LTDA ";
        v.CNPJCLIENTE = "11222333000181";
        v.NOMESERVIDO = "CONTABIL";
        v.PASTAGRAVAC = "/home/u/cad/ ";
        v.mail = {"office@example.com", "user@example.com", " s3nh@ secreta ", "", "me@example.com",
                  "Cadastro", "Prezados\n\nsegue # anexo\r\n\r\n"};
        return v;
    }

    TempFolder folder, home;
    ProgramState st;
    RecordingSink sink;
    PasswordProtection protection{home.file("dados/qevcli")};
};

TEST_F(MailSettings, EveryKeyReadsItsDefault)
{
    // Keys present but empty read as missing ones do.
    folder.write("QEVCLI.ini", "[EMAIL]\r\nSERVIDOR=\r\nTEXTONFE=  \r\n");
    const SettingsValues v = readSettingsValues(st, ini(), protection);
    EXPECT_EQ(v.NOMECLIENTE, "ACME");
    EXPECT_EQ(v.CNPJCLIENTE, "11222333000181");
    EXPECT_EQ(v.NOMESERVIDO, "ESCRITORIO");
    EXPECT_EQ(v.PASTAGRAVAC, "/saida");
    EXPECT_EQ(v.mail.DESTINATARIO, "");
    EXPECT_EQ(v.mail.USUARIO, "");
    EXPECT_EQ(v.mail.SENHA, "");
    EXPECT_EQ(v.mail.SERVIDOR, "smtp.gmail.com");
    EXPECT_EQ(v.mail.EMAILCLI, "");
    EXPECT_EQ(v.mail.ASSUNTO, "");
    EXPECT_EQ(v.mail.TEXTONFE,
              "Prezados Senhores\r\n\r\nAnexo arquivo de novo empregado para cadastro\r\nAtenciosamente.");
    EXPECT_TRUE(sink.boxes.empty());
    EXPECT_FALSE(std::filesystem::exists(protection.keyFolder())); // reading never makes a key
}

TEST_F(MailSettings, WritesEveryKeyTrimmedInOrderWithThePasswordProtected)
{
    ASSERT_TRUE(writeSettingsValues(typed(), ini(), protection, sink));
    EXPECT_TRUE(sink.boxes.empty());
    const std::string file = bytes();
    const auto senha = file.find("SENHA=QEVAES1:");
    ASSERT_NE(senha, std::string::npos);
    const auto senhaEnd = file.find("\r\n", senha);
    EXPECT_EQ(file.substr(0, senha),
              "[GERAL]\r\nNOMECLIENTE=ACME LTDA\r\nCNPJCLIENTE=11222333000181\r\nNOMESERVIDO=CONTABIL\r\n"
              "PASTAGRAVAC=/home/u/cad/\r\n[EMAIL]\r\nDESTINATARIO=office@example.com\r\nUSUARIO=user@example.com\r\n");
    EXPECT_EQ(file.substr(senhaEnd), "\r\nSERVIDOR=\r\nEMAILCLI=me@example.com\r\nASSUNTO=Cadastro\r\n"
                                     "TEXTONFE=Prezados##segue # anexo##\r\n");
    // Neither the password nor a part of it is in the file.
    EXPECT_EQ(file.find("s3nh"), std::string::npos);
    EXPECT_EQ(file.find("secreta"), std::string::npos);

    const MailAccount back = readMailAccount(ini(), protection);
    EXPECT_EQ(back.SENHA, "s3nh@ secreta");
    EXPECT_EQ(back.SERVIDOR, "smtp.gmail.com"); // saved empty, read as the default
    EXPECT_EQ(back.TEXTONFE, "Prezados\r\n\r\nsegue \r\n anexo\r\n\r\n");

    // Each save draws a new nonce; the key stays.
    std::string key;
    int error = 0;
    ASSERT_TRUE(readWholeFile(protection.keyFolder() + "/senha.key", key, error));
    ASSERT_TRUE(writeSettingsValues(typed(), ini(), protection, sink));
    EXPECT_NE(bytes(), file);
    std::string keyAgain;
    ASSERT_TRUE(readWholeFile(protection.keyFolder() + "/senha.key", keyAgain, error));
    EXPECT_EQ(key, keyAgain);
    EXPECT_EQ(readMailAccount(ini(), protection).SENHA, "s3nh@ secreta");
}

TEST_F(MailSettings, KeyFolderAndFileModes)
{
    std::string stored, error;
    ASSERT_TRUE(protection.protect("x", stored, error)) << error;
    EXPECT_EQ(modeOf(protection.keyFolder()), 0700u);
    EXPECT_EQ(modeOf(protection.keyFolder() + "/senha.key"), 0600u);
    EXPECT_EQ(std::filesystem::file_size(protection.keyFolder() + "/senha.key"), 32u);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(protection.keyFolder()), {}), 1);
    // An empty password is stored empty and needs no key.
    PasswordProtection none(home.file("nada/qevcli"));
    ASSERT_TRUE(none.protect("", stored, error));
    EXPECT_EQ(stored, "");
    EXPECT_FALSE(std::filesystem::exists(home.file("nada")));
}

TEST_F(MailSettings, KeyFolderFromTheEnvironment)
{
    const char* oldXdg = std::getenv("XDG_DATA_HOME");
    const std::string keepXdg = oldXdg ? oldXdg : "";
    const std::string keepHome = std::getenv("HOME") ? std::getenv("HOME") : "";
    setenv("HOME", "/home/fulano", 1);
    setenv("XDG_DATA_HOME", "/var/dados/", 1);
    EXPECT_EQ(defaultKeyFolder(), "/var/dados/qevcli");
    setenv("XDG_DATA_HOME", "relativo", 1);
    EXPECT_EQ(defaultKeyFolder(), "/home/fulano/.local/share/qevcli");
    unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(defaultKeyFolder(), "/home/fulano/.local/share/qevcli");
    setenv("HOME", keepHome.c_str(), 1);
    if (oldXdg)
        setenv("XDG_DATA_HOME", keepXdg.c_str(), 1);
}

TEST_F(MailSettings, ClearLegacyValueIsReadAndProtectedAtTheNextSave)
{
    folder.write("QEVCLI.ini", "[EMAIL]\r\nSENHA=antiga123\r\n");
    SettingsValues v = readSettingsValues(st, ini(), protection);
    EXPECT_EQ(v.mail.SENHA, "antiga123");
    ASSERT_TRUE(writeSettingsValues(v, ini(), protection, sink));
    EXPECT_EQ(bytes().find("antiga123"), std::string::npos);
    EXPECT_NE(bytes().find("SENHA=QEVAES1:"), std::string::npos);
    EXPECT_EQ(readMailAccount(ini(), protection).SENHA, "antiga123");
}

TEST_F(MailSettings, DamagedOrForeignValuesReadEmpty)
{
    std::string stored, error;
    ASSERT_TRUE(protection.protect("segredo", stored, error));
    EXPECT_EQ(protection.reveal(stored), "segredo");
    std::string flipped = stored;
    flipped[flipped.size() - 6] = flipped[flipped.size() - 6] == 'A' ? 'B' : 'A';
    const std::string cases[] = {
        flipped,
        stored.substr(0, stored.size() - 4),
        "QEVAES1:",
        "QEVAES1:!!!!",
        "QEVAES1:AAAA",
    };
    for (const std::string& c : cases)
        EXPECT_EQ(protection.reveal(c), "") << c;
    // Another user's key (or none at all) never shows the stored text.
    EXPECT_EQ(PasswordProtection(home.file("outro/qevcli")).reveal(stored), "");
    std::string otherStored;
    PasswordProtection other(home.file("outro2/qevcli"));
    ASSERT_TRUE(other.protect("segredo", otherStored, error));
    EXPECT_EQ(protection.reveal(otherStored), "");
}

TEST_F(MailSettings, ProtectionFailureWritesNothing)
{
    folder.write("QEVCLI.ini", "[GERAL]\r\nNOMECLIENTE=ANTIGO\r\n");
    const std::string before = bytes();
    home.write("arquivo", "x");
    const PasswordProtection cases[] = {
        PasswordProtection(home.file("arquivo/qevcli")), // under a regular file
        PasswordProtection(""),                          // no home known
    };
    for (const PasswordProtection& p : cases) {
        sink.boxes.clear();
        EXPECT_FALSE(writeSettingsValues(typed(), ini(), p, sink));
        ASSERT_EQ(sink.boxes.size(), 1u);
        EXPECT_EQ(sink.boxes[0].kind, BoxKind::Stop);
        EXPECT_NE(sink.boxes[0].text.find("A senha do email nao pode ser protegida"), std::string::npos);
        EXPECT_EQ(sink.boxes[0].text.find("s3nh"), std::string::npos);
        EXPECT_EQ(bytes(), before);
    }
}

TEST_F(MailSettings, SymbolicLinksAreNeverFollowed)
{
    std::string stored, error;
    // The key folder as a link to another folder.
    std::filesystem::create_directories(home.file("alvo"));
    std::filesystem::create_directories(home.file("dados"));
    std::filesystem::create_directory_symlink(home.file("alvo"), protection.keyFolder());
    EXPECT_FALSE(protection.protect("x", stored, error));
    EXPECT_TRUE(std::filesystem::is_empty(home.file("alvo")));

    // The key file as a link to a file of 32 bytes.
    PasswordProtection p(home.file("k/qevcli"));
    std::filesystem::create_directories(p.keyFolder());
    home.write("chave", std::string(32, 'k'));
    std::filesystem::create_symlink(home.file("chave"), p.keyFolder() + "/senha.key");
    EXPECT_FALSE(p.protect("x", stored, error));
    EXPECT_EQ(home.read("chave"), std::string(32, 'k'));
}

TEST_F(MailSettings, FailedWriteNamesTheSettingAndStops)
{
    SettingsValues v = typed();
    v.mail.ASSUNTO = "linha\rquebrada"; // a value the settings file refuses
    EXPECT_FALSE(writeSettingsValues(v, ini(), protection, sink));
    ASSERT_EQ(sink.boxes.size(), 1u);
    EXPECT_EQ(sink.boxes[0].text, "Erro ao gravar ASSUNTO (secao EMAIL) no arquivo de configuracao.");
    EXPECT_EQ(bytes().find("TEXTONFE"), std::string::npos);

    // A read-only settings file takes nothing.
    sink.boxes.clear();
    folder.write("QEVCLI.ini", "[GERAL]\r\n");
    std::filesystem::permissions(st.CCFGFILE, std::filesystem::perms::owner_read);
    EXPECT_FALSE(writeSettingsValues(typed(), ini(), protection, sink));
    ASSERT_EQ(sink.boxes.size(), 1u);
    EXPECT_EQ(sink.boxes[0].text, "Erro ao gravar NOMECLIENTE (secao GERAL) no arquivo de configuracao.");
    EXPECT_EQ(bytes(), "[GERAL]\r\n");
}

TEST(ClientNumber, TestedByLength)
{
    const std::string info = "Informe o CNPJ ou CEI do Cliente Usuario.\r\nSem essa informacao nao sera possivel gerar "
                             "remessa ao Escritorio Servidor.";
    struct Case {
        std::string number;
        bool accepted;
        BoxKind kind;
        std::string title, text; // empty text: no box
    };
    const Case cases[] = {
        {"110010001063", true, BoxKind::Stop, "", ""},
        {"110010001062", false, BoxKind::Stop, "Erro de preenchimento", "CEI incorreto, digite novamente !!!"},
        {"11001000106A", false, BoxKind::Stop, "Erro de preenchimento", "CEI incorreto, digite novamente !!!"},
        {" 11222333000181 ", true, BoxKind::Stop, "", ""},
        {"11222333000182", false, BoxKind::Stop, "Erro de preenchimento", "CNPJ incorreto, digite novamente !!!"},
        {"AAAAAAAAAAAA00", false, BoxKind::Stop, "Erro de preenchimento", "CNPJ incorreto, digite novamente !!!"},
        {"1122233300018", true, BoxKind::Information, "", info},
        {"", true, BoxKind::Information, "", info},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        RecordingSink sink;
        EXPECT_EQ(acceptClientNumber(c.number, sink), c.accepted);
        if (c.text.empty()) {
            EXPECT_TRUE(sink.boxes.empty());
            continue;
        }
        ASSERT_EQ(sink.boxes.size(), 1u);
        EXPECT_EQ(sink.boxes[0].kind, c.kind);
        EXPECT_EQ(sink.boxes[0].title, c.title);
        EXPECT_EQ(sink.boxes[0].text, c.text);
    }
}

TEST(MailPresets, PickedByTheUserName)
{
    ASSERT_NE(SETASM("joao@Gmail.com"), nullptr);
    EXPECT_EQ(SETASM("joao@Gmail.com")->host, "smtp.gmail.com");
    EXPECT_EQ(SETASM("x@bol.com.br")->port, 587);
    EXPECT_EQ(SETASM("x@example.com"), nullptr);
}

} // namespace
} // namespace qev::dispatch
