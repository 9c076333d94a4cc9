// The settings window's model: every key with its default, the order and
// form of the writes, the client number tests and the protected password.
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <unistd.h>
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

// Fixture for the settings model. Each test gets a fresh settings folder and a separate home
// folder, so the key folder never lands beside the settings file. The company fields in st are
// what the reader falls back to.
class MailSettings : public ::testing::Test {
protected:
    // The company name, number, office and output folder set here are the defaults that
    // EveryKeyReadsItsDefault expects for NOMECLIENTE, CNPJCLIENTE, NOMESERVIDO and PASTAGRAVAC.
    void SetUp() override
    {
        st.CCFGFILE = folder.file("QEVCLI.ini");
        st.EMPRESA_NOME = "ACME";
        st.EMPRESA_CNPJ = "11222333000181";
        st.ESCRITO_NOME = "ESCRITORIO";
        st.CDESTINPATH = "/saida";
    }
    // Each call builds a new Settings over st.CCFGFILE, with its error boxes going to sink. Tests
    // call it again after a write so the file is read afresh.
    Settings ini() { return st.settings(sink); }
    // Returns the raw bytes, so tests can compare CRLF line ends, key order and section order
    // exactly.
    std::string bytes() const { return folder.read("QEVCLI.ini"); }
    // Uses lstat, so a link reports its own mode. The 07777 mask keeps the setuid, setgid and
    // sticky bits, so 0700 matches only when no extra bit is set.
    mode_t modeOf(const std::string& path) const
    {
        struct stat s {};
        EXPECT_EQ(::lstat(path.c_str(), &s), 0) << path;
        return s.st_mode & 07777;
    }
    // Values as typed into the window. The spaces around the name, path and password show
    // trimming, and TEXTONFE mixes \n, \r\n and a literal '#' to show how line breaks are stored.
    SettingsValues typed() const
    {
        SettingsValues v;
        v.NOMECLIENTE = " ACME LTDA ";
        v.CNPJCLIENTE = "11222333000181";
        v.NOMESERVIDO = "CONTABIL";
        v.PASTAGRAVAC = "/home/u/cad/ ";
        // The positions are DESTINATARIO, USUARIO, SENHA, SERVIDOR (left empty), EMAILCLI, ASSUNTO
        // and TEXTONFE, as the written file below shows.
        v.mail = {"office@example.com", "user@example.com", " s3nh@ secreta ", "", "me@example.com",
                  "Cadastro", "Prezados\n\nsegue # anexo\r\n\r\n"};
        return v;
    }

    TempFolder folder, home;
    ProgramState st;
    RecordingSink sink;
    // Members are built in declaration order, so home already exists when this initializer takes a
    // path under it.
    PasswordProtection protection{home.file("dados/qevcli")};
};

TEST_F(MailSettings, EveryKeyReadsItsDefault)
{
    // Keys present but empty read as missing ones do.
    folder.write("QEVCLI.ini", "[EMAIL]\r\nSERVIDOR=\r\nTEXTONFE=  \r\n");
    // SERVIDOR is empty and TEXTONFE is only spaces, yet both come back as their defaults. The
    // keys not in the file at all fall back to the company fields from SetUp.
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
    // The stored password is the QEVAES1: marker followed by text that changes on each save. The
    // file is therefore checked as the exact bytes before SENHA and the exact bytes after its
    // line.
    const auto senha = file.find("SENHA=QEVAES1:");
    ASSERT_NE(senha, std::string::npos);
    const auto senhaEnd = file.find("\r\n", senha);
    // " ACME LTDA " is written as "ACME LTDA" and "/home/u/cad/ " as "/home/u/cad/". GERAL comes
    // before EMAIL, and every line ends in CRLF.
    EXPECT_EQ(file.substr(0, senha),
              "[GERAL]\r\nNOMECLIENTE=ACME LTDA\r\nCNPJCLIENTE=11222333000181\r\nNOMESERVIDO=CONTABIL\r\n"
              "PASTAGRAVAC=/home/u/cad/\r\n[EMAIL]\r\nDESTINATARIO=office@example.com\r\nUSUARIO=user@example.com\r\n");
    // In TEXTONFE, each \n and each \r\n becomes one '#', and a literal '#' is written unchanged.
    // So "Prezados\n\nsegue # anexo\r\n\r\n" is stored as "Prezados##segue # anexo##".
    EXPECT_EQ(file.substr(senhaEnd), "\r\nSERVIDOR=\r\nEMAILCLI=me@example.com\r\nASSUNTO=Cadastro\r\n"
                                     "TEXTONFE=Prezados##segue # anexo##\r\n");
    // Neither the password nor a part of it is in the file.
    EXPECT_EQ(file.find("s3nh"), std::string::npos);
    // Each half of the password is searched for separately, so not even a partial clear copy can
    // sit in the file.
    EXPECT_EQ(file.find("secreta"), std::string::npos);

    // The read trims nothing back: the typed " s3nh@ secreta " was trimmed before it was
    // protected.
    const MailAccount back = readMailAccount(ini(), protection);
    EXPECT_EQ(back.SENHA, "s3nh@ secreta");
    EXPECT_EQ(back.SERVIDOR, "smtp.gmail.com"); // saved empty, read as the default
    // Reading turns every '#' into \r\n, including the one that was typed. So "segue # anexo"
    // comes back as "segue \r\n anexo".
    EXPECT_EQ(back.TEXTONFE, "Prezados\r\n\r\nsegue \r\n anexo\r\n\r\n");

    // Each save draws a new nonce; the key stays.
    std::string key;
    int error = 0;
    ASSERT_TRUE(readWholeFile(protection.keyFolder() + "/senha.key", key, error));
    ASSERT_TRUE(writeSettingsValues(typed(), ini(), protection, sink));
    // The values are the same as in the first save, so the changed bytes can only come from
    // SENHA's stored form. The key file is checked next to be unchanged.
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
    // The key file holds exactly 32 bytes. The check on the next line shows that nothing else,
    // such as a leftover temporary, stays in the folder.
    EXPECT_EQ(std::filesystem::file_size(protection.keyFolder() + "/senha.key"), 32u);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(protection.keyFolder()), {}), 1);
    // An empty password is stored empty and needs no key.
    PasswordProtection none(home.file("nada/qevcli"));
    ASSERT_TRUE(none.protect("", stored, error));
    EXPECT_EQ(stored, "");
    // Not even the parent "nada" folder is created for an empty password.
    EXPECT_FALSE(std::filesystem::exists(home.file("nada")));
}

TEST_F(MailSettings, KeyFolderFromTheEnvironment)
{
    const char* oldXdg = std::getenv("XDG_DATA_HOME");
    const std::string keepXdg = oldXdg ? oldXdg : "";
    const std::string keepHome = std::getenv("HOME") ? std::getenv("HOME") : "";
    setenv("HOME", "/home/fulano", 1);
    setenv("XDG_DATA_HOME", "/var/dados/", 1);
    // An absolute XDG_DATA_HOME is used with qevcli appended, and its trailing slash does not
    // double the separator.
    EXPECT_EQ(defaultKeyFolder(), "/var/dados/qevcli");
    setenv("XDG_DATA_HOME", "relativo", 1);
    // A relative XDG_DATA_HOME is ignored, and the folder falls back to HOME plus
    // .local/share/qevcli, just as when the variable is unset.
    EXPECT_EQ(defaultKeyFolder(), "/home/fulano/.local/share/qevcli");
    unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(defaultKeyFolder(), "/home/fulano/.local/share/qevcli");
    setenv("HOME", keepHome.c_str(), 1);
    // XDG_DATA_HOME is put back only if it was set before. Otherwise it stays unset from the
    // unsetenv above.
    if (oldXdg)
        setenv("XDG_DATA_HOME", keepXdg.c_str(), 1);
}

TEST_F(MailSettings, ClearLegacyValueIsReadAndProtectedAtTheNextSave)
{
    // A SENHA without the marker is taken as clear text from a file written before protection. It
    // is returned as it is, and the next save stores it protected.
    folder.write("QEVCLI.ini", "[EMAIL]\r\nSENHA=antiga123\r\n");
    SettingsValues v = readSettingsValues(st, ini(), protection);
    EXPECT_EQ(v.mail.SENHA, "antiga123");
    ASSERT_TRUE(writeSettingsValues(v, ini(), protection, sink));
    EXPECT_EQ(bytes().find("antiga123"), std::string::npos);
    EXPECT_NE(bytes().find("SENHA=QEVAES1:"), std::string::npos);
    EXPECT_EQ(readMailAccount(ini(), protection).SENHA, "antiga123");
}

TEST_F(MailSettings, DamagedOrForeignValuesAreNeverRevealed)
{
    std::string stored, error;
    ASSERT_TRUE(protection.protect("segredo", stored, error));
    EXPECT_EQ(protection.reveal(stored), "segredo");
    std::string flipped = stored;
    // Changes one character near the end of the stored text. 'A' becomes 'B' and anything else
    // becomes 'A', so the text always differs from the original.
    flipped[flipped.size() - 6] = flipped[flipped.size() - 6] == 'A' ? 'B' : 'A';
    // Each case must fail to reveal: an altered character, text cut by four characters, the marker
    // alone, the marker followed by characters outside base64, and the marker followed by base64
    // that protect did not produce.
    const std::string cases[] = {
        flipped,
        stored.substr(0, stored.size() - 4),
        "QEVAES1:",
        "QEVAES1:!!!!",
        "QEVAES1:AAAA",
    };
    for (const std::string& c : cases)
        EXPECT_EQ(protection.reveal(c), std::nullopt) << c;
    // Another user's key (or none at all) never shows the stored text.
    EXPECT_EQ(PasswordProtection(home.file("outro/qevcli")).reveal(stored), std::nullopt);
    std::string otherStored;
    PasswordProtection other(home.file("outro2/qevcli"));
    ASSERT_TRUE(other.protect("segredo", otherStored, error));
    // Text protected under another key folder's key does not reveal under this one, even though
    // the password is the same.
    EXPECT_EQ(protection.reveal(otherStored), std::nullopt);
    // Empty and clear values are no damage.
    EXPECT_EQ(protection.reveal(""), "");
    // Empty text and text without the marker come back unchanged instead of as std::nullopt.
    EXPECT_EQ(protection.reveal("antiga123"), "antiga123");
}

TEST_F(MailSettings, AnUnreadablePasswordIsSaidKeptUntilOneIsTypedAndNeverEmptied)
{
    struct Case {
        const char* damage;
        // Returns the SENHA text to store. Some cases damage the key file instead and return the
        // stored text untouched.
        std::function<std::string(const PasswordProtection& p, const std::string& stored)> make; // SENHA stored
        // When true, the reader uses a new, empty key folder instead of the writer's folder.
        bool moved; // read through another key folder
    };
    const std::string key = "/senha.key";
    const Case cases[] = {
        {"key file missing",
         [&](const PasswordProtection& p, const std::string& stored) {
             std::filesystem::remove(p.keyFolder() + key);
             return stored;
         },
         false},
        {"key file replaced",
         [&](const PasswordProtection& p, const std::string& stored) {
             // The replacement has the key's size of 32 bytes, so only its content differs from
             // the real key.
             std::ofstream(p.keyFolder() + key, std::ios::binary | std::ios::trunc) << std::string(32, 'k');
             return stored;
         },
         false},
        {"key folder moved", [](const PasswordProtection&, const std::string& stored) { return stored; }, true},
        {"one base64 character altered",
         [](const PasswordProtection&, std::string stored) {
             char& c = stored[stored.size() / 2];
             c = c == 'A' ? 'B' : 'A';
             return stored;
         },
         false},
        {"marker followed by garbage",
         [](const PasswordProtection&, const std::string&) { return std::string("QEVAES1:#lixo# 123"); }, false},
    };
    // n gives each case its own writer folder, w1 to w5, so a key damaged by one case is never
    // seen by the next.
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.damage);
        const PasswordProtection writer(home.file("w" + std::to_string(++n) + "/qevcli"));
        // The reader is a copy of the writer unless the case moves the key folder.
        const PasswordProtection reader = c.moved ? PasswordProtection(home.file("novo" + std::to_string(n) + "/qevcli"))
                                                  : writer;
        std::string stored, error;
        ASSERT_TRUE(writer.protect("segredo", stored, error)) << error;
        const std::string damaged = c.make(writer, stored);
        folder.write("QEVCLI.ini", "[EMAIL]\r\nUSUARIO=conta\r\nSENHA=" + damaged + "\r\n");

        // An unreadable password sets the flag and reads as empty. The other fields in the section
        // are still read.
        MailAccount read = readMailAccount(ini(), reader);
        EXPECT_TRUE(read.unreadablePassword);
        EXPECT_EQ(read.SENHA, "");
        EXPECT_EQ(read.USUARIO, "conta");

        // Saved with the password box left empty: the stored text stays.
        SettingsValues v = typed();
        // The single space trims to an empty box. typed() leaves the flag unset, so the writer
        // itself must find that the stored SENHA cannot be read and keep its bytes.
        v.mail.SENHA = " ";
        ASSERT_TRUE(writeSettingsValues(v, ini(), reader, sink));
        // The damaged text is kept byte for byte, so a later fix of the key folder could still
        // reveal it.
        EXPECT_NE(bytes().find("\r\nSENHA=" + damaged + "\r\n"), std::string::npos);
        EXPECT_TRUE(readMailAccount(ini(), reader).unreadablePassword);

        // A password typed again is stored and read back.
        v.mail.SENHA = "nova";
        ASSERT_TRUE(writeSettingsValues(v, ini(), reader, sink));
        read = readMailAccount(ini(), reader);
        EXPECT_FALSE(read.unreadablePassword);
        EXPECT_EQ(read.SENHA, "nova");
        // No case, damaged or restored, shows a box.
        EXPECT_TRUE(sink.boxes.empty());
    }

    // An empty or clear SENHA is no damage, and an empty box empties it.
    for (const std::string senha : {"", "antiga123"}) {
        folder.write("QEVCLI.ini", "[EMAIL]\r\nSENHA=" + senha + "\r\n");
        EXPECT_FALSE(readMailAccount(ini(), protection).unreadablePassword) << senha;
        EXPECT_EQ(readMailAccount(ini(), protection).SENHA, senha);
        SettingsValues v = typed();
        v.mail.SENHA = "";
        ASSERT_TRUE(writeSettingsValues(v, ini(), protection, sink));
        EXPECT_NE(bytes().find("\r\nSENHA=\r\n"), std::string::npos) << senha;
    }
}

// Owner and mode bits of a path (st_mode, never access()).
struct Owned {
    uid_t uid;
    mode_t mode;
    bool operator==(const Owned&) const = default;
};
// Uses lstat, so a link reports its own owner and mode. Returning both in one value lets a single
// EXPECT_EQ compare them.
Owned ownedOf(const std::string& path)
{
    struct stat s {};
    EXPECT_EQ(::lstat(path.c_str(), &s), 0) << path;
    return {s.st_uid, mode_t(s.st_mode & 07777)};
}

TEST_F(MailSettings, KeyOpenToOthersIsClosedAtStartAndOnUse)
{
    std::string stored, error;
    ASSERT_TRUE(protection.protect("segredo", stored, error)) << error;
    const std::string folderPath = protection.keyFolder(), keyPath = folderPath + "/senha.key";
    // Both an explicit secureKey call and a plain reveal must tighten the modes.
    const std::function<void()> uses[] = {
        [&] { protection.secureKey(); },
        [&] { EXPECT_EQ(protection.reveal(stored), "segredo"); },
    };
    for (const auto& use : uses) {
        // The key file and folder are opened up again before each use, so each use has to close
        // them on its own.
        ASSERT_EQ(::chmod(keyPath.c_str(), 0644), 0);
        ASSERT_EQ(::chmod(folderPath.c_str(), 0755), 0);
        use();
        EXPECT_EQ(ownedOf(keyPath), (Owned{::geteuid(), 0600}));
        EXPECT_EQ(ownedOf(folderPath), (Owned{::geteuid(), 0700}));
    }
    // Changing the modes altered nothing in the key itself.
    EXPECT_EQ(protection.reveal(stored), "segredo");
    // Nothing to close makes nothing.
    PasswordProtection none(home.file("nada/qevcli"));
    // secureKey with no key folder creates nothing, not even the parent folder.
    none.secureKey();
    EXPECT_FALSE(std::filesystem::exists(home.file("nada")));
}

TEST_F(MailSettings, AnotherUsersKeyIsNeverUsedAndASaveReplacesIt)
{
    // Stands for the uid of another user.
    constexpr uid_t kOther = 65534;
    std::string stored, error;
    ASSERT_TRUE(protection.protect("segredo", stored, error)) << error;
    const std::string folderPath = protection.keyFolder(), keyPath = folderPath + "/senha.key";
    ASSERT_EQ(::chmod(keyPath.c_str(), 0644), 0);
    // Giving a file away needs privilege, so without it the test is skipped instead of failing.
    if (::chown(keyPath.c_str(), kOther, kOther) != 0)
        GTEST_SKIP() << "needs root to give the key to another user";
    std::string oldKey;
    int readError = 0;
    ASSERT_TRUE(readWholeFile(keyPath, oldKey, readError));

    protection.secureKey();
    // The key belongs to someone else, so its mode is left as it is and reveal refuses to use it.
    EXPECT_EQ(ownedOf(keyPath), (Owned{kOther, 0644})); // not ours to change
    EXPECT_EQ(protection.reveal(stored), std::nullopt);
    folder.write("QEVCLI.ini", "[EMAIL]\r\nSENHA=" + stored + "\r\n");
    EXPECT_TRUE(readMailAccount(ini(), protection).unreadablePassword);

    // A password typed again goes under a new key of the user's own.
    SettingsValues v = typed();
    v.mail.SENHA = "nova";
    // Saving a typed password replaces the foreign key with a new one owned by this user. The new
    // key is mode 0600, holds 32 bytes, differs from the old key and is the only entry in the
    // folder.
    ASSERT_TRUE(writeSettingsValues(v, ini(), protection, sink));
    EXPECT_EQ(ownedOf(keyPath), (Owned{::geteuid(), 0600}));
    std::string newKey;
    ASSERT_TRUE(readWholeFile(keyPath, newKey, readError));
    EXPECT_EQ(newKey.size(), 32u);
    EXPECT_NE(newKey, oldKey);
    EXPECT_EQ(readMailAccount(ini(), protection).SENHA, "nova");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folderPath), {}), 1);

    // A key folder of another user's is neither used nor changed.
    ASSERT_EQ(::chmod(folderPath.c_str(), 0755), 0);
    ASSERT_EQ(::chown(folderPath.c_str(), kOther, kOther), 0);
    protection.secureKey();
    EXPECT_EQ(ownedOf(folderPath), (Owned{kOther, 0755}));
    EXPECT_TRUE(readMailAccount(ini(), protection).unreadablePassword);
    // Once the folder itself belongs to another user, protect fails as well, so no new key can be
    // placed in it.
    EXPECT_FALSE(protection.protect("x", stored, error));
}

TEST_F(MailSettings, ProtectionFailureWritesNothing)
{
    folder.write("QEVCLI.ini", "[GERAL]\r\nNOMECLIENTE=ANTIGO\r\n");
    const std::string before = bytes();
    // A regular file named "arquivo" means a key folder below it can never be created.
    home.write("arquivo", "x");
    const PasswordProtection cases[] = {
        PasswordProtection(home.file("arquivo/qevcli")), // under a regular file
        PasswordProtection(""),                          // no home known
    };
    for (const PasswordProtection& p : cases) {
        sink.boxes.clear();
        // Each case fails with one Stop box that does not contain the password. The settings file
        // is unchanged, not even the GERAL keys, so the password is protected before any key is
        // written.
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
    // The key folder is a link to another folder. protect refuses it, and the target folder stays
    // empty.
    std::filesystem::create_directory_symlink(home.file("alvo"), protection.keyFolder());
    EXPECT_FALSE(protection.protect("x", stored, error));
    EXPECT_TRUE(std::filesystem::is_empty(home.file("alvo")));

    // The key file as a link to a file of 32 bytes.
    PasswordProtection p(home.file("k/qevcli"));
    std::filesystem::create_directories(p.keyFolder());
    home.write("chave", std::string(32, 'k'));
    // The link points at a file of exactly a key's size, 32 bytes. protect still refuses it and
    // leaves that file's bytes as they were.
    std::filesystem::create_symlink(home.file("chave"), p.keyFolder() + "/senha.key");
    EXPECT_FALSE(p.protect("x", stored, error));
    EXPECT_EQ(home.read("chave"), std::string(32, 'k'));
}

TEST_F(MailSettings, FailedWriteNamesTheSettingAndStops)
{
    SettingsValues v = typed();
    // The \r inside the value makes the settings file refuse the key.
    v.mail.ASSUNTO = "linha\rquebrada"; // a value the settings file refuses
    EXPECT_FALSE(writeSettingsValues(v, ini(), protection, sink));
    ASSERT_EQ(sink.boxes.size(), 1u);
    EXPECT_EQ(sink.boxes[0].text, "Erro ao gravar ASSUNTO (secao EMAIL) no arquivo de configuracao.");
    // Writing stops at the first failed key, so TEXTONFE, which comes after ASSUNTO, is never
    // written.
    EXPECT_EQ(bytes().find("TEXTONFE"), std::string::npos);

    // A read-only settings file takes nothing: the settings file's own box,
    // then the setting named.
    sink.boxes.clear();
    folder.write("QEVCLI.ini", "[GERAL]\r\n");
    // With only owner_read set, opening the file for writing fails with EACCES.
    std::filesystem::permissions(st.CCFGFILE, std::filesystem::perms::owner_read);
    EXPECT_FALSE(writeSettingsValues(typed(), ini(), protection, sink));
    ASSERT_EQ(sink.boxes.size(), 2u);
    // The settings file's own box, carrying errno, comes first. It is followed by the box naming
    // the first key tried, NOMECLIENTE.
    EXPECT_EQ(sink.boxes[0].text, "Error opening a file INI. DOS ERROR: " + std::to_string(EACCES));
    EXPECT_EQ(sink.boxes[1].text, "Erro ao gravar NOMECLIENTE (secao GERAL) no arquivo de configuracao.");
    EXPECT_EQ(bytes(), "[GERAL]\r\n");
}

// The number is tested by its length after trimming. With 12 characters it is checked as a CEI and
// with 14 as a CNPJ, and a wrong check digit or a letter is refused with a Stop box. Any other
// length, such as 13 or empty, is accepted but shows an Information box with an empty title.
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
        // " 11222333000181 " is 16 characters long, yet it is accepted with no box, which shows
        // that the spaces are trimmed before the length is tested.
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
    // The preset is chosen by the domain after '@'. "Gmail.com" matches, so the domain is compared
    // without regard to case. An unknown domain gives nullptr.
    ASSERT_NE(SETASM("joao@Gmail.com"), nullptr);
    EXPECT_EQ(SETASM("joao@Gmail.com")->host, "smtp.gmail.com");
    EXPECT_EQ(SETASM("x@bol.com.br")->port, 587);
    EXPECT_EQ(SETASM("x@example.com"), nullptr);
}

} // namespace
} // namespace qev::dispatch
