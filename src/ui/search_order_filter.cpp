/*
 * Runs three grid commands: changing the sort order, choosing or clearing the admission-period
 * filter, and searching the grid by name. The order and the filter live in app().state as
 * ORDEM_ATUAL and FILTRO_ATUAL, and each change is also written to the GERAL settings section.
 * XMAFILTRO defines the filter dialog and shows it modally, and its buttons call SETA_E_SAI, which
 * rebuilds the grid and releases the dialog. PESQUISANOME defines the search window in the same
 * way, and each edit of its box runs PESQ against the rows the grid currently lists. After
 * rebuilding the grid, the code keeps app().rowsInStep up to date.
 */
#include "ui/search_order_filter.h"

#include "register/call_trail.h"

#include <QDate>
#include <QSpinBox>

#include "kit/kit.h"
#include "kit/message_box.h"
#include "register/code_tables.h"
#include "register/cp1252.h"
#include "register/order.h"
#include "register/text.h"
#include "register/text_rules.h"
#include "ui/app.h"
#include "ui/record_form.h"
#include "ui/wait_window.h"

namespace qev::ui {

namespace {

// The names under which the two windows are defined, fetched and released. Both windows are
// defined anew each time they open.
const QString kFilterDialog = QStringLiteral("Chamador");
const QString kSearchWindow = QStringLiteral("Form_m");
const kit::Rgb kFilterBack{150, 174, 207};
const kit::Rgb kSearchBack{225, 234, 254};

// Persists one choice under the GERAL section of the settings.
void writeSetting(const char* key, const std::string& value)
{
    app().state.settings(kit::MessageService::instance()).WRITEINIMYSQ("GERAL", key, value);
}

// Does nothing when the main window has no Filtro_LT control.
void setFilterCaption(const QString& caption)
{
    kit::Window& w = mainWindow();
    if (w.has(QStringLiteral("Filtro_LT")))
        w.set(QStringLiteral("Filtro_LT"), kit::Prop::Caption, caption);
}

} // namespace

void ACIONAORDEM()
{
    QEV_ROUTINE("ACIONAORDEM");
    auto& st = app().state;
    // The list row is the order number. Nothing happens for a row below 1 or for the order already
    // in force, for example ORDEM_ATUAL "2" with row 2.
    const int p = mainWindow().get(QStringLiteral("ordena"), kit::Prop::CurrentRow).toInt();
    if (p < 1 || p == leadingNumber(st.ORDEM_ATUAL))
        return;
    // Set before the one-row check, so the grid line is reset even when no sort follows.
    st.LINHAGRID = 1;
    if (app().GRID_1->rows().size() == 1) {
        kit::infoBox(QStringLiteral("A grade possui apenas UM item"), QStringLiteral("Informação"));
        return;
    }
    // The wait message stays up through the sort, the rebuild and the grid refill, and is paired
    // with the MENTEMPOR(2) call at the end.
    MENTEMPOR(1, QStringLiteral("Ordenando. Aguarde..."));
    const std::string order = std::to_string(p);
    sortRegister(st.MATGERAL, order);
    st.MATGERAL.rebuildLines();
    st.ORDEM_ATUAL = order;
    // The grid is refilled under the current filter with row 1 selected. Its rows now follow the
    // register's new order, which rowsInStep.set records.
    gridTakeRows(buildGridRows(st.MATGERAL, st.FILTRO_ATUAL), 1);
    app().rowsInStep.set();
    focusGrid();
    writeSetting("ORDENACAO", order);
    MENTEMPOR(2);
}

void defineFilterDialog()
{
    const auto& st = app().state;
    int month = 1;
    int year = QDate::currentDate().year();
    if (!st.FILTRO_ATUAL.empty()) {
        // The filter is four year digits followed by the month part. min stops substr from
        // starting past the end of a shorter string, and each part's leading number sets the month
        // row and the year. With no filter, the dialog shows January of the current year.
        month = leadingNumber(st.FILTRO_ATUAL.substr(std::min<std::size_t>(4, st.FILTRO_ATUAL.size())));
        year = leadingNumber(st.FILTRO_ATUAL.substr(0, 4));
    }
    kit::WindowDef def;
    def.at = {0, 0, 526, 171};
    def.caption = QStringLiteral("Definição de filtro");
    def.background = kFilterBack;
    def.minimizeBox = false;
    def.maximizeBox = false;
    def.resizable = false;
    def.systemMenu = false;
    kit::Window* w = kit::defineWindow(kFilterDialog, def);

    kit::Look label;
    label.font = {QStringLiteral("Arial"), 10};
    label.back = kFilterBack;
    w->label(QStringLiteral("t_fil"), {20, 20, 165, 24}, QStringLiteral("Filtrar adimitidos no periodo : "), label);
    kit::Look list;
    list.font = {QStringLiteral("Arial"), 10};
    w->comboBox(QStringLiteral("t_mes"), {187, 20, 108, 300}, itemsOf(QStringLiteral("MAT_ESCPER")), list);
    w->set(QStringLiteral("t_mes"), kit::Prop::CurrentRow, month);
    kit::Look bar = label;
    bar.font.size = 14;
    w->label(QStringLiteral("t_bar"), {300, 20, 12, 24}, QStringLiteral("/"), bar);
    // The range 1990–2100 matches the check in SETA_E_SAI. QSpinBox clamps a stored year that
    // falls outside it.
    w->spinner(QStringLiteral("t_ano"), {317, 20, 60, 24}, 1990, 2100)->setValue(year);
    w->button(QStringLiteral("Bt_sim"), {382, 20, 100, 24}, QStringLiteral("Aplicar filtro"), {}, {}, true);
    w->button(QStringLiteral("Bt_nao"), {20, 80, 250, 34}, QStringLiteral("Nao filtrar - Mostrar todos "), {}, {},
              true);
    // Both buttons run the same command, with 1 meaning apply and 2 meaning show all.
    w->onClick(QStringLiteral("Bt_sim"), kit::Command(QStringLiteral("SETA_E_SAI"), [] { SETA_E_SAI(1); }));
    w->onClick(QStringLiteral("Bt_nao"), kit::Command(QStringLiteral("SETA_E_SAI"), [] { SETA_E_SAI(2); }));
    // Escape closes the dialog and leaves the filter and the grid unchanged.
    w->setHotKey(QKeyCombination(Qt::Key_Escape), [] { kit::releaseWindow(kFilterDialog); });
    w->centre();
}

void XMAFILTRO()
{
    QEV_ROUTINE("XMAFILTRO");
    defineFilterDialog();
    kit::window(kFilterDialog).showModal(&mainWindow());
}

void SETA_E_SAI(int choice)
{
    QEV_ROUTINE("SETA_E_SAI");
    auto& st = app().state;
    kit::Window& dialog = kit::window(kFilterDialog);
    if (choice == 1) {
        // The year the box shows, typed or stepped; no year shown is no valid year.
        const QVariant shown = dialog.get(QStringLiteral("t_ano"), kit::Prop::Value);
        // A missing value counts as 0, which then fails the range test.
        const int year = shown.isValid() ? shown.toInt() : 0;
        if (year < 1990 || year > 2100) {
            kit::infoBox(QStringLiteral("O ano esta invalido"));
            dialog.widget(QStringLiteral("t_ano"))->setFocus(Qt::OtherFocusReason);
            // Returns without releasing the dialog, so the year can be corrected in place.
            return;
        }
        const auto& months = codeTables().MAT_ESCPER;
        // Clamped so the index below stays inside MAT_ESCPER; a row of 0 reads the first month.
        const int month = std::clamp(dialog.get(QStringLiteral("t_mes"), kit::Prop::CurrentRow).toInt(), 1,
                                     int(months.size()));
        // The year digits followed by the month item's first two characters, the same form that
        // defineFilterDialog parses back.
        st.FILTRO_ATUAL = std::to_string(year) + months[std::size_t(month - 1)].substr(0, 2);
        st.FILTRO_ATUAL_LITERAL = filterCaption(st.FILTRO_ATUAL);
        setFilterCaption(QStringLiteral("  ") + toQString(st.FILTRO_ATUAL_LITERAL));
        writeSetting("FILTRAGEM", st.FILTRO_ATUAL);
        GridRows rows = buildGridRows(st.MATGERAL, st.FILTRO_ATUAL);
        // A placeholder as the first built row means nobody passed the filter.
        const bool none = rows.front().isPlaceholder();
        // Nothing listed: the empty grid, never the old rows under the new caption.
        gridTakeRows(std::move(rows), 1);
        // Built in the present order: a changed employee out of order is no
        // longer the one exception to rows in step.
        if (!app().rowsInStep.inStep())
            app().rowsInStep.lose();
        if (none) {
            kit::infoBox(QStringLiteral("Nehum trabalhador encontado conforme filtro escolhido"));
        }
        else
            focusGrid();
    } else {
        // Showing all stores an empty filter in the settings and "Nenhum" as the caption text.
        st.FILTRO_ATUAL.clear();
        st.FILTRO_ATUAL_LITERAL = "Nenhum";
        setFilterCaption(QStringLiteral(" Nenhum"));
        writeSetting("FILTRAGEM", "");
        // A register still in its order needs no sort.
        if (!app().rowsInStep.inStep())
            sortRegister(st.MATGERAL, st.ORDEM_ATUAL);
        gridTakeRows(buildGridRows(st.MATGERAL, st.FILTRO_ATUAL), 1);
        app().rowsInStep.set();
        focusGrid();
    }
    // Reached by both choices once the year is valid; only the invalid-year return above keeps the
    // dialog open.
    kit::releaseWindow(kFilterDialog);
}

void defineSearchWindow()
{
    const QWidget& main = mainWindow();
    kit::WindowDef def;
    // Placed at a fixed offset from the main window's position, with no caption bar.
    def.at = {main.x() + 460, main.y() + 250, 400, 110};
    def.captionBar = false;
    def.resizable = false;
    kit::Window* w = kit::defineWindow(kSearchWindow, def);

    kit::Look border;
    border.border = true;
    border.back = kSearchBack;
    w->label(QStringLiteral("BORDA1"), {1, 1, 396, 106}, {}, border);
    w->label(QStringLiteral("BORDA2"), {2, 2, 394, 104}, {}, border);
    kit::Look hint;
    hint.font = {QStringLiteral("Arial"), 8};
    hint.transparent = true;
    w->label(QStringLiteral("Indica"), {10, 10, 120, 16}, QStringLiteral("Informe o nome"), hint);
    kit::Look box;
    box.font = {QStringLiteral("Courier New"), 10};
    box.back = kit::Rgb{248, 239, 202};
    box.fore = kit::Rgb{0, 0, 128};
    // An apostrophe becomes ’ here too, as in the stored names it looks for.
    w->textBox(QStringLiteral("Acha"), {10, 30, 372, 25}, 255, box);
    kit::Look result;
    result.font = {QStringLiteral("Courier New"), 10};
    result.transparent = true;
    result.fore = kit::Rgb{166, 0, 0};
    w->label(QStringLiteral("resu"), {10, 65, 372, 25}, {}, result);
    w->button(QStringLiteral("BUTTON_2"), {283, 65, 100, 30}, QStringLiteral("Sair"));
    // PESQ runs on every change of the text, so the selection follows each keystroke.
    w->onChange(QStringLiteral("Acha"), kit::Command(QStringLiteral("PESQ"), PESQ));
    w->onClick(QStringLiteral("BUTTON_2"), [] { kit::releaseWindow(kSearchWindow); });
    w->setHotKey(QKeyCombination(Qt::Key_Escape), [] { kit::releaseWindow(kSearchWindow); });
}

void PESQUISANOME()
{
    QEV_ROUTINE("PESQUISANOME");
    defineSearchWindow();
    kit::Window& w = kit::window(kSearchWindow);
    // Focus is set before showModal, so typing goes straight to the box.
    w.widget(QStringLiteral("Acha"))->setFocus();
    w.showModal(&mainWindow());
}

void PESQ()
{
    QEV_ROUTINE("PESQ");
    kit::Window& w = kit::window(kSearchWindow);
    const std::string term =
        upperText(alltrim(fromQString(w.get(QStringLiteral("Acha"), kit::Prop::Value).toString())));
    const QString resu = QStringLiteral("resu");
    // An empty box clears the result line and leaves the grid selection as it was.
    if (term.empty()) {
        w.set(resu, kit::Prop::Caption, QString());
        return;
    }
    const auto& rows = app().GRID_1->rows();
    // Searches the grid's rows rather than the register, so only employees under the current
    // filter can be found. The first name that starts with the term wins, and its 1-based row is
    // selected.
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (!rows[i].isPlaceholder() && upperText(rows[i].name).starts_with(term)) {
            mainWindow().set(QStringLiteral("Grid_1"), kit::Prop::CurrentRow, int(i) + 1);
            w.set(resu, kit::Prop::ForeColor, QColor(0, 128, 0));
            w.set(resu, kit::Prop::Caption, QStringLiteral("Um registro localizado"));
            return;
        }
    }
    w.set(resu, kit::Prop::ForeColor, QColor(166, 0, 0));
    w.set(resu, kit::Prop::Caption, QStringLiteral("Nao localizado"));
}

} // namespace qev::ui
