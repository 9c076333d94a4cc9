// The printer manager: the order of its printer list, and on the real
// windows its look, its keys and buttons, what a report job asks of the
// printer, the one guard over its actions and the switch of the text rules.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "kit/fonts.h"
#include "print/print_base.h"
#include "register/cp1252.h"
#include "register/order.h"
#include "reports/printer_manager.h"
#include "reports/report_fixture.h"
#include "support/fake_opener.h"

using namespace qev;
using namespace qev::test;

namespace {
// Looks a child widget up by its object name, given as Latin-1 text, through the window's own name
// lookup.
QWidget* child(kit::Window& w, const char* name) { return w.widget(QString::fromLatin1(name)); }
} // namespace

namespace qev::reports {
namespace {

// Tests IMPRESORAS on a fake printer list. Each test hands in its names and default through
// setPrinterSource, so neither the print system nor a window is needed.
class PrinterListTest : public ::testing::Test {
protected:
    // The printer source and the text rules are global and outlive a test. An empty source means
    // the print system's own list again (the printed-report fixture relies on that), and Plain
    // rules are the starting point the other tests expect.
    void TearDown() override
    {
        setPrinterSource({});
        setTextRules(TextRuleSet::Plain);
    }
    // The lambda holds its own copies of the names and the default, so the source still answers
    // after offer returns. Each IMPRESORAS call asks the source again, so a later offer replaces
    // the list for the next call.
    static void offer(QStringList names, QString defaultName)
    {
        setPrinterSource([names, defaultName] { return InstalledPrinters{names, defaultName}; });
    }
};

// The names are offered out of order with "laser" before "LASER". These two are equal in upper
// case, so the stable sort keeps them in the order they were offered. That order is how the
// default can be told apart from its twin.
TEST_F(PrinterListTest, SortedStablyByUpperCaseNamesUnderTheRulesInForce)
{
    // "Ção" starts with the CP1252 Ç, the code page 850 Ã: among the A's
    // under the code page 850 rules, after every ASCII letter under the plain ones.
    const QString cao = QString::fromUtf8("Ção");
    offer({QStringLiteral("laser"), cao, QStringLiteral("Beta"), QStringLiteral("LASER"), QStringLiteral("alfa")},
          QStringLiteral("LASER"));
    // The sort reads the rules in force at the time of the call, so the same offer gives a
    // different order after setTextRules.
    setTextRules(TextRuleSet::Cp850);
    PrinterList list = IMPRESORAS();
    EXPECT_EQ(list.names, QStringList({QStringLiteral("alfa"), cao, QStringLiteral("Beta"), QStringLiteral("laser"),
                                       QStringLiteral("LASER")}));
    // The exact name, not the first one equal in upper case.
    EXPECT_EQ(list.defaultPosition, 5);
    // The default name is returned as offered, exact case included.
    EXPECT_EQ(list.defaultPrinter, QStringLiteral("LASER"));

    setTextRules(TextRuleSet::Plain);
    list = IMPRESORAS();
    EXPECT_EQ(list.names, QStringList({QStringLiteral("alfa"), QStringLiteral("Beta"), QStringLiteral("laser"),
                                       QStringLiteral("LASER"), cao}));
    // Under Plain rules "Ção" moves to the end, and LASER moves from 5 to 4. Positions count from
    // 1, so 0 is free to mean "no default".
    EXPECT_EQ(list.defaultPosition, 4);
}

// Each case checks that the default position is 0 when there is no default or it cannot be found.
// "b" against "B" gives 0, so the match is exact and not made in upper case. In the last case "B"
// is offered first but stands second once sorted, so the position is counted after the sort.
TEST_F(PrinterListTest, DefaultPositionZeroWhenNoneOrNotListed)
{
    const struct {
        QStringList names;
        QString defaultName;
        int position;
    } cases[] = {
        {{}, {}, 0},
        {{QStringLiteral("A")}, {}, 0},
        {{QStringLiteral("A"), QStringLiteral("B")}, QStringLiteral("C"), 0},
        {{QStringLiteral("A"), QStringLiteral("B")}, QStringLiteral("b"), 0},
        {{QStringLiteral("B"), QStringLiteral("A")}, QStringLiteral("B"), 2},
    };
    for (const auto& c : cases) {
        offer(c.names, c.defaultName);
        const PrinterList list = IMPRESORAS();
        EXPECT_EQ(list.defaultPosition, c.position) << qPrintable(c.names.join(u',')) << " / "
                                                    << qPrintable(c.defaultName);
        // The list neither drops nor adds names; an empty offer stays empty.
        EXPECT_EQ(list.names.size(), c.names.size());
    }
}

} // namespace
} // namespace qev::reports

// Checks the manager's fixed layout in exact pixels and its captions and colours. The printers
// ALFA, Laser and Sala, with Laser as the default, are what the ReportTest fixture offers.
TEST_F(ReportTest, PrinterManagerAsLaidOut)
{
    startReports({employee(1, "1", "ANA", "2020-01-02")});
    inManager([&](kit::Window& w) {
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Gerenciador de Impressao"));
        EXPECT_EQ(w.size(), QSize(417, 270));
        // With no close button and no system menu, the window can only be closed through the keys
        // and the button the next test tries.
        EXPECT_FALSE(w.windowFlags() & Qt::WindowCloseButtonHint);
        EXPECT_FALSE(w.windowFlags() & Qt::WindowSystemMenuHint);
        EXPECT_TRUE(w.isModal());
        EXPECT_EQ(w.palette().color(QPalette::Window), QColor(215, 245, 255));
        const struct {
            const char* name;
            QRect at;
        } places[] = {
            {"QUADRO1_1", {10, 10, 380, 1}},      {"QUADRO1_4", {10, 221, 380, 1}},
            {"f_impresora_1", {20, 20, 115, 1}},  {"l_impresora", {26, 25, 105, 13}},
            {"QUADRb1", {20, 52, 361, 25}},       {"nImp", {25, 57, 325, 16}},
            {"QUADRO2", {20, 84, 361, 25}},       {"nVer", {25, 89, 160, 16}},
            {"Label_sep", {20, 119, 120, 15}},    {"Label_sep1", {145, 119, 254, 15}},
            {"But_001", {20, 144, 113, 68}},      {"But_003", {143, 144, 113, 68}},
            {"Button_1", {266, 144, 113, 68}},
        };
        for (const auto& p : places)
            EXPECT_EQ(child(w, p.name)->geometry(), p.at) << p.name;
        // For the printer list, only the position and width are fixed; the height is left to the
        // combo box.
        EXPECT_EQ(child(w, "C_Impresora")->pos(), QPoint(124, 20));
        EXPECT_EQ(child(w, "C_Impresora")->width(), 257);

        // Printers sorted by upper-case name, the default chosen.
        auto* printers = static_cast<QComboBox*>(child(w, "C_Impresora"));
        ASSERT_EQ(printers->count(), 3);
        EXPECT_EQ(printers->itemText(0), QStringLiteral("ALFA"));
        EXPECT_EQ(printers->itemText(1), QStringLiteral("Laser"));
        EXPECT_EQ(printers->itemText(2), QStringLiteral("Sala"));
        EXPECT_EQ(printers->currentText(), QStringLiteral("Laser"));

        EXPECT_EQ(w.get(QStringLiteral("l_impresora"), kit::Prop::Caption).toString(), QStringLiteral("Impressora"));
        EXPECT_EQ(w.get(QStringLiteral("nImp"), kit::Prop::Caption).toString(),
                  QStringLiteral("Exibir dialogo de Selecao de impressora"));
        EXPECT_FALSE(w.get(QStringLiteral("nImp"), kit::Prop::Value).toBool());
        EXPECT_EQ(w.get(QStringLiteral("nVer"), kit::Prop::Caption).toString(), QStringLiteral("Previsualizar documento"));
        EXPECT_TRUE(w.get(QStringLiteral("nVer"), kit::Prop::Value).toBool());
        EXPECT_EQ(w.get(QStringLiteral("Label_sep"), kit::Prop::Caption).toString(), QStringLiteral("Saida do Relatorio :"));
        EXPECT_EQ(w.get(QStringLiteral("Label_sep"), kit::Prop::ForeColor).value<QColor>(), QColor(0, 0, 128));
        EXPECT_EQ(w.get(QStringLiteral("Label_sep1"), kit::Prop::Caption).toString(), QStringLiteral("Ficha Completa"));
        EXPECT_EQ(w.get(QStringLiteral("Label_sep1"), kit::Prop::ForeColor).value<QColor>(), QColor(166, 0, 0));
        EXPECT_EQ(w.get(QStringLiteral("Button_1"), kit::Prop::Caption).toString(), QStringLiteral("&Abandona"));
        EXPECT_EQ(static_cast<QPushButton*>(child(w, "Button_1"))->shortcut(), QKeySequence(QStringLiteral("Alt+A")));
        EXPECT_EQ(w.get(QStringLiteral("Button_1"), kit::Prop::ForeColor).value<QColor>(), QColor(0, 0, 128));
        // The two report buttons show only an icon, with no text, on a flat face.
        for (const char* b : {"But_001", "But_003"}) {
            auto* button = static_cast<QPushButton*>(child(w, b));
            EXPECT_TRUE(button->text().isEmpty()) << b;
            EXPECT_FALSE(button->icon().isNull()) << b;
            EXPECT_TRUE(button->isFlat()) << b;
        }
        // The Abandona button's picture is a QLabel child with a pixmap, apart from its caption.
        EXPECT_FALSE(child(w, "Button_1")->findChild<QLabel*>()->pixmap().isNull());

        // Tab order is the order of the table.
        const char* chain[] = {"C_Impresora", "nImp", "nVer", "But_001", "But_003", "Button_1"};
        // Focus starts on the list. Each Tab, sent to whichever widget holds focus, must land on
        // the next name in the chain.
        child(w, chain[0])->setFocus();
        for (std::size_t i = 1; i < std::size(chain); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            EXPECT_EQ(QApplication::focusWidget(), child(w, chain[i])) << chain[i];
        }

        // The dialog choice greys the list out; the list keeps its choice.
        printers->setCurrentIndex(2);
        // The first click turns the printer dialog on and disables the list; the second turns it
        // off again. Sala, chosen just before at index 2, must survive both clicks.
        static_cast<QCheckBox*>(child(w, "nImp"))->click();
        EXPECT_FALSE(printers->isEnabled());
        static_cast<QCheckBox*>(child(w, "nImp"))->click();
        EXPECT_TRUE(printers->isEnabled());
        EXPECT_EQ(printers->currentText(), QStringLiteral("Sala"));
    });
    // The list from the menu.
    inManager(
        [&](kit::Window& w) {
            // The same window names its report after the way it was opened: the list menu shows
            // the list, the record menu shows the record. The plain open above showed "Ficha
            // Completa" too.
            EXPECT_EQ(w.get(QStringLiteral("Label_sep1"), kit::Prop::Caption).toString(),
                      QStringLiteral("Listagem de Empregados"));
        },
        [&] { form().action(QStringLiteral("MenuListagem"))->trigger(); });
    inManager(
        [&](kit::Window& w) {
            EXPECT_EQ(w.get(QStringLiteral("Label_sep1"), kit::Prop::Caption).toString(), QStringLiteral("Ficha Completa"));
        },
        [&] { form().action(QStringLiteral("MenuFicha"))->trigger(); });
}

// Each closer gets a fresh manager. The F5 first shows that a finished report leaves the window
// open, so only the closer itself can have shut it.
TEST_F(ReportTest, EscF10AndAbandonaCloseTheManagerAndNothingElseDoes)
{
    startReports({employee(1, "1", "ANA", "2020-01-02")});
    const std::function<void(kit::Window&)> closers[] = {
        [](kit::Window& w) { QTest::keyClick(&w, Qt::Key_Escape); },
        [](kit::Window& w) { QTest::keyClick(&w, Qt::Key_F10); },
        [](kit::Window& w) { static_cast<QPushButton*>(child(w, "Button_1"))->click(); },
    };
    int i = 0;
    for (const auto& closeIt : closers) {
        bool closed = false;
        inManager([&](kit::Window& w) {
            // A report leaves the window open.
            QTest::keyClick(&w, Qt::Key_F5);
            EXPECT_TRUE(kit::findWindow(reports::kPrinterManager)) << i;
            closeIt(w);
            closed = !kit::findWindow(reports::kPrinterManager);
            EXPECT_TRUE(closed) << i;
        });
        ++i;
    }
    // Preview is on by default, so each of the three F5 presses opened its PDF once.
    EXPECT_EQ(opened.size(), std::size(closers));
}

// Records what each printer job asks for. The first job uses the defaults (Laser, no dialog,
// preview). The second uses Sala with the dialog on and preview off, sent through But_001. The
// third is cancelled at the dialog.
TEST_F(ReportTest, JobsAskThePrinterWithTheWindowsChoices)
{
    startReports({employee(1, "1", "ANA", "2020-01-02"), employee(2, "2", "BIA", "2021-03-04")});
    // Row 2 is BIA, and the texts checked below show that only she was printed.
    selectRow(2);
    inManager([&](kit::Window& w) {
        QTest::keyClick(&w, Qt::Key_F4);
        // CurrentRow 3 is the third item, Sala, as choices[1] confirms, so rows count from 1 here.
        w.set(QStringLiteral("C_Impresora"), kit::Prop::CurrentRow, 3);
        static_cast<QCheckBox*>(child(w, "nImp"))->click();
        static_cast<QCheckBox*>(child(w, "nVer"))->click();
        static_cast<QPushButton*>(child(w, "But_001"))->click();
        // A cancelled dialog ends the job quietly; the window stays.
        printer->cancel = true;
        QTest::keyClick(&w, Qt::Key_F4);
        EXPECT_TRUE(kit::findWindow(reports::kPrinterManager));
    });
    ASSERT_EQ(printer->choices.size(), 3u);
    EXPECT_EQ(printer->choices[0].dialog, false);
    EXPECT_EQ(printer->choices[0].preview, true);
    EXPECT_EQ(printer->choices[0].printer, "Laser");
    EXPECT_FALSE(printer->choices[0].landscape);
    EXPECT_FALSE(printer->choices[0].paper.has_value());
    EXPECT_EQ(printer->choices[1].dialog, true);
    EXPECT_EQ(printer->choices[1].preview, false);
    EXPECT_EQ(printer->choices[1].printer, "Sala");
    // Two documents; the cancelled job released its object without one.
    EXPECT_EQ(printer->jobs, 2);
    // Three printer objects were released for two documents, so the cancelled job still released
    // its printer object.
    EXPECT_EQ(printer->released, 3);
    // F4 printed the employee of the grid's current row.
    EXPECT_NE(std::find(printer->texts.begin(), printer->texts.end(), "BIA"), printer->texts.end());
    EXPECT_EQ(std::find(printer->texts.begin(), printer->texts.end(), "ANA"), printer->texts.end());
    EXPECT_TRUE(boxes().empty());
    EXPECT_TRUE(opened.empty());
}

// F5 with preview on writes the record PDF into the current folder and opens it by its full path.
// Then, with preview off, But_003 writes the list PDF and opens nothing.
TEST_F(ReportTest, F5WritesThePdfInTheCurrentFolderAndOpensItOnlyWithPreview)
{
    startReports({employee(1, "1", "ANA", "2020-01-02")});
    inManager([&](kit::Window& w) { QTest::keyClick(&w, Qt::Key_F5); });
    ASSERT_TRUE(folder().exists("Cadastro de Empregado.pdf"));
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], QString::fromStdString(file("Cadastro de Empregado.pdf")));

    opened.clear();
    inManager(
        [&](kit::Window& w) {
            static_cast<QCheckBox*>(child(w, "nVer"))->click();
            static_cast<QPushButton*>(child(w, "But_003"))->click();
        },
        [&] { form().action(QStringLiteral("MenuListagem"))->trigger(); });
    EXPECT_TRUE(folder().exists("Listagem de Empregados.pdf"));
    EXPECT_TRUE(opened.empty());
    EXPECT_TRUE(boxes().empty());
}

TEST_F(ReportTest, F5WithPreviewSaysWhereThePdfIsWhenNoProgramOpensIt)
{
    startReports({employee(1, "1", "ANA", "2020-01-02")});
    kit::resetSeams(); // the desktop's real "open"
    const QString path = QString::fromStdString(file("Cadastro de Empregado.pdf"));
    // The PDF counts as opened only when the opener script succeeds and a handler is found. Each
    // other case must end in one Information box that gives the saved file's path.
    const struct {
        const char* what;
        std::string opener, handler;
        bool told;
    } cases[] = {
        {"the desktop has no program for PDF", "exit 0", "", true},
        {"the opener finds no method", kNoMethodAvailable, "viewer.desktop", true},
        {"no opener at all", "", "viewer.desktop", true},
        {"a viewer took it", "exit 0", "viewer.desktop", false},
    };
    for (const auto& c : cases) {
        clearBoxes();
        // The fake opener lives for one case only, so no case sees another's opener.
        FakeOpener opener(c.opener, c.handler);
        inManager([&](kit::Window& w) {
            QTest::keyClick(&w, Qt::Key_F5);
            EXPECT_TRUE(kit::findWindow(reports::kPrinterManager)) << c.what;
        });
        EXPECT_TRUE(folder().exists("Cadastro de Empregado.pdf")) << c.what;
        if (!c.told) {
            EXPECT_TRUE(boxes().empty()) << c.what;
            continue;
        }
        ASSERT_EQ(boxes().size(), 1u) << c.what;
        EXPECT_EQ(boxes()[0].kind, BoxKind::Information) << c.what;
        EXPECT_EQ(boxes()[0].text, QStringLiteral("Nao ha programa associado a PDF\r\n\r\nArquivo Gravado como :\r\n")
                                       + path)
            << c.what;
    }
}

// The print job pumps window messages at the start of each document. The hook sends every key and
// button into the manager at that point, while a report is running.
TEST_F(ReportTest, OneGuardKeepsEveryActionOutWhileAReportRuns)
{
    startReports({employee(1, "1", "ANA", "2020-01-02")});
    int nested = 0;
    inManager([&](kit::Window& w) {
        // The job pumps the window messages once at the document's start:
        // every key and button of the window is tried there.
        printServices().pumpMessages = [&] {
            // Only the first pump, during the outer F5, sends the keys. The later F4's pump just
            // counts, so the hook never feeds itself.
            if (nested++ > 0)
                return;
            QTest::keyClick(&w, Qt::Key_F5);
            QTest::keyClick(&w, Qt::Key_F4);
            static_cast<QPushButton*>(child(w, "But_003"))->click();
            static_cast<QPushButton*>(child(w, "But_001"))->click();
            static_cast<QPushButton*>(child(w, "Button_1"))->click();
            QTest::keyClick(&w, Qt::Key_Escape);
            QTest::keyClick(&w, Qt::Key_F10);
            EXPECT_TRUE(kit::findWindow(reports::kPrinterManager));
        };
        QTest::keyClick(&w, Qt::Key_F5);
        EXPECT_TRUE(kit::findWindow(reports::kPrinterManager));
        // Once the report is over the window takes its keys again.
        QTest::keyClick(&w, Qt::Key_F4);
    });
    // The hook ran twice, so no key sent inside it started a report of its own. The single opened
    // PDF and the single printer job are the outer F5 and the later F4.
    EXPECT_EQ(nested, 2); // the outer F5 and the later F4; nothing nested
    EXPECT_EQ(opened.size(), 1u);
    EXPECT_EQ(printer->jobs, 1);
}

// Under Plain rules ÇESAR sorts after ZECA by byte value. Opening the manager, even when it is
// closed straight away with Escape, leaves Cp850 rules in force, and the next sort places ÇESAR
// among the A's.
TEST_F(ReportTest, OpeningTheManagerSwitchesTheTextRulesForTheRestOfTheRun)
{
    // Ç is the code page 850 Ã: after every ASCII letter by byte value,
    // among the A's under the code page 850 rules.
    setTextRules(TextRuleSet::Plain);
    const std::string cesar = cp1252FromUtf8("ÇESAR");
    startReports({employee(1, "1", "BETO", "2020-01-02"), employee(2, "2", cesar, "2020-01-02"),
                  employee(3, "3", "ZECA", "2020-01-02")});
    const auto names = [] {
        std::vector<std::string> out;
        for (const GridRow& r : buildGridRows(ui::app().state.MATGERAL, ""))
            out.push_back(r.name);
        return out;
    };
    ASSERT_EQ(names(), (std::vector<std::string>{"BETO", "ZECA", cesar}));
    inManager([](kit::Window& w) { QTest::keyClick(&w, Qt::Key_Escape); });
    EXPECT_EQ(currentTextRules(), TextRuleSet::Cp850);
    // The next sort of the register, here the order list's change back to
    // order by name, follows the new rules.
    form().set(QStringLiteral("ordena"), kit::Prop::CurrentRow, 2);
    form().set(QStringLiteral("ordena"), kit::Prop::CurrentRow, 1);
    EXPECT_EQ(names(), (std::vector<std::string>{cesar, "BETO", "ZECA"}));
    // The grid shows the new order too, not just the rows built from the register.
    EXPECT_EQ(gridName(1), cesar);
}
