// The main window Form_Main.
#include "ui/main_window.h"

#include "register/call_trail.h"

#include <QApplication>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QFontMetrics>
#include <QIcon>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include "kit/fonts.h"
#include "kit/kit.h"
#include "register/cp1252.h"
#include "register/order.h"
#include "ui/app.h"
#include "ui/pictures.h"
#include "ui/record_layout.h"

namespace qev::ui {

namespace {

// This is the window background, also used as the face of the Filtrar button.
constexpr kit::Rgb kWindowBack{248, 239, 202};
constexpr kit::Rgb kWhite{255, 255, 255};

// Rebar geometry: two bands side by side, each with its gripper.
constexpr int kRebarHeight = 84;
// The gripper width is the left offset of each toolbar in its band: ToolBar_1 starts at 12 and
// ToolBar_2 at 636 + 12 = 648.
constexpr int kGripper = 12;
// Band 2 starts at this x, and the rebar draws its separator and second gripper there.
constexpr int kBand2 = 636;

// setGridRowQuietly sets this while it moves Grid_1's row, so the grid's change handler skips
// showRecord.
bool quietGrid = false;

// The band behind the toolbars, drawn like the common-controls rebar.
class Rebar : public QWidget {
public:
    using QWidget::QWidget;

protected:
    // Paints a vertical gradient with a white top line and a dark bottom line. At x 0 and kBand2
    // it draws a gripper, with a dark-and-white separator pair just left of band 2. Gripper dots
    // start at y 8 and step by 4 while y is less than height - 8; with the height of 84 that is y
    // 8 through 72, 17 dots.
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        QLinearGradient g(0, 0, 0, height());
        g.setColorAt(0, QColor(255, 253, 244));
        g.setColorAt(0.55, QColor(248, 240, 212));
        g.setColorAt(1, QColor(232, 220, 180));
        p.fillRect(rect(), g);
        p.setPen(QColor(255, 255, 255));
        p.drawLine(0, 0, width(), 0);
        p.setPen(QColor(182, 168, 120));
        p.drawLine(0, height() - 1, width(), height() - 1);
        for (int x : {0, kBand2}) {
            if (x > 0) {
                p.setPen(QColor(182, 168, 120));
                p.drawLine(x - 2, 3, x - 2, height() - 4);
                p.setPen(Qt::white);
                p.drawLine(x - 1, 3, x - 1, height() - 4);
            }
            // Gripper: a column of raised dots.
            for (int y = 8; y < height() - 8; y += 4) {
                p.fillRect(x + 5, y + 1, 2, 2, QColor(255, 255, 255));
                p.fillRect(x + 4, y, 2, 2, QColor(160, 146, 100));
            }
        }
    }
};

// The main window hands the keyboard to the grid after each paint (never
// inside it; a disabled grid takes nothing). Not while a mouse button is
// held: a pressed button that loses the focus drops its click, and its
// repaint on release brings the focus here anyway. A control the user
// reached with Tab or Shift+Tab keeps the focus, or the repaint its focus
// mark causes would pull the keyboard back at once; a mouse click anywhere
// in the window ends that, also where the click takes no focus.
class GridFocus : public QObject {
public:
    // The filter is installed on the whole application, so events of every widget arrive and
    // eventFilter keeps only those in this window; the window is the parent.
    explicit GridFocus(kit::Window* window) : QObject(window), window_(window) { qApp->installEventFilter(this); }

    void handOver()
    {
        // The zero-delay timer runs after the current event returns, so the focus never moves
        // during a paint.
        QTimer::singleShot(0, this, [this] {
            if (QGuiApplication::mouseButtons() != Qt::NoButton || holdsTab())
                return;
            QWidget* grid = window_->widget(QStringLiteral("Grid_1"));
            // The focus moves only when the grid lacks it, can take it and the window is shown.
            if (!grid->hasFocus() && grid->isEnabled() && window_->isVisible())
                grid->setFocus(Qt::OtherFocusReason);
        });
    }

    // This never consumes an event; it always returns false. FocusIn records whether the focus
    // came by Tab, a press clears that, and a release hands the keyboard to the grid.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const auto type = event->type();
        if (type != QEvent::FocusIn && type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease)
            return false;
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget || widget->window() != window_)
            return false;
        if (type == QEvent::FocusIn) {
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            byTab_ = reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason;
        } else if (type == QEvent::MouseButtonPress) {
            byTab_ = false;
        } else {
            // The handover runs on release because a focus change on press would drop the button's
            // click.
            handOver();
        }
        return false;
    }

private:
    // The Tab hold lasts only while the focused widget is still in this window.
    bool holdsTab() const
    {
        QWidget* focus = QApplication::focusWidget();
        return byTab_ && focus && focus->window() == window_;
    }

    kit::Window* window_;
    bool byTab_ = false;
};

// Both toolbars share this sheet; transparent bars let the rebar's gradient show through.
QString toolBarSheet()
{
    return QStringLiteral(
        "QToolBar { background: transparent; border: none; spacing: 0px; padding: 0px; }"
        "QToolBar::separator { width: 0px; image: none; background: transparent;"
        "  border-left: 1px solid #b6a878; border-right: 1px solid #ffffff; margin: 6px 4px; }"
        "QToolButton { border: 1px solid transparent; border-radius: 3px; padding: 0px;"
        "  color: #000000; background: transparent; }"
        "QToolButton:hover { border-color: #c2a55a;"
        "  background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #fffdf2, stop:1 #fbe3a0); }"
        "QToolButton:pressed, QToolButton:open { border-color: #a07f2c;"
        "  background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #f6d77e, stop:1 #fbeac0); }"
        "QToolButton:focus { border: 1px dotted #000000; }"
        "QToolButton:disabled { color: #9a9a9a; }");
}

void defineToolBars(kit::Window& w)
{
    auto* rebar = new Rebar(&w);
    rebar->setObjectName(QStringLiteral("ReBar_1"));
    // The rebar is lowered so the toolbars defined after it stay on top of it.
    rebar->setGeometry(0, 0, 967, kRebarHeight);
    rebar->lower();

    kit::ToolBarStyle style1;
    style1.buttonWidth = 86;
    style1.buttonHeight = 74;
    style1.iconSize = 54;
    style1.font = {QStringLiteral("Arial"), 8};
    // Seven buttons and the separator after "F5 - Pesquisar".
    QToolBar* bar1 = w.toolBar(QStringLiteral("ToolBar_1"), {kGripper, 4, 7 * 86 + 12, 76}, style1);
    bar1->setStyleSheet(toolBarSheet());
    const QString img = QStringLiteral(":/img/%1.png");
    // Each commandFor looks up its Commands slot only when clicked, so slots bound after this
    // definition still act.
    w.toolButton(QStringLiteral("ToolBar_1"), QStringLiteral("ButtonNew"), QStringLiteral("F2 - Incluir"),
                 img.arg(QStringLiteral("QEVCLI_INC")), commandFor(QStringLiteral("BUTTONNEWCLICK"), &Commands::newRecord));
    w.toolButton(QStringLiteral("ToolBar_1"), QStringLiteral("ButtonEdit"), QStringLiteral("F3 - Alterar"),
                 img.arg(QStringLiteral("QEVCLI_ALT")), commandFor(QStringLiteral("BROWSEEDIT"), &Commands::editRecord));
    w.toolButton(QStringLiteral("ToolBar_1"), QStringLiteral("ButtonDelete"), QStringLiteral("F4 - Excluir"),
                 img.arg(QStringLiteral("QEVCLI_EXC")),
                 commandFor(QStringLiteral("BUTTONDELETECLICK"), &Commands::deleteRecord));
    w.toolButton(QStringLiteral("ToolBar_1"), QStringLiteral("ButtonPesq"), QStringLiteral("F5 - Pesquisar"),
                 img.arg(QStringLiteral("QEVCLI_PES")), commandFor(QStringLiteral("PESQUISANOME"), &Commands::search),
                 true);
    // No action of its own: a click opens the menu.
    w.toolButton(QStringLiteral("ToolBar_1"), QStringLiteral("Buttonrela"), QStringLiteral("F6 - Relatório"),
                 img.arg(QStringLiteral("QEVCLI_IMP")));
    w.toolButton(QStringLiteral("ToolBar_1"), QStringLiteral("ButtonSave"), QStringLiteral("F7 - Gravar"),
                 img.arg(QStringLiteral("QEVCLI_SAV")), commandFor(QStringLiteral("BUTTONSAVECLICK"), &Commands::save));
    w.toolButton(QStringLiteral("ToolBar_1"), QStringLiteral("ButtonCancel"), QStringLiteral("F9 - Abandonar"),
                 img.arg(QStringLiteral("QEVCLI_ABA")),
                 commandFor(QStringLiteral("BUTTONCANCELCLICK"), &Commands::cancel));

    // The menu gives the list report, 2, before the complete record, 1; F6 runs report(1).
    w.menuItem(QStringLiteral("Buttonrela"), QStringLiteral("MenuListagem"), QStringLiteral("Listagem de Empregados"),
               reportCommand(2));
    w.menuItem(QStringLiteral("Buttonrela"), QStringLiteral("MenuFicha"),
               QStringLiteral("Ficha completa do empregado atual"), reportCommand(1));
    w.menuSeparator(QStringLiteral("Buttonrela"));
    // Sair has no command of its own.
    w.menuItem(QStringLiteral("Buttonrela"), QStringLiteral("MenuSair"), QStringLiteral("&Sair"));

    kit::ToolBarStyle style2;
    style2.buttonWidth = 97;
    style2.buttonHeight = 68;
    style2.iconSize = 48;
    style2.font = {QStringLiteral("Arial"), 8};
    // The bar starts at x 648 and is 3 * 97 = 291 wide, so it ends at 939.
    QToolBar* bar2 = w.toolBar(QStringLiteral("ToolBar_2"), {kBand2 + kGripper, 7, 3 * 97, 70}, style2);
    bar2->setStyleSheet(toolBarSheet());
    w.toolButton(QStringLiteral("ToolBar_2"), QStringLiteral("Buttonconf"), QStringLiteral("Configuração"),
                 img.arg(QStringLiteral("QEVCLI_CFG")), commandFor(QStringLiteral("CONFIGURA"), &Commands::settings));
    w.toolButton(QStringLiteral("ToolBar_2"), QStringLiteral("Buttongera"), QStringLiteral("F8 - Gerar/Enviar"),
                 img.arg(QStringLiteral("QEVCLI_GER")), commandFor(QStringLiteral("BUTTONGERACLICK"), &Commands::remittance));
    w.toolButton(QStringLiteral("ToolBar_2"), QStringLiteral("Buttonsair"), QStringLiteral("F10 - Sair"),
                 img.arg(QStringLiteral("QEVCLI_SAI")), commandFor(QStringLiteral("SAIRGERAL"), &Commands::exit));
}

void defineBar(kit::Window& w, const ProgramState& st)
{
    // The bar row sits at y 90, just under the 84-pixel rebar.
    const int LINBZ = 90;
    kit::Look boxed;
    boxed.border = true;
    boxed.back = kWhite;
    boxed.font = {QStringLiteral("Arial"), 10};
    w.label(QStringLiteral("ordena1"), {5, LINBZ, 100, 25}, QStringLiteral(" Classificar por"), boxed);

    kit::Look list;
    list.font = {QStringLiteral("Arial"), 10};
    w.comboBox(QStringLiteral("ordena"), {106, LINBZ, 80, 255},
               {QStringLiteral("Nome"), QStringLiteral("Admisao")}, list);
    // The combo's selection comes from the leading number of ORDEM_ATUAL.
    w.set(QStringLiteral("ordena"), kit::Prop::Value, leadingNumber(st.ORDEM_ATUAL));
    w.onChange(QStringLiteral("ordena"), commandFor(QStringLiteral("ORDENA"), &Commands::orderChanged));

    kit::Look small = boxed;
    small.font = {QStringLiteral("Arial"), 7};
    w.label(QStringLiteral("Filtroatu"), {188, LINBZ, 53, 25}, QStringLiteral(" Filtro atual:"), small);
    w.label(QStringLiteral("Filtro_LT"), {242, LINBZ, 86, 25}, QStringLiteral(" ") + toQString(st.FILTRO_ATUAL_LITERAL),
            small);

    QPushButton* filtrar = w.button(QStringLiteral("Filtrar"), {333, LINBZ, 73, 25}, QStringLiteral("Filtrar"), {},
                                    {}, true);
    // Drawn by the program, not the theme: a flat face lit under the mouse,
    // dotted while it has the keyboard as the toolbar buttons are.
    filtrar->setAttribute(Qt::WA_Hover);
    filtrar->setStyleSheet(QStringLiteral(
        "QPushButton { border: 1px solid #8c8c8c; background: #f8efca; color: #000000; }"
        "QPushButton:focus { border-style: dotted; border-color: #000000; }"
        "QPushButton:hover { border-color: #0a246a; background: #ffffff; color: #0a246a; }"
        "QPushButton:pressed { border-color: #0a246a; background: #d3daed; }"
        "QPushButton:disabled { color: #a0a0a0; border-color: #c0c0c0; }"));
    w.onClick(QStringLiteral("Filtrar"), commandFor(QStringLiteral("FILTRAR"), &Commands::filter));

    kit::Look box;
    box.border = true;
    box.back = kWhite;
    // Envolve is an empty bordered frame that takes the clicks. The USU label over it is
    // click-through, so a click on the company name reaches Envolve and opens the settings.
    w.label(QStringLiteral("Envolve"), {410, LINBZ, 408, 25}, QString(), box);
    w.onClick(QStringLiteral("Envolve"), commandFor(QStringLiteral("CONFIGURA"), &Commands::settings));
    kit::Look through;
    through.font = {QStringLiteral("Arial"), 10};
    through.transparent = true;
    through.clickThrough = true;
    w.label(QStringLiteral("USU"), {418, LINBZ + 2, 418, 20}, usuText(st.EMPRESA_NOME, st.EMPRESA_NAOC), through);

    kit::Look count = boxed;
    count.font = {QStringLiteral("Arial"), 8};
    w.label(QStringLiteral("Totcad"), {823, LINBZ, 128, 25}, QString(), count);
    // The count goes through showCount, so a large count narrows its font instead of being cut.
    showCount(w, QStringLiteral(" Qtd. Cadastrados: %1").arg(qulonglong(st.TOTALCAD)));

    kit::Look footer;
    footer.font = {QStringLiteral("Arial"), 8};
    footer.transparent = true;
    footer.align = Qt::AlignCenter;
    const int LARBX = 913;
    w.label(QStringLiteral("Endereco"), {5, 600, LARBX, 15},
            QStringLiteral("Morvanel - QEV Módulo Cliente - dúvidas e suporte com o escritório de contabilidade "
                           "que atende a sua empresa"),
            footer);
}

// The start-up's rows move into the grid's model, which keeps them from then on.
void defineGrid(kit::Window& w, ProgramState& st)
{
    // The rows are moved out of st.MAT_EMPREGA, which leaves that list moved-from; from here on
    // the rows are read through app().GRID_1.
    auto* model = new GridModel();
    model->setRows(std::move(st.MAT_EMPREGA));
    app().GRID_1 = model;
    // Sorted and built by the start-up.
    app().rowsInStep.set();

    kit::GridStyle style;
    style.font = {QStringLiteral("Arial"), 10};
    style.text = {0, 0, 128};
    style.background = {240, 240, 240};
    style.headText = {0, 0, 0};
    style.headBack = {211, 218, 237};
    style.lines = {0, 0, 0};
    style.rowExtra = 3;
    style.headExtra = 7;
    style.scrollBars = false;
    // Width 0 hides the mark and code columns, leaving name and admission visible.
    style.columnWidths = {0, 293, 88, 0};
    QTableView* grid = w.grid(QStringLiteral("Grid_1"), {5, 121, st.LARGRI, st.AUTUGRI}, model, style);
    grid->setStyleSheet(grid->styleSheet()
                        + QStringLiteral("QTableView { selection-background-color: #0a246a;"
                                         " selection-color: #ffffff; }"));
    // Every change of the current row shows that record, except while setGridRowQuietly moves it.
    w.onChange(QStringLiteral("Grid_1"), kit::Command([] {
                   if (!quietGrid)
                       run(app().commands.showRecord);
               }));
}

void defineTabs(kit::Window& w, const ProgramState& st)
{
    kit::Look look;
    look.font = {QStringLiteral("Arial"), 8};
    // The tab control starts at x 410, lined up with Envolve above it.
    QTabWidget* tab = w.tab(QStringLiteral("Tab1"), {410, 121, st.LARTAB, st.AUTUTAB},
          {QStringLiteral(" IDENTIFICAÇÃO "), QStringLiteral("DOCUMENTAÇÃO "), QStringLiteral("DADOS FUNCIONAIS"),
           QStringLiteral("DEPENDENTES "), QStringLiteral("DOCUMENTOS ANEXADOS")},
          look);
    // Compact tabs, so the five captions fit the control's width.
    tab->tabBar()->setUsesScrollButtons(false);
    tab->tabBar()->setElideMode(Qt::ElideNone);
    QFont narrow = tab->tabBar()->font();
    // A 95% stretch narrows the tab captions so the five fit.
    narrow.setStretch(95);
    tab->tabBar()->setFont(narrow);
    tab->setStyleSheet(QStringLiteral(
        "QTabBar::tab { padding: 3px 3px 4px 3px; margin-right: -1px; color: #000000;"
        "  border: 1px solid #919b9c; border-bottom: none; border-top-left-radius: 3px;"
        "  border-top-right-radius: 3px;"
        "  background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #ffffff, stop:1 #ece6cc); }"
        "QTabBar::tab:!selected { margin-top: 2px; }"
        "QTabBar::tab:selected { background: #fcfcfe; border-top: 2px solid #e68b2c; }"
        "QTabBar::tab:hover:!selected { border-top: 2px solid #f7c35a; }"
        "QTabWidget::pane { border: 1px solid #919b9c; top: -1px; background: #fcfcfe; }"));
    kit::Look picture;
    picture.clickThrough = true;
    // Each of the five pages gets its own background picture, placed on that page through the
    // onPage scope.
    for (int page = 1; page <= 5; ++page) {
        auto scope = w.onPage(QStringLiteral("Tab1"), page);
        w.picture(QStringLiteral("FundoGet%1").arg(page),
                  {pictureCol(page), pictureRow(page), pictureWidth(page), pictureHeight(page)},
                  QStringLiteral(":/img/Fundo_get_%1.png").arg(page), true, picture);
    }
    // The first page starts selected.
    w.set(QStringLiteral("Tab1"), kit::Prop::Value, 1);
}

QIcon programIcon()
{
    QIcon icon;
    // Several sizes let the system pick the closest one for each place the icon shows.
    for (int size : {16, 32, 48, 64, 128})
        icon.addFile(QStringLiteral(":/img/AMAIN_%1.png").arg(size), QSize(size, size));
    return icon;
}

} // namespace

void showCount(kit::Window& w, const QString& text)
{
    const QString name = QStringLiteral("Totcad");
    // Nothing happens when Totcad does not exist yet, for example before Form_Main is defined.
    if (!w.has(name))
        return;
    w.set(name, kit::Prop::Caption, text);
    auto* label = static_cast<QLabel*>(w.widget(name));
    // A big register's count stays whole: the text narrows until it fits.
    QFont font = kit::makeFont({QStringLiteral("Arial"), 8});
    auto fits = [&] {
        const QFontMetrics m(font);
        // A framed label adds half an "x" width as indent, so the fit test leaves room for it.
        const int indent = label->frameWidth() > 0 ? m.horizontalAdvance(u'x') / 2 : 0;
        return m.horizontalAdvance(text) + indent <= label->contentsRect().width();
    };
    // The font shrinks one pixel at a time and stops at 6 pixels, even if the text still does not
    // fit.
    while (font.pixelSize() > 6 && !fits())
        font.setPixelSize(font.pixelSize() - 1);
    label->setFont(font);
}

QString usuText(const std::string& empresaNome, const std::string& notConfigured)
{
    // A name that is empty or only spaces counts as blank and shows notConfigured instead.
    const bool blank = empresaNome.find_first_not_of(' ') == std::string::npos;
    return QStringLiteral("Usuário : ") + toQString(blank ? notConfigured : empresaNome);
}

kit::Window* defineMainWindow()
{
    QEV_ROUTINE("DEFINEMAINWINDOW");
    // Pictures are loaded first, because the toolbar buttons and tab pages use them.
    loadPictures();
    const ProgramState& st = app().state;
    kit::WindowDef def;
    def.at = {0, 0, st.LARJAN, st.ALTJAN};
    def.caption = toQString(st.TITJAN);
    def.background = kWindowBack;
    def.minimizeBox = true;
    def.maximizeBox = false;
    def.resizable = false;
    def.topMost = false;
    kit::Window* w = kit::defineWindow(kMainWindow, def);
    w->setWindowIcon(programIcon());

    defineToolBars(*w);
    defineBar(*w, st);
    // This is passed the non-const state because defineGrid moves the employee rows out of it.
    defineGrid(*w, app().state);
    defineTabs(*w, st);
    // The record form is defined after Tab1 exists, so its inputs can be placed on the tab's
    // pages.
    run(app().commands.defineRecordForm);
    // The close box in edit mode asks before the typed values go.
    w->onCloseQuery([] { return !app().commands.mayClose || app().commands.mayClose(); });

    auto* gridFocus = new GridFocus(w);
    // Every paint queues a handover; GridFocus decides at run time whether to move the focus.
    w->onPaint(kit::Command([gridFocus] { gridFocus->handOver(); }));
    return w;
}

void setGridRowQuietly(int row)
{
    quietGrid = true;
    // If setting the row throws, the flag is reset before rethrowing, so later row changes show
    // their records again.
    try {
        kit::set(kMainWindow, QStringLiteral("Grid_1"), kit::Prop::CurrentRow, row);
    } catch (...) {
        quietGrid = false;
        throw;
    }
    quietGrid = false;
}

} // namespace qev::ui
