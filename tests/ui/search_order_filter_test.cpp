// The order list, the filter dialog and the search window on the real windows.
#include <QClipboard>
#include <QComboBox>
#include <QMenu>
#include <QToolButton>
#include <QSpinBox>
#include <cerrno>
#include <sys/stat.h>

#include "ui/record_fixture.h"

using namespace qev;
using namespace qev::test;

namespace {

std::vector<std::string> gridNames()
{
    std::vector<std::string> out;
    for (const GridRow& r : ui::app().GRID_1->rows())
        out.push_back(r.name);
    return out;
}

void chooseOrder(kit::Window& w, int position)
{
    static_cast<QComboBox*>(w.widget(QStringLiteral("ordena")))->setCurrentIndex(position - 1);
}

} // namespace

TEST_F(RecordFormTest, SearchSelectsAsTheNameIsTyped)
{
    start({employee(1, "1", "JOANA PRADO", "2019-05-10"), employee(2, "2", "JOAO LIMA", "2018-02-03"),
           employee(3, "3", "MARIA REIS", "2020-01-02")});
    selectRow(3);
    // The first callable checks the Form_m window; the second, pressing F5 on the main form, is
    // what opens it, so every check below runs while that window is in front.
    whileModal(
        QStringLiteral("Form_m"),
        [&](kit::Window& m) {
            // The search field must already hold the focus when the window appears, so typing goes
            // straight into it.
            QWidget* acha = m.widget(QStringLiteral("Acha"));
            EXPECT_EQ(QApplication::focusWidget(), acha);
            // Owned by the main window, where it was placed.
            EXPECT_EQ(m.windowType(), Qt::Dialog);
            EXPECT_EQ(m.windowHandle()->transientParent(), form().windowHandle());
            // The window opens at a fixed offset of (460, 250) from the main form's position, not
            // centred.
            EXPECT_EQ(m.pos(), form().pos() + QPoint(460, 250));
            auto result = [&] { return m.get(QStringLiteral("resu"), kit::Prop::Caption).toString(); };
            auto colour = [&] { return m.get(QStringLiteral("resu"), kit::Prop::ForeColor).value<QColor>(); };
            struct Step {
                QString typed;
                int row;
                QString result;
            };
            // Each step depends on the previous one. "jo" selects row 1 (JOANA PRADO); " JOAO " is
            // expected to reach row 2 despite its surrounding spaces; "zz" matches nothing and
            // leaves row 2; "JOANAX" matches up to "JOANA", so row 1 is selected before the X
            // fails. Clearing the field selects nothing new and empties the result caption.
            const Step steps[] = {
                {"jo", 1, "Um registro localizado"},  {" JOAO ", 2, "Um registro localizado"},
                {"zz", 2, "Nao localizado"},          {"JOANAX", 1, "Nao localizado"},
                {"", 1, ""},
            };
            for (const Step& s : steps) {
                SCOPED_TRACE(s.typed.toStdString());
                // Clearing first means the typed text alone decides the match; only a failed
                // search leaves the row chosen by earlier keystrokes.
                static_cast<QLineEdit*>(acha)->clear();
                QTest::keyClicks(acha, s.typed);
                EXPECT_EQ(row(), s.row);
                EXPECT_EQ(result(), s.result);
                // A found result is shown in green and a failed one in dark red; the empty caption
                // of the last step has no colour to check.
                if (s.result == QStringLiteral("Um registro localizado")) {
                    EXPECT_EQ(colour(), QColor(0, 128, 0));
                } else if (!s.result.isEmpty()) {
                    EXPECT_EQ(colour(), QColor(166, 0, 0));
                }
            }
            // The form follows the grid's selection, so after the last step leaves row 1 current,
            // T_nome shows JOANA PRADO.
            EXPECT_EQ(text(QStringLiteral("T_nome")), QStringLiteral("JOANA PRADO"));
            // The main window's keys sleep while the search window is in front.
            QTest::keyClick(acha, Qt::Key_F2);
            // A value of 0 shows the F2 pressed in the search field never reached the main
            // window's handler.
            EXPECT_EQ(ui::app().state.LNOVO, 0);
            QTest::keyClick(acha, Qt::Key_Escape);
            EXPECT_EQ(kit::findWindow(QStringLiteral("Form_m")), nullptr) << "Esc closes the window";
        },
        [&] { press(Qt::Key_F5); });
}

// Order 2 sorts by admission date. The dates 2021, 2019 and 2020 give BIA, CAIO, ANA. The
// selection moves to row 1 even though row 3 was chosen before.
TEST_F(RecordFormTest, OrderByAdmission)
{
    start({employee(1, "1", "ANA", "2021-01-01"), employee(2, "2", "BIA", "2019-01-01"),
           employee(3, "3", "CAIO", "2020-01-01")});
    // Snapshot of the data file, compared after the reorder to show that ordering changes only the
    // settings file.
    const std::string file = dataFile();
    selectRow(3);
    chooseOrder(form(), 2);
    EXPECT_EQ(gridNames(), (std::vector<std::string>{"BIA", "CAIO", "ANA"}));
    EXPECT_EQ(row(), 1);
    EXPECT_EQ(text(QStringLiteral("T_nome")), QStringLiteral("BIA"));
    EXPECT_EQ(ui::app().state.ORDEM_ATUAL, "2");
    // The chosen order is written to the settings file as ORDENACAO, so it outlives the session.
    EXPECT_NE(ini().find("ORDENACAO=2"), std::string::npos) << ini();
    EXPECT_EQ(dataFile(), file) << "ordering writes no data file";
    EXPECT_TRUE(boxes().empty());
    // Back by name.
    chooseOrder(form(), 1);
    EXPECT_EQ(gridNames(), (std::vector<std::string>{"ANA", "BIA", "CAIO"}));
    EXPECT_NE(ini().find("ORDENACAO=1"), std::string::npos);
}

// With a single row the order change is refused with an information box. The state and the
// settings file keep order 1.
TEST_F(RecordFormTest, OrderOfAOneRowGridIsRefused)
{
    start({employee(1, "1", "ANA", "2021-01-01")});
    chooseOrder(form(), 2);
    EXPECT_EQ(boxTexts(), std::vector<QString>{QStringLiteral("A grade possui apenas UM item")});
    EXPECT_EQ(boxes()[0].title, QString::fromUtf8("Informação"));
    EXPECT_EQ(ui::app().state.ORDEM_ATUAL, "1");
    EXPECT_EQ(ini().find("ORDENACAO=2"), std::string::npos);
    // The combo box still shows entry 2 (CurrentRow is 1-based, like chooseOrder's position),
    // although the order in force stays 1.
    EXPECT_EQ(form().get(QStringLiteral("ordena"), kit::Prop::CurrentRow).toInt(), 2);
}

// An order change whose setting cannot be written still orders the grid
// and says so with the settings file's error box.
TEST_F(RecordFormTest, OrderChangeWhoseSettingIsRefusedSaysSo)
{
    // The settings file starts with order 1 and CRLF line ends, so the final check can compare it
    // byte for byte.
    start({employee(1, "1", "ANA", "2021-01-01"), employee(2, "2", "BIA", "2019-01-01")}, "[GERAL]\r\nORDENACAO=1\r\n");
    // A read-only settings file makes the write of the new order fail. ASSERT stops the test if
    // the mode cannot be set, since every later check depends on it.
    ASSERT_EQ(::chmod(folder().file("QEVCLI.ini").c_str(), 0444), 0);
    chooseOrder(form(), 2);
    EXPECT_EQ(gridNames(), (std::vector<std::string>{"BIA", "ANA"}));
    // The box text carries the numeric errno. EACCES is what opening a read-only file for writing
    // reports.
    ASSERT_EQ(boxTexts(), std::vector<QString>{QStringLiteral("Error opening a file INI. DOS ERROR: %1").arg(EACCES)});
    EXPECT_EQ(boxes()[0].title, QString::fromUtf8("Informação"));
    EXPECT_EQ(ini(), "[GERAL]\r\nORDENACAO=1\r\n");
}

// An order change during an edit rebuilds the grid but never the form:
// the save stores the typed values as the record under edit.
TEST_F(RecordFormTest, OrderChangeDuringAnEditKeepsTheTypedValues)
{
    const std::string ana = employee(1, "1", "ANA", "2021-01-01");
    const std::string bia = employee(2, "2", "BIA", "2019-01-01");
    start({ana, bia});
    // F3 starts editing the selected employee, ANA in row 1.
    press(Qt::Key_F3); // ANA
    retype(QStringLiteral("T_nome"), QStringLiteral("ANA ALTERADA"));
    // The grid is rebuilt in admission order (BIA 2019 before ANA 2021), but the fields keep the
    // typed name and ANA's code.
    chooseOrder(form(), 2);
    EXPECT_EQ(gridNames(), (std::vector<std::string>{"BIA", "ANA"}));
    EXPECT_EQ(text(QStringLiteral("T_nome")), QStringLiteral("ANA ALTERADA"));
    EXPECT_EQ(text(QStringLiteral("T_codi")), QStringLiteral("1"));
    press(Qt::Key_F7);
    const auto lines = dataLines();
    // Still two lines: the save replaced ANA's record instead of adding one, and it ended up after
    // BIA.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], bia);
    // rfind with position 0 is a prefix test. Only the code and the new name are checked, not the
    // remaining fields.
    EXPECT_EQ(lines[1].rfind("'1','ANA ALTERADA',", 0), 0u) << lines[1];
    EXPECT_EQ(gridNames(), (std::vector<std::string>{"BIA", "ANA ALTERADA"}));
    EXPECT_EQ(row(), 2) << "the grid goes back to the employee just saved";
    EXPECT_EQ(text(QStringLiteral("T_nome")), QStringLiteral("ANA ALTERADA"));
}

TEST_F(RecordFormTest, FilterByAdmissionMonthAndClearIt)
{
    start({employee(1, "1", "XAVIER", "2000-03-10"), employee(2, "2", "YARA", "2001-05-01"),
           employee(3, "3", "ZECA", "2000-03-20")});
    // Opens the filter dialog through the Filtrar button, sets month and year, and clicks the
    // given button. A nonzero expectMonth also checks that the dialog opened preset to that month
    // and year; the default 0 skips the check.
    auto filter = [&](int month, int year, const char* button, int expectMonth = 0, int expectYear = 0) {
        whileModal(
            QStringLiteral("Chamador"),
            [&](kit::Window& d) {
                EXPECT_EQ(d.get({}, kit::Prop::Caption).toString(), QString::fromUtf8("Definição de filtro"));
                EXPECT_EQ(d.windowType(), Qt::Dialog);
                EXPECT_EQ(d.windowHandle()->transientParent(), form().windowHandle());
                if (expectMonth) {
                    EXPECT_EQ(d.get(QStringLiteral("t_mes"), kit::Prop::CurrentRow).toInt(), expectMonth);
                    EXPECT_EQ(d.get(QStringLiteral("t_ano"), kit::Prop::Value).toInt(), expectYear);
                }
                d.set(QStringLiteral("t_mes"), kit::Prop::CurrentRow, month);
                d.set(QStringLiteral("t_ano"), kit::Prop::Value, year);
                QTest::mouseClick(d.widget(QString::fromLatin1(button)), Qt::LeftButton);
                EXPECT_EQ(kit::findWindow(QStringLiteral("Chamador")), nullptr) << "the dialog closes";
            },
            [&] { QTest::mouseClick(control(QStringLiteral("Filtrar")), Qt::LeftButton); });
    };
    // Reads the label above the grid that names the filter in force.
    auto caption = [&] { return form().get(QStringLiteral("Filtro_LT"), kit::Prop::Caption).toString(); };

    // March 2000 keeps XAVIER (2000-03-10) and ZECA (2000-03-20) and drops YARA (2001-05-01).
    filter(3, 2000, "Bt_sim");
    EXPECT_EQ(gridNames(), (std::vector<std::string>{"XAVIER", "ZECA"}));
    EXPECT_EQ(caption(), QStringLiteral("  03-Marco/2000"));
    // The filter key is the year followed by the two-digit month: 2000 and 3 give "200003".
    EXPECT_EQ(ui::app().state.FILTRO_ATUAL, "200003");
    EXPECT_NE(ini().find("FILTRAGEM=200003"), std::string::npos) << ini();
    EXPECT_EQ(text(QStringLiteral("T_nome")), QStringLiteral("XAVIER"));
    EXPECT_TRUE(boxes().empty());

    // A new employee admitted outside the month: stored and counted, the
    // rows stay as they were. (The window system gives the activation back.)
    form().activateWindow();
    // The dialog left another window active; the add below needs the form active. qWaitFor polls
    // until the condition holds or it times out.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &form(); }));
    // The admission is typed as day, month, year, so 01042000 is April 2000, outside the March
    // filter.
    addEmployee(QStringLiteral("WALTER"), QStringLiteral("01042000"));
    EXPECT_EQ(boxTexts(),
              std::vector<QString>{QString::fromUtf8("A adição não irá para a grade por não pertencer ao filtro atual")});
    EXPECT_EQ(ui::app().state.LNOVO, 0);
    EXPECT_EQ(gridNames(), (std::vector<std::string>{"XAVIER", "ZECA"}));
    EXPECT_EQ(row(), 1);
    // The form shows the grid's employee again, so F3 edits what the grid shows.
    EXPECT_EQ(text(QStringLiteral("T_nome")), QStringLiteral("XAVIER"));
    EXPECT_EQ(text(QStringLiteral("T_codi")), QStringLiteral("1"));
    // Four lines: the three initial employees plus WALTER, even though the grid still shows two.
    EXPECT_EQ(dataLines().size(), 4u);
    EXPECT_EQ(form().get(QStringLiteral("Totcad"), kit::Prop::Caption).toString(),
              QStringLiteral(" Cadastrados : 4"));
    clearBoxes();

    // A year past 2029 is taken; a month with nobody shows the empty grid.
    filter(7, 2030, "Bt_sim", 3, 2000);
    EXPECT_EQ(boxTexts(), std::vector<QString>{QStringLiteral("Nehum trabalhador encontado conforme filtro escolhido")});
    // An empty result is shown as a single placeholder row, not as zero rows.
    ASSERT_EQ(ui::app().GRID_1->rows().size(), 1u);
    EXPECT_TRUE(ui::app().GRID_1->row(1).isPlaceholder());
    EXPECT_EQ(caption(), QStringLiteral("  07-Julho/2030"));
    EXPECT_EQ(ui::app().state.FILTRO_ATUAL, "203007");
    // Nobody listed: the form is blank, and neither F3 nor F6's complete
    // record takes the employee shown before.
    EXPECT_EQ(text(QStringLiteral("T_nome")), QString());
    EXPECT_EQ(text(QStringLiteral("T_codi")), QString());
    std::vector<int> reports;
    // The report command is replaced by a recorder, so the test sees which reports run without
    // producing any.
    ui::app().commands.report = [&reports](int which) { reports.push_back(which); };
    // Both keys are refused with the same box while the grid lists nobody, and neither starts a
    // new record.
    for (const Qt::Key key : {Qt::Key_F3, Qt::Key_F6}) {
        clearBoxes();
        form().activateWindow();
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &form(); }));
        press(key);
        EXPECT_EQ(boxTexts(), std::vector<QString>{QStringLiteral("Nenhum trabalhador escolhido na grade")});
        EXPECT_EQ(ui::app().state.LNOVO, 0);
    }
    // The menu's complete record is refused too; the list still prints the whole register.
    for (QAction* a : static_cast<QToolButton*>(control(QStringLiteral("Buttonrela")))->menu()->actions())
        a->trigger();
    // Every menu action is triggered, but only report 2 reaches the command; the others are
    // refused first.
    EXPECT_EQ(reports, std::vector<int>{2});
    clearBoxes();
    // Nobody listed: a new employee outside the month leaves no employee on the form.
    form().activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &form(); }));
    // VERA's April 2000 admission lies outside the July 2030 filter, so the empty form must stay
    // blank.
    addEmployee(QStringLiteral("VERA"), QStringLiteral("01042000"));
    EXPECT_EQ(ui::app().state.LNOVO, 0);
    EXPECT_EQ(text(QStringLiteral("T_nome")), QString());
    EXPECT_EQ(text(QStringLiteral("T_codi")), QString());

    clearBoxes();
    // Bt_nao clears the filter. The month and year set before the click are ignored, and the
    // preset check confirms that July 2030 was in force.
    filter(1, 2000, "Bt_nao", 7, 2030);
    // Without a filter all five employees return, in name order.
    EXPECT_EQ(gridNames(), (std::vector<std::string>{"VERA", "WALTER", "XAVIER", "YARA", "ZECA"}));
    EXPECT_EQ(caption(), QStringLiteral(" Nenhum"));
    EXPECT_EQ(ui::app().state.FILTRO_ATUAL, "");
    // The FILTRAGEM key stays in the settings file with an empty value.
    EXPECT_NE(ini().find("FILTRAGEM=\r\n"), std::string::npos) << ini();
    EXPECT_TRUE(boxes().empty());
}

// The year box takes what is typed; a year outside 1990-2100, or none,
// keeps the dialog open with the year in front and changes no filter.
TEST_F(RecordFormTest, FilterYearIsTheYearTheDialogShows)
{
    // Starting with filter 200003 lets each refused case check that exactly that filter, and the
    // settings file, are left untouched.
    start({employee(1, "1", "XAVIER", "2000-03-10"), employee(2, "2", "YARA", "2030-07-01")},
          "[GERAL]\r\nFILTRAGEM=200003\r\n");
    struct Case {
        QString typed;
        std::string filter; // empty: refused
    };
    // 1985 is below 1990, 2101 is above 2100, the empty box has no year, and 198 has too few
    // digits. Only 2030, with month 7, is taken and gives "203007".
    const Case cases[] = {{"1985", {}}, {"2101", {}}, {"", {}}, {"198", {}}, {"2030", "203007"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        const std::string iniBefore = ini();
        clearBoxes();
        form().activateWindow();
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &form(); }));
        whileModal(
            QStringLiteral("Chamador"),
            [&](kit::Window& d) {
                d.set(QStringLiteral("t_mes"), kit::Prop::CurrentRow, 7);
                auto* ano = static_cast<QSpinBox*>(d.widget(QStringLiteral("t_ano")));
                ano->setFocus();
                // Selecting all and deleting empties the spin box, so the typed digits replace its
                // value instead of being appended.
                ano->selectAll();
                QTest::keyClick(ano, Qt::Key_Delete);
                QTest::keyClicks(ano, c.typed);
                QTest::mouseClick(d.widget(QStringLiteral("Bt_sim")), Qt::LeftButton);
                // An accepted year closes the dialog, so its checks run after whileModal returns.
                if (!c.filter.empty())
                    return;
                EXPECT_EQ(boxTexts(), std::vector<QString>{QStringLiteral("O ano esta invalido")});
                EXPECT_EQ(kit::findWindow(QStringLiteral("Chamador")), &d) << "the dialog stays open";
                EXPECT_EQ(QApplication::focusWidget(), ano);
                EXPECT_EQ(ui::app().state.FILTRO_ATUAL, "200003");
                EXPECT_EQ(ini(), iniBefore);
            },
            [&] { QTest::mouseClick(control(QStringLiteral("Filtrar")), Qt::LeftButton); });
        if (!c.filter.empty()) {
            EXPECT_TRUE(boxes().empty());
            EXPECT_EQ(ui::app().state.FILTRO_ATUAL, c.filter);
            EXPECT_NE(ini().find("FILTRAGEM=" + c.filter), std::string::npos) << ini();
            // Only YARA, admitted 2030-07-01, falls in July 2030.
            EXPECT_EQ(gridNames(), std::vector<std::string>{"YARA"});
        }
    }
}

// A name with an apostrophe, typed and pasted, is stored with CP1252 0x92,
// comes back from the file and is found by a search typed with '.
TEST_F(RecordFormTest, NameWithAnApostropheIsStoredReloadedAndFound)
{
    start({employee(1, "1", "ANA", "2019-05-10"), employee(2, "2", "ZECA", "2018-02-03")});
    // F2 starts a new employee; the name is built partly by typing and partly by pasting, so both
    // input paths meet the apostrophe.
    press(Qt::Key_F2);
    type(QStringLiteral("T_nome"), QStringLiteral("JOANA D'"));
    QGuiApplication::clipboard()->setText(QString::fromUtf8("ÁVILA O'NEIL"));
    press(Qt::Key_V, Qt::ControlModifier);
    type(QStringLiteral("t_admi"), QStringLiteral("15032021"));
    clearBoxes();
    press(Qt::Key_F7);
    EXPECT_TRUE(boxes().empty());
    const auto lines = dataLines();
    ASSERT_EQ(lines.size(), 3u);
    // raw(2) is the name field's stored bytes. Both apostrophes, the typed one and the pasted one,
    // are stored as 0x92.
    EXPECT_EQ(recordOf(lines[1]).raw(2), "JOANA D\x92\xC1VILA O\x92NEIL");

    // The fixture is torn down and restarted from the saved lines, so every later check reads what
    // came back from the file.
    TearDown();
    start(lines);
    // In name order ANA, JOANA… and ZECA put the new employee in row 2.
    EXPECT_EQ(gridName(2), "JOANA D\x92\xC1VILA O\x92NEIL");
    whileModal(
        QStringLiteral("Form_m"),
        [&](kit::Window& m) {
            // The search is typed in lower case with a plain apostrophe and still matches the
            // stored 0x92.
            QTest::keyClicks(m.widget(QStringLiteral("Acha")), QStringLiteral("joana d'"));
            EXPECT_EQ(m.get(QStringLiteral("resu"), kit::Prop::Caption).toString(),
                      QStringLiteral("Um registro localizado"));
            EXPECT_EQ(row(), 2);
        },
        [&] { press(Qt::Key_F5); });
    // The form shows the stored apostrophes as the typographic character, not as the plain one
    // typed.
    EXPECT_EQ(text(QStringLiteral("T_nome")), QString::fromUtf8("JOANA D’ÁVILA O’NEIL"));
}

// In a dialog, Esc on an open drop-down list closes the list alone; the
// next Esc closes the dialog.
TEST_F(RecordFormTest, EscClosesAnOpenListBeforeItsWindow)
{
    start({employee(1, "1", "ANA", "2020-01-02")});
    // Focuses the combo box, opens its list and sends Esc to it, then waits until no popup
    // remains.
    auto escOnOpenList = [](QComboBox* list) {
        list->setFocus(Qt::TabFocusReason);
        list->showPopup();
        // Opening the list may complete only after events are processed, so the popup is looked up
        // after waiting. ASSERT_NE in this lambda returns from the lambda only.
        EXPECT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() != nullptr; }));
        QWidget* popup = QApplication::activePopupWidget();
        ASSERT_NE(popup, nullptr);
        // Esc goes to the popup's focused child when it has one, because that widget is the one
        // that receives keys in the open list.
        QTest::keyClick(popup->focusWidget() ? popup->focusWidget() : popup, Qt::Key_Escape);
        EXPECT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() == nullptr; }));
    };
    whileModal(
        QStringLiteral("Chamador"),
        [&](kit::Window& d) {
            escOnOpenList(static_cast<QComboBox*>(d.widget(QStringLiteral("t_mes"))));
            EXPECT_NE(kit::findWindow(QStringLiteral("Chamador")), nullptr) << "only the list closed";
            // The second Esc goes to whatever holds the focus after the list closed, inside the
            // dialog.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            EXPECT_EQ(kit::findWindow(QStringLiteral("Chamador")), nullptr) << "the second Esc closes the dialog";
        },
        [&] { QTest::mouseClick(control(QStringLiteral("Filtrar")), Qt::LeftButton); });
}
