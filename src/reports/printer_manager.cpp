/*
 * Builds the printer manager window and sends the two reports to a printer or PDF back-end.
 * RELAQEVCLI defines the window and shows it modally. Its buttons and hot keys call REL_INDIV,
 * which runs the complete record through runReportJob with recordBody, or the list through
 * printList. While the window is open, every report reads its checkboxes and printer combo through
 * selection(); without the window it uses PrinterSelection's fixed values. All window actions
 * share one guard, so only one of them runs at a time.
 */
#include "reports/printer_manager.h"

#include "register/call_trail.h"

#include <QComboBox>
#include <QLabel>
#include <QPrinterInfo>
#include <QPushButton>
#include <algorithm>
#include <vector>

#include "kit/frames.h"
#include "kit/kit.h"
#include "kit/print_queue.h"
#include "register/cp1252.h"
#include "register/text_rules.h"
#include "reports/complete_record.h"
#include "reports/employee_list.h"
#include "reports/report_job.h"
#include "ui/app.h"
#include "ui/record_form.h"

namespace qev::reports {

namespace {

// Background of the window and of the strips behind the check boxes.
const kit::Rgb kBack{215, 245, 255};
// One guard for every action of the window: a report pumps window messages,
// and a second one started meanwhile would take over the first one's print
// object and page state; closing the window under a running report likewise.
const QString kGuard = QStringLiteral("W_IMP1");

InstalledPrinters systemPrinters()
{
    return {QPrinterInfo::availablePrinterNames(), QPrinterInfo::defaultPrinterName()};
}

// The function-local static is set to systemPrinters on first use; setPrinterSource assigns
// through this reference, so each later IMPRESORAS call asks the replacement.
std::function<InstalledPrinters()>& printerSource()
{
    static std::function<InstalledPrinters()> source = systemPrinters;
    return source;
}

// Flat, without the platform's theme: an outline shows only on hover and
// focus, the pressed button darkens.
void plainFlat(QPushButton* b, int paddingTop = 0)
{
    b->setStyleSheet(QStringLiteral("QPushButton { border: 1px solid transparent; background: transparent;"
                                    " padding-top: %1px; }"
                                    "QPushButton:hover, QPushButton:focus { border: 1px solid rgb(127,157,185); }"
                                    "QPushButton:pressed { background: rgb(190,225,240); }")
                         .arg(paddingTop));
}

// The picture comes from the resource ":/img/<picture>.png". Every picture button sits in the same
// row at top 144 and is 113 by 68, differing only by column.
void pictureButton(kit::Window& w, const QString& name, int col, const QString& picture, const kit::Command& click)
{
    kit::Look look;
    look.font = kit::Font{QStringLiteral("Arial"), 8};
    QPushButton* b = w.button(name, {col, 144, 113, 68}, {}, look, QStringLiteral(":/img/%1.png").arg(picture), true);
    b->setIconSize(QSize(105, 60));
    plainFlat(b);
    w.onClick(name, click);
}

// "&Abandona" under its picture.
void leaveButton(kit::Window& w, const kit::Command& click)
{
    const QString name = QStringLiteral("Button_1");
    kit::Look look;
    look.font = kit::Font{QStringLiteral("Arial"), 9};
    look.fore = kit::Rgb{0, 0, 128};
    QPushButton* b = w.button(name, {266, 144, 113, 68}, QStringLiteral("&Abandona"), look, {}, true);
    // The 36 px top padding pushes the caption below the picture, which spans 8 to 40 from the
    // button's top.
    plainFlat(b, 36);
    auto* picture = new QLabel(b);
    picture->setPixmap(QPixmap(QStringLiteral(":/img/sairgeral.png")));
    // Centred in the 113-wide button: (113 - 32) / 2 = 40.
    picture->setGeometry((113 - 32) / 2, 8, 32, 32);
    // Clicks on the picture pass through to the button underneath, so the whole face triggers it.
    picture->setAttribute(Qt::WA_TransparentForMouseEvents);
    w.onClick(name, click);
}

void defineManager(int kind)
{
    // Offset from the main window when it exists; RELAQEVCLI centres the window afterwards anyway.
    QPoint nominal(500, 320);
    if (kit::Window* main = kit::findWindow(ui::kMainWindow))
        nominal += main->pos();
    kit::WindowDef def;
    def.at = {nominal.x(), nominal.y(), 417, 270};
    def.caption = QStringLiteral("Gerenciador de Impressao");
    def.background = kBack;
    def.systemMenu = false;
    def.minimizeBox = false;
    def.maximizeBox = false;
    def.resizable = true;
    kit::Window* w = kit::defineWindow(kPrinterManager, def);

    // All three commands carry kGuard, so closing the window is refused while a report from it is
    // running.
    const kit::Command close(kGuard, [] { kit::releaseWindow(kPrinterManager); });
    const kit::Command toPrinter(kGuard, [kind] {
        // Without a print system to ask, neither the list nor the print
        // dialog has a printer to give: say so instead of stopping silently.
        if (printerSource()().names.isEmpty()) {
            kit::printerErrorBox({}, {});
            return;
        }
        // Position 0: the report prints the form exactly as it stands.
        REL_INDIV(kind, kPrinterBackEnd, kDefaultTitle, 0);
    });
    const kit::Command toPdf(kGuard, [kind] { REL_INDIV(kind, kPdfBackEnd, kDefaultTitle, 0); });
    w->setHotKey(QKeyCombination(Qt::Key_Escape), close);
    w->setHotKey(QKeyCombination(Qt::Key_F10), close);
    w->setHotKey(QKeyCombination(Qt::Key_F4), toPrinter);
    w->setHotKey(QKeyCombination(Qt::Key_F5), toPdf);

    // Printers are read once, when the window is defined; the combo does not refresh while it is
    // open.
    const PrinterList printers = IMPRESORAS();

    kit::MEUFRAME(*w, 10, 10, 380, 211, {}, QStringLiteral("QUADRO1"));
    kit::MEUFRAME(*w, 20, 20, 115, 22, {}, QStringLiteral("f_impresora"));
    kit::Look plain;
    plain.transparent = true;
    w->label(QStringLiteral("l_impresora"), {26, 25, 105, 13}, QStringLiteral("Impressora"), plain);
    w->comboBox(QStringLiteral("C_Impresora"), {124, 20, 257, 150}, printers.names);
    // The 1-based position from IMPRESORAS, which is 0 when the default printer is not among the
    // names.
    w->set(QStringLiteral("C_Impresora"), kit::Prop::CurrentRow, printers.defaultPosition);

    kit::Look strip;
    strip.border = true;
    strip.back = kBack;
    // The strip behind shows through in its colour.
    kit::Look tick;
    tick.transparent = true;
    w->label(QStringLiteral("QUADRb1"), {20, 52, 361, 25}, {}, strip);
    w->checkBox(QStringLiteral("nImp"), {25, 57, 325, 16}, QStringLiteral("Exibir dialogo de Selecao de impressora"),
                tick);
    // While the selection dialog is ticked, the dialog chooses the printer, so the combo is
    // disabled.
    w->onChange(QStringLiteral("nImp"), [w] {
        w->set(QStringLiteral("C_Impresora"), kit::Prop::Enabled,
               !w->get(QStringLiteral("nImp"), kit::Prop::Value).toBool());
    });
    w->label(QStringLiteral("QUADRO2"), {20, 84, 361, 25}, {}, strip);
    w->checkBox(QStringLiteral("nVer"), {25, 89, 160, 16}, QStringLiteral("Previsualizar documento"), tick);
    // Preview starts ticked.
    w->set(QStringLiteral("nVer"), kit::Prop::Value, true);

    kit::Look heading;
    heading.font = kit::Font{QStringLiteral("ARIAL"), 10};
    heading.fore = kit::Rgb{0, 0, 128};
    heading.transparent = true;
    w->label(QStringLiteral("Label_sep"), {20, 119, 120, 15}, QStringLiteral("Saida do Relatorio :"), heading);
    heading.fore = kit::Rgb{166, 0, 0};
    // Any kind other than 1 is labelled as the list, matching REL_INDIV's dispatch.
    w->label(QStringLiteral("Label_sep1"), {145, 119, 254, 15},
             kind == 1 ? QStringLiteral("Ficha Completa") : QStringLiteral("Listagem de Empregados"), heading);

    pictureButton(*w, QStringLiteral("But_001"), 20, QStringLiteral("but_graf1"), toPrinter);
    pictureButton(*w, QStringLiteral("But_003"), 143, QStringLiteral("but_PDF"), toPdf);
    leaveButton(*w, close);
}

// What the job hands the print object: the window's choices while it is
// open, else the send step's fixed ones.
PrinterSelection selection()
{
    kit::Window* manager = kit::findWindow(kPrinterManager);
    // Window closed: dialog and preview off, printer "IMPRESSORA".
    if (!manager)
        return {};
    // The printer is the combo's shown text, converted with fromQString.
    return {manager->get(QStringLiteral("nImp"), kit::Prop::Value).toBool(),
            manager->get(QStringLiteral("nVer"), kit::Prop::Value).toBool(),
            fromQString(manager->get(QStringLiteral("C_Impresora"), kit::Prop::DisplayValue).toString())};
}

// The form shows the n-th register entry: the grid moves to its row, or,
// when the filter keeps it out of the grid, the form is filled from it.
bool showEntry(long position)
{
    const Register& reg = ui::app().state.MATGERAL;
    // Positions are 1-based. Out of range, REL_INDIV returns false and nothing is printed.
    if (position < 1 || std::size_t(position) > reg.size())
        return false;
    const std::size_t at = std::size_t(position - 1);
    const int row = ui::gridRowOfCode(reg.record(at).raw(1));
    // The grid row is found by the entry's code. It is used only if it maps back to this very
    // entry, since another entry with the same code could own that row. Example: position 3 gives
    // at 2, and the row must map to 2.
    if (row > 0 && ui::recordOfRow(row) == long(at)) {
        // When the grid is already on that row, the selected row is shown again directly instead
        // of setting the row.
        if (ui::selectedRow() == row)
            ui::showSelectedRow();
        else
            ui::mainWindow().set(QStringLiteral("Grid_1"), kit::Prop::CurrentRow, row);
    } else {
        ui::showRecordOnForm(reg.record(at));
    }
    return true;
}

} // namespace

void setPrinterSource(std::function<InstalledPrinters()> source)
{
    // An empty function restores the QPrinterInfo source.
    printerSource() = source ? std::move(source) : systemPrinters;
}

PrinterList IMPRESORAS()
{
    QEV_ROUTINE("IMPRESORAS");
    const InstalledPrinters installed = printerSource()();
    struct Keyed {
        std::string upper;
        QString name;
    };
    std::vector<Keyed> keyed;
    for (const QString& name : installed.names)
        keyed.push_back({upperText(fromQString(name)), name});
    // Stable sort, so names equal under compareTexts keep the print system's order.
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const Keyed& a, const Keyed& b) { return compareTexts(a.upper, b.upper) < 0; });
    PrinterList list;
    list.defaultPrinter = installed.defaultPrinter;
    for (const Keyed& k : keyed) {
        list.names << k.name;
        // Set right after the push, so it is 1-based and names the first match only. Example:
        // names "b", "A" with default "b" sort to "A", "b", giving position 2.
        if (list.defaultPosition == 0 && !installed.defaultPrinter.isEmpty() && k.name == installed.defaultPrinter)
            list.defaultPosition = int(list.names.size());
    }
    return list;
}

void RELAQEVCLI(int kind)
{
    QEV_ROUTINE("RELAQEVCLI");
    // Switched before defineManager, so IMPRESORAS sorts the combo's names under the CP850 rules.
    selectCp850TextRules();
    defineManager(kind);
    kit::Window& w = kit::window(kPrinterManager);
    w.centre();
    // Blocks until the window is closed.
    w.showModal();
}

bool REL_INDIV(int kind, const std::string& backEnd, const std::string& title, long position)
{
    QEV_ROUTINE("REL_INDIV");
    if (kind == 1) {
        // Position 0 skips showEntry and prints what the form already shows.
        if (position != 0 && !showEntry(position))
            return false;
        // An empty title falls back to the default document name.
        return REL_FICHA(backEnd, title.empty() ? std::string(kDefaultTitle) : title);
    }
    // Other kinds ignore title and position and always list the whole register under kListTitle.
    return REL_LISTA(backEnd, listRows(ui::app().state.MATGERAL), kListTitle);
}

bool REL_FICHA(const std::string& backEnd, const std::string& title)
{
    // The header shows the company name from the app state.
    return runReportJob(backEnd, title, {"FICHA", kRecordPageTitle}, ui::app().state.EMPRESA_NOME, selection(),
                        recordBody);
}

bool REL_LISTA(const std::string& backEnd, const std::vector<ListRow>& rows, const std::string& title)
{
    return printList(backEnd, rows, title, ui::app().state.EMPRESA_NOME, selection());
}

bool writeRecordPdf(const std::string& base, std::size_t position)
{
    // The PDF back-end takes its title as CP1252 and names the file in UTF-8.
    return REL_INDIV(1, kPdfBackEnd, cp1252FromUtf8(base), long(position));
}

void installReportCommands()
{
    // The main window's report command calls RELAQEVCLI with the kind it is given.
    ui::app().commands.report = RELAQEVCLI;
}

} // namespace qev::reports
