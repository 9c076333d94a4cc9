// Windows and controls by name, name reuse, and property round trips.
#include "kit/fonts.h"
#include "kit/inputs.h"
#include "kit_fixture.h"
#include <QComboBox>
#include <QLabel>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <functional>

using namespace qev::kit;

// Mixed-case spellings of "Form_Main" and "T_nome" all find the same window and label, while
// objectName keeps the spelling given when it was made. Defining a window or control whose name
// differs only in case throws KitError. Looking up an unknown control or window also throws.
TEST_F(KitTest, NamesAreFoundWithoutRegardToCase)
{
    Window* w = shownWindow(QStringLiteral("Form_Main"));
    // The rectangle is x, y, width, height, as the QRect check below confirms.
    QLabel* l = w->label(QStringLiteral("T_nome"), {5, 90, 100, 25}, QStringLiteral("x"));

    EXPECT_TRUE(isDefined(QStringLiteral("FORM_MAIN")));
    EXPECT_TRUE(isDefined(QStringLiteral("form_main"), QStringLiteral("t_NOME")));
    EXPECT_FALSE(isDefined(QStringLiteral("form_main"), QStringLiteral("t_codi")));
    EXPECT_EQ(control(QStringLiteral("form_MAIN"), QStringLiteral("t_nome")), l);
    EXPECT_EQ(w->objectName(), QStringLiteral("Form_Main"));
    EXPECT_EQ(l->objectName(), QStringLiteral("T_nome"));
    EXPECT_EQ(l->geometry(), QRect(5, 90, 100, 25));

    EXPECT_THROW(defineWindow(QStringLiteral("FORM_main"), {}), KitError);
    EXPECT_THROW(w->label(QStringLiteral("t_NOME"), {}, {}), KitError);
    EXPECT_THROW(control(QStringLiteral("Form_Main"), QStringLiteral("nada")), KitError);
    EXPECT_THROW(get(QStringLiteral("Form_X"), QStringLiteral("T_nome"), Prop::Value), KitError);
}

// Closing a window frees its name at once. A new window may take the name, in any case, while the
// old one still waits for its deferred delete.
TEST_F(KitTest, NameIsFreeOnceItsWindowIsClosed)
{
    // QPointer lets the test see the first window become null once the deferred delete has run.
    QPointer<Window> first = shownWindow(QStringLiteral("Form_m"));
    first->show();
    first->close();
    EXPECT_FALSE(isDefined(QStringLiteral("form_m")));

    // Reused at once, before the old window is even deleted.
    Window* second = shownWindow(QStringLiteral("FORM_M"));
    EXPECT_EQ(&window(QStringLiteral("form_m")), second);
    // Flushing the deferred deletes destroys the closed window. The lookup must still return the
    // second window, so deleting the old object must not drop the new registration.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
    EXPECT_EQ(findWindow(QStringLiteral("Form_m")), second);

    // After release, findWindow reports the name as absent by returning nullptr rather than
    // throwing.
    releaseWindow(QStringLiteral("form_m"));
    EXPECT_EQ(findWindow(QStringLiteral("Form_m")), nullptr);
}

// One property case: make builds a control named "c", in is written with set, and out is expected
// back from get. An invalid out makes the loop check the displayed text instead.
struct RoundTrip {
    const char* what;
    std::function<void(Window&)> make; // creates control "c"
    Prop prop;
    QVariant in;
    QVariant out;
};

// Worked values from the table: 12.9 in a numeric box reads back 12, and "12,5" also reads 12
// because parsing stops at the comma. An empty date box reads back its bare mask "  /  /    ". An
// eleven-place digit box pads "123" with eight blanks, and a 15-wide text box drops trailing
// blanks. Window and control names are written and read in different cases.
TEST_F(KitTest, PropertiesRoundTripByKind)
{
    const QStringList items{QStringLiteral("Nome"), QStringLiteral("Admisao")};
    const std::vector<RoundTrip> cases = {
        {"label text", [](Window& w) { w.label("c", {0, 0, 50, 20}, {}); }, Prop::Value, "abc", "abc"},
        {"label caption", [](Window& w) { w.label("c", {0, 0, 50, 20}, {}); }, Prop::Caption, " Qtd", " Qtd"},
        {"text box drops trailing blanks", [](Window& w) { w.textBox("c", {0, 0, 50, 20}, 15); }, Prop::Value,
         "CENTRO         ", "CENTRO"},
        {"text box shows a longer text whole", [](Window& w) { w.textBox("c", {0, 0, 50, 20}, 3); },
         Prop::Value, "ABCDEF", "ABCDEF"},
        {"numeric box from a double", [](Window& w) { w.numericBox("c", {0, 0, 50, 20}, 4); }, Prop::Value,
         12.9, 12LL},
        {"numeric box from text stops at comma", [](Window& w) { w.numericBox("c", {0, 0, 50, 20}, 9); },
         Prop::Value, "12,5", 12LL},
        {"date box", [](Window& w) { w.dateBox("c", {0, 0, 80, 20}); }, Prop::Value, "01/02/2003", "01/02/2003"},
        {"empty date box", [](Window& w) { w.dateBox("c", {0, 0, 80, 20}); }, Prop::Value, "", "  /  /    "},
        {"digit box keeps its eleven places", [](Window& w) { w.digitBox("c", {0, 0, 80, 20}, 11); },
         Prop::Value, "123", "123        "},
        {"money box value", [](Window& w) { w.moneyBox("c", {0, 0, 80, 20}); }, Prop::Value, "1500.5",
         "1500.50"},
        {"money box shown", [](Window& w) { w.moneyBox("c", {0, 0, 80, 20}); }, Prop::Value, "1500.5",
         QVariant()},
        {"list position", [&](Window& w) { w.comboBox("c", {0, 0, 80, 200}, items); }, Prop::Value, 2, 2},
        {"list out of range has no item", [&](Window& w) { w.comboBox("c", {0, 0, 80, 200}, items); },
         Prop::Value, 3, 0},
        {"list items", [](Window& w) { w.comboBox("c", {0, 0, 80, 200}, {}); }, Prop::Items,
         QStringList{"1-A", "2-B  "}, QStringList{"1-A", "2-B  "}},
        {"radio group", [](Window& w) { w.radioGroup("c", {0, 0, 80, 20}, {"Sim", "Nao"}, 30); }, Prop::Value,
         2, 2},
        {"check box", [](Window& w) { w.checkBox("c", {0, 0, 80, 20}, "x"); }, Prop::Value, true, true},
        {"button caption", [](Window& w) { w.button("c", {0, 0, 80, 20}, "a"); }, Prop::Caption, "Filtrar",
         "Filtrar"},
        {"enabled", [](Window& w) { w.textBox("c", {0, 0, 80, 20}); }, Prop::Enabled, false, false},
        {"own visible flag", [](Window& w) { w.textBox("c", {0, 0, 80, 20}); }, Prop::Visible, false, false},
        {"text colour", [](Window& w) { w.label("c", {0, 0, 80, 20}, {}); }, Prop::ForeColor,
         QColor(0, 0, 128), QColor(0, 0, 128)},
        {"background", [](Window& w) { w.textBox("c", {0, 0, 80, 20}); }, Prop::BackColor,
         QColor(240, 240, 240), QColor(240, 240, 240)},
        {"place", [](Window& w) { w.label("c", {0, 0, 80, 20}, {}); }, Prop::Row, 90, 90},
    };
    for (const RoundTrip& t : cases) {
        SCOPED_TRACE(t.what);
        // Each case gets a fresh "Form_Props" window and closes it at the end, so the next
        // iteration can reuse the name.
        Window* w = shownWindow(QStringLiteral("Form_Props"));
        t.make(*w);
        set(QStringLiteral("form_props"), QStringLiteral("C"), t.prop, t.in);
        // The "money box shown" case has no out value, so it checks the formatted text " 1.500,50"
        // instead of the stored "1500.50".
        if (t.out.isValid())
            EXPECT_EQ(get(QStringLiteral("Form_Props"), QStringLiteral("c"), t.prop), t.out);
        else
            EXPECT_EQ(get(QStringLiteral("Form_Props"), QStringLiteral("c"), Prop::DisplayValue).toString(),
                      QStringLiteral(" 1.500,50"));
        w->close();
    }
}

// List values are 1-based: 0 means no item, and 2 picks "Admisao". An out-of-range 7 leaves no
// item, so the shown text is empty. A radio group ignores an out-of-range 3 and keeps option 1,
// while 0 clears the choice.
TEST_F(KitTest, ListAndRadioValuesFollowTheProgramsRules)
{
    Window* w = shownWindow(QStringLiteral("Form_Main"));
    w->comboBox(QStringLiteral("ordena"), {106, 90, 80, 255}, {QStringLiteral("Nome"), QStringLiteral("Admisao")});
    w->radioGroup(QStringLiteral("t_Anx_ctps"), {388, 0, 120, 28}, {QStringLiteral("Sim"), QStringLiteral("Nao")}, 30);
    const QString f = QStringLiteral("Form_Main");

    EXPECT_EQ(get(f, QStringLiteral("ordena"), Prop::Value), 0); // no item until one is chosen
    set(f, QStringLiteral("ordena"), Prop::Value, 2);
    EXPECT_EQ(get(f, QStringLiteral("ordena"), Prop::DisplayValue), QStringLiteral("Admisao"));
    set(f, QStringLiteral("ordena"), Prop::Value, 7);
    EXPECT_EQ(get(f, QStringLiteral("ordena"), Prop::DisplayValue), QString());

    set(f, QStringLiteral("t_anx_ctps"), Prop::Value, 1);
    set(f, QStringLiteral("t_anx_ctps"), Prop::Value, 3); // out of range: keeps the option shown
    EXPECT_EQ(get(f, QStringLiteral("t_anx_ctps"), Prop::Value), 1);
    set(f, QStringLiteral("t_anx_ctps"), Prop::Value, 0); // clears the choice
    EXPECT_EQ(get(f, QStringLiteral("t_anx_ctps"), Prop::Value), 0);
    EXPECT_EQ(get(f, QStringLiteral("t_anx_ctps"), Prop::Items), QStringList({"Sim", "Nao"}));
}

// Rows are 1-based, so row 2 is model row 1, whose column 1 holds "N2". Setting the same row again
// must not fire the handler a second time. A column width of 0 hides that column; the other
// columns take the width given.
TEST_F(KitTest, GridRowChangeFiresOnceAndNotForTheCurrentRow)
{
    Window* w = shownWindow(QStringLiteral("Form_Main"), {0, 0, 500, 400});
    auto* model = new QStandardItemModel(3, 4);
    for (int r = 0; r < 3; ++r)
        model->setItem(r, 1, new QStandardItem(QStringLiteral("N%1").arg(r + 1)));
    GridStyle style;
    style.columnWidths = {0, 293, 88, 0};
    QTableView* grid = w->grid(QStringLiteral("Grid_1"), {5, 121, 400, 200}, model, style);
    int changes = 0;
    // The handler is registered under the lower-case name, relying on case-insensitive lookup.
    w->onChange(QStringLiteral("grid_1"), [&] { ++changes; });
    const QString f = QStringLiteral("Form_Main");

    set(f, QStringLiteral("Grid_1"), Prop::CurrentRow, 2);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(get(f, QStringLiteral("Grid_1"), Prop::CurrentRow), 2);
    EXPECT_EQ(get(f, QStringLiteral("Grid_1"), Prop::DisplayValue), QStringLiteral("N2"));
    set(f, QStringLiteral("Grid_1"), Prop::CurrentRow, 2);
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(grid->isColumnHidden(0));
    EXPECT_TRUE(grid->isColumnHidden(3));
    EXPECT_EQ(grid->columnWidth(1), 293);
}

// Controls made while an onPage guard lives go onto that tab page and are placed relative to the
// tab's corner. They show only while their page is current. Get Visible reports a control's own
// flag, so T_nome reads true even while its page hides it.
TEST_F(KitTest, PageControlsShowOnlyWithTheirPage)
{
    Window* w = shownWindow(QStringLiteral("Form_Main"), {0, 0, 967, 650});
    QTabWidget* tab = w->tab(QStringLiteral("Tab1"), {410, 121, 543, 466},
                             {QStringLiteral(" IDENTIFICAÇÃO "), QStringLiteral("DOCUMENTAÇÃO ")});
    QWidget* nome = nullptr;
    QWidget* cpf = nullptr;
    QWidget* codi = nullptr;
    {
        // The guard lasts until the block ends. Both text boxes go onto page 1, and the digit box
        // in the next block goes onto page 2.
        auto page = w->onPage(QStringLiteral("tab1"), 1);
        nome = w->textBox(QStringLiteral("T_nome"), {170, 30, 363, 23}, 50);
        codi = w->textBox(QStringLiteral("T_codi"), {170, 30, 100, 23}, 5);
    }
    {
        auto page = w->onPage(QStringLiteral("Tab1"), 2);
        cpf = w->digitBox(QStringLiteral("t_ncpf"), {170, 31, 100, 23}, 11);
    }
    set(QStringLiteral("Form_Main"), QStringLiteral("t_codi"), Prop::Visible, false);
    w->show();

    // Places are relative to the tab control's corner.
    EXPECT_EQ(nome->mapTo(w, QPoint(0, 0)), QPoint(580, 151));
    EXPECT_TRUE(nome->isVisible());
    EXPECT_FALSE(cpf->isVisible());
    EXPECT_FALSE(codi->isVisible());

    set(QStringLiteral("Form_Main"), QStringLiteral("Tab1"), Prop::Value, 2);
    EXPECT_EQ(tab->currentIndex(), 1);
    EXPECT_FALSE(nome->isVisible());
    EXPECT_TRUE(cpf->isVisible());
    EXPECT_EQ(get(QStringLiteral("Form_Main"), QStringLiteral("t_ncpf"), Prop::Visible), true);
    EXPECT_EQ(get(QStringLiteral("Form_Main"), QStringLiteral("T_nome"), Prop::Visible), true);

    // Changing the tab directly on the widget, not through set, still updates which controls show.
    tab->setCurrentIndex(0);
    EXPECT_TRUE(nome->isVisible());
    EXPECT_FALSE(codi->isVisible()); // its own flag still hides it
}

// Family names match in any case and resolve to the listed Liberation family. The pixel size is
// points × 96 / 72 rounded to nearest: 10 → 13.33 → 13, 8 → 10.67 → 11, 9 → 12, 12 → 16.
TEST_F(KitTest, FontsResolveToTheirMetricTwinsAt96Dpi)
{
    struct Case {
        const char* name;
        int points;
        const char* family;
        int pixels;
    };
    const Case cases[] = {
        {"Arial", 10, "Liberation Sans", 13},
        {"arial", 8, "Liberation Sans", 11},
        {"Courier New", 9, "Liberation Mono", 12},
        {"Times New Roman", 12, "Liberation Serif", 16},
    };
    for (const Case& c : cases) {
        const QFont f = qev::kit::makeFont({QString::fromLatin1(c.name), c.points});
        EXPECT_EQ(QFontInfo(f).family(), QString::fromLatin1(c.family)) << c.name;
        EXPECT_EQ(f.pixelSize(), c.pixels) << c.name;
    }
}
