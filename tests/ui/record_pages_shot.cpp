// Screenshots of the record form's five pages (scripts/screenshot-pages.sh):
// the program starts on a copy of the screenshot register, a new employee is
// typed in through the keyboard (F2, the inputs of every page, F7), changed
// once (F3, F7), and each page is saved as <out>/record-page-N.png.
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QTest>
#include <cstdio>
#include <filesystem>

#include "kit/kit.h"
#include "kit/message_box.h"
#include "kit/seams.h"
#include "ui/app.h"
#include "ui/record_form.h"
#include "ui/startup.h"

namespace {

using qev::kit::Prop;

// Every helper acts on the main window that `startUp` builds; `form()` and `main` below are the
// same window.
qev::kit::Window& form() { return qev::ui::mainWindow(); }

void key(Qt::Key k)
{
    // Keys go where a user's keystroke would go, the focused widget, and fall back to the form
    // itself when nothing has focus.
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : &form();
    QTest::keyClick(target, k);
    // The 30 ms pause lets the program handle the key, such as a mode change or a save, before the
    // next input is typed.
    QTest::qWait(30);
}

void type(const char* input, const char* text)
{
    // The name is the input's widget name in the form, as in "T_nome" or "t_admi".
    const QString name = QString::fromLatin1(input);
    qev::ui::focusInput(name);
    auto* edit = qobject_cast<QLineEdit*>(form().widget(name));
    // Select all and Delete empty whatever the box held. The cursor then goes to the start, so a
    // masked date like "03022021" fills its places from the first.
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    edit->setCursorPosition(0);
    // The text is read as UTF-8 because the names carry accented letters such as "SÔNIA" and
    // "SÃO".
    QTest::keyClicks(edit, QString::fromUtf8(text));
}

// Lists are chosen with the keyboard: the item's first letters, as a user types them.
void choose(const char* input, int position)
{
    const QString name = QString::fromLatin1(input);
    qev::ui::focusInput(name);
    // The input is taken to be a `QComboBox`; the cast is not checked.
    auto* combo = static_cast<QComboBox*>(form().widget(name));
    // `position` counts from 1. For example, 26 reads item index 25 and is reached by Home
    // followed by 25 Down keys.
    const QString item = combo->itemText(position - 1);
    QTest::keyClick(combo, Qt::Key_Home);
    for (int i = 1; i < position; ++i)
        QTest::keyClick(combo, Qt::Key_Down);
    // A list that did not take the item is only reported on stderr; the run goes on with whatever
    // item is shown.
    if (combo->currentText() != item)
        std::fprintf(stderr, "record_pages_shot: %s did not take %s\n", input, qPrintable(item));
}

void tick(const char* group, int option)
{
    // The group is looked up by name, and its buttons are found as its child widgets.
    auto* box = form().widget(QString::fromLatin1(group));
    const auto buttons = box->findChildren<QAbstractButton*>();
    // `option` counts from 1 over the buttons in the order `findChildren` returns them. The button
    // is clicked with the mouse, not with keys.
    QTest::mouseClick(buttons.at(option - 1), Qt::LeftButton);
}

void fillEmployee()
{
    // Inputs are grouped by page in the order they are filled, ending with the dependants and the
    // attachments.
    type("T_nome", "MARIANA DE OLIVEIRA SANTOS");
    type("t_admi", "03022021");
    choose("t_sexo", 2);
    choose("t_rcor", 5);
    choose("t_eciv", 1);
    choose("t_naci", 1);
    type("t_dtna", "17081990");
    choose("t_cidu", 26);
    type("t_cidn", "CAMPINAS");
    choose("t_grin", 9);
    choose("t_peri", 1);
    type("t_sang", "O+");
    type("t_nmae", "SÔNIA MARIA DE OLIVEIRA");
    type("t_npai", "JOSÉ CARLOS SANTOS");
    type("t_ncju", "RICARDO ALVES PEREIRA");
    type("t_erua", "RUA DOS PINHEIROS");
    type("t_enum", "1284 AP 52");
    type("t_ecep", "05422-001");
    type("t_eCpl", "BLOCO B");
    type("t_ebai", "PINHEIROS");
    type("t_ecid", "SÃO PAULO");
    choose("t_eest", 26);
    type("t_etel", "(11) 98765-4321");
    type("t_crax", "0412");
    type("t_loca", "MATRIZ - FINANCEIRO");
    type("t_emai", "Mariana.Santos@exemplo.com.br");

    type("t_cpro", "1234567");
    type("t_seri", "00123-SP");
    type("t_cprg", "MTE");
    choose("t_cpri", 26);
    type("t_dpro", "10052008");
    type("t_cnha", "04512378965");
    type("t_cnhc", "B");
    type("t_cnhd", "22032016");
    type("t_cnhv", "21032026");
    type("t_nide", "28.456.789-3");
    type("t_idex", "14062006");
    type("t_oexp", "SSP");
    choose("t_este", 26);
    type("t_pisc", "15052008");
    type("t_pisb", "104");
    type("t_pisa", "CENTRO");
    type("t_titi", "321456780191");
    type("t_seca", "0215");
    type("t_zona", "246");
    type("t_crxn", "CRC-SP");
    type("t_crxr", "1SP245678");
    type("t_crxd", "03112014");
    type("t_npis", "12345678919");
    type("t_ncpf", "12345678909");

    choose("t_cres", 1);
    choose("t_cmov", 2);
    type("t_funs", "ANALISTA FIN.");
    type("t_sala", "4850.00");
    type("t_dexp", "90");
    choose("t_tipo", 1);
    choose("t_vinc", 1);
    type("t_dpto", "FINANCEIRO");
    type("t_msin", "SINDICONT-SP");
    type("t_hsem", "44");
    type("t_hini", "08:00 AS 17:48");
    type("t_ival", "40");
    type("t_idec", "50");
    choose("t_tali", 1);
    type("t_hfim", "660.00");
    choose("t_insa", 1);
    choose("t_adno", 1);
    type("t_csin", "2");
    type("t_bdep", "341");
    type("t_bdea", "0457");
    type("t_bdec", "23145-6");
    type("t_rese", "001");
    type("t_obse", "ADMITIDA POR TRANSFERENCIA DA FILIAL CAMPINAS");

    type("t_dp1_nome", "RICARDO ALVES PEREIRA");
    type("t_dp1_dtna", "05041988");
    choose("t_dp1_grau", 1);
    type("t_dp1_cidn", "SANTOS");
    type("t_dp1_cart", "2º CARTÓRIO SANTOS");
    type("t_dp1_regi", "B-112");
    type("t_dp1_folh", "045");
    choose("t_dp1_pirf", 1);
    choose("t_dp1_salf", 2);
    type("t_dp2_nome", "LUÍSA OLIVEIRA PEREIRA");
    type("t_dp2_dtna", "12092016");
    choose("t_dp2_grau", 2);
    type("t_dp2_cidn", "SÃO PAULO");
    type("t_dp2_cart", "14º SUBDISTRITO");
    type("t_dp2_regi", "A-318");
    type("t_dp2_folh", "172");
    type("t_dp3_nome", "PEDRO OLIVEIRA PEREIRA");
    type("t_dp3_dtna", "28022020");
    choose("t_dp3_grau", 2);
    type("t_dp3_cidn", "SÃO PAULO");
    type("t_dp3_cart", "14º SUBDISTRITO");
    type("t_dp3_regi", "A-402");
    type("t_dp3_folh", "088");

    // `attached[i]` is the option ticked in `groups[i]`: 1 clicks the group's first button and 2
    // its second.
    const int attached[12] = {1, 1, 1, 1, 1, 1, 1, 2, 2, 1, 1, 2};
    const char* groups[12] = {"t_Anx_ctps", "t_Anx_exad", "t_Anx_foto", "t_Anx_ccas", "t_Anx_cres", "t_Anx_ccpf",
                              "t_Anx_cide", "t_Anx_ctit", "t_Anx_crzv", "t_Anx_cnas", "t_Anx_cvac", "t_Anx_ccre"};
    // The fifth page is brought forward before its radio groups are clicked.
    form().set(QStringLiteral("Tab1"), Prop::Value, 5);
    for (int i = 0; i < 12; ++i)
        tick(groups[i], attached[i]);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    // `QApplication` is built before the argument check, and a wrong call ends with code 2.
    if (argc != 3) {
        std::fprintf(stderr, "usage: record_pages_shot <register QEVCLI.dat> <output folder>\n");
        return 2;
    }
    namespace fs = std::filesystem;
    // The register is copied into a folder named after this process, so the save writes the copy
    // and never the file given on the command line.
    const fs::path folder = fs::temp_directory_path() / ("qevshot" + std::to_string(::getpid()));
    fs::create_directories(folder);
    fs::copy_file(argv[1], folder / "QEVCLI.dat", fs::copy_options::overwrite_existing);
    {
        // A settings file with CRLF lines is written beside the copy, giving the client name and
        // `ORDENACAO=1`.
        std::FILE* ini = std::fopen((folder / "QEVCLI.ini").c_str(), "wb");
        std::fputs("[GERAL]\r\nNOMECLIENTE=COMERCIAL PAULISTA DE ALIMENTOS LTDA\r\nORDENACAO=1\r\n", ini);
        std::fclose(ini);
    }
    // Every box is answered as a user would (Yes); none should appear.
    qev::kit::MessageService::instance().setScripted(true);
    // The program starts on the copy. If start-up fails, the run ends with code 1 and no
    // screenshots.
    if (!qev::ui::startUp((folder / "qevcli").string(), {}))
        return 1;
    // Every window other than `Form_Main` is hidden, so only the form appears in the grabs.
    for (const QString& name : qev::kit::windowNames())
        if (name != QLatin1String("Form_Main"))
            qev::kit::window(name).hide();
    auto& main = form();
    main.show();
    main.activateWindow();
    // Key presses depend on the focused widget, so activation is waited for. If it times out, the
    // run only warns and goes on.
    if (!QTest::qWaitFor([&] { return QApplication::activeWindow() == &main; }))
        std::fprintf(stderr, "record_pages_shot: the main window did not become active\n");

    // F2 opens a new employee, the inputs are filled and F7 saves. F3 then changes the salary once
    // and F7 saves again.
    key(Qt::Key_F2);
    fillEmployee();
    key(Qt::Key_F7);
    key(Qt::Key_F3);
    type("t_sala", "4980.00");
    key(Qt::Key_F7);
    // In scripted mode every box is answered automatically; any box that was shown is listed here
    // so it can be noticed.
    for (const auto& shown : qev::kit::MessageService::instance().shown())
        std::fprintf(stderr, "record_pages_shot: box \"%s\"\n", qPrintable(shown.text));

    const QDir out(QString::fromLocal8Bit(argv[2]));
    int failures = 0;
    // Pages 1 to 5 are chosen through the `Tab1` value. The 100 ms wait lets each page paint
    // before the window is grabbed.
    for (int page = 1; page <= 5; ++page) {
        form().set(QStringLiteral("Tab1"), Prop::Value, page);
        QTest::qWait(100);
        const QString file = out.filePath(QStringLiteral("record-page-%1.png").arg(page));
        if (!main.grab().save(file))
            ++failures;
        // The file name is printed even when its save failed.
        std::printf("%s\n", qPrintable(file));
    }
    // The temporary copy is removed. The exit code is 1 if any page failed to save and 0
    // otherwise.
    fs::remove_all(folder);
    return failures == 0 ? 0 : 1;
}
