// The record form on the real window: the load and save rules through the
// widgets, the modes' controls and hot keys, cancel and abandon.
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QTabWidget>

#include "kit/fonts.h"
#include "kit/hot_keys.h"
#include "register/order.h"
#include "ui/modes.h"
#include "ui/page_backgrounds.h"
#include "support/record_expectations.h"
#include "ui/record_fixture.h"
#include "ui/record_layout.h"

using namespace qev;
using namespace qev::test;

TEST_F(RecordFormTest, AllInputsStandOnTheirPagesAsLaidOut)
{
    start({});
    // There are 134 inputs and 133 of them are editable.
    ASSERT_EQ(ui::recordInputs().size(), 134u);
    ASSERT_EQ(ui::editableInputs().size(), 133);
    auto* tab = control(QStringLiteral("Tab1"));
    for (const ui::InputSpec& s : ui::recordInputs()) {
        QWidget* w = control(s.name);
        EXPECT_EQ(w->parentWidget(), tab) << qPrintable(s.name);
        EXPECT_EQ(w->x(), s.col) << qPrintable(s.name);
        EXPECT_EQ(w->y(), s.row) << qPrintable(s.name);
        EXPECT_EQ(w->width(), s.width) << qPrintable(s.name);
        // Lists and radio groups take their own height, so only the other kinds are checked
        // against the laid-out height.
        if (s.kind != ui::InputKind::List && s.kind != ui::InputKind::Radio) {
            EXPECT_EQ(w->height(), s.height) << qPrintable(s.name);
        }
    }
    // Every input of the record table has its control, and no other.
    int withControl = 0;
    for (const FieldDescriptor& f : recordFields())
        if (!f.control.empty()) {
            ++withControl;
            EXPECT_NE(ui::recordInput(QString::fromStdString(f.control)), nullptr) << f.control;
        }
    // The 134 field controls match the 134 inputs, so each input belongs to exactly one field.
    EXPECT_EQ(withControl, 134);
    // No two visible inputs of a page overlap.
    for (const ui::InputSpec& a : ui::recordInputs())
        for (const ui::InputSpec& b : ui::recordInputs()) {
            // Comparing addresses visits each pair once and skips an input paired with itself.
            // Hidden inputs and inputs on other pages are left out.
            if (&a >= &b || a.page != b.page || a.hidden || b.hidden)
                continue;
            const QRect ra = control(a.name)->geometry();
            const QRect rb = control(b.name)->geometry();
            EXPECT_FALSE(ra.intersects(rb)) << qPrintable(a.name) << " overlaps " << qPrintable(b.name);
        }
    // An empty register lists nobody: the form shows nobody either.
    EXPECT_EQ(shown(QStringLiteral("t_rcor")), QString());
    EXPECT_EQ(text(QStringLiteral("t_pisa")), QString());
    // The inputs' values as created, before any display.
    for (const QString& name : kit::windowNames())
        kit::releaseWindow(name);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ui::defineMainWindow();
    EXPECT_EQ(shown(QStringLiteral("t_rcor")), QStringLiteral("1-Indigena"));
    EXPECT_EQ(value(QStringLiteral("t_grin")).toInt(), 2);
    EXPECT_EQ(shown(QStringLiteral("t_peri")), QString::fromUtf8("11-Fisica-Com Alvará"));
    EXPECT_EQ(shown(QStringLiteral("t_cpri")), QStringLiteral("MA"));
    EXPECT_EQ(shown(QStringLiteral("t_adno")), QStringLiteral("Mais de 2"));
    EXPECT_EQ(text(QStringLiteral("t_pisa")), QStringLiteral("CENTRO"));
    EXPECT_EQ(value(QStringLiteral("t_hsem")).toInt(), 44);
    EXPECT_EQ(value(QStringLiteral("t_Anx_ctps")).toInt(), 0);
    EXPECT_EQ(shown(QStringLiteral("l_Anx_cfre")),
              QString::fromUtf8(" Cópia de Frequencia escolar - Menores de 7 anos"));
}

TEST_F(RecordFormTest, ARecordComesBackThroughTheWidgetsUnchanged)
{
    // 160 distinct values; real CPF and PIS digits (the digit boxes keep
    // only digits) and a name longer than the name box's 50 characters.
    const std::string longName(60, 'N');
    std::string line = canonicalLine(3);
    // The name is 60 characters, more than the name box's typing limit of 50. It still comes back
    // whole, so the limit only stops typing.
    line = withValue(line, 2, "'" + longName + "'");
    line = withValue(line, 25, "'12345678909'");
    line = withValue(line, 62, "'12345678919'");
    start({line});
    const Record original = recordOf(line);
    EXPECT_EQ(text(QStringLiteral("T_nome")), QString::fromStdString(longName));

    // collectForm reads the record back from the widgets. It must match the loaded line field for
    // field.
    const SavedRecord saved = ui::collectForm();
    qev::test::expectUnchangedByTheForm(saved.record, original);
}

TEST_F(RecordFormTest, StoredValuesShowByTheLoadRules)
{
    // A code with no item, a kinship stored empty, a salary of one decimal,
    // filler dates and a name with leading blanks.
    std::string line = employee(1, "1", "   ANA", "0000-00-00");
    line = withValue(line, 33, "3");
    line = withValue(line, 106, "''");
    line = withValue(line, 6, "1500.5");
    line = withValue(line, 149, "7");
    start({line});
    // The name is shown with its leading blanks but saved as "ANA" without them.
    EXPECT_EQ(text(QStringLiteral("T_nome")), QStringLiteral("   ANA"));
    // A filler date of 0000-00-00 shows as the empty date mask and is saved back as blanks with
    // dashes.
    EXPECT_EQ(value(QStringLiteral("t_admi")).toString(), QStringLiteral("  /  /    "));
    // Field 33's code 3 has no matching item, so t_rcor shows no choice and the field is saved as
    // Missing.
    EXPECT_EQ(value(QStringLiteral("t_rcor")).toInt(), 0);
    EXPECT_EQ(value(QStringLiteral("t_dp1_grau")).toInt(), 1);
    // The stored 1500.5 shows with a thousands dot and a decimal comma as " 1.500,50", and is
    // saved with two decimals as "1500.50".
    EXPECT_EQ(text(QStringLiteral("t_sala")), QStringLiteral(" 1.500,50"));
    EXPECT_EQ(value(QStringLiteral("t_Anx_ctps")).toInt(), 0) << "a choice above 2 leaves the group as it was";

    const SavedRecord saved = ui::collectForm();
    EXPECT_EQ(saved.record.raw(2), "ANA");
    EXPECT_EQ(saved.record.raw(3), "    -  -  ");
    EXPECT_EQ(saved.record.kind(33), ValueKind::Missing);
    // A kinship stored empty shows as choice 1 and is saved as "01".
    EXPECT_EQ(saved.record.raw(106), "01");
    EXPECT_EQ(saved.record.raw(6), "1500.50");
}

TEST_F(RecordFormTest, ModesSwitchTheControls)
{
    start({employee(1, "1", "ANA", "2020-01-02")});
    auto enabled = [&](const QString& name) { return form().get(name, kit::Prop::Enabled).toBool(); };
    const QStringList browse = {"ButtonNew", "ButtonEdit",  "ButtonDelete", "ButtonPesq", "Buttonrela",
                                "Buttongera", "Buttonconf", "Buttonsair",   "Grid_1",     "Filtrar"};
    const QStringList edit = {"ButtonSave", "ButtonCancel"};
    for (bool editing : {false, true}) {
        // F3 enters edit mode with LNOVO at 2. The first pass checks browse mode, the second edit
        // mode.
        if (editing)
            press(Qt::Key_F3);
        ASSERT_EQ(ui::app().state.LNOVO, editing ? 2 : 0);
        for (const QString& name : browse)
            EXPECT_EQ(enabled(name), !editing) << qPrintable(name);
        for (const QString& name : edit)
            EXPECT_EQ(enabled(name), editing) << qPrintable(name);
        for (const QString& name : ui::editableInputs())
            EXPECT_EQ(enabled(name), editing) << qPrintable(name);
        // The order combo and the page tabs stay enabled in both modes, and T_codi stays hidden in
        // both.
        EXPECT_TRUE(enabled(QStringLiteral("ordena")));
        EXPECT_TRUE(enabled(QStringLiteral("Tab1")));
        EXPECT_FALSE(form().get(QStringLiteral("T_codi"), kit::Prop::Visible).toBool());
    }
    // After F3 the focus is on the name input.
    EXPECT_EQ(QApplication::focusWidget(), control(QStringLiteral("T_nome")));
}

// Which command each key starts in each mode; "" is a key the mode does not
// hold. The command slots are replaced by recorders.
TEST_F(RecordFormTest, HotKeysOfEachMode)
{
    start({employee(1, "1", "ANA", "2020-01-02")});
    std::vector<std::string> ran;
    auto& c = ui::app().commands;
    // Each slot becomes a closure that appends its name to ran, so the check sees which command a
    // key started and how many times.
    auto record = [&ran](const char* name) { return [&ran, name] { ran.push_back(name); }; };
    c.newRecord = record("new");
    c.editRecord = record("edit");
    c.deleteRecord = record("delete");
    c.search = record("search");
    c.remittance = record("remittance");
    c.exit = record("exit");
    c.save = record("save");
    c.cancel = record("cancel");
    c.report = [&ran](int which) { ran.push_back("report " + std::to_string(which)); };

    struct Case {
        bool edit;
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        std::string expected; // "abandon": the abandon question
        bool boxInFront = false;
    };
    const Case cases[] = {
        {false, Qt::Key_F2, {}, "new"},          {false, Qt::Key_F3, {}, "edit"},
        {false, Qt::Key_F4, {}, "delete"},       {false, Qt::Key_F5, {}, "search"},
        {false, Qt::Key_F6, {}, "report 1"},     {false, Qt::Key_F7, {}, ""},
        {false, Qt::Key_F8, {}, "remittance"},   {false, Qt::Key_F9, {}, ""},
        {false, Qt::Key_F10, {}, "exit"},        {false, Qt::Key_Escape, {}, ""},
        {false, Qt::Key_F10, Qt::ControlModifier, ""},
        {false, Qt::Key_F2, {}, "", true},
        {true, Qt::Key_F2, {}, ""},              {true, Qt::Key_F3, {}, ""},
        {true, Qt::Key_F4, {}, ""},              {true, Qt::Key_F5, {}, ""},
        {true, Qt::Key_F6, {}, ""},              {true, Qt::Key_F7, {}, "save"},
        {true, Qt::Key_F8, {}, ""},              {true, Qt::Key_F9, {}, "cancel"},
        {true, Qt::Key_F10, {}, ""},             {true, Qt::Key_Escape, {}, "abandon"},
        {true, Qt::Key_F10, Qt::ControlModifier, ""},
        {true, Qt::Key_F7, {}, "", true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.edit ? "edit " : "browse ") + QKeySequence(k.key | k.mods).toString().toStdString()
                     + (k.boxInFront ? " behind a box" : ""));
        if (k.edit) {
            // Edit mode is set directly through LNOVO and DESINIBE rather than with F3, so the
            // edit recorder does not run.
            ui::app().state.LNOVO = 2;
            ui::DESINIBE();
            ui::focusInput(QStringLiteral("T_nome"));
        } else {
            ui::INIBE();
            ui::focusGrid();
        }
        ran.clear();
        clearBoxes();
        // No is queued for the abandon question, so Esc in edit mode asks but the mode stays as it
        // was.
        answer(BoxAnswer::No);
        {
            // While the scope stands, a box counts as being in front. It ends with the block,
            // before the results are read.
            std::optional<kit::ModalScope> inFront;
            if (k.boxInFront)
                inFront.emplace();
            press(k.key, k.mods);
        }
        if (k.expected == "abandon") {
            EXPECT_TRUE(ran.empty());
            ASSERT_EQ(boxes().size(), 1u);
            EXPECT_EQ(boxes()[0].title, QStringLiteral("Confirmacao"));
        } else {
            EXPECT_EQ(ran, k.expected.empty() ? std::vector<std::string>{} : std::vector<std::string>{k.expected});
            EXPECT_TRUE(boxes().empty());
        }
        // No key here changes the mode, because every command slot is only a recorder.
        EXPECT_EQ(ui::app().state.LNOVO, k.edit ? 2 : 0);
        kit::MessageService::instance().setScripted(true); // drops the unused answer
    }
}

TEST_F(RecordFormTest, EscWhileAListIsOpenAsksBeforeAbandoning)
{
    start({employee(1, "1", "ANA", "2020-01-02"), employee(2, "2", "BIA", "2020-01-03")});
    press(Qt::Key_F3);
    retype(QStringLiteral("T_nome"), QStringLiteral("OUTRO NOME"));
    auto* sexo = static_cast<QComboBox*>(control(QStringLiteral("t_sexo")));
    for (BoxAnswer a : {BoxAnswer::No, BoxAnswer::Yes}) {
        clearBoxes();
        ui::focusInput(QStringLiteral("t_sexo"));
        // Esc goes to the open list popup, not to the form.
        sexo->showPopup();
        QWidget* popup = QApplication::activePopupWidget();
        ASSERT_NE(popup, nullptr);
        answer(a);
        QTest::keyClick(popup, Qt::Key_Escape);
        ASSERT_EQ(boxes().size(), 1u);
        EXPECT_EQ(boxes()[0].kind, BoxKind::Question);
        EXPECT_EQ(boxes()[0].title, QStringLiteral("Confirmacao"));
        EXPECT_EQ(boxes()[0].text,
                  QStringLiteral("Os dados que estao em edicao serao perdidos\r\nConforma o abandono da operacao?"));
        // Whatever the answer, the Esc closes the list.
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
        if (a == BoxAnswer::No) {
            EXPECT_EQ(ui::app().state.LNOVO, 2);
            EXPECT_EQ(text(QStringLiteral("T_nome")), QStringLiteral("OUTRO NOME"));
        }
    }
    // Yes: browse mode, the row's employee shown again, the grid focused.
    EXPECT_EQ(ui::app().state.LNOVO, 0);
    EXPECT_EQ(text(QStringLiteral("T_nome")), QStringLiteral("ANA"));
    EXPECT_EQ(QApplication::focusWidget(), control(QStringLiteral("Grid_1")));
    // Abandoning writes nothing, so the typed name never reaches the data file.
    EXPECT_TRUE(dataFile().find("OUTRO") == std::string::npos);
}

TEST_F(RecordFormTest, CancelDropsTheTypedValuesWithoutAQuestion)
{
    start({employee(1, "1", "ANA", "2020-01-02")});
    press(Qt::Key_F3);
    retype(QStringLiteral("T_nome"), QStringLiteral("MUDADO"));
    retype(QStringLiteral("t_sala"), QStringLiteral("2500.75"));
    press(Qt::Key_F9);
    EXPECT_TRUE(boxes().empty());
    EXPECT_EQ(ui::app().state.LNOVO, 0);
    EXPECT_EQ(text(QStringLiteral("T_nome")), QStringLiteral("ANA"));
    // The salary goes back to the stored value shown as " 601,07", and the typed 2500.75 is
    // dropped.
    EXPECT_EQ(text(QStringLiteral("t_sala")), QStringLiteral(" 601,07"));
    // On the placeholder row (empty register) edit is refused.
    press(Qt::Key_F2);
    press(Qt::Key_F9);
    // With the rows emptied, only the placeholder row is left. Selecting row 1 lands on it, and F3
    // is refused with the message box.
    ui::app().GRID_1->setRows({});
    selectRow(1);
    press(Qt::Key_F3);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].text, QStringLiteral("Nenhum trabalhador escolhido na grade"));
    EXPECT_EQ(ui::app().state.LNOVO, 0);
}

TEST_F(RecordFormTest, PagePicturesDrawTheCaptionsBesideTheirInputs)
{
    start({});
    const QColor fill(240, 240, 240);
    for (int page = 1; page <= 5; ++page) {
        const QImage image = ui::pageBackground(page);
        ASSERT_EQ(image.size(), QSize(ui::pictureWidth(page), ui::pictureHeight(page))) << page;
        const QLabel* picture = static_cast<QLabel*>(control(QStringLiteral("FundoGet%1").arg(page)));
        EXPECT_EQ(picture->geometry(), QRect(ui::pictureCol(page), ui::pictureRow(page), image.width(), image.height()));
    }
    // Pages 1 to 3: a grey box at each input's row, ending before the input.
    for (const ui::InputSpec& s : ui::recordInputs()) {
        if (s.page > 3 || s.caption.isEmpty())
            continue;
        const QImage image = ui::pageBackground(s.page);
        // The y is the input's row relative to the picture plus 11 pixels. That is where the grey
        // caption box must be.
        const int y = s.row - ui::pictureRow(s.page) + 11;
        // Inputs left of x 300 have their box start at the picture's left edge. Inputs on the
        // right start at 303 on page 1 and at 267 on pages 2 and 3. The pixel 3 pixels inside must
        // be grey.
        const int boxLeft = s.col < 300 ? 0 : (s.page == 1 ? 303 : 267);
        EXPECT_EQ(image.pixelColor(boxLeft + 3, y), fill) << qPrintable(s.name);
        // The caption box ends 158 pixels after the picture's column on the left side and 421 on
        // the right side. Either way it ends left of the input.
        EXPECT_LT(ui::pictureCol(s.page) + (s.col < 300 ? 158 : 421), s.col) << qPrintable(s.name);
    }
    // Page 4: the blocks' two-pixel frames; page 5: the rows of 35 pixels.
    const QImage dependents = ui::pageBackground(4);
    for (int k = 1; k <= 5; ++k)
        for (int dy : {0, 1, 79, 80})
            EXPECT_EQ(dependents.pixelColor(260, ui::dependentBlockTop(k) + dy), QColor(0, 0, 0)) << k << " " << dy;
    const QImage documents = ui::pageBackground(5);
    // Black lines every 35 pixels from 0 to 420 give 13 lines.
    for (int y = 0; y <= 420; y += 35)
        EXPECT_EQ(documents.pixelColor(200, y), QColor(0, 0, 0)) << y;
    EXPECT_EQ(documents.pixelColor(349, 17), QColor(0, 0, 0));
    EXPECT_EQ(documents.pixelColor(200, 17), QColor(255, 255, 255));
}

// Typing stops at each box's maximum, the e-mail box lowers what is typed,
// and each page's inputs carry their font.
TEST_F(RecordFormTest, TypingStopsAtTheMaximumAndInputsCarryTheirFonts)
{
    start({employee(1, "1", "ANA", "2020-01-02")});
    press(Qt::Key_F3);
    struct Limit {
        const char* box;
        int max;
    };
    const Limit limits[] = {
        {"T_nome", 50},     {"t_cidn", 30},     {"t_sang", 10},     {"t_etel", 15}, {"t_crax", 5},
        {"t_emai", 100},    {"t_nide", 20},     {"t_pisb", 3},      {"t_seca", 5},  {"t_hini", 30},
        {"t_obse", 100},    {"t_dp3_nome", 40}, {"t_dp3_regi", 20}, {"t_erua", 255}, {"t_dp5_folh", 10},
        {"t_anoc", 4},      {"t_dexp", 3},
    };
    for (const Limit& l : limits) {
        SCOPED_TRACE(l.box);
        // Seven characters more than the limit are typed, and only the limit may stay.
        retype(QString::fromLatin1(l.box), QString(l.max + 7, u'7'));
        EXPECT_EQ(text(QString::fromLatin1(l.box)).size(), l.max);
    }
    retype(QStringLiteral("t_emai"), QStringLiteral("Ana.Lima@Exemplo.COM"));
    EXPECT_EQ(text(QStringLiteral("t_emai")), QStringLiteral("ana.lima@exemplo.com"));

    const std::pair<const char*, int> fonts[] = {
        {"T_nome", 9},     {"t_ncpf", 9},     {"t_obse", 9},     {"t_dp1_nome", 8},
        {"t_dp2_dtna", 8}, {"t_dp4_grau", 7}, {"t_dp5_salf", 7}, {"l_Anx_ctps", 10},
    };
    for (const auto& [name, points] : fonts) {
        const QFont f = control(QString::fromLatin1(name))->font();
        // The point sizes are turned into pixels by kit::pixelsFor, the same conversion the form
        // uses.
        EXPECT_EQ(f.pixelSize(), kit::pixelsFor(points)) << name;
        EXPECT_EQ(QFontInfo(f).family(), QStringLiteral("Liberation Sans")) << name;
    }
}

// Enter walks the form's inputs alone, page after page and round to the
// first: it never reaches a toolbar button, so it never saves a half-typed
// record.
TEST_F(RecordFormTest, EnterWalksTheFivePagesAndNeverSaves)
{
    start({employee(1, "1", "ANA", "2020-01-02")});
    const std::string before = dataFile();
    const QString count = form().get(QStringLiteral("Totcad"), kit::Prop::Caption).toString();
    auto* tab = static_cast<QTabWidget*>(control(QStringLiteral("Tab1")));
    // Walks up from the focused widget to the input that contains it, so a part inside an input
    // counts as that input.
    auto focusedInput = [] {
        for (QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget())
            if (ui::recordInput(w->objectName()))
                return w->objectName();
        return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QStringLiteral("(none)");
    };
    press(Qt::Key_F2);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("NOVO"));
    press(Qt::Key_Return);
    ASSERT_EQ(focusedInput().toStdString(), "t_admi");
    // The admission is typed as eight digits, ddmmyyyy.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("01022024"));

    const QStringList& inputs = ui::editableInputs();
    for (int i = 0; i < 2 * inputs.size(); ++i) {
        press(Qt::Key_Return);
        // The focus starts on index 1 and each Enter moves one input on. The loop wraps round
        // twice, so with 133 inputs the press at i = 131 comes back to index 0.
        const QString expected = inputs[(i + 2) % inputs.size()];
        ASSERT_EQ(focusedInput().toStdString(), expected.toStdString()) << "Enter number " << i + 2;
        // The tab that is shown must be the expected input's page, pages being numbered from 1.
        ASSERT_EQ(tab->currentIndex() + 1, ui::recordInput(expected)->page) << qPrintable(expected);
    }
    // After all the Enters, edit mode still holds, the file and the count are unchanged, and no
    // box has opened.
    EXPECT_EQ(ui::app().state.LNOVO, 1);
    EXPECT_EQ(dataFile(), before);
    EXPECT_EQ(form().get(QStringLiteral("Totcad"), kit::Prop::Caption).toString(), count);
    EXPECT_TRUE(boxes().empty());
}

// Without a mouse: Tab leaves the grid for the bar and the toolbar, Enter
// presses the focused button and opens the report menu with its first
// entry lit, so a second Enter starts the employee list.
TEST_F(RecordFormTest, KeyboardReachesTheBarAndTheReportMenu)
{
    start({employee(1, "1", "ANA", "2020-01-02"), employee(2, "2", "BIA", "2021-01-02")});
    std::vector<int> reports;
    int filters = 0;
    auto& c = ui::app().commands;
    c.report = [&reports](int which) { reports.push_back(which); };
    c.filter = [&filters] { ++filters; };
    ui::focusGrid();
    ASSERT_EQ(QApplication::focusWidget(), control(QStringLiteral("Grid_1")));

    QStringList chain;
    // Tab is pressed at most 40 times, stopping when the focus comes back to the grid. Each
    // control reached on the way is recorded.
    for (int i = 0; i < 40; ++i) {
        press(Qt::Key_Tab);
        QWidget* f = QApplication::focusWidget();
        ASSERT_NE(f, nullptr);
        if (f == control(QStringLiteral("Grid_1")))
            break;
        chain << f->objectName();
    }
    for (const char* name : {"ordena", "Filtrar", "Buttonrela", "Buttonconf", "Buttongera"})
        EXPECT_TRUE(chain.contains(QString::fromLatin1(name))) << name << " not in " << chain.join(u' ').toStdString();
    EXPECT_FALSE(chain.contains(QStringLiteral("ButtonSave"))) << "a disabled button takes no focus";
    EXPECT_EQ(QApplication::focusWidget(), control(QStringLiteral("Grid_1"))) << "Tab comes round to the grid";

    // Tabs forward until the named control has the focus. It fails if 40 presses never reach it.
    auto tabTo = [&](const QString& name) {
        for (int i = 0; i < 40 && QApplication::focusWidget() != control(name); ++i)
            press(Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), control(name));
    };
    tabTo(QStringLiteral("Filtrar"));
    press(Qt::Key_Return);
    EXPECT_EQ(filters, 1) << "Enter presses the focused button";

    tabTo(QStringLiteral("Buttonrela"));
    bool menuSeen = false;
    // Pressing Return on the report button opens its menu in an event loop of its own. The
    // zero-delay timer runs inside that loop, checks the lit entry and presses Return there.
    QTimer::singleShot(0, [&] {
        ASSERT_TRUE(QTest::qWaitFor([] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); }));
        menuSeen = true;
        auto* menu = static_cast<QMenu*>(QApplication::activePopupWidget());
        QAction* lit = menu->activeAction();
        EXPECT_NE(lit, nullptr) << "opened by a key, the first entry is lit";
        EXPECT_EQ(lit ? lit->text() : QString(), QStringLiteral("Listagem de Empregados"));
        QTest::keyClick(menu, Qt::Key_Return);
        // Closing the menu afterwards lets the Return press below come back even if the menu is
        // still open.
        menu->close(); // never leave the test waiting on the menu
    });
    press(Qt::Key_Return);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !reports.empty(); }, 2000));
    EXPECT_TRUE(menuSeen);
    // The first entry passes 2, the same value its trigger gave in the main window's command test.
    EXPECT_EQ(reports, std::vector<int>{2}) << "Enter, Enter runs the first entry";
}
