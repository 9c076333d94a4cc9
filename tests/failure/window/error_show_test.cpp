// The failure window: its texts per failure, the exit codes of leaving it,
// the report mail and the printout of the latest log.
#include "failure/failure_fixture.h"
#include "failure/html_log.h"
#include "failure/mailto.h"
#include "failure/window/error_show.h"
#include "failure/window/failure_print.h"
#include "kit/kit.h"
#include "kit/message_box.h"
#include "kit/seams.h"
#include "register/cp1252.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <gmock/gmock.h>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace qev::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Pair;

// Reads a control's caption through the kit property interface, addressed by window name and
// control name.
QString text(kit::Window& w, const char* control)
{
    return kit::get(w.name(), QString::fromLatin1(control), kit::Prop::Caption).toString();
}

QTableView* grid(kit::Window& w)
{
    return qobject_cast<QTableView*>(w.widget(QStringLiteral("Grid_1")));
}

// Collects each grid row as a (COD, DESCRICAO) pair from model columns 0 and 1.
std::vector<std::pair<QString, QString>> rows(kit::Window& w)
{
    std::vector<std::pair<QString, QString>> out;
    QAbstractItemModel* m = grid(w)->model();
    for (int r = 0; r < m->rowCount(); ++r)
        out.emplace_back(m->index(r, 0).data().toString(), m->index(r, 1).data().toString());
    return out;
}

QPlainTextEdit* edit(kit::Window& w)
{
    return w.findChild<QPlainTextEdit*>(QStringLiteral("Edit_1"));
}

// qobject_cast yields null for a widget that is not a push button; the tests pass only BUT_ names
// here.
void click(kit::Window& w, const char* button)
{
    qobject_cast<QPushButton*>(w.widget(QString::fromLatin1(button)))->click();
}

// Counts visible top-level widgets carrying the failure window's name, so a second window would
// make this 2.
int failureWindowsOpen()
{
    int n = 0;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->objectName() == QLatin1String(kErrorShowName) && top->isVisible())
            ++n;
    return n;
}

// "Error BASE/1132 Erro de limite: acesso de array" at line 1203 of
// BUTTONSAVECLICK, called at line 57 of MAIN.
ERROR boundsFailure(bool canDefault)
{
    ERROR e = baseFailure(2, 1132, "acesso de array");
    // With CANDEFAULT true, raise returns RaiseOutcome::Default once the window closes. The death
    // tests show that with false, leaving the window ends the process.
    e.CANDEFAULT = canDefault;
    return e;
}

ERROR writeFailure()
{
    // The OS code 28 adds a second grid row with an empty code, after the row whose description
    // ends in the file name.
    ERROR e = baseFailure(24, 1003);
    e.FILENAME = "QEVCLI.dat";
    e.OSCODE = 28;
    e.CANDEFAULT = true;
    return e;
}

class ErrorShowTest : public TempFolderTest {
protected:
    FixedEnvironment env;
    // The third argument receives the exit code. Here it only prints that code and every box shown
    // so far to stderr, which the death tests match exactly.
    ErrorHandler handler{env, kit::MessageService::instance(), [this](int code) {
                             // Death tests read what the user last saw.
                             std::string seen;
                             for (const auto& box : kit::MessageService::instance().shown())
                                 seen += " box " + box.title.toStdString() + ": " + box.text.toStdString();
                             std::fprintf(stderr, "exit %d after%s\n", code, seen.c_str());
                         }};
    ErrorShowWindow window{handler};
    kit::ScriptedBoxes boxes;

    // Order matters: dates are set to day/month/year so the log reads 05/03/2024-style dates, an
    // empty name picks the default log name, and the window is registered and the main window
    // marked active before any test raises.
    void SetUp() override
    {
        TempFolderTest::SetUp();
        handler.setDayMonthYearDates();
        handler.SETERRORLOGFILE("");
        handler.setFailureWindow(&window);
        handler.setMainWindowActivated();
    }
    void TearDown() override
    {
        // Restores the openUrl and choosePrinter seams that tests replace.
        kit::resetSeams();
        TempFolderTest::TearDown();
    }

    // Runs act once the failure window's modal loop runs.
    static void whenShown(std::function<void(kit::Window&)> act)
    {
        // A zero-delay timer fires only once an event loop runs, which here is the window's modal
        // loop entered by raise. The QPointer becomes null if act deletes the window.
        QTimer::singleShot(0, [act] {
            QPointer<kit::Window> w = kit::findWindow(QString::fromLatin1(kErrorShowName));
            if (!w || !w->isVisible()) {
                ADD_FAILURE() << "the failure window is not open";
                return;
            }
            act(*w);
            // An assertion that stopped act must not leave the modal loop running.
            if (w && w->isVisible())
                w->close();
        });
    }

    // The two scopes are pushed outermost first. The grid pairs each line number, padded to five
    // digits, with the name of the scope above it: 01203 with MAIN, and 00057 with nothing.
    RaiseOutcome raiseInSave(const ERROR& e)
    {
        CallScope main("MAIN", 57);
        CallScope save("BUTTONSAVECLICK", 1203);
        return handler.raise(e);
    }
};

// A raise while the window is open returns Default at once, without a second window. A later raise
// opens a window with its own rows and an empty observation edit.
TEST_F(ErrorShowTest, WindowShowsEachFailureItsOwnRowsAndFixedTexts)
{
    bool firstSeen = false;
    whenShown([&](kit::Window& w) {
        firstSeen = true;
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Problemas de Operação no Sistema (Encerrando..)"));
        EXPECT_EQ(w.size(), QSize(720, 350));
        // The title bar offers no close button.
        EXPECT_FALSE(w.windowFlags() & Qt::WindowCloseButtonHint);
        EXPECT_EQ(text(w, "L_s1"), QStringLiteral("O programa detectou falha de execução e será encerrado"));
        EXPECT_EQ(text(w, "L_s2"),
                  QStringLiteral("Contacte o Suporte Talmero clicando em Enviar Email ou, imprima e envie Fax para "
                                 "(11) 3000-0001 ou informe os dados pelo telefone (11) 3000-0000."));
        EXPECT_EQ(text(w, "L_s3"), QStringLiteral("Preencha informações complementares com dados da operação "
                                                  "realizada na hora da paralização. "));
        EXPECT_EQ(text(w, "L_obser1"), QStringLiteral("LINHAS DE INFORMAÇÕES AO SUPORTE."));
        EXPECT_EQ(text(w, "L_obser2"), QStringLiteral("INFORMAÇÕES COMPLEMENTARES."));
        EXPECT_EQ(text(w, "BUT_1"), QStringLiteral("&Imprimir"));
        EXPECT_EQ(text(w, "BUT_2"), QStringLiteral("&Enviar email"));
        EXPECT_EQ(text(w, "BUT_3"), QStringLiteral("&Sair"));
        QTableView* g = grid(w);
        EXPECT_EQ(g->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("COD"));
        EXPECT_EQ(g->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("DESCRICAO"));
        EXPECT_EQ(g->columnWidth(0), 42);
        EXPECT_EQ(g->columnWidth(1), 277);
        EXPECT_EQ(g->toolTip(), QStringLiteral("Descrição das inconsistências"));
        // The first grid row starts out current.
        EXPECT_EQ(g->currentIndex().row(), 0);
        EXPECT_THAT(rows(w), ElementsAre(Pair(QStringLiteral("1132"), QStringLiteral("Erro de limite: acesso de array")),
                                         Pair(QStringLiteral("01203"), QStringLiteral("MAIN")),
                                         Pair(QStringLiteral("00057"), QString())));
        edit(w)->setPlainText(QStringLiteral("estava gravando"));

        // A failure raised while the window is open does not open another one
        // nor change what it shows.
        EXPECT_EQ(handler.raise(writeFailure()), RaiseOutcome::Default);
        EXPECT_EQ(failureWindowsOpen(), 1);
        EXPECT_EQ(rows(w).front().first, QStringLiteral("1132"));
        EXPECT_EQ(edit(w)->toPlainText(), QStringLiteral("estava gravando"));
    });
    EXPECT_EQ(raiseInSave(boundsFailure(true)), RaiseOutcome::Default);
    ASSERT_TRUE(firstSeen);

    bool secondSeen = false;
    whenShown([&](kit::Window& w) {
        secondSeen = true;
        EXPECT_THAT(rows(w), ElementsAre(Pair(QStringLiteral("1003"), QStringLiteral("Erro de escrita: QEVCLI.dat")),
                                         Pair(QString(), QStringLiteral("(Erro DOS No. :28)"))));
        // Text typed for the first failure does not carry over to the next window.
        EXPECT_TRUE(edit(w)->toPlainText().isEmpty());
    });
    EXPECT_EQ(handler.raise(writeFailure()), RaiseOutcome::Default);
    EXPECT_TRUE(secondSeen);
    // The whole sequence shows no message box.
    EXPECT_TRUE(boxes.shown().empty());
}

using ErrorShowDeathTest = ErrorShowTest;

TEST_F(ErrorShowDeathTest, SairEndsWithZeroAnyOtherCloseOfAFatalFailureWithOne)
{
    // The threadsafe style runs the death test in a fresh run of the test binary instead of
    // forking the Qt process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // "&Sair" ends with code 0 after the "Interrompido" box shows the failure text. Closing the
    // window any other way ends with code 1 and shows no box.
    EXPECT_EXIT(
        {
            whenShown([](kit::Window& w) { click(w, "BUT_3"); });
            raiseInSave(boundsFailure(false));
        },
        ::testing::ExitedWithCode(0),
        "exit 0 after box Interrompido: Error BASE/1132 Erro de limite: acesso de array\n");
    EXPECT_EXIT(
        {
            whenShown([](kit::Window& w) {
                std::fprintf(stderr, "window shown\n");
                w.close();
            });
            raiseInSave(boundsFailure(false));
        },
        ::testing::ExitedWithCode(1), "window shown\nexit 1 after\n");
}

// The openUrl seam records the link instead of opening it. Sending mail leaves the window open,
// and the link keeps the escaping from failureMailLink, so # ? & from the typed text appear only
// escaped.
TEST_F(ErrorShowTest, MailGoesToTheShellOpenSeamEncoded)
{
    std::vector<QUrl> opened;
    kit::seams().openUrl = [&](const QUrl& url) {
        opened.push_back(url);
        return true;
    };
    whenShown([&](kit::Window& w) {
        edit(w)->setPlainText(QStringLiteral("Gravando & saindo #1?\nlinha 2"));
        click(w, "BUT_2");
        EXPECT_TRUE(w.isVisible());
    });
    raiseInSave(boundsFailure(true));

    ASSERT_EQ(opened.size(), 1u);
    const std::string link = opened[0].toEncoded().toStdString();
    EXPECT_EQ(opened[0].scheme(), QStringLiteral("mailto"));
    EXPECT_THAT(link, ::testing::StartsWith("mailto:suporte@talmero.com.br?Subject=Comunicacao%20de%20"
                                            "Inconsistencia%20no%20Sistema&Body=Data%20%3A%2005%2F03%2F2024"));
    EXPECT_THAT(link, ::testing::EndsWith("Observa%C3%A7%C3%B5es%3A%0D%0AGravando%20%26%20saindo%20%231%3F"
                                          "%0D%0Alinha%202%0D%0A"));
    EXPECT_THAT(link, HasSubstr("%0D%0A1132-Erro%20de%20limite%3A%20acesso%20de%20array%0D%0A"));
    EXPECT_EQ(link.find('#'), std::string::npos);
    EXPECT_EQ(std::count(link.begin(), link.end(), '?'), 1);
    EXPECT_EQ(std::count(link.begin(), link.end(), '&'), 1);
}

// All four cases run in order inside one shown window. A cancelled dialog prints nothing and shows
// no box; a PDF aimed at a missing folder shows the alert; a missing latest log shows the alert
// without opening the dialog; and the last case writes the PDF.
TEST_F(ErrorShowTest, PrintsTheLatestLogOrSaysPrintingCannotStart)
{
    const std::string pdf = path("log.pdf");
    struct Case {
        const char* name;
        std::function<bool(QPrinter&)> dialog;
        bool removeLog;
        bool alert;
        bool printed;
    };
    const std::vector<Case> cases = {
        {"cancelled", [](QPrinter&) { return false; }, false, false, false},
        {"printer fails",
         [](QPrinter& p) {
             p.setOutputFormat(QPrinter::PdfFormat);
             p.setOutputFileName(QStringLiteral("/nonexistent/folder/log.pdf"));
             return true;
         },
         false, true, false},
        {"no log", [](QPrinter&) { return true; }, true, true, false},
        {"printed",
         [&](QPrinter& p) {
             p.setOutputFormat(QPrinter::PdfFormat);
             p.setOutputFileName(QString::fromStdString(pdf));
             return true;
         },
         false, false, true},
    };
    whenShown([&](kit::Window& w) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            kit::MessageService::instance().clearShown();
            int dialogs = 0;
            kit::seams().choosePrinter = [&](QPrinter& p, QWidget*) {
                ++dialogs;
                return c.dialog(p);
            };
            // Renaming the latest log away makes printing stop before the printer dialog, and it
            // is put back right after the click.
            if (c.removeLog)
                std::rename(kLatestLogName, "LogInst.bak");
            click(w, "BUT_1");
            if (c.removeLog)
                std::rename("LogInst.bak", kLatestLogName);
            // The dialog is skipped only when the log is missing.
            EXPECT_EQ(dialogs, c.removeLog ? 0 : 1);
            if (c.alert) {
                ASSERT_EQ(boxes.shown().size(), 1u);
                EXPECT_EQ(boxes.shown()[0].kind, BoxKind::Exclamation);
                EXPECT_EQ(boxes.shown()[0].title, QStringLiteral("Alerta"));
                EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("Erro ao criar una instancia para explorer"));
            } else {
                EXPECT_TRUE(boxes.shown().empty());
            }
            EXPECT_EQ(fileExists(pdf), c.printed);
            EXPECT_TRUE(w.isVisible());
        }
    });
    raiseInSave(boundsFailure(true));

    // The pdftotext tool must be on the path. The wait is capped at 30 seconds.
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"), {QString::fromStdString(pdf), QStringLiteral("-")});
    ASSERT_TRUE(pdftotext.waitForFinished(30000));
    const QString printed = QString::fromUtf8(pdftotext.readAllStandardOutput());
    EXPECT_THAT(printed.toStdString(), HasSubstr("Sistemas Talmero - Log operacoes invalidas"));
    EXPECT_THAT(printed.toStdString(), HasSubstr("1132-Erro de limite: acesso de array"));
    EXPECT_THAT(printed.toStdString(), HasSubstr("Drive/Diretório atual..: /home/rh/qevcli"));
}

} // namespace
} // namespace qev::test
