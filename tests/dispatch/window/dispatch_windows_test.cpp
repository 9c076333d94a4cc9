// The remittance and settings windows on the real main window: opened by
// their keys and buttons, driven as a user drives them, with the folder
// dialog and the message boxes scripted.
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <cstdlib>
#include <filesystem>

#include "dispatch/window/dispatch_commands.h"
#include "dispatch/window/remittance_window.h"
#include "dispatch/window/settings_window.h"
#include "kit/inputs.h"
#include "ui/main_window.h"
#include "ui/record_fixture.h"

using namespace qev;
using namespace qev::test;
using namespace Qt::StringLiterals;

namespace {

// Config used by most tests: a [GERAL] section with a client name and a 14-digit number, with CRLF
// line ends.
const std::string kIni = "[GERAL]\r\nNOMECLIENTE=PADARIA BOA VISTA\r\nCNPJCLIENTE=11222333000181\r\n"
                         "FILTRAGEM=201905\r\n";

class DispatchWindows : public RecordFormTest {
protected:
    void SetUp() override
    {
        // Per-user data goes under the temporary keys folder; a later test checks that leaving
        // settings unsaved puts nothing there.
        setenv("XDG_DATA_HOME", keys.path().c_str(), 1);
    }
    void TearDown() override
    {
        // Clears the send action first so a lambda holding this test's locals is not kept past it;
        // the environment variable is dropped last.
        dispatch::setSendAction({});
        RecordFormTest::TearDown();
        unsetenv("XDG_DATA_HOME");
    }
    void open(const std::string& ini)
    {
        // Three employees in register order with distinct admission dates, so tick positions 1 to
        // 3 and the expected file names follow from them.
        start({employee(1, "1", "JOANA PRADO", "2019-05-10"), employee(2, "2", "JO\xC3O LIMA", "2018-02-03"),
               employee(3, "3", "MARIA REIS", "2019-05-20")},
              ini);
        // Called after start, so the F8 key and the main window's buttons used below open the
        // dispatch windows.
        dispatch::installDispatchCommands();
    }
    // Valid only on the remittance window, whose Empregado widget is a CheckList.
    static kit::CheckList& list(kit::Window& m) { return *static_cast<kit::CheckList*>(m.widget(u"Empregado"_s)); }
    static void click(kit::Window& w, const QString& name) { QTest::mouseClick(w.widget(name), Qt::LeftButton); }

    TempFolder keys, out;
};

TEST_F(DispatchWindows, RemittanceRefusesToOpenWithoutClientNumber)
{
    // A number made of a single blank counts as missing.
    open("[GERAL]\r\nNOMECLIENTE=X\r\nCNPJCLIENTE= \r\n");
    press(Qt::Key_F8);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].kind, BoxKind::Exclamation);
    EXPECT_EQ(boxes()[0].title, u"Falta CNPJ"_s);
    EXPECT_EQ(boxes()[0].text, u"O CNPJ dessa empresa (Usuario-CLiente) nao foi informado.\r\nAcesse o botao "
                               "CONFIGURACAO na Barra principal e informe."_s);
    // The refusal comes before the window is built, so none is found.
    EXPECT_FALSE(kit::findWindow(dispatch::kRemittanceWindow));
}

TEST_F(DispatchWindows, RemittanceListsTheWholeRegisterAndWritesTheTickedEmployees)
{
    // PASTAGRAVAC pre-fills the folder box.
    open(kIni + "PASTAGRAVAC=" + out.path() + "\r\n");
    std::vector<dispatch::RemittanceLists> sent;
    // Records each set of lists handed to the send action.
    dispatch::setSendAction([&](const dispatch::RemittanceLists& l) { sent.push_back(l); });
    whileModal(
        dispatch::kRemittanceWindow,
        [&](kit::Window& m) {
            EXPECT_EQ(m.size(), QSize(607, 440));
            EXPECT_TRUE(m.windowFlags() & Qt::FramelessWindowHint);
            EXPECT_EQ(m.get(u"LABELGERAL"_s, kit::Prop::Caption).toString(), u"Geracao de Remessa de Cadastro"_s);
            // Every employee, in register order, despite the main window's filter.
            kit::CheckList& l = list(m);
            EXPECT_EQ(l.texts(), (QStringList{u"JOANA PRADO"_s, u"JOÃO LIMA"_s, u"MARIA REIS"_s}));
            // Admission is shown day first with slashes: 2018-02-03 becomes 03/02/2018.
            EXPECT_EQ(l.model()->index(1, 1).data().toString(), u"03/02/2018"_s);
            EXPECT_EQ(l.model()->headerData(0, Qt::Horizontal).toString(), u"Nome do Empregado"_s);
            EXPECT_EQ(l.model()->headerData(1, Qt::Horizontal).toString(), u"Admissao"_s);
            EXPECT_TRUE(l.tickedRows().isEmpty());
            // The send button stays disabled until a pass has written files.
            EXPECT_FALSE(m.get(u"BUTTON_2"_s, kit::Prop::Enabled).toBool());
            EXPECT_EQ(m.get(u"Pasta"_s, kit::Prop::Value).toString(), QString::fromStdString(out.path()));

            click(m, u"Bt_ms"_s);
            // tickedRows counts from 1, matching register positions.
            EXPECT_EQ(l.tickedRows(), (QList<int>{1, 2, 3}));
            click(m, u"Bt_ds"_s);
            EXPECT_TRUE(l.tickedRows().isEmpty());
            // A click on a row selects it; only its box ticks it.
            QTest::mouseClick(l.viewport(), Qt::LeftButton, {}, l.visualRect(l.model()->index(0, 1)).center());
            EXPECT_TRUE(l.tickedRows().isEmpty());
            const QRect first = l.visualRect(l.model()->index(1, 0));
            // Ten pixels into the first column of the second row lands on its box and ticks it.
            QTest::mouseClick(l.viewport(), Qt::LeftButton, {}, QPoint(first.left() + 10, first.center().y()));
            l.setTicked(3, true);
            ASSERT_EQ(l.tickedRows(), (QList<int>{2, 3}));

            // Generates for positions 2 and 3; the success box gives Total : 2.
            click(m, u"BUTTON_1"_s);
            EXPECT_EQ(boxTexts().back(), u"Cadastro(s) gravado(s) com sucesso: \r\n\r\nTotal : 2"_s);
            // After a successful pass the folder box, folder chooser, list and generate button are
            // greyed, and only the send button stays active.
            for (const QString& name : {u"Pasta"_s, u"buscapasta"_s, u"Empregado"_s, u"BUTTON_1"_s})
                EXPECT_FALSE(m.get(name, kit::Prop::Enabled).toBool()) << name.toStdString();
            EXPECT_TRUE(m.get(u"BUTTON_2"_s, kit::Prop::Enabled).toBool());
            // The greyed list keeps showing what was written and goes out.
            for (const QString& name : {u"Bt_ms"_s, u"Bt_ds"_s}) {
                // Neither button changes the greyed list's ticks.
                click(m, name);
                EXPECT_EQ(l.tickedRows(), (QList<int>{2, 3})) << name.toStdString();
            }
            // Space on the greyed list does not tick either.
            QTest::keyClick(&l, Qt::Key_Space);
            EXPECT_EQ(l.tickedRows(), (QList<int>{2, 3}));
            click(m, u"BUTTON_2"_s);
            // After the send button, the open remittance holds this pass's lists.
            ASSERT_NE(dispatch::openRemittance(), nullptr);
            EXPECT_EQ(dispatch::openRemittance()->GLOBALARX, (std::vector<std::size_t>{2, 3}));
            // Esc closes the window, and the open remittance goes with it.
            QTest::keyClick(&m, Qt::Key_Escape);
            EXPECT_FALSE(kit::findWindow(dispatch::kRemittanceWindow));
        },
        [&] { press(Qt::Key_F8); });
    EXPECT_EQ(dispatch::openRemittance(), nullptr);
    // The send action got the lists once, with the path of each written file.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].GLOBALARQ, (std::vector<std::string>{out.file("11222333000181_03-02-2018_JOÃO LIMA.cad"),
                                                           out.file("11222333000181_20-05-2019_MARIA REIS.cad")}));
    EXPECT_TRUE(out.exists("11222333000181_03-02-2018_JOÃO LIMA.cad"));
    // The unticked first employee got no file.
    EXPECT_FALSE(out.exists("11222333000181_10-05-2019_JOANA PRADO.cad"));
}

TEST_F(DispatchWindows, FolderDialogFillsTheFolderBoxAndCancelEmptiesIt)
{
    open(kIni);
    // The first answer fills the box; the empty second one stands for Cancel.
    std::vector<QString> answers{QString::fromStdString(out.path() + "sub"), QString()};
    std::vector<QString> titles;
    // Replaces the folder dialog; each call records its title and hands out the next scripted
    // answer.
    kit::seams().chooseFolder = [&](QWidget*, const QString& title, const QString&) {
        titles.push_back(title);
        const QString a = answers.front();
        answers.erase(answers.begin());
        return a;
    };
    whileModal(
        dispatch::kRemittanceWindow,
        [&](kit::Window& m) {
            // The chooser takes focus only by click, never by Tab.
            EXPECT_EQ(m.widget(u"buscapasta"_s)->focusPolicy(), Qt::ClickFocus);
            click(m, u"buscapasta"_s);
            EXPECT_EQ(m.get(u"Pasta"_s, kit::Prop::Value).toString(), QString::fromStdString(out.path() + "sub"));
            click(m, u"buscapasta"_s);
            // A cancelled dialog empties the box instead of keeping the previous folder.
            EXPECT_EQ(m.get(u"Pasta"_s, kit::Prop::Value).toString(), QString());
            // With the box empty the pass stops: the send button stays disabled and generate stays
            // enabled for another try.
            click(m, u"BUTTON_1"_s);
            EXPECT_EQ(boxTexts().back(), u"A pasta destino nao foi informada"_s);
            EXPECT_EQ(boxes().back().title, u"Interrompido"_s);
            EXPECT_FALSE(m.get(u"BUTTON_2"_s, kit::Prop::Enabled).toBool());
            EXPECT_TRUE(m.get(u"BUTTON_1"_s, kit::Prop::Enabled).toBool());
        },
        [&] { click(form(), u"Buttongera"_s); });
    EXPECT_EQ(titles, (std::vector<QString>(2, u"Informe a Pasta para gravacao do arquivo de Cadastro"_s)));
    // The stopped pass also cleared the folder held in the program state.
    EXPECT_EQ(ui::app().state.CDESTINPATH, "");
}

TEST_F(DispatchWindows, SettingsShowsTheStoredValuesAndLeavesTheFileAsItWasOnEscAndAbandon)
{
    // An [EMAIL] section with a user, a password stored as plain text and a base text whose '#'
    // marks line breaks.
    open(kIni + "[EMAIL]\r\nUSUARIO=conta@example.com\r\nSENHA=antiga\r\nTEXTONFE=Linha 1#Linha 2\r\n");
    const std::string before = ini();
    // Three ways out without saving: Esc, BotaoCA and BOTAOGERAL; after each the ini must match
    // before.
    for (const QString& leave : {u"esc"_s, u"BotaoCA"_s, u"BOTAOGERAL"_s}) {
        SCOPED_TRACE(leave.toStdString());
        whileModal(
            dispatch::kSettingsWindow,
            [&](kit::Window& s) {
                // The dialog opens at the main window's position.
                EXPECT_EQ(s.pos(), form().pos());
                EXPECT_EQ(s.size(), QSize(546, 592));
                EXPECT_EQ(s.get(u"tnclie"_s, kit::Prop::Value).toString(), u"PADARIA BOA VISTA"_s);
                EXPECT_EQ(s.get(u"tcnpj"_s, kit::Prop::Value).toString(), u"11222333000181"_s);
                // The ini stores no server, so the value shown here is a default.
                EXPECT_EQ(s.get(u"tserv"_s, kit::Prop::Value).toString(), u"smtp.gmail.com"_s);
                EXPECT_EQ(s.get(u"tsenh"_s, kit::Prop::Value).toString(), u"antiga"_s);
                // The password box holds the stored value but masks what it shows.
                EXPECT_NE(s.get(u"tsenh"_s, kit::Prop::DisplayValue).toString(), u"antiga"_s);
                EXPECT_EQ(s.get(u"ttext"_s, kit::Prop::Value).toString(), u"Linha 1\r\nLinha 2"_s);
                // Typed but never saved.
                QTest::keyClicks(s.widget(u"tnclie"_s), u"XYZ"_s);
                if (leave == u"esc"_s)
                    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
                else
                    click(s, leave);
                EXPECT_FALSE(kit::findWindow(dispatch::kSettingsWindow));
            },
            [&] { click(form(), u"Buttonconf"_s); });
        EXPECT_EQ(ini(), before);
    }
    EXPECT_EQ(ui::app().state.EMPRESA_NOME, "PADARIA BOA VISTA");
    // Leaving without saving put nothing under the keys folder.
    EXPECT_FALSE(std::filesystem::exists(keys.file("qevcli")));
}

TEST_F(DispatchWindows, SettingsSaveTestsTheNumberThenWritesAndUpdatesTheProgram)
{
    open(kIni + "[EMAIL]\r\nSENHA=antiga\r\n");
    const std::string before = ini();
    whileModal(
        dispatch::kSettingsWindow,
        [&](kit::Window& s) {
            // Replaces a box's text as a user would: focus, select all, Delete, caret at the
            // start, then type.
            auto retypeIn = [&](const QString& name, const QString& text) {
                auto* e = static_cast<QLineEdit*>(s.widget(name));
                e->setFocus();
                e->selectAll();
                QTest::keyClick(e, Qt::Key_Delete);
                e->setCursorPosition(0);
                QTest::keyClicks(e, text);
            };
            // A wrong CEI and a wrong CNPJ keep the window open and write nothing.
            for (const QString& wrong : {u"110010001062"_s, u"11222333000182"_s}) {
                // Both fail their check digits; the first is 12 digits and the second 14.
                retypeIn(u"tcnpj"_s, wrong);
                // Focus moves away first, so it is the OK check that puts focus back on tcnpj.
                s.widget(u"tnclie"_s)->setFocus();
                click(s, u"Botaook"_s);
                EXPECT_EQ(boxes().back().title, u"Erro de preenchimento"_s);
                EXPECT_EQ(kit::findWindow(dispatch::kSettingsWindow), &s);
                EXPECT_EQ(QApplication::focusWidget(), s.widget(u"tcnpj"_s));
                EXPECT_EQ(ini(), before);
            }
            retypeIn(u"tcnpj"_s, u"110010001063"_s);
            // The blanks around the name are trimmed on save, as the file and state below show.
            retypeIn(u"tnclie"_s, u"  NOVA RAZÃO  "_s);
            retypeIn(u"tsenh"_s, u"nova senha"_s);
            retypeIn(u"tpasta"_s, u"/srv/cad"_s);
            // Enter breaks the line in the base text; the caret starts at the beginning.
            auto* text = static_cast<QPlainTextEdit*>(s.widget(u"ttext"_s));
            // Reached as by Tab, the caret sits at the start of the existing base text, so "Oi"
            // and the line break go before it.
            text->setFocus(Qt::TabFocusReason);
            EXPECT_EQ(text->textCursor().position(), 0);
            QTest::keyClicks(text, u"Oi"_s);
            QTest::keyClick(text, Qt::Key_Return);
            EXPECT_EQ(QApplication::focusWidget(), text);
            // Tab leaves the base text for Botaook instead of typing a tab.
            QTest::keyClick(text, Qt::Key_Tab);
            EXPECT_EQ(QApplication::focusWidget(), s.widget(u"Botaook"_s));
            clearBoxes();
            click(s, u"Botaook"_s);
            // A valid save shows no box and closes the window.
            EXPECT_TRUE(boxes().empty());
            EXPECT_FALSE(kit::findWindow(dispatch::kSettingsWindow));
        },
        [&] { click(form(), u"Envolve"_s); });
    const std::string file = ini();
    // The file holds the name with one byte for the accented letter, and the program state below
    // holds the same bytes.
    EXPECT_NE(file.find("NOMECLIENTE=NOVA RAZ\xC3O\r\n"), std::string::npos);
    EXPECT_NE(file.find("CNPJCLIENTE=110010001063\r\n"), std::string::npos);
    EXPECT_NE(file.find("PASTAGRAVAC=/srv/cad\r\n"), std::string::npos);
    // The line break after "Oi" is stored as '#', ahead of the base text that was already there.
    EXPECT_NE(file.find("TEXTONFE=Oi#Prezados Senhores##Anexo"), std::string::npos);
    // The new password is stored after a QEVAES1: prefix; neither password appears in plain text.
    EXPECT_NE(file.find("SENHA=QEVAES1:"), std::string::npos);
    EXPECT_EQ(file.find("nova senha"), std::string::npos);
    EXPECT_EQ(file.find("antiga"), std::string::npos);
    const ProgramState& st = ui::app().state;
    EXPECT_EQ(st.EMPRESA_NOME, "NOVA RAZ\xC3O");
    EXPECT_EQ(st.EMPRESA_CNPJ, "110010001063");
    EXPECT_EQ(st.CDESTINPATH, "/srv/cad");
    // The main window's user caption shows the new name.
    EXPECT_EQ(form().get(u"USU"_s, kit::Prop::Caption).toString(), u"Usuário : NOVA RAZÃO"_s);
}

TEST_F(DispatchWindows, SettingsSayAStoredPasswordCannotBeReadAndKeepItUntilOneIsTyped)
{
    // A value after the QEVAES1: prefix that cannot be read back.
    const std::string damaged = "SENHA=QEVAES1:#lixo# 123\r\n";
    open(kIni + "[EMAIL]\r\nUSUARIO=conta@example.com\r\n" + damaged);
    const QString said = u"A senha do email gravada nao pode ser lida.\r\nDigite-a novamente em Configuração."_s;
    // Opens settings, expects one warning with an empty password box and the user kept, types the
    // given password and saves.
    auto settings = [&](const QString& password) {
        clearBoxes();
        whileModal(
            dispatch::kSettingsWindow,
            [&](kit::Window& s) {
                ASSERT_EQ(boxes().size(), 1u);
                EXPECT_EQ(boxes()[0].kind, BoxKind::Exclamation);
                EXPECT_EQ(boxes()[0].text, said);
                EXPECT_EQ(s.get(u"tsenh"_s, kit::Prop::Value).toString(), u""_s);
                EXPECT_EQ(s.get(u"tnusu"_s, kit::Prop::Value).toString(), u"conta@example.com"_s);
                QTest::keyClicks(s.widget(u"tsenh"_s), password);
                click(s, u"Botaook"_s);
                EXPECT_FALSE(kit::findWindow(dispatch::kSettingsWindow));
            },
            [&] { click(form(), u"Buttonconf"_s); });
        // Waits for the main window to be active again before the next opening.
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &form(); }));
    };
    // Saved without a password: said again at the next opening.
    settings({});
    // Saved with no password, the damaged line stays as it was, so the next opening warns again.
    EXPECT_NE(ini().find("\r\n" + damaged), std::string::npos);
    settings(u"nova senha"_s);
    // A typed password replaces the damaged line; the next opening shows it with no warning.
    EXPECT_EQ(ini().find(damaged), std::string::npos);
    clearBoxes();
    whileModal(
        dispatch::kSettingsWindow,
        [&](kit::Window& s) {
            EXPECT_TRUE(boxes().empty());
            EXPECT_EQ(s.get(u"tsenh"_s, kit::Prop::Value).toString(), u"nova senha"_s);
        },
        [&] { click(form(), u"Buttonconf"_s); });
}

TEST_F(DispatchWindows, SettingsSavedWithAnEmptyNumberAndNameAfterItsBox)
{
    open(kIni);
    whileModal(
        dispatch::kSettingsWindow,
        [&](kit::Window& s) {
            // Both boxes emptied; OK still saves and closes.
            static_cast<QLineEdit*>(s.widget(u"tnclie"_s))->clear();
            static_cast<QLineEdit*>(s.widget(u"tcnpj"_s))->clear();
            click(s, u"Botaook"_s);
            EXPECT_FALSE(kit::findWindow(dispatch::kSettingsWindow));
        },
        [&] { click(form(), u"Buttonconf"_s); });
    // Saving with both boxes empty shows one Information box.
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].kind, BoxKind::Information);
    EXPECT_EQ(boxes()[0].title, u"Informação"_s);
    // The caption now ends right after its label.
    EXPECT_EQ(form().get(u"USU"_s, kit::Prop::Caption).toString(), u"Usuário : "_s);
    // The remittance then refuses to open.
    clearBoxes();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &form(); }));
    // With the stored number empty, F8 refuses as in the first test.
    press(Qt::Key_F8);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].title, u"Falta CNPJ"_s);
}

TEST_F(DispatchWindows, FailedSettingsWriteKeepsTheWindowAndTheProgramValues)
{
    open(kIni);
    // A read-only ini makes the save fail.
    std::filesystem::permissions(folder().file("QEVCLI.ini"), std::filesystem::perms::owner_read);
    whileModal(
        dispatch::kSettingsWindow,
        [&](kit::Window& s) {
            QTest::keyClicks(s.widget(u"tnclie"_s), u" NOVO"_s);
            click(s, u"Botaook"_s);
            // The window stays open, and the box names the key and section that could not be
            // written.
            EXPECT_EQ(kit::findWindow(dispatch::kSettingsWindow), &s);
            EXPECT_EQ(boxes().back().text, u"Erro ao gravar NOMECLIENTE (secao GERAL) no arquivo de configuracao."_s);
        },
        [&] { click(form(), u"Buttonconf"_s); });
    // Neither the program state nor the caption takes the unsaved name.
    EXPECT_EQ(ui::app().state.EMPRESA_NOME, "PADARIA BOA VISTA");
    EXPECT_EQ(form().get(u"USU"_s, kit::Prop::Caption).toString(), u"Usuário : PADARIA BOA VISTA"_s);
}

// Both dialogs close by Esc and by their close picture, which shows Xwin10
// under the mouse and Xwin10b again once the mouse leaves; the window is
// destroyed before the next one opens.
TEST_F(DispatchWindows, EscAndTheClosePictureCloseBothDialogs)
{
    open(kIni);
    struct Case {
        QString window;
        std::function<void()> opener;
        bool byEsc;
    };
    // Both windows, each closed once by Esc and once by its close picture, opened by a key or a
    // main window button.
    const Case cases[] = {
        {dispatch::kSettingsWindow, [&] { click(form(), u"Buttonconf"_s); }, true},
        {dispatch::kSettingsWindow, [&] { click(form(), u"Envolve"_s); }, false},
        {dispatch::kRemittanceWindow, [&] { press(Qt::Key_F8); }, true},
        {dispatch::kRemittanceWindow, [&] { click(form(), u"Buttongera"_s); }, false},
    };
    // Resource paths of the close picture at rest and under the mouse.
    const QString normal = u":/img/Xwin10b.png"_s, hover = u":/img/Xwin10.png"_s;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window.toStdString() + (c.byEsc ? " by Esc" : " by the close picture"));
        // Each case starts with the main window active again, so the previous dialog must be gone.
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &form(); }));
        bool opened = false;
        // A guarded pointer, so the dialog's destruction can be seen after it closes.
        QPointer<kit::Window> shown;
        whileModal(
            c.window,
            [&](kit::Window& d) {
                opened = true;
                shown = &d;
                QWidget* close = d.widget(u"BOTAOGERAL"_s);
                const auto picture = [&] { return d.get(u"BOTAOGERAL"_s, kit::Prop::Value).toString(); };
                // Moves through the window system, which sends the enter and
                // leave events. The first two bring the mouse into the window
                // (a move to where the last window left it is no move).
                const auto moveTo = [&](QPoint at) { QTest::mouseMove(d.windowHandle(), at); };
                // onClose is the close picture's centre in window coordinates; away is a point off
                // it.
                const QPoint onClose = close->mapTo(&d, close->rect().center()), away(100, 300);
                moveTo(away + QPoint(1, 1));
                moveTo(away);
                EXPECT_EQ(picture(), normal);
                moveTo(onClose);
                EXPECT_EQ(picture(), hover);
                moveTo(away);
                EXPECT_EQ(picture(), normal);
                if (c.byEsc) {
                    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
                } else {
                    // Hovers first so the click lands as a user's would.
                    moveTo(onClose);
                    click(d, u"BOTAOGERAL"_s);
                }
                EXPECT_FALSE(kit::findWindow(c.window));
            },
            c.opener);
        ASSERT_TRUE(opened);
        // The dialog object itself is destroyed, not only hidden, before the next case.
        EXPECT_TRUE(QTest::qWaitFor([&] { return shown.isNull(); }));
    }
}

} // namespace

namespace {

TEST_F(DispatchWindows, HotSpotShowsTheHandAndClosesBothDialogs)
{
    open(kIni);
    struct Case {
        QString window;
        std::function<void()> opener;
    };
    // The remittance window twice in a row, then settings.
    const Case cases[] = {
        {dispatch::kRemittanceWindow, [&] { press(Qt::Key_F8); }},
        {dispatch::kRemittanceWindow, [&] { press(Qt::Key_F8); }}, // again at once
        {dispatch::kSettingsWindow, [&] { click(form(), u"Buttonconf"_s); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window.toStdString());
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &form(); }));
        // Set before opening to show that opening clears it.
        ui::app().state.LMOVE = true;
        bool opened = false;
        whileModal(
            c.window,
            [&](kit::Window& d) {
                opened = true;
                EXPECT_FALSE(ui::app().state.LMOVE); // cleared at opening
                // Puts the real cursor at the point and sends a mouse move with no button straight
                // to the dialog.
                const auto moveTo = [&](QPoint at) {
                    QCursor::setPos(d.pos() + at);
                    QMouseEvent move(QEvent::MouseMove, at, d.mapToGlobal(at), Qt::NoButton, Qt::NoButton, {});
                    QApplication::sendEvent(&d, &move);
                };
                // (295, 20) lies in the hot spot: LMOVE becomes true and the cursor a pointing
                // hand.
                moveTo(QPoint(295, 20));
                EXPECT_TRUE(ui::app().state.LMOVE);
                EXPECT_EQ(d.cursor().shape(), Qt::PointingHandCursor);
                // Outside the hot spot LMOVE goes back to false.
                moveTo(QPoint(100, 300));
                EXPECT_FALSE(ui::app().state.LMOVE);
                QCursor::setPos(d.pos() + QPoint(295, 20));
                // A press alone, with no release, on the hot spot closes the dialog.
                QTest::mousePress(&d, Qt::LeftButton, {}, QPoint(295, 20));
                EXPECT_FALSE(kit::findWindow(c.window));
            },
            c.opener);
        EXPECT_TRUE(opened);
    }
}

} // namespace
