// The send window on the real windows, sending to a private TLS mail server:
// opened from the remittance window as a user does, its controls, the
// sending and its summary, the ZIP archive, and what cannot happen while a
// sending runs.
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <utility>
#include <zip.h>

#include "dispatch/mail_sending.h"
#include "dispatch/mail_settings.h"
#include "dispatch/window/dispatch_commands.h"
#include "dispatch/window/remittance_window.h"
#include "dispatch/window/send_window.h"
#include "dispatch/window/settings_window.h"
#include "kit/inputs.h"
#include "reports/printer_manager.h"
#include "support/printed_pages.h"
#include "support/smtp_test_server.h"
#include "ui/record_fixture.h"

using namespace qev;
using namespace qev::test;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

constexpr char kNumber[] = "11222333000181";

class SendWindow : public RecordFormTest {
protected:
    void SetUp() override
    {
        // Points the per-user data folder at a temporary folder for the whole test; TearDown
        // unsets it only after the base teardown has run.
        setenv("XDG_DATA_HOME", keys.path().c_str(), 1);
        // Resets the mail seams first, so values an earlier test set cannot leak in, then steers
        // sending to the local TLS server and makes its certificate accepted through its CA file.
        dispatch::resetMailSeams();
        dispatch::mailSeams().port = server.port();
        dispatch::mailSeams().caBundle = server.caFile();
        // Three-second limits keep a connection that fails from stalling the suite; the
        // stalling-server test lowers the response limit further.
        dispatch::mailSeams().connectTimeoutSeconds = 3;
        dispatch::mailSeams().responseTimeoutSeconds = 3;
        dispatch::mailSeams().lowSpeedSeconds = 3;
    }
    void TearDown() override
    {
        // The send-action and PDF-writer hooks hold lambdas that capture the test's locals, so
        // they are cleared before the base teardown, while those locals still exist.
        dispatch::setSendAction({});
        dispatch::setPdfWriter({});
        dispatch::resetMailSeams();
        RecordFormTest::TearDown();
        unsetenv("XDG_DATA_HOME");
    }

    // The register, a client number and the mail account of the test server.
    void open(const std::string& number = kNumber, const std::string& recipient = "escritorio@contab.com.br")
    {
        // Three employees, and INI text whose [GERAL] part gives the client name, the client
        // number, an admission filter and the output folder, and whose [EMAIL] part gives the
        // recipient, the test server's account, the sender, the subject and a body in which each
        // '#' becomes CRLF: "Senhores##Segue" turns into "Senhores\r\n\r\nSegue", as checked where
        // the body is read back.
        start({employee(1, "1", "JOANA PRADO", "2019-05-10"), employee(2, "2", "JO\xC3O LIMA", "2018-02-03"),
               employee(3, "3", "MARIA REIS", "2019-05-20")},
              "[GERAL]\r\nNOMECLIENTE=PADARIA BOA VISTA\r\nCNPJCLIENTE=" + number + "\r\nFILTRAGEM=201905\r\n"
                  "PASTAGRAVAC=" + out.path() + "\r\n[EMAIL]\r\nDESTINATARIO=" + recipient
                  + "\r\nUSUARIO=" + server.options().user + "\r\nSENHA=" + server.options().password
                  + "\r\nSERVIDOR=127.0.0.1\r\nEMAILCLI=cliente@padaria.com.br\r\nASSUNTO=Cadastro de empregados"
                    "\r\nTEXTONFE=Prezados Senhores##Segue o cadastro.#Atenciosamente.\r\n");
        dispatch::installDispatchCommands();
        // Pauses are recorded and not slept, so the tests run fast and can assert them;
        // std::exchange clears duringSleep before calling it, so a pause reached inside the action
        // does not run it again.
        kit::seams().sleep = [this](std::chrono::milliseconds span) {
            sleeps.push_back(span);
            // Runs once: what the user does during the first wait.
            if (auto act = std::exchange(duringSleep, nullptr))
                act();
        };
        // Each call returns the current value of the fixture's clock, so a test that moves clock
        // changes the time the window reads next.
        kit::seams().wallClock = [this] { return clock; };
    }

    // Two remittance files and their PDFs, as ENVIA_EMAIL lists them.
    std::vector<std::string> fourFiles()
    {
        std::vector<std::string> files;
        // For each name, a .cad holding the quoted name and a .pdf with a PDF header, the name and
        // 3000 filler bytes; the paths come back as cad, pdf, cad, pdf, the order the attachment
        // list and the ZIP entries are checked against.
        for (const std::string name : {"11222333000181_03-02-2018_JOAO LIMA", "11222333000181_20-05-2019_MARIA REIS"}) {
            out.write(name + ".cad", "'" + name + "'");
            out.write(name + ".pdf", "%PDF-1.4 " + name + std::string(3000, '\x7F'));
            files.push_back(out.file(name + ".cad"));
            files.push_back(out.file(name + ".pdf"));
        }
        return files;
    }

    void sendWindow(const std::vector<std::string>& files, bool zip, const std::function<void(kit::Window&)>& drive)
    {
        // ENVIANEW receives the files and the zip flag; drive acts on the send window while that
        // call holds it open as a modal window.
        whileModal(dispatch::kSendWindow, drive, [&] { dispatch::ENVIANEW(files, zip); });
    }

    // A real mouse event, so a disabled widget ignores the click as it would for a user; the
    // while-sending tests depend on this.
    static void click(kit::Window& w, const QString& name) { QTest::mouseClick(w.widget(name), Qt::LeftButton); }
    static std::string valueOf(kit::Window& w, const QString& name)
    {
        if (name == u"t_nomezip"_s) // read-only: what the box shows, final blank included
            return static_cast<QLineEdit*>(w.widget(name))->text().toStdString();
        // Every box other than the archive name is read through the kit's Value property.
        return w.get(name, kit::Prop::Value).toString().toStdString();
    }

    static QString summary(int total, int sent)
    {
        // The expected summary comes from the same routine the window uses, so the tests pin the
        // counts (total, sent) and not the wording.
        return QString::fromStdString(dispatch::sendingSummary({total, sent}));
    }

    SmtpTestServer server;
    TempFolder keys, out;
    std::vector<std::chrono::milliseconds> sleeps;
    std::function<void()> duringSleep;
    // Fixed starting time that the wall-clock seam returns; the archive name is built from its
    // date and minute.
    QDateTime clock{QDate(2026, 12, 14), QTime(22, 50, 9)};
};

TEST_F(SendWindow, FromTheRemittanceEachFileGoesOutWithItsPdfAndTheSummaryFollows)
{
    open();
    std::vector<std::size_t> printed;
    // base is the full path without extension; stripping the output folder prefix gives the
    // relative name out.write expects, and returning true reports the PDF as written now.
    dispatch::setPdfWriter([&](const std::string& base, std::size_t position) {
        printed.push_back(position);
        out.write(base.substr(out.path().size()) + ".pdf", "%PDF-1.4 employee " + std::to_string(position));
        return true;
    });
    std::vector<std::string> files;
    whileModal(
        dispatch::kRemittanceWindow,
        [&](kit::Window& m) {
            // Ticks employees 2 and 3; BUTTON_1 builds the remittance, and GLOBALARQ read just
            // after gives its .cad paths for the expected attachments.
            auto& list = *static_cast<kit::CheckList*>(m.widget(u"Empregado"_s));
            list.setTicked(2, true);
            list.setTicked(3, true);
            click(m, u"BUTTON_1"_s);
            files = dispatch::openRemittance()->GLOBALARQ;
            whileModal(
                dispatch::kSendWindow,
                [&](kit::Window& w) {
                    EXPECT_EQ(w.size(), QSize(638, 545));
                    EXPECT_TRUE(w.windowFlags() & Qt::FramelessWindowHint);
                    EXPECT_EQ(w.get(u"LABELGERAL"_s, kit::Prop::Caption).toString(), u"Envio de eMail de Cadastros"_s);
                    EXPECT_EQ(w.get(u"LABELGERAL"_s, kit::Prop::Width).toInt(), 589);
                    EXPECT_EQ(w.get(u"BOTAOGERAL"_s, kit::Prop::Col).toInt(), 591);
                    const std::vector<std::pair<QString, QString>> account = {
                        {u"t_servidor"_s, u"127.0.0.1"_s},
                        {u"t_usuario"_s, QString::fromStdString(server.options().user)},
                        {u"t_senha"_s, QString::fromStdString(server.options().password)},
                        {u"t_emitente"_s, u"cliente@padaria.com.br"_s},
                        {u"t_Destino"_s, u"escritorio@contab.com.br"_s}};
                    // Every account field shows its configured value and is disabled, so the
                    // account cannot be edited in this window.
                    for (const auto& [name, value] : account) {
                        EXPECT_EQ(valueOf(w, name), value.toStdString()) << name.toStdString();
                        EXPECT_FALSE(w.get(name, kit::Prop::Enabled).toBool()) << name.toStdString();
                    }
                    // The password is masked, and the copy box is read-only and takes focus only
                    // by click.
                    EXPECT_EQ(static_cast<QLineEdit*>(w.widget(u"t_senha"_s))->echoMode(), QLineEdit::Password);
                    auto* copy = static_cast<QLineEdit*>(w.widget(u"t_copia1"_s));
                    EXPECT_TRUE(copy->isReadOnly());
                    EXPECT_EQ(copy->focusPolicy(), Qt::ClickFocus);
                    EXPECT_EQ(valueOf(w, u"t_assunto"_s), "Cadastro de empregados");
                    EXPECT_EQ(valueOf(w, u"T_corpo"_s), "Prezados Senhores\r\n\r\nSegue o cadastro.\r\nAtenciosamente.");
                    auto* list = static_cast<QListWidget*>(w.widget(u"t_anexos"_s));
                    EXPECT_EQ(list->toolTip(), u"Lista de anexos"_s);
                    EXPECT_EQ(list->currentRow(), 0);
                    QStringList expected;
                    // Each .cad is followed by its PDF, found by replacing the last four
                    // characters, ".cad", with ".pdf".
                    for (const auto& f : files)
                        expected << QString::fromStdString(f)
                                 << QString::fromStdString(f.substr(0, f.size() - 4) + ".pdf");
                    EXPECT_EQ(dispatch::GETCOMBOARRAY(dispatch::kSendWindow, u"t_anexos"_s), expected);
                    // Coming from the remittance, zipping starts unticked and the archive name box
                    // is empty.
                    EXPECT_FALSE(w.get(u"Check_1"_s, kit::Prop::Value).toBool());
                    EXPECT_EQ(valueOf(w, u"t_nomezip"_s), "");

                    click(w, u"PicButton_1"_s);
                    // Two boxes at this point, the last of them the summary of four files with
                    // four sent.
                    ASSERT_EQ(boxes().size(), 2u);
                    EXPECT_EQ(boxes().back().kind, BoxKind::Exclamation);
                    EXPECT_EQ(boxes().back().title, u"Resultado do envio"_s);
                    EXPECT_EQ(boxes().back().text, summary(4, 4));
                    // The window stays open after a sending.
                    EXPECT_EQ(kit::findWindow(dispatch::kSendWindow), &w);
                    // Escape acts only once the send window is active again after the summary box,
                    // so the test waits for that before pressing it.
                    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &w; }));
                    QTest::keyClick(&w, Qt::Key_Escape);
                    EXPECT_FALSE(kit::findWindow(dispatch::kSendWindow));
                },
                [&] { click(m, u"BUTTON_2"_s); });
        },
        [&] { press(Qt::Key_F8); });

    // The PDF writer ran only for the ticked positions, 2 and 3, in order.
    EXPECT_EQ(printed, (std::vector<std::size_t>{2, 3}));
    // One 3000 ms pause per mail sent, four mails in all.
    EXPECT_EQ(sleeps, std::vector<std::chrono::milliseconds>(4, 3000ms));
    const auto mails = server.messages();
    ASSERT_EQ(mails.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        // Even-numbered mails carry the .cad and odd-numbered ones its PDF; for example, i = 3
        // takes files[1] with ".pdf" in place of ".cad".
        const std::string path = i % 2 ? files[i / 2].substr(0, files[i / 2].size() - 4) + ".pdf" : files[i / 2];
        EXPECT_EQ(mails[i].get("authenticated"), "1");
        EXPECT_EQ(mails[i].get("auth_user"), server.options().user);
        EXPECT_EQ(mails[i].all("rcpt"), std::vector<std::string>{"escritorio@contab.com.br"});
        EXPECT_EQ(mails[i].get("subject"), "Cadastro de empregados");
        EXPECT_EQ(mails[i].get("text"), "Prezados Senhores\r\n\r\nSegue o cadastro.\r\nAtenciosamente.");
        // The attachment is named by the file's basename, and its bytes equal the file on disk.
        EXPECT_EQ(mails[i].get("attachment_name"), path.substr(path.rfind('/') + 1));
        EXPECT_EQ(mails[i].attachmentBytes(0), out.read(path.substr(out.path().size())));
    }
}

TEST_F(SendWindow, UnderAnAdmissionFilterEveryPdfShowsItsOwnEmployee)
{
    open(); // the filter shows May 2019 only: JOAO LIMA (2018) is not in the grid
    // The real record PDF writer, so the test checks whose data each page really shows.
    dispatch::setPdfWriter(reports::writeRecordPdf);
    QStringList attached;
    whileModal(
        dispatch::kRemittanceWindow,
        [&](kit::Window& m) {
            auto& list = *static_cast<kit::CheckList*>(m.widget(u"Empregado"_s));
            list.setTicked(2, true);
            list.setTicked(3, true);
            click(m, u"BUTTON_1"_s);
            whileModal(
                dispatch::kSendWindow,
                [&](kit::Window& w) {
                    attached = dispatch::GETCOMBOARRAY(dispatch::kSendWindow, u"t_anexos"_s);
                    QTest::keyClick(&w, Qt::Key_Escape);
                },
                [&] { click(m, u"BUTTON_2"_s); });
        },
        [&] { press(Qt::Key_F8); });

    ASSERT_EQ(attached.size(), 4);
    const std::vector<std::string> names = {"LIMA", "REIS"};
    for (int i = 0; i < 2; ++i) {
        // The attachments alternate cad and PDF, so index 2i+1 is the PDF of the i-th ticked
        // employee.
        const std::string pdf = attached[2 * i + 1].toStdString();
        ASSERT_TRUE(pdf.ends_with(".pdf")) << pdf;
        const test::PrintedPages pages(out.read(pdf.substr(out.path().size())));
        ASSERT_EQ(pages.count(), 1) << pdf;
        // Each PDF is a single page showing its own employee's surname and not the other's.
        EXPECT_NE(pages.allText().find(names[std::size_t(i)]), std::string::npos) << pages.allText();
        EXPECT_EQ(pages.allText().find(names[std::size_t(1 - i)]), std::string::npos) << pages.allText();
    }
}

TEST_F(SendWindow, OnlyAPdfWrittenNowIsAttached)
{
    open();
    out.write("a.cad", "a");
    out.write("b.cad", "b");
    out.write("b.pdf", "an older PDF of b");
    // The writer fails for b and writes a fresh a.pdf; b.pdf already exists from before, yet b is
    // listed without it because this run did not write it.
    dispatch::setPdfWriter([&](const std::string& base, std::size_t) {
        if (base.ends_with("/b"))
            return false;
        out.write("a.pdf", "%PDF-1.4 new");
        return true;
    });
    QStringList shown;
    whileModal(
        dispatch::kSendWindow,
        [&](kit::Window&) { shown = dispatch::GETCOMBOARRAY(dispatch::kSendWindow, u"t_anexos"_s); },
        [&] { dispatch::ENVIA_EMAIL({{out.file("a.cad"), out.file("b.cad")}, {1, 2}}); });
    EXPECT_EQ(shown, (QStringList{QString::fromStdString(out.file("a.cad")), QString::fromStdString(out.file("a.pdf")),
                                  QString::fromStdString(out.file("b.cad"))}));
    // A failed PDF shows no message box.
    EXPECT_TRUE(boxes().empty());
}

TEST_F(SendWindow, WithoutRecipientTheWindowStillOpensAndEveryFileFails)
{
    open(kNumber, "");
    out.write("a.cad", "a");
    whileModal(
        dispatch::kSendWindow,
        [&](kit::Window& w) {
            // Opening with an empty recipient shows one information box before the window is
            // driven, and the window still opens.
            ASSERT_EQ(boxes().size(), 1u);
            EXPECT_EQ(boxes()[0].title, u"Informação"_s);
            EXPECT_EQ(boxes()[0].text,
                      u"Informe o email do Escritorio Servidor em CONFGIRACOES na barra de tarefas principal "_s);
            // The list holds a.cad twice, so sending gives one warning per entry and then a
            // summary of two with none sent.
            click(w, u"PicButton_1"_s);
        },
        [&] { dispatch::ENVIA_EMAIL({{out.file("a.cad"), out.file("a.cad")}, {1, 1}}); });
    ASSERT_EQ(boxes().size(), 4u);
    for (int i : {1, 2}) {
        EXPECT_EQ(boxes()[i].title, u"Por favor atenção"_s);
        EXPECT_EQ(boxes()[i].text, u"Não e possivel enviar este e-mail por falta do endereço de envio"_s);
    }
    EXPECT_EQ(boxes()[3].text, summary(2, 0));
    // No pause and no message, since nothing went out.
    EXPECT_TRUE(sleeps.empty());
    EXPECT_TRUE(server.messages().empty());
}

TEST_F(SendWindow, TheZipBoxNamesTheArchiveByTheMinuteAndOneMessageCarriesIt)
{
    // The blanks around the number are trimmed in the archive name.
    open(" 11222333000181 ");
    const auto files = fourFiles();
    const std::string folder = ui::app().state.PDIREXE;
    sendWindow(files, true, [&](kit::Window& w) {
        EXPECT_TRUE(w.get(u"Check_1"_s, kit::Prop::Value).toBool());
        // Archive name: program folder, the trimmed number, the clock's date, then its hour and
        // minute, and ".zip"; the box shows a trailing blank.
        EXPECT_EQ(valueOf(w, u"t_nomezip"_s), folder + "11222333000181_20261214_2250.zip ");
        auto* box = static_cast<QCheckBox*>(w.widget(u"Check_1"_s));
        // Unticking empties the name; ticking again rebuilds it from the clock.
        box->click();
        EXPECT_EQ(valueOf(w, u"t_nomezip"_s), "");
        // After 40 seconds the minute has not changed, so re-ticking gives the same name.
        clock = clock.addSecs(40); // same minute
        box->click();
        EXPECT_EQ(valueOf(w, u"t_nomezip"_s), folder + "11222333000181_20261214_2250.zip ");
        // After another 60 seconds the minute has moved on, and the name's last digits go up by
        // one.
        clock = clock.addSecs(60);
        box->click();
        box->click();
        EXPECT_EQ(valueOf(w, u"t_nomezip"_s), folder + "11222333000181_20261214_2251.zip ");

        // One message carries the whole archive: summary of one file with one sent.
        click(w, u"PicButton_1"_s);
        EXPECT_EQ(boxes().back().text, summary(1, 1));
        // Sending again writes the archive afresh.
        click(w, u"PicButton_1"_s);
        EXPECT_EQ(boxes().back().text, summary(1, 1));
    });
    const std::string archive = ui::app().state.PDIREXE + "11222333000181_20261214_2251.zip";
    // unzip -tq tests the archive's integrity; exit status 0 means it reads cleanly.
    EXPECT_EQ(runProgram({"unzip", "-tq", archive}), 0);
    const auto mails = server.messages();
    ASSERT_EQ(mails.size(), 2u);
    EXPECT_EQ(mails[1].get("attachment_name"), "11222333000181_20261214_2251.zip");
    EXPECT_EQ(mails[1].get("attachment_type"), "application/zip");
    EXPECT_EQ(sleeps.size(), 2u);
    int err = 0;
    zip_t* za = zip_open(archive.c_str(), ZIP_RDONLY, &err);
    ASSERT_NE(za, nullptr);
    // Four entries, stored by basename and in the order the files were given.
    ASSERT_EQ(zip_get_num_entries(za, 0), 4);
    for (zip_uint64_t i = 0; i < 4; ++i)
        EXPECT_EQ(zip_get_name(za, i, 0), files[i].substr(files[i].rfind('/') + 1));
    zip_close(za);
}

TEST_F(SendWindow, AClientNumberThatWouldLeaveTheProgramFolderNamesNoArchive)
{
    open("../11222333000181");
    const auto files = fourFiles();
    sendWindow(files, true, [&](kit::Window& w) {
        // A number that would put the archive outside the program folder makes compression fail
        // with one box; the window stays open and nothing is mailed.
        click(w, u"PicButton_1"_s);
        ASSERT_EQ(boxes().size(), 1u);
        EXPECT_EQ(boxes()[0].text, u"Nao foi possivel Compactar os cadastros\r\nTente enviar sem Zipar"_s);
        EXPECT_EQ(kit::findWindow(dispatch::kSendWindow), &w);
    });
    EXPECT_TRUE(server.messages().empty());
    // No archive was written one folder up either.
    EXPECT_FALSE(std::filesystem::exists(ui::app().state.PDIREXE + "../11222333000181_20261214_2250.zip"));
}

// While a sending runs, nothing else of the window acts: a second "Enviar"
// would mail everything twice and a closed window would lose what the
// sending reads.
TEST_F(SendWindow, NothingElseActsWhileASendingRuns)
{
    open();
    const auto files = fourFiles();
    int settingsOpened = 0;
    sendWindow(files, false, [&](kit::Window& w) {
        // This runs during the first pause, while the sending is under way; each of these attempts
        // must do nothing: a second send, the settings, Sair, the Escape hot key, BOTAOGERAL and
        // closing.
        duringSleep = [&] {
            click(w, u"PicButton_1"_s);
            click(w, u"cfgoutl"_s);
            // Counts any settings window that appears; it must stay at zero.
            settingsOpened += kit::findWindow(dispatch::kSettingsWindow) != nullptr;
            click(w, u"PicButton_5"_s);
            EXPECT_TRUE(w.runHotKey(QKeyCombination(Qt::Key_Escape)));
            click(w, u"BOTAOGERAL"_s);
            w.close();
        };
        click(w, u"PicButton_1"_s);
        EXPECT_EQ(kit::findWindow(dispatch::kSendWindow), &w);
        // Once it has ended, "Sair" closes the window.
        click(w, u"PicButton_5"_s);
        EXPECT_FALSE(kit::findWindow(dispatch::kSendWindow));
    });
    EXPECT_EQ(settingsOpened, 0);
    // Exactly four mails, so the second Enviar did not mail again, and the only box is the
    // summary.
    EXPECT_EQ(server.messages().size(), 4u);
    EXPECT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].text, summary(4, 4));
}

// While the server is waited on the windows keep being served (timers run,
// the wait window's marquee moves) and the sending's guard holds; the first
// file the server fails ends the sending with one box and the summary.
TEST_F(SendWindow, WindowsAreServedWhileTheServerIsWaitedOn)
{
    open();
    // The server stalls after DATA; the 2-second response limit ends the wait, while the 60-second
    // low-speed limit keeps that check from firing first.
    SmtpTestServer stalling(SmtpTestServer::Options{.stallAfterData = 60});
    dispatch::mailSeams().port = stalling.port();
    dispatch::mailSeams().caBundle = stalling.caFile();
    dispatch::mailSeams().responseTimeoutSeconds = 2;
    dispatch::mailSeams().lowSpeedSeconds = 60;
    const auto files = fourFiles();
    int ticks = 0;
    sendWindow(files, false, [&](kit::Window& w) {
        QTimer timer;
        // The timer fires only if the event loop keeps running during the wait; at the fifth tick
        // it tries a second send and the settings, and both must be ignored.
        QObject::connect(&timer, &QTimer::timeout, [&] {
            if (++ticks == 5) { // meanwhile, "Enviar" again and the settings
                click(w, u"PicButton_1"_s);
                click(w, u"cfgoutl"_s);
            }
        });
        timer.start(20);
        click(w, u"PicButton_1"_s);
        timer.stop();
        EXPECT_EQ(kit::findWindow(dispatch::kSendWindow), &w);
    });
    EXPECT_GE(ticks, 25); // some 100 in the 2 s wait; none without the pump
    EXPECT_FALSE(kit::findWindow(dispatch::kSettingsWindow));
    ASSERT_EQ(boxes().size(), 2u);
    // The first failure ends the sending: one failure box, then a summary of four with none sent,
    // and the server received only the first message.
    EXPECT_EQ(boxes()[0].text, u"Nao Foi Possivel Enviar o eMail"_s);
    EXPECT_EQ(boxes()[1].text, summary(4, 0));
    EXPECT_EQ(stalling.messages().size(), 1u);
    // No pause is recorded, as no mail went out.
    EXPECT_TRUE(sleeps.empty());
}

TEST_F(SendWindow, ConfigureReplacesSubjectAndMessageWithTheStoredOnes)
{
    open();
    const auto files = fourFiles();
    sendWindow(files, true, [&](kit::Window& w) {
        const std::string archive = valueOf(w, u"t_nomezip"_s);
        auto* subject = static_cast<QLineEdit*>(w.widget(u"t_assunto"_s));
        subject->setFocus();
        // The typed subject and body are overwritten once the settings window is left with
        // BotaoCA.
        QTest::keyClicks(subject, u" digitado"_s);
        static_cast<QPlainTextEdit*>(w.widget(u"T_corpo"_s))->setPlainText(u"outro texto"_s);
        whileModal(
            dispatch::kSettingsWindow, [&](kit::Window& s) { click(s, u"BotaoCA"_s); },
            [&] { click(w, u"cfgoutl"_s); });
        EXPECT_EQ(valueOf(w, u"t_assunto"_s), "Cadastro de empregados");
        EXPECT_EQ(valueOf(w, u"T_corpo"_s), "Prezados Senhores\r\n\r\nSegue o cadastro.\r\nAtenciosamente.");
        // The zip choice, the archive name and the four attachments stay as they were.
        EXPECT_TRUE(w.get(u"Check_1"_s, kit::Prop::Value).toBool());
        EXPECT_EQ(valueOf(w, u"t_nomezip"_s), archive);
        EXPECT_EQ(dispatch::GETCOMBOARRAY(dispatch::kSendWindow, u"t_anexos"_s).size(), 4);
    });
}

TEST_F(SendWindow, APasswordThatCannotBeReadIsSaidAndNothingIsSentUntilItIsTypedAgain)
{
    open();
    // The account's password stored protected, then its key lost.
    std::string stored, error;
    // The password is stored protected under EMAIL/SENHA, then its key file is removed, so the
    // stored value can no longer be read.
    const dispatch::PasswordProtection protection;
    ASSERT_TRUE(protection.protect(server.options().password, stored, error)) << error;
    ASSERT_TRUE(ui::app().state.settings(kit::MessageService::instance()).WRITEINIMYSQ("EMAIL", "SENHA", stored));
    std::filesystem::remove(protection.keyFolder() + "/senha.key");
    const QString said = u"A senha do email gravada nao pode ser lida.\r\nDigite-a novamente em Configuração."_s;
    const auto files = fourFiles();
    sendWindow(files, false, [&](kit::Window& w) {
        // Opening the window says this once; the password box is empty, and the user name is still
        // shown.
        ASSERT_EQ(boxes().size(), 1u);
        EXPECT_EQ(boxes()[0].kind, BoxKind::Exclamation);
        EXPECT_EQ(boxes()[0].text, said);
        EXPECT_EQ(valueOf(w, u"t_senha"_s), "");
        EXPECT_EQ(valueOf(w, u"t_usuario"_s), server.options().user);
        // Sending is refused with a Stop box adding that nothing was sent, and no pause happens.
        click(w, u"PicButton_1"_s);
        ASSERT_EQ(boxes().size(), 2u);
        EXPECT_EQ(boxes()[1].kind, BoxKind::Stop);
        EXPECT_EQ(boxes()[1].text, said + u"\r\nNenhum email foi enviado."_s);
        EXPECT_TRUE(sleeps.empty());

        // Configured without a password: still refused.
        whileModal(
            dispatch::kSettingsWindow, [&](kit::Window& s) { click(s, u"Botaook"_s); },
            [&] { click(w, u"cfgoutl"_s); });
        ASSERT_EQ(boxes().size(), 3u);
        EXPECT_EQ(boxes()[2].text, said);
        click(w, u"PicButton_1"_s);
        ASSERT_EQ(boxes().size(), 4u);
        EXPECT_EQ(boxes()[3].kind, BoxKind::Stop);
        EXPECT_TRUE(server.messages().empty());

        // Typed again in the settings window: the sending goes out.
        whileModal(
            dispatch::kSettingsWindow,
            [&](kit::Window& s) {
                // Typing the password in the settings window fills the send window's box;
                // clearBoxes makes the next check count only the summary.
                QTest::keyClicks(s.widget(u"tsenh"_s), QString::fromStdString(server.options().password));
                click(s, u"Botaook"_s);
            },
            [&] { click(w, u"cfgoutl"_s); });
        EXPECT_EQ(valueOf(w, u"t_senha"_s), server.options().password);
        clearBoxes();
        click(w, u"PicButton_1"_s);
        ASSERT_EQ(boxes().size(), 1u);
        EXPECT_EQ(boxes()[0].text, summary(4, 4));
    });
    EXPECT_EQ(server.messages().size(), 4u);
}

TEST_F(SendWindow, AttachmentsCanBeRemovedThroughTheUnusedRoutine)
{
    open();
    const auto files = fourFiles();
    sendWindow(files, false, [&](kit::Window& w) {
        // With row 1 current, FILE_ATTACHED(2) takes out that entry, files[1]; FILE_ATTACHED(3)
        // then empties the list.
        static_cast<QListWidget*>(w.widget(u"t_anexos"_s))->setCurrentRow(1);
        dispatch::FILE_ATTACHED(2);
        EXPECT_EQ(dispatch::GETCOMBOARRAY(dispatch::kSendWindow, u"t_anexos"_s),
                  (QStringList{QString::fromStdString(files[0]), QString::fromStdString(files[2]),
                               QString::fromStdString(files[3])}));
        dispatch::FILE_ATTACHED(3);
        EXPECT_TRUE(dispatch::GETCOMBOARRAY(dispatch::kSendWindow, u"t_anexos"_s).isEmpty());
        // Sending with no attachments sends nothing and gives a summary of zero files with zero
        // sent.
        click(w, u"PicButton_1"_s);
        EXPECT_EQ(boxes().back().text, summary(0, 0));
    });
}

} // namespace
