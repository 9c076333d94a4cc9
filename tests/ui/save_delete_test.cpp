// Save and delete as a user drives them, checked on the grid, the form and
// the bytes of QEVCLI.dat.
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>

#include <QClipboard>
#include <QGuiApplication>

#include "register/order.h"
#include "register/text.h"
#include "support/record_expectations.h"
#include "ui/record_fixture.h"
#include "ui/record_layout.h"

using namespace qev;
using namespace qev::test;

namespace {

const std::string kAna = employee(1, "0", "ANA LIMA", "2019-05-10");
const std::string kBia = employee(2, "1", "BEATRIZ COSTA", "2018-02-03");
const std::string kCarlos = employee(3, "5", "CARLOS MOTA", "2020-01-02");

} // namespace

TEST_F(RecordFormTest, NewEmployeeTypedAndSavedWithF7)
{
    start({kAna, kCarlos});
    press(Qt::Key_F2);
    EXPECT_EQ(ui::app().state.LNOVO, 1);
    EXPECT_EQ(QApplication::focusWidget(), control(QStringLiteral("T_nome")));
    // The highest code plus one, never the count of records (2).
    EXPECT_EQ(text(QStringLiteral("T_codi")), QStringLiteral("6"));
    QTest::keyClicks(control(QStringLiteral("T_nome")), QStringLiteral("BRUNO D'SOUZA"));
    EXPECT_EQ(text(QStringLiteral("T_nome")), QString::fromUtf8("BRUNO D’SOUZA"));
    type(QStringLiteral("t_admi"), QStringLiteral("15032021"));
    press(Qt::Key_F7);

    EXPECT_TRUE(boxTexts().empty());
    EXPECT_EQ(ui::app().state.LNOVO, 0);
    const auto lines = dataLines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], kAna);
    EXPECT_EQ(lines[2], kCarlos);
    // The apostrophe is stored as CP1252 0x92; the new employee is sorted in.
    const Record added = recordOf(lines[1]);
    EXPECT_EQ(lines[1], lineForm(added));
    EXPECT_EQ(added.raw(1), "6");
    EXPECT_EQ(added.raw(2), "BRUNO D\x92SOUZA");
    EXPECT_EQ(added.raw(3), "2021-03-15");
    // A new record's stored values as the form's new values leave them.
    const std::pair<int, const char*> defaults[] = {
        {4, "20"}, {7, "1"},  {13, "15"}, {26, "1"}, {27, "1"}, {28, "1"},  {29, "10"}, {33, "8"},
        {34, "0"}, {59, "6"}, {11, "9"},  {32, "9"}, {54, "9"}, {74, "9"},  {37, "0"},  {38, "2"},
        {91, "2"}, {15, "44"}, {39, "1"}, {79, "1"}, {82, "2021-03-15"}, {60, ""},  {106, "01"},
        {107, "1"}, {108, "1"}, {149, "2"}, {160, "2"}, {18, "1"}, {80, "104"}, {46, "0000-00-00"}};
    for (const auto& [pos, expected] : defaults)
        EXPECT_EQ(added.raw(pos), expected) << recordField(pos).shortName;
    EXPECT_EQ(added.kind(95), ValueKind::Missing);

    EXPECT_EQ(row(), 2);
    EXPECT_EQ(text(QStringLiteral("T_nome")), QString::fromUtf8("BRUNO D’SOUZA"));
    EXPECT_EQ(form().get(QStringLiteral("Totcad"), kit::Prop::Caption).toString(),
              QStringLiteral(" Cadastrados : 3"));
    EXPECT_EQ(QApplication::focusWidget(), control(QStringLiteral("Grid_1")));
}

TEST_F(RecordFormTest, ChangedEmployeeKeepsItsPlaceAndItsLineTakesTheSaveText)
{
    start({kAna, kBia, kCarlos}); // by name: ANA, BEATRIZ, CARLOS
    selectRow(2);
    press(Qt::Key_F3);
    retype(QStringLiteral("T_nome"), QStringLiteral("ZELIA NOVA"));
    press(Qt::Key_F7);

    EXPECT_TRUE(boxTexts().empty());
    EXPECT_EQ(ui::app().state.LNOVO, 0);
    const auto lines = dataLines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], kAna);
    EXPECT_EQ(lines[2], kCarlos);
    // The save text: texts quoted, numbers between blanks.
    EXPECT_EQ(lines[1].rfind("'1','ZELIA NOVA','2018-02-03', ", 0), 0u) << lines[1];
    const Record changed = recordOf(lines[1]);
    const Record before = recordOf(kBia);
    expectUnchangedByTheForm(changed, before, 3);
    // Not re-sorted: the row stays second, with its new name.
    EXPECT_EQ(gridName(2), "ZELIA NOVA");
    EXPECT_EQ(gridName(3), "CARLOS MOTA");
    EXPECT_EQ(row(), 2);
}

TEST_F(RecordFormTest, DeleteLandsOnThePrecedingRow)
{
    start({kAna, kBia, kCarlos});
    selectRow(3);
    answer(BoxAnswer::Yes);
    press(Qt::Key_F4);
    ASSERT_EQ(boxes().size(), 2u);
    EXPECT_EQ(boxes()[0].title, QString::fromUtf8("Exclusão de Registro"));
    EXPECT_EQ(boxes()[0].text,
              QString::fromUtf8("Confirma a exclusão do Registro ?\r\nCARLOS MOTA\r\nA exclusão e irreverssível"));
    EXPECT_EQ(boxes()[1].text, QStringLiteral("Registro Excluido com sucesso!!"));
    EXPECT_EQ(dataLines(), (std::vector<std::string>{kAna, kBia}));
    EXPECT_EQ(row(), 2);
    EXPECT_EQ(text(QStringLiteral("T_nome")), QStringLiteral("BEATRIZ COSTA"));
    EXPECT_EQ(form().get(QStringLiteral("Totcad"), kit::Prop::Caption).toString(),
              QStringLiteral(" Cadastrados : 2"));

    // No: nothing removed.
    clearBoxes();
    answer(BoxAnswer::No);
    press(Qt::Key_F4);
    ASSERT_EQ(boxes().size(), 2u);
    EXPECT_EQ(boxes()[1].title, QStringLiteral("Exclusao de Registro"));
    EXPECT_EQ(boxes()[1].text, QStringLiteral("Exclusao abandonada pelo usuario"));
    EXPECT_EQ(dataLines().size(), 2u);
}

TEST_F(RecordFormTest, DeleteFindsTheWholeCodeAndEndsOnThePlaceholder)
{
    start({employee(1, "12", "ANA", "2019-05-10"), employee(2, "1", "BIA", "2019-05-11")});
    selectRow(2); // code 1
    press(Qt::Key_F4);
    ASSERT_EQ(dataLines().size(), 1u);
    EXPECT_EQ(recordOf(dataLines()[0]).raw(1), "12");
    EXPECT_EQ(row(), 1);
    EXPECT_EQ(text(QStringLiteral("T_nome")), QStringLiteral("ANA"));

    clearBoxes();
    press(Qt::Key_F4);
    EXPECT_EQ(boxTexts(), (std::vector<QString>{
                              QString::fromUtf8("Confirma a exclusão do Registro ?\r\nANA\r\nA exclusão e irreverssível"),
                              QStringLiteral("Nenhum trabalhador localizado conforme Cadastro/Filtro"),
                              QStringLiteral("Registro Excluido com sucesso!!")}));
    EXPECT_EQ(dataFile(), "");
    EXPECT_TRUE(ui::app().GRID_1->row(1).isPlaceholder());
    EXPECT_EQ(text(QStringLiteral("T_nome")), QString()) << "no deleted employee stays on the form";
    clearBoxes();
    press(Qt::Key_F4);
    EXPECT_TRUE(boxes().empty());
}

// After every delete the register and the grid hold what a sort and a build
// of the rows give, the same whether the rows were in step or a change had
// left an employee out of order or out of the filter.
TEST_F(RecordFormTest, DeleteLeavesWhatASortAndABuildGive)
{
    const std::vector<std::string> people = {
        employee(1, "1", "BRUNO", "2001-02-03"), employee(2, "2", "ana", "2000-03-15"),
        employee(3, "3", "ANA", "2000-03-15"),   employee(4, "4", "CAIO", "2000-03-01"),
        employee(5, "5", "ANA", "2002-01-01"),   employee(6, "6", "DORA", "2000-03-16"),
        employee(7, "7", "EVA", "2000-03-15")};
    struct Case {
        const char* what;
        const char* order;
        const char* filter;
        const char* deleted; // code
        const char* changed = nullptr; // code renamed to ZULU before
    } cases[] = {
        {"first row", "1", "", "2"},
        {"among equal names", "1", "", "3"},
        {"last row", "1", "", "7"},
        {"among equal days", "2", "", "3"},
        {"under a filter", "1", "200003", "6"},
        {"the only one listed", "1", "200102", "1"},
        {"the employee changed out of order", "1", "", "4", "4"},
        {"another after a change out of order", "1", "", "6", "4"},
        {"another after a change under a filter", "1", "200003", "2", "4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        start(people, std::string("[GERAL]\r\nORDENACAO=") + c.order + "\r\nFILTRAGEM=" + c.filter + "\r\n");
        if (c.changed) {
            selectRow(ui::gridRowOfCode(c.changed));
            press(Qt::Key_F3);
            retype(QStringLiteral("T_nome"), QStringLiteral("ZULU"));
            press(Qt::Key_F7);
        }
        const int selected = ui::gridRowOfCode(c.deleted);
        ASSERT_GT(selected, 0);
        selectRow(selected);
        answer(BoxAnswer::Yes);
        press(Qt::Key_F4);
        ASSERT_EQ(boxTexts().back(), QStringLiteral("Registro Excluido com sucesso!!"));

        const ProgramState& st = ui::app().state;
        EXPECT_EQ(st.MATGERAL.findByCode(c.deleted), -1);
        Register fresh = st.MATGERAL;
        sortRegister(fresh, st.ORDEM_ATUAL);
        EXPECT_EQ(codesOf(st.MATGERAL), codesOf(fresh));
        const GridRows expected = buildGridRows(fresh, st.FILTRO_ATUAL);
        EXPECT_EQ(ui::app().GRID_1->rows(), expected);
        const int landing = std::max(1, selected - 1);
        EXPECT_EQ(row(), landing <= int(expected.size()) ? landing : 1);
        EXPECT_EQ(text(QStringLiteral("T_codi")).toStdString(), ui::app().GRID_1->row(row()).code);
    }
}

// Whenever the grid lists nobody the form shows nobody: no text, no date,
// no item chosen in a list or a radio group.
TEST_F(RecordFormTest, TheFormIsBlankWheneverTheGridListsNobody)
{
    const std::string noFilter = "[GERAL]\r\nORDENACAO=1\r\n";
    struct Case {
        const char* what;
        std::vector<std::string> lines;
        std::string ini;
        std::function<void()> act;
    } cases[] = {
        {"a new employee cancelled on the placeholder row", {}, noFilter,
         [&] {
             press(Qt::Key_F2);
             type(QStringLiteral("T_nome"), QStringLiteral("NOVO"));
             type(QStringLiteral("t_admi"), QStringLiteral("01022020"));
             press(Qt::Key_F9);
         }},
        {"the last employee deleted", {kAna}, noFilter,
         [&] {
             answer(BoxAnswer::Yes);
             press(Qt::Key_F4);
         }},
        {"the last listed employee deleted", {kAna, kBia}, "[GERAL]\r\nORDENACAO=1\r\nFILTRAGEM=201905\r\n",
         [&] {
             answer(BoxAnswer::Yes);
             press(Qt::Key_F4);
         }},
        {"a filter that lists nobody", {kAna}, noFilter,
         [&] {
             whileModal(
                 QStringLiteral("Chamador"),
                 [](kit::Window& d) {
                     d.set(QStringLiteral("t_mes"), kit::Prop::CurrentRow, 7);
                     d.set(QStringLiteral("t_ano"), kit::Prop::Value, 2020);
                     QTest::mouseClick(d.widget(QStringLiteral("Bt_sim")), Qt::LeftButton);
                 },
                 [&] { QTest::mouseClick(control(QStringLiteral("Filtrar")), Qt::LeftButton); });
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        start(c.lines, c.ini);
        c.act();
        ASSERT_TRUE(ui::app().GRID_1->row(1).isPlaceholder());
        EXPECT_EQ(ui::app().state.LNOVO, 0);
        for (const FieldDescriptor& f : recordFields()) {
            if (f.control.empty())
                continue;
            SCOPED_TRACE(f.control);
            const InputReading r = ui::readInput(f);
            EXPECT_EQ(alltrim(r.text), "");
            EXPECT_TRUE(r.date.isEmpty());
            EXPECT_EQ(r.item, -1);
            EXPECT_TRUE(r.number.isZero());
        }
    }
}

TEST_F(RecordFormTest, NewEmployeeWithARegisteredName)
{
    start({employee(1, "1", "EMPREGADO DUP", "2020-01-02")});
    addEmployee(QStringLiteral("  empregado dup "), QStringLiteral("02012020"));
    EXPECT_EQ(boxTexts(), std::vector<QString>{QStringLiteral("Esse nome com essa admissao ja consta no cadastro.")});
    EXPECT_EQ(ui::app().state.LNOVO, 1);
    EXPECT_EQ(QApplication::focusWidget(), control(QStringLiteral("T_nome")));

    retype(QStringLiteral("t_admi"), QStringLiteral("03012020"));
    for (BoxAnswer a : {BoxAnswer::No, BoxAnswer::Yes}) {
        clearBoxes();
        answer(a);
        press(Qt::Key_F7);
        ASSERT_EQ(boxes().size(), 1u);
        EXPECT_EQ(boxes()[0].title, QStringLiteral("Confirmacao"));
        EXPECT_EQ(boxes()[0].text, QStringLiteral("Esse nome ja esta cadastrado com outra admissao: 02/01/2020\r\n"
                                                  "Deseja cadastrar mesmo assim?"));
        EXPECT_EQ(dataLines().size(), a == BoxAnswer::No ? 1u : 2u);
        EXPECT_EQ(ui::app().state.LNOVO, a == BoxAnswer::No ? 1 : 0);
    }
}

// The save's tests in their order: the first that fails speaks alone, the
// cursor goes to its input, nothing is stored and edit mode goes on. The
// last box typed keeps the cursor when F7 is pressed.
TEST_F(RecordFormTest, SaveRefusesInTheOrderCpfPisAdmissionName)
{
    struct Case {
        QString admission, name, pis, cpf;
        QString message, title, focus;
    };
    const QString stop = QStringLiteral("Erro de preenchimento");
    const Case cases[] = {
        {{}, {}, {}, "12345678900", "CPF invalido !!!  Digite novamente", stop, "t_ncpf"},
        {{}, {}, "12345678910", {}, "PIS/NIT invalido !!!  Digite novamente", stop, "t_npis"},
        {{}, {}, "12345678919", "12345678909", "A data de Admissao nao pode ser vazia", QString::fromUtf8("Informação"),
         "t_admi"},
        {"01022020", {}, {}, "11111111111", "O Nome nao pode ser vazio", QString::fromUtf8("Informação"), "T_nome"},
    };
    start({kAna});
    const std::string before = dataFile();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        press(Qt::Key_F2);
        if (!c.admission.isEmpty())
            type(QStringLiteral("t_admi"), c.admission);
        if (!c.name.isEmpty())
            type(QStringLiteral("T_nome"), c.name);
        if (!c.pis.isEmpty())
            type(QStringLiteral("t_npis"), c.pis);
        if (!c.cpf.isEmpty())
            type(QStringLiteral("t_ncpf"), c.cpf);
        clearBoxes();
        press(Qt::Key_F7);
        ASSERT_EQ(boxes().size(), 1u);
        EXPECT_EQ(boxes()[0].text, c.message);
        EXPECT_EQ(boxes()[0].title, c.title);
        EXPECT_EQ(QApplication::focusWidget(), control(c.focus));
        EXPECT_EQ(ui::app().state.LNOVO, 1);
        EXPECT_EQ(dataFile(), before);
        clearBoxes();
        press(Qt::Key_F9);
    }
}

// A date box holding digits that make no date stops the save like a wrong
// CPF: a stop box naming the field, its page in front, the cursor in it;
// never an empty date stored without a word.
TEST_F(RecordFormTest, SaveRefusesAnImpossibleOrIncompleteDate)
{
    struct Case {
        QString box;
        QString typed;     // from the first place
        QString typedAt6;  // then from the year's first place
        int page;
        QString title;
    };
    const Case cases[] = {
        {"t_dtna", "31022020", {}, 1, QString::fromUtf8("Nascimento")},
        {"t_admi", "10132020", {}, 1, QString::fromUtf8("Data de Admissão")},
        {"t_cnhv", "12", "2020", 2, QString::fromUtf8("CNH-Vencimento")},
        {"t_dp3_dtna", "290220", {}, 4, QString::fromUtf8("Dependente 03 - Data Nascimento")},
        {"t_crxd", "00000000", {}, 2, QString::fromUtf8("Reg.Profissional-Data")},
    };
    start({kAna});
    const std::string before = dataFile();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box.toStdString());
        press(Qt::Key_F2);
        type(QStringLiteral("T_nome"), QStringLiteral("NOVO"));
        if (c.box != QStringLiteral("t_admi"))
            type(QStringLiteral("t_admi"), QStringLiteral("01022020"));
        type(c.box, c.typed);
        if (!c.typedAt6.isEmpty()) {
            static_cast<QLineEdit*>(control(c.box))->setCursorPosition(6);
            QTest::keyClicks(control(c.box), c.typedAt6);
        }
        form().set(QStringLiteral("Tab1"), kit::Prop::Value, c.page == 1 ? 3 : 1);
        clearBoxes();
        press(Qt::Key_F7);
        ASSERT_EQ(boxes().size(), 1u);
        EXPECT_EQ(boxes()[0].kind, BoxKind::Stop);
        EXPECT_EQ(boxes()[0].title, QStringLiteral("Erro de preenchimento"));
        EXPECT_EQ(boxes()[0].text, QStringLiteral("Data invalida no campo \"%1\"").arg(c.title));
        EXPECT_EQ(form().get(QStringLiteral("Tab1"), kit::Prop::Value).toInt(), c.page);
        EXPECT_EQ(QApplication::focusWidget(), control(c.box));
        EXPECT_EQ(ui::app().state.LNOVO, 1);
        EXPECT_EQ(dataFile(), before);
        press(Qt::Key_F9);
    }
    // A whole date in the same box is stored.
    press(Qt::Key_F2);
    type(QStringLiteral("T_nome"), QStringLiteral("NOVO"));
    type(QStringLiteral("t_admi"), QStringLiteral("01022020"));
    type(QStringLiteral("t_dtna"), QStringLiteral("29022020"));
    clearBoxes();
    press(Qt::Key_F7);
    EXPECT_TRUE(boxes().empty());
    const auto lines = dataLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(recordOf(lines[1]).raw(recordFieldByControl("t_dtna")->position), "2020-02-29");
}

// Leaving a CPF or PIS/NIT box with a wrong number: one message, the
// cursor back in the box; switching the mode is no attempt to leave it.
TEST_F(RecordFormTest, WrongNumberKeepsTheCursorInItsBox)
{
    struct Case {
        QString box, wrong, message;
    };
    const Case cases[] = {{"t_ncpf", "12345678900", "CPF incorreto"}, {"t_npis", "12345678910", "PIS/NIT incorreto"}};
    start({kAna});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box.toStdString());
        press(Qt::Key_F3);
        retype(c.box, c.wrong);
        clearBoxes();
        for (int attempt = 1; attempt <= 2; ++attempt) {
            press(Qt::Key_Tab);
            ASSERT_EQ(boxes().size(), std::size_t(attempt));
            EXPECT_EQ(boxes().back().kind, BoxKind::Stop);
            EXPECT_EQ(boxes().back().title, QStringLiteral("Entrada invalida"));
            EXPECT_EQ(boxes().back().text, c.message);
            EXPECT_EQ(QApplication::focusWidget(), control(c.box));
        }
        EXPECT_FALSE(ui::app().state.ISVALIDINPROGRES);
        // Another window taking the activation is no attempt to leave the box.
        kit::WindowDef def;
        def.at = {600, 600, 200, 100};
        kit::Window* other = kit::defineWindow(QStringLiteral("Outra"), def);
        other->show();
        other->activateWindow();
        EXPECT_TRUE(QTest::qWaitFor([other] { return QApplication::activeWindow() == other; }));
        kit::releaseWindow(QStringLiteral("Outra"));
        form().activateWindow();
        EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &form(); }));
        EXPECT_EQ(boxes().size(), 2u);
        EXPECT_EQ(QApplication::focusWidget(), control(c.box));
        press(Qt::Key_F9); // the box is disabled with the cursor in it
        EXPECT_EQ(boxes().size(), 2u);
        EXPECT_EQ(ui::app().state.LNOVO, 0);
    }
    // An emptied box can be left.
    press(Qt::Key_F3);
    retype(QStringLiteral("t_ncpf"), QString());
    clearBoxes();
    press(Qt::Key_Tab);
    EXPECT_TRUE(boxes().empty());
    EXPECT_NE(QApplication::focusWidget(), control(QStringLiteral("t_ncpf")));
}

TEST_F(RecordFormTest, SaveRefusesATextTheDataFileCannotHold)
{
    start({kAna});
    const std::string before = dataFile();
    for (const QString& bad : {QStringLiteral("D'AVILA"), QString::fromUtf8("Łódź")}) {
        press(Qt::Key_F3);
        // Programmatic text skips the typing rules.
        static_cast<QLineEdit*>(control(QStringLiteral("t_obse")))->setText(bad);
        clearBoxes();
        press(Qt::Key_F7);
        ASSERT_EQ(boxes().size(), 1u);
        EXPECT_TRUE(boxes()[0].text.contains(QString::fromUtf8("\"Observações\""))) << boxes()[0].text.toStdString();
        EXPECT_EQ(QApplication::focusWidget(), control(QStringLiteral("t_obse")));
        EXPECT_EQ(form().get(QStringLiteral("Tab1"), kit::Prop::Value).toInt(), 3);
        EXPECT_EQ(dataFile(), before);
        press(Qt::Key_F9);
    }
}

// Salary and meal-ticket base typed or pasted as they are written in
// Brazil, F7 pressed from inside the box: the file holds the amount read.
// What is no amount is told; the box and then the save keep the value the
// file held.
TEST_F(RecordFormTest, MoneyTypedOrPastedWithTheCommaIsStoredAsRead)
{
    start({withValue(withValue(kAna, 6, "1500.50"), 92, "250.00")});
    struct Case {
        const char* box;
        const char* entered;
        bool paste;
        const char* stored; // nullptr: no amount
    };
    const Case cases[] = {
        {"t_sala", "1234,56", false, "1234.56"},  {"t_sala", "1234.56", false, "1234.56"},
        {"t_sala", "1.234,56", false, "1234.56"}, {"t_sala", "1.234,56", true, "1234.56"},
        {"t_sala", "1500,5", true, "1500.50"},    {"t_hfim", ",5", false, "0.50"},
        {"t_hfim", "99999,99", true, "99999.99"}, {"t_sala", "100000", false, nullptr},
        {"t_sala", "12,345,6", true, nullptr},    {"t_hfim", "12,345,6", false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.box) + (c.paste ? " pasted " : " typed ") + c.entered);
        const QString box = QString::fromLatin1(c.box), entered = QString::fromLatin1(c.entered);
        const int pos = recordFieldByControl(c.box)->position;
        const std::string before(recordOf(dataLines().at(0)).raw(pos));
        press(Qt::Key_F3);
        clearBoxes();
        if (c.paste) {
            ui::focusInput(box);
            QGuiApplication::clipboard()->setText(entered);
            press(Qt::Key_V, Qt::ControlModifier);
        } else {
            retype(box, entered);
        }
        press(Qt::Key_F7);
        if (c.stored) {
            EXPECT_TRUE(boxTexts().empty());
            EXPECT_EQ(ui::app().state.LNOVO, 0);
            EXPECT_EQ(recordOf(dataLines().at(0)).raw(pos), c.stored);
            continue;
        }
        ASSERT_EQ(boxes().size(), 1u);
        EXPECT_TRUE(boxes()[0].text.contains(QStringLiteral("\"%1\": %2").arg(ui::inputTitle(*ui::recordInput(box)), entered)))
            << boxes()[0].text.toStdString();
        if (!c.paste) {
            // Told at F7: the save waits, the box shows the previous amount.
            EXPECT_EQ(ui::app().state.LNOVO, 2);
            EXPECT_EQ(QApplication::focusWidget(), control(box));
            const QString previous = QString::fromStdString(before);
            EXPECT_EQ(text(box), previous.endsWith(QStringLiteral(".00")) ? previous.chopped(3) : previous);
            press(Qt::Key_F7);
        }
        EXPECT_EQ(ui::app().state.LNOVO, 0);
        EXPECT_EQ(recordOf(dataLines().at(0)).raw(pos), before);
    }
}

// Pasted text reaches the file as text: a break between words becomes a
// blank, a C1 control stays out; the user is told both.
TEST_F(RecordFormTest, PastedBreaksBecomeBlanksAndControlsStayOut)
{
    start({kAna});
    press(Qt::Key_F3);
    const std::pair<const char*, QString> pastes[] = {
        {"T_nome", QString::fromUtf8("JOSE D'AVILA\tSEGUNDO")},
        {"t_obse", QString::fromUtf8("LINHA 1\r\nLINHA\u00812\u009D")},
    };
    clearBoxes();
    for (const auto& [box, incoming] : pastes) {
        ui::focusInput(QString::fromLatin1(box));
        static_cast<QLineEdit*>(control(QString::fromLatin1(box)))->selectAll();
        QGuiApplication::clipboard()->setText(incoming);
        press(Qt::Key_V, Qt::ControlModifier);
    }
    press(Qt::Key_F7);
    ASSERT_EQ(boxes().size(), 2u);
    EXPECT_TRUE(boxes()[0].text.endsWith(QStringLiteral(": TAB")));
    EXPECT_TRUE(boxes()[1].text.endsWith(QStringLiteral(": CR LF U+0081 U+009D")));
    const Record saved = recordOf(dataLines().at(0));
    EXPECT_EQ(saved.raw(2), "JOSE D\x92" "AVILA SEGUNDO");
    EXPECT_EQ(saved.raw(78), "LINHA 1 LINHA2");
}

namespace {

// A write of QEVCLI.dat that fails, and its removal. Tests run as root, so
// a mode bit alone would not stop the write: the writer refuses a read-only
// file itself, a path under a regular file fails with ENOTDIR and a file
// size limit with EFBIG.
// A fault that changes the file's mode is a change of the file by another
// program: the retry asks before replacing it.
struct WriteFault {
    const char* what;
    std::function<void(const TempFolder&)> set;
    std::function<void(const TempFolder&)> clear;
    bool changesTheFile = false;
};

const WriteFault kWriteFaults[] = {
    {"read-only file", [](const TempFolder& f) { ::chmod(f.file("QEVCLI.dat").c_str(), 0444); },
     [](const TempFolder& f) { ::chmod(f.file("QEVCLI.dat").c_str(), 0644); }, true},
    {"path under a regular file",
     [](const TempFolder& f) {
         f.write("plain", "x");
         ui::app().state.ARQLEI = f.file("plain/QEVCLI.dat");
     },
     [](const TempFolder& f) { ui::app().state.ARQLEI = f.file("QEVCLI.dat"); }},
    {"file size limit",
     [](const TempFolder&) {
         ::signal(SIGXFSZ, SIG_IGN);
         rlimit lim{};
         ::getrlimit(RLIMIT_FSIZE, &lim);
         lim.rlim_cur = 512;
         ::setrlimit(RLIMIT_FSIZE, &lim);
     },
     [](const TempFolder&) {
         rlimit lim{};
         ::getrlimit(RLIMIT_FSIZE, &lim);
         lim.rlim_cur = lim.rlim_max;
         ::setrlimit(RLIMIT_FSIZE, &lim);
     }},
};

} // namespace

// A save or delete whose write fails leaves the register, the grid, the
// count, the settings and the file as they were; a save stays in edit mode
// with what was typed. Once the fault is gone the same command, tried
// again, does what it would have done the first time.
TEST_F(RecordFormTest, FailedWriteChangesNothingAndARetryWorks)
{
    struct Snapshot {
        std::vector<std::pair<std::string, std::string>> entries; // record, stored line
        std::vector<GridRow> rows;
        QString count;
        std::string ini, dat;
        bool operator==(const Snapshot&) const = default;
    };
    auto snapshot = [this] {
        Snapshot s;
        const Register& reg = ui::app().state.MATGERAL;
        for (std::size_t i = 0; i < reg.size(); ++i)
            s.entries.emplace_back(reg.record(i).encoded(), reg.line(i));
        s.rows.assign(ui::app().GRID_1->rows().begin(), ui::app().GRID_1->rows().end());
        s.count = form().get(QStringLiteral("Totcad"), kit::Prop::Caption).toString();
        s.ini = ini();
        s.dat = dataFile();
        return s;
    };
    const QString failed = QStringLiteral("Erro na criacao do arquivo Temporario");
    enum Command { New, Change, Delete };
    for (const WriteFault& fault : kWriteFaults) {
        for (Command command : {New, Change, Delete}) {
            SCOPED_TRACE(std::string(fault.what) + " / " + std::to_string(int(command)));
            TearDown();
            start({kAna, kBia, kCarlos}, "[GERAL]\r\nORDENACAO=1\r\n");
            // ANA saved unchanged: her stored line is a save text now, which
            // a new employee's rebuild of the lines would replace.
            press(Qt::Key_F3);
            press(Qt::Key_F7);
            ASSERT_EQ(dataLines()[0].rfind("'0','ANA LIMA','2019-05-10', ", 0), 0u);
            selectRow(2);
            if (command == New) {
                press(Qt::Key_F2);
                type(QStringLiteral("T_nome"), QStringLiteral("ABEL"));
                type(QStringLiteral("t_admi"), QStringLiteral("01012021"));
            } else if (command == Change) {
                press(Qt::Key_F3);
                retype(QStringLiteral("T_nome"), QStringLiteral("BEATRIZ NOVA"));
            }
            const Snapshot before = snapshot();
            const int mode = ui::app().state.LNOVO;
            clearBoxes();
            fault.set(folder());
            if (command == Delete)
                answer(BoxAnswer::Yes);
            press(command == Delete ? Qt::Key_F4 : Qt::Key_F7);
            fault.clear(folder());

            EXPECT_EQ(boxTexts().back(), failed);
            EXPECT_EQ(boxTexts().size(), command == Delete ? 2u : 1u);
            EXPECT_TRUE(snapshot() == before);
            EXPECT_EQ(ui::app().state.TOTALCAD, 3u);
            EXPECT_EQ(ui::app().state.LNOVO, mode);
            EXPECT_EQ(row(), 2);
            if (command != Delete) {
                EXPECT_EQ(text(QStringLiteral("T_nome")), command == New ? QStringLiteral("ABEL")
                                                                         : QStringLiteral("BEATRIZ NOVA"));
            }
            const std::vector<std::string> noTemporaries = {"QEVCLI.dat", "QEVCLI.ini"};
            std::vector<std::string> files;
            for (const auto& e : std::filesystem::directory_iterator(folder().path()))
                if (e.path().filename() != "plain")
                    files.push_back(e.path().filename().string());
            std::sort(files.begin(), files.end());
            EXPECT_EQ(files, noTemporaries);

            // The retry, as on the first try.
            clearBoxes();
            if (command == Delete)
                answer(BoxAnswer::Yes);
            if (fault.changesTheFile)
                answer(BoxAnswer::Yes);
            press(command == Delete ? Qt::Key_F4 : Qt::Key_F7);
            if (fault.changesTheFile) {
                const std::size_t at = command == Delete ? 1 : 0;
                ASSERT_GT(boxes().size(), at);
                EXPECT_EQ(boxes()[at].text, toQString(dataFileChangedQuestion(ui::app().state.ARQLEI)));
                if (command != Delete)
                    clearBoxes(); // a delete's success box comes after it
            }
            EXPECT_EQ(ui::app().state.LNOVO, 0);
            const auto lines = dataLines();
            switch (command) {
            case New:
                EXPECT_TRUE(boxTexts().empty());
                ASSERT_EQ(lines.size(), 4u);
                EXPECT_EQ(recordOf(lines[0]).raw(2), "ABEL");
                EXPECT_EQ(lines[1], lineForm(recordOf(lines[1]))); // every line rebuilt
                EXPECT_EQ(gridName(row()), "ABEL");
                EXPECT_EQ(form().get(QStringLiteral("Totcad"), kit::Prop::Caption).toString(),
                          QStringLiteral(" Cadastrados : 4"));
                break;
            case Change:
                EXPECT_TRUE(boxTexts().empty());
                ASSERT_EQ(lines.size(), 3u);
                EXPECT_EQ(recordOf(lines[1]).raw(2), "BEATRIZ NOVA");
                EXPECT_EQ(gridName(2), "BEATRIZ NOVA");
                break;
            case Delete:
                EXPECT_EQ(boxTexts().back(), QStringLiteral("Registro Excluido com sucesso!!"));
                ASSERT_EQ(lines.size(), 2u);
                EXPECT_EQ(recordOf(lines[0]).raw(2), "ANA LIMA");
                EXPECT_EQ(lines[1], kCarlos);
                EXPECT_EQ(form().get(QStringLiteral("Totcad"), kit::Prop::Caption).toString(),
                          QStringLiteral(" Cadastrados : 2"));
                break;
            }
        }
    }
}

// Another program copied its register over QEVCLI.dat after the load: a
// save or a delete asks before replacing it, No by default. No writes
// nothing and keeps the edit on the form, as a failed write does; Yes
// replaces the file, and the next save asks nothing.
TEST_F(RecordFormTest, SaveAndDeleteAskBeforeReplacingAFileAnotherProgramChanged)
{
    const std::string office = qev::test::dataFile({employee(9, "9", "OUTRO ESCRITORIO", "2021-02-02")});
    enum Command { Change, Delete };
    for (Command command : {Change, Delete}) {
        for (bool yes : {false, true}) {
            SCOPED_TRACE(std::string(command == Change ? "F7" : "F4") + (yes ? " / yes" : " / no"));
            TearDown();
            start({kAna, kBia, kCarlos});
            selectRow(2);
            if (command == Change) {
                press(Qt::Key_F3);
                retype(QStringLiteral("T_nome"), QStringLiteral("BEATRIZ NOVA"));
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20)); // past the load's clock tick
            folder().write("office.dat", office);
            ASSERT_EQ(std::system(("cp '" + folder().file("office.dat") + "' '" + folder().file("QEVCLI.dat") + "'")
                                      .c_str()),
                      0);
            clearBoxes();
            if (command == Delete)
                answer(BoxAnswer::Yes);
            if (yes)
                answer(BoxAnswer::Yes); // unanswered, the box takes its default
            press(command == Delete ? Qt::Key_F4 : Qt::Key_F7);

            const QString question = toQString(dataFileChangedQuestion(ui::app().state.ARQLEI));
            const std::size_t at = command == Delete ? 1 : 0;
            ASSERT_GT(boxes().size(), at);
            EXPECT_EQ(boxes()[at].kind, BoxKind::Question);
            EXPECT_EQ(boxes()[at].text, question);
            if (!yes) {
                EXPECT_EQ(boxes().size(), at + 1);
                EXPECT_EQ(dataFile(), office);
                EXPECT_EQ(ui::app().state.MATGERAL.size(), 3u);
                EXPECT_EQ(gridName(2), "BEATRIZ COSTA");
                if (command == Change) {
                    EXPECT_EQ(ui::app().state.LNOVO, 2);
                    EXPECT_EQ(text(QStringLiteral("T_nome")), QStringLiteral("BEATRIZ NOVA"));
                }
                continue;
            }
            EXPECT_EQ(ui::app().state.LNOVO, 0);
            if (command == Change) {
                EXPECT_EQ(boxes().size(), 1u);
                const auto lines = dataLines();
                ASSERT_EQ(lines.size(), 3u);
                EXPECT_EQ(recordOf(lines[1]).raw(2), "BEATRIZ NOVA");
            } else {
                EXPECT_EQ(boxTexts().back(), QStringLiteral("Registro Excluido com sucesso!!"));
                EXPECT_EQ(dataLines(), (std::vector<std::string>{kAna, kCarlos}));
            }
            // The file is its own write now.
            clearBoxes();
            press(Qt::Key_F3);
            retype(QStringLiteral("T_nome"), QStringLiteral("ANTONIA"));
            press(Qt::Key_F7);
            EXPECT_TRUE(boxTexts().empty());
            EXPECT_EQ(ui::app().state.LNOVO, 0);
        }
    }
}

// A new employee whose write failed is not in the register; saving the
// form again (name changed, file writable again) stores it once, under a
// code of its own.
TEST_F(RecordFormTest, NewEmployeeSavedAgainAfterAFailedWriteGetsItsOwnCode)
{
    start({kAna, kCarlos});
    const std::string file = folder().file("QEVCLI.dat");
    ASSERT_EQ(::chmod(file.c_str(), 0444), 0);
    addEmployee(QStringLiteral("DORA"), QStringLiteral("01012021"));
    ASSERT_EQ(boxTexts(), std::vector<QString>{QStringLiteral("Erro na criacao do arquivo Temporario")});
    ASSERT_EQ(ui::app().state.LNOVO, 1);

    ASSERT_EQ(::chmod(file.c_str(), 0644), 0);
    clearBoxes();
    retype(QStringLiteral("T_nome"), QStringLiteral("DORA LIMA"));
    answer(BoxAnswer::Yes); // its mode set back: a change of the file
    press(Qt::Key_F7);
    EXPECT_EQ(boxTexts(), std::vector<QString>{toQString(dataFileChangedQuestion(file))});
    EXPECT_EQ(ui::app().state.LNOVO, 0);
    const auto lines = dataLines();
    ASSERT_EQ(lines.size(), 3u);
    std::vector<std::string> codes;
    for (const std::string& line : lines)
        codes.push_back(std::string(recordOf(line).raw(1)));
    std::sort(codes.begin(), codes.end());
    EXPECT_EQ(codes, (std::vector<std::string>{"0", "5", "6"}));
    // The grid and the form show the employee just saved, under its code.
    EXPECT_EQ(gridName(row()), "DORA LIMA");
    EXPECT_EQ(text(QStringLiteral("T_codi")), QStringLiteral("6"));
}

// After a delete whose write failed the employee is still registered: a
// new employee never takes its code.
TEST_F(RecordFormTest, NewCodeSkipsTheCodeOfARowWhoseDeleteFailed)
{
    start({kAna, kBia});
    ASSERT_EQ(::chmod(folder().file("QEVCLI.dat").c_str(), 0444), 0);
    selectRow(2); // BEATRIZ COSTA, code 1, the highest
    answer(BoxAnswer::Yes);
    press(Qt::Key_F4);
    ASSERT_EQ(boxTexts().back(), QStringLiteral("Erro na criacao do arquivo Temporario"));
    press(Qt::Key_F2);
    EXPECT_EQ(text(QStringLiteral("T_codi")), QStringLiteral("2"));
}

TEST_F(RecordFormTest, AmountsBeyondTheMoneyMaskSurviveASave)
{
    // Salary and meal-ticket base written by the office above 99,999.99.
    std::string big = withValue(kAna, 6, "150000.00");
    big = withValue(big, 92, "123456.78");
    start({big});
    press(Qt::Key_F3);
    press(Qt::Key_F7);

    EXPECT_TRUE(boxTexts().empty());
    const Record saved = recordOf(dataLines().at(0));
    EXPECT_EQ(saved.raw(6), "150000.00");
    EXPECT_EQ(saved.raw(92), "123456.78");
}
