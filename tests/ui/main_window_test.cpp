// Form_Main as start-up builds it: texts, places, pictures, grid; what its
// controls start; the grid's change event; hot keys and the focus.
#include <QAction>
#include <QComboBox>
#include <QFontInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QLabel>
#include <QMenu>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QWindow>

#include "startup_fixture.h"
#include "ui/main_window.h"
#include "ui/record_form.h"

using namespace qev;
using namespace qev::test;
using namespace Qt::StringLiterals;

namespace {

// Looks a control up by its object name on the main window through kit::Window::widget. Every
// check here reaches controls this way rather than through Qt's child search.
QWidget* control(const QString& name)
{
    return ui::mainWindow().widget(name);
}

// The static_cast assumes Grid_1 is a QTableView. If it were another widget type, the result would
// be undefined rather than a null pointer that an assertion could catch.
QTableView* grid()
{
    return static_cast<QTableView*>(control(u"Grid_1"_s));
}

// Each test starts from a program folder holding three employees and an ini that names the client.
// The checks read these back as the count of 3, the grid's first row and the USU caption.
class MainWindowTest : public StartupTest {
protected:
    void SetUp() override
    {
        StartupTest::SetUp();
        // The records are written out of name order. The grid's first row is later expected to be
        // the alphabetically first name, written second, which shows the grid lists by name, the
        // order the ordena combo starts on.
        folder.write("QEVCLI.dat", dataFile({employeeLine(1, "CARLA MENDES", "2000-03-15"),
                                             employeeLine(2, "ANDRE SOUZA", "2001-07-02"),
                                             employeeLine(3, "BRUNO LIMA", "1998-11-30")}));
        // The ini uses CRLF line ends and the GERAL section. NOMECLIENTE is what follows "Usuário
        // : " in the USU label.
        folder.write("QEVCLI.ini", "[GERAL]\r\nNOMECLIENTE=PADARIA BOA VISTA LTDA\r\n");
    }
};

} // namespace

TEST_F(MainWindowTest, TextsPlacesAndPictures)
{
    // The false argument goes with the window still being hidden afterwards. The checks below
    // therefore see the window as start-up built it, before the splash hands over.
    ASSERT_TRUE(start(program(), false));
    kit::Window& w = ui::mainWindow();
    EXPECT_FALSE(w.isVisible()); // until the splash ends
    EXPECT_EQ(w.windowTitle(), u"QEV - Cadastro de Empregados Morvanel - Módulo Cliente - Versao 3.01"_s);
    // Minimum equal to maximum fixes the window at 967 by 650. Together with the missing maximize
    // hint, the user cannot resize it.
    EXPECT_EQ(w.size(), QSize(967, 650));
    EXPECT_EQ(w.minimumSize(), w.maximumSize());
    EXPECT_TRUE(w.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(w.windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_FALSE(w.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(w.palette().color(QPalette::Window), QColor(248, 239, 202));
    // The window icon must carry all five square sizes. The streamed size names the one that is
    // missing.
    for (int size : {16, 32, 48, 64, 128})
        EXPECT_TRUE(w.windowIcon().availableSizes().contains(QSize(size, size))) << size;

    // Each row holds a toolbar button's object name, its caption with the hot key, its size and
    // one picture size its icon must offer. The exit button's picture is 48 pixels where the
    // others are 58.
    struct Button {
        QString name, caption;
        QSize size;
        QSize picture;
    };
    const Button buttons[] = {
        {u"ButtonNew"_s, u"F2 - Incluir"_s, {86, 74}, {58, 58}},
        {u"ButtonEdit"_s, u"F3 - Alterar"_s, {86, 74}, {58, 58}},
        {u"ButtonDelete"_s, u"F4 - Excluir"_s, {86, 74}, {58, 58}},
        {u"ButtonPesq"_s, u"F5 - Pesquisar"_s, {86, 74}, {58, 58}},
        {u"Buttonrela"_s, u"F6 - Relatório"_s, {86, 74}, {58, 58}},
        {u"ButtonSave"_s, u"F7 - Gravar"_s, {86, 74}, {58, 58}},
        {u"ButtonCancel"_s, u"F9 - Abandonar"_s, {86, 74}, {58, 58}},
        {u"Buttonconf"_s, u"Configuração"_s, {97, 68}, {58, 58}},
        {u"Buttongera"_s, u"F8 - Gerar/Enviar"_s, {97, 68}, {58, 58}},
        {u"Buttonsair"_s, u"F10 - Sair"_s, {97, 68}, {48, 48}},
    };
    for (const Button& b : buttons) {
        SCOPED_TRACE(b.name.toStdString());
        auto* tb = qobject_cast<QToolButton*>(control(b.name));
        ASSERT_NE(tb, nullptr);
        EXPECT_EQ(tb->text(), b.caption);
        EXPECT_EQ(tb->size(), b.size);
        EXPECT_EQ(tb->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
        EXPECT_TRUE(tb->icon().availableSizes().contains(b.picture));
        // Arial 8 under the picture, through its metric twin.
        EXPECT_EQ(QFontInfo(tb->font()).family(), u"Liberation Sans"_s);
        // Eight points at 96 dpi is 8 × 96 / 72 ≈ 10.67 pixels, rounded to 11.
        EXPECT_EQ(QFontInfo(tb->font()).pixelSize(), 11);
    }
    // Both toolbars in one row of the rebar, above the bar at row 90.
    const QRect bar1 = control(u"ToolBar_1"_s)->geometry(), bar2 = control(u"ToolBar_2"_s)->geometry();
    // The first toolbar ends left of where the second begins, so they share one row.
    EXPECT_LT(bar1.right(), bar2.left());
    // Both bars end above y 90, the row where the ordena1, Filtrar and Totcad controls start.
    EXPECT_LT(std::max(bar1.bottom(), bar2.bottom()), 90);
    // The second bar must end within the window's 967-pixel width.
    EXPECT_LE(bar2.right(), 967);

    // The report menu is flattened to its texts, with "-" for each separator, so one comparison
    // checks the entries and their order.
    QStringList menu;
    for (QAction* a : static_cast<QToolButton*>(control(u"Buttonrela"_s))->menu()->actions())
        menu << (a->isSeparator() ? u"-"_s : a->text());
    EXPECT_EQ(menu, (QStringList{u"Listagem de Empregados"_s, u"Ficha completa do empregado atual"_s, u"-"_s,
                                 u"&Sair"_s}));

    // A place whose text is left as {} holds a null QString. For it, only the geometry is
    // compared, and the caption check is skipped.
    struct Place {
        QString name;
        QRect at;
        QString text;
    };
    const Place places[] = {
        {u"ordena1"_s, {5, 90, 100, 25}, u" Classificar por"_s},
        {u"Filtroatu"_s, {188, 90, 53, 25}, u" Filtro atual:"_s},
        {u"Filtro_LT"_s, {242, 90, 86, 25}, u" Nenhum"_s},
        {u"Filtrar"_s, {333, 90, 73, 25}, u"Filtrar"_s},
        {u"Envolve"_s, {410, 90, 408, 25}, u""_s},
        {u"USU"_s, {418, 92, 418, 20}, u"Usuário : PADARIA BOA VISTA LTDA"_s},
        {u"Totcad"_s, {823, 90, 128, 25}, u" Qtd. Cadastrados: 3"_s},
        {u"Endereco"_s, {5, 600, 913, 15}, {}},
        {u"Grid_1"_s, {5, 121, 400, 466}, {}},
        {u"Tab1"_s, {410, 121, 543, 466}, {}},
    };
    for (const Place& p : places) {
        SCOPED_TRACE(p.name.toStdString());
        // The geometry is compared as x, y, width, height. For example, Grid_1 starts at (5, 121)
        // and is 400 by 466.
        EXPECT_EQ(control(p.name)->geometry(), p.at);
        if (!p.text.isNull()) {
            EXPECT_EQ(w.get(p.name, kit::Prop::Caption).toString(), p.text);
        }
    }
    // Only the combo's position is fixed. At x 106 it sits one pixel after ordena1's right edge,
    // which is 5 + 100 = 105.
    EXPECT_EQ(control(u"ordena"_s)->pos(), QPoint(106, 90));
    EXPECT_EQ(static_cast<QComboBox*>(control(u"ordena"_s))->currentText(), u"Nome"_s);
    // USU lies over Envolve and lets mouse events through, so a click on the name reaches Envolve.
    EXPECT_TRUE(control(u"USU"_s)->testAttribute(Qt::WA_TransparentForMouseEvents));
    // The footer's text is not fixed by the fixture, so it is only required to be non-empty.
    EXPECT_FALSE(w.get(u"Endereco"_s, kit::Prop::Caption).toString().isEmpty());

    // The grid: hidden first and last columns, no scroll bars, fixed headings.
    QTableView* g = grid();
    EXPECT_TRUE(g->isColumnHidden(0));
    EXPECT_TRUE(g->isColumnHidden(3));
    // The two visible columns take 293 + 88 = 381 of the grid's 400 pixels.
    EXPECT_EQ(g->columnWidth(1), 293);
    EXPECT_EQ(g->columnWidth(2), 88);
    EXPECT_EQ(g->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(g->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_FALSE(g->horizontalHeader()->sectionsClickable());
    EXPECT_EQ(g->palette().color(QPalette::Text), QColor(0, 0, 128));
    EXPECT_EQ(g->palette().color(QPalette::Base), QColor(240, 240, 240));
    EXPECT_EQ(g->model()->index(0, 1).data().toString(), u"ANDRE SOUZA"_s);
    // The admission is stored as 2001-07-02 in the data file and shown day first, as 02/07/2001.
    EXPECT_EQ(g->model()->index(0, 2).data().toString(), u"02/07/2001"_s);

    auto* tab = static_cast<QTabWidget*>(control(u"Tab1"_s));
    QStringList pages;
    for (int i = 0; i < tab->count(); ++i)
        pages << tab->tabText(i);
    EXPECT_EQ(pages, (QStringList{u" IDENTIFICAÇÃO "_s, u"DOCUMENTAÇÃO "_s, u"DADOS FUNCIONAIS"_s, u"DEPENDENTES "_s,
                                  u"DOCUMENTOS ANEXADOS"_s}));
    EXPECT_EQ(tab->currentIndex(), 0);
    // The tab bar's preferred width fits inside the tab widget, so no caption is cut or pushed
    // behind scroll arrows.
    EXPECT_LE(tab->tabBar()->sizeHint().width(), tab->width()); // every caption in sight
    // These are the page pictures' rectangles, pages 1 to 5 in order. Page 1 starts a pixel
    // higher, and the last two pages are larger.
    const QRect backgrounds[] = {{10, 30, 424, 409}, {10, 31, 424, 409}, {10, 31, 424, 409},
                                 {10, 31, 520, 427}, {10, 31, 520, 427}};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i + 1);
        auto* picture = static_cast<QLabel*>(control(u"FundoGet%1"_s.arg(i + 1)));
        EXPECT_EQ(picture->geometry(), backgrounds[i]);
        // The pixmap must be exactly the label's size, so the picture is drawn unscaled.
        EXPECT_EQ(picture->pixmap().size(), backgrounds[i].size());
        EXPECT_TRUE(picture->testAttribute(Qt::WA_TransparentForMouseEvents));
    }
}

// The client's name is shown as written, "<" and "&" included.
TEST_F(MainWindowTest, ClientNameWithMarkupIsShownAsText)
{
    // This replaces the ini written in SetUp before start reads it, so the markup-laden name is
    // the one loaded.
    folder.write("QEVCLI.ini", "[GERAL]\r\nNOMECLIENTE=A<B COMERCIO & <b>CIA</b>\r\n");
    ASSERT_TRUE(start(program(), false));
    auto* usu = static_cast<QLabel*>(control(u"USU"_s));
    EXPECT_EQ(usu->text(), u"Usuário : A<B COMERCIO & <b>CIA</b>"_s);
    // Rich text would show "Usuário : A", far narrower than the characters.
    EXPECT_GE(usu->sizeHint().width(), usu->fontMetrics().horizontalAdvance(usu->text()));
}

TEST_F(MainWindowTest, ControlsStartTheirCommands)
{
    ASSERT_TRUE(start(program()));
    // Clicks below are sent through the window handle, and the window system only routes them once
    // the window is active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&ui::mainWindow()));
    // The command slots are swapped for counters that capture locals by reference, so they only
    // count while this test runs.
    ui::Commands& c = ui::app().commands;
    int settings = 0, filter = 0, order = 0;
    QList<int> reports;
    c.settings = [&] { ++settings; };
    c.filter = [&] { ++filter; };
    c.orderChanged = [&] { ++order; };
    c.report = [&](int which) { reports << which; };

    // USU lets the click through to Envolve.
    QWidget* usu = control(u"USU"_s);
    // Through the window system, which finds the control under the mouse.
    QTest::mouseClick(ui::mainWindow().windowHandle(), Qt::LeftButton, {}, usu->geometry().center());
    EXPECT_EQ(settings, 1);
    QTest::mouseClick(control(u"Filtrar"_s), Qt::LeftButton);
    EXPECT_EQ(filter, 1);
    for (QAction* a : static_cast<QToolButton*>(control(u"Buttonrela"_s))->menu()->actions())
        a->trigger();
    // The first entry passes 2 and the second passes 1. The separator and "&Sair" add nothing.
    EXPECT_EQ(reports, (QList<int>{2, 1})); // "&Sair" only closes the menu
    // Changing the index in code also fires orderChanged, so the hook follows index changes, not
    // only picks made with the mouse.
    static_cast<QComboBox*>(control(u"ordena"_s))->setCurrentIndex(1);
    EXPECT_EQ(order, 1);

    // A click on a heading does not reorder.
    const QString first = grid()->model()->index(0, 1).data().toString();
    QHeaderView* head = grid()->horizontalHeader();
    // The click lands 20 pixels into the name heading, at y 5. Because sections are not clickable,
    // row 0 keeps its name.
    QTest::mouseClick(head->viewport(), Qt::LeftButton, {}, QPoint(head->sectionViewportPosition(1) + 20, 5));
    EXPECT_EQ(grid()->model()->index(0, 1).data().toString(), first);
    // Form_Main still exists, so none of these controls closed the window.
    EXPECT_NE(kit::findWindow(u"Form_Main"_s), nullptr);
}

TEST_F(MainWindowTest, PaintWhileTheMouseIsHeldKeepsTheClick)
{
    // A lit or pressed button repaints the window under it; handing the
    // focus to the grid then would drop the button's press and its click.
    ASSERT_TRUE(start(program()));
    ASSERT_TRUE(QTest::qWaitForWindowActive(&ui::mainWindow()));
    int filter = 0;
    ui::app().commands.filter = [&] { ++filter; };
    QWidget* button = control(u"Filtrar"_s);
    // The press and release go through the window handle, so the button's centre is mapped into
    // window coordinates.
    const QPoint at = button->mapTo(&ui::mainWindow(), button->rect().center());
    QTest::mousePress(ui::mainWindow().windowHandle(), Qt::LeftButton, {}, at);
    // The repaint comes between the press and the release. This is where the paint's focus
    // hand-over would otherwise steal the press.
    ui::mainWindow().repaint();
    QTest::qWait(20); // lets the paint's hand-over of the focus run
    QTest::mouseRelease(ui::mainWindow().windowHandle(), Qt::LeftButton, {}, at);
    // The click counts once only if the button kept its press across the paint.
    EXPECT_EQ(filter, 1);
    EXPECT_TRUE(QTest::qWaitFor([] { return grid()->hasFocus(); })) << "the next paint gives the grid the focus";
}

TEST_F(MainWindowTest, RowChangeShowsTheRecordOnce)
{
    ASSERT_TRUE(start(program()));
    int shown = 0;
    ui::app().commands.showRecord = [&] { ++shown; };
    // This moves the current row to 3 without starting showRecord.
    ui::setGridRowQuietly(3);
    EXPECT_EQ(shown, 0);
    EXPECT_EQ(ui::mainWindow().get(u"Grid_1"_s, kit::Prop::CurrentRow).toInt(), 3);
    // Setting the row through the window's property starts showRecord once.
    ui::mainWindow().set(u"Grid_1"_s, kit::Prop::CurrentRow, 2);
    EXPECT_EQ(shown, 1);
    // Setting the row that is already current starts nothing, so the count stays at 1.
    ui::mainWindow().set(u"Grid_1"_s, kit::Prop::CurrentRow, 2); // already current
    EXPECT_EQ(shown, 1);
    // The Up key reaches the grid only when the window is active. It moves from row 2 to row 1 and
    // counts a second showing.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&ui::mainWindow()));
    QTest::keyClick(grid(), Qt::Key_Up);
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(ui::mainWindow().get(u"Grid_1"_s, kit::Prop::CurrentRow).toInt(), 1);
}

TEST_F(MainWindowTest, FocusGoesToTheGridAndF10ActsOnlyWhileActive)
{
    ASSERT_TRUE(start(program()));
    kit::Window& w = ui::mainWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    // Once the window is active, the focus settles on the grid without any call from the test.
    EXPECT_TRUE(QTest::qWaitFor([] { return grid()->hasFocus(); }));

    // A paint hands the focus back to the grid.
    control(u"ordena"_s)->setFocus();
    ASSERT_TRUE(control(u"ordena"_s)->hasFocus());
    w.repaint();
    EXPECT_TRUE(QTest::qWaitFor([] { return grid()->hasFocus(); }));
    // Except a control reached with Tab: the keyboard user stays there.
    QTest::keyClick(grid(), Qt::Key_Tab);
    QWidget* tabbed = QApplication::focusWidget();
    ASSERT_NE(tabbed, grid());
    w.repaint();
    // A fixed wait is used because the expectation is that nothing changes, and there is no event
    // to wait for.
    QTest::qWait(50);
    EXPECT_EQ(QApplication::focusWidget(), tabbed);
    // Focus set in code, not by Tab, ends the exception, so the next paint gives the grid the
    // focus again.
    control(u"ordena"_s)->setFocus();
    w.repaint();
    EXPECT_TRUE(QTest::qWaitFor([] { return grid()->hasFocus(); }));

    // A second, small window takes the activation. F10 sent to the grid while that window is
    // active must leave Form_Main in place.
    kit::WindowDef def;
    def.at = {50, 50, 200, 100};
    kit::Window* other = kit::defineWindow(u"Form_Other"_s, def);
    other->show();
    other->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(other));
    QTest::keyClick(grid(), Qt::Key_F10);
    EXPECT_NE(kit::findWindow(u"Form_Main"_s), nullptr);

    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    // With Form_Main active again and in browse mode, F10 closes it at once.
    QTest::keyClick(grid(), Qt::Key_F10);
    EXPECT_EQ(kit::findWindow(u"Form_Main"_s), nullptr);
    EXPECT_TRUE(boxes().empty()); // no question
}

// A click ends the Tab exception: after Tab took the focus onto the toolbar,
// a click on what takes no focus gives the keyboard back to the grid, and
// Down walks the grid again.
TEST_F(MainWindowTest, AClickGivesTheFocusBackToTheGrid)
{
    ASSERT_TRUE(start(program()));
    kit::Window& w = ui::mainWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    auto* tabs = static_cast<QTabWidget*>(control(u"Tab1"_s))->tabBar();
    // Converts a point in a control to window coordinates, for clicks sent through the window
    // handle.
    auto in = [&w](QWidget* c, QPoint at) { return c->mapTo(&w, at); };
    struct Case {
        const char* what;
        QPoint at;
    };
    const Case cases[] = {
        {"footer", in(control(u"Endereco"_s), control(u"Endereco"_s)->rect().center())},
        {"page tab", in(tabs, tabs->tabRect(1).center())},
        {"empty grid", in(grid(), QPoint(100, grid()->height() - 20))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts on row 1, so Down must end on row 2 whichever case ran before.
        w.set(u"Grid_1"_s, kit::Prop::CurrentRow, 1);
        grid()->setFocus();
        // Tab is pressed at most 20 times until a tool button holds the focus. The bound stops an
        // endless loop if none ever takes it.
        for (int i = 0; i < 20 && !qobject_cast<QToolButton*>(QApplication::focusWidget()); ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ASSERT_TRUE(qobject_cast<QToolButton*>(QApplication::focusWidget()));
        QTest::mouseClick(w.windowHandle(), Qt::LeftButton, {}, c.at);
        // The hand-back to the grid is awaited for up to 500 ms, since it may not happen in the
        // click itself.
        EXPECT_TRUE(QTest::qWaitFor([] { return grid()->hasFocus(); }, 500));
        // Down goes to whatever holds the focus. The row only moves if that is the grid.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        EXPECT_EQ(w.get(u"Grid_1"_s, kit::Prop::CurrentRow).toInt(), 2);
    }
}

// The count label shows the whole count, in Arial 8 while it fits.
TEST_F(MainWindowTest, CountLabelShowsTheWholeCount)
{
    ASSERT_TRUE(start(program()));
    kit::Window& w = ui::mainWindow();
    auto* label = static_cast<QLabel*>(control(u"Totcad"_s));
    EXPECT_EQ(label->text(), u" Qtd. Cadastrados: 3"_s);
    // This records the label's starting pixel size, 11, as the size every case is measured
    // against.
    const int arial8 = label->font().pixelSize();
    EXPECT_EQ(arial8, 11);
    struct Case {
        QString text;
        bool narrower;
    };
    // The narrower flag marks texts too wide for the 128-pixel label at 11 pixels. The two "
    // Cadastrados : " wordings keep 11 pixels even at eight digits.
    const Case cases[] = {
        {u" Qtd. Cadastrados: 9999"_s, false}, {u" Qtd. Cadastrados: 100000"_s, true},
        {u" Cadastrados : 100000"_s, false},   {u" Qtd. Cadastrados: 1234567"_s, true},
        {u" Cadastrados : 12345678"_s, false}, {u" Qtd. Cadastrados: 3"_s, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        ui::showCount(w, c.text);
        EXPECT_EQ(label->text(), c.text);
        const QFontMetrics m(label->font());
        // The text plus half the width of an "x" must fit the label's contents width, so no digit
        // is cut.
        EXPECT_LE(m.horizontalAdvance(c.text) + m.horizontalAdvance(u'x') / 2, label->contentsRect().width());
        // The font only shrinks when the text needs it. The last case, a count of 3, shows the
        // size coming back to 11.
        EXPECT_EQ(label->font().pixelSize() < arial8, c.narrower);
    }
    // Given the number 100000, setTotcad picks the short " Cadastrados : " wording.
    ui::setTotcad(100000);
    EXPECT_EQ(label->text(), u" Cadastrados : 100000"_s);
}

// The close box asks the Esc question in edit mode: No keeps editing, Yes
// discards and ends; in browse mode it ends at once.
TEST_F(MainWindowTest, CloseBoxInEditModeAsksFirst)
{
    struct Case {
        // Key_unknown marks browse mode. F2 and F3 enter edit mode with LNOVO at 1 and 2.
        Qt::Key edit; // Qt::Key_unknown: browse mode
        BoxAnswer answer;
        bool ends;
        int lnovo; // while the window stays
    };
    const Case cases[] = {
        {Qt::Key_unknown, BoxAnswer::Yes, true, 0},
        {Qt::Key_F2, BoxAnswer::No, false, 1},
        {Qt::Key_F3, BoxAnswer::No, false, 2},
        {Qt::Key_F3, BoxAnswer::Yes, true, 0},
        {Qt::Key_F2, BoxAnswer::Yes, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.edit));
        // TearDown then SetUp rebuilds the program folder and state, so every case starts from a
        // fresh start-up.
        TearDown();
        SetUp();
        ASSERT_TRUE(start(program()));
        kit::Window& w = ui::mainWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        // The data file is saved before the case, so any write caused by the close shows at the
        // end.
        const std::string before = folder.read("QEVCLI.dat");
        if (c.edit != Qt::Key_unknown) {
            QTest::keyClick(grid(), c.edit);
            ASSERT_EQ(ui::app().state.LNOVO, c.edit == Qt::Key_F2 ? 1 : 2);
            QWidget* nome = control(u"T_nome"_s);
            // Selecting all the text first makes the typed characters replace the loaded name.
            static_cast<QLineEdit*>(nome)->selectAll();
            QTest::keyClicks(nome, u"DIGITADO"_s);
        }
        kit::MessageService::instance().clearShown();
        // The queued answer is used only if a question box opens. In browse mode it is left
        // unused.
        kit::MessageService::instance().queueAnswer(c.answer);
        // Closing through the window handle goes through the window's close event, as the title
        // bar's close box does.
        w.windowHandle()->close(); // as the window system's close box does
        if (c.edit == Qt::Key_unknown) {
            EXPECT_TRUE(boxes().empty());
        } else {
            ASSERT_EQ(boxes().size(), 1u);
            EXPECT_EQ(boxes()[0].kind, BoxKind::Question);
            EXPECT_EQ(boxes()[0].title, u"Confirmacao"_s);
            EXPECT_EQ(boxes()[0].text,
                      u"Os dados que estao em edicao serao perdidos\r\nConforma o abandono da operacao?"_s);
        }
        // Deferred deletes are flushed so a window that ended is actually gone before findWindow
        // looks for it.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(kit::findWindow(u"Form_Main"_s) == nullptr, c.ends);
        if (!c.ends) {
            EXPECT_TRUE(w.isVisible());
            EXPECT_EQ(ui::app().state.LNOVO, c.lnovo);
            EXPECT_EQ(static_cast<QLineEdit*>(control(u"T_nome"_s))->text(), u"DIGITADO"_s);
        }
        // Neither No nor Yes saves, so the data file stays unchanged in every case.
        EXPECT_EQ(folder.read("QEVCLI.dat"), before);
    }
}
