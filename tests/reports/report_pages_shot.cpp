// Pictures of the reports for the documentation (scripts/screenshot-pages.sh):
// the program starts on a copy of the screenshot register, F6 opens the
// printer manager (saved as <out>/printer-manager.png), its PDF button
// writes the complete record of the first employee, the menu's list entry
// writes the employee list; both PDFs are copied to <out>.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <filesystem>
#include <unistd.h>

#include "kit/kit.h"
#include "kit/message_box.h"
#include "reports/printer_manager.h"
#include "ui/app.h"
#include "ui/record_form.h"
#include "ui/startup.h"

namespace {

namespace fs = std::filesystem;

// Runs `drive` once the printer manager is open and active, then closes it.
void inManager(const std::function<void(qev::kit::Window&)>& drive, const std::function<void()>& open)
{
    // The zero-delay timer is queued before open() runs, so the lambda fires only once control is
    // back in an event loop after the window was asked to open. If no printer manager exists by
    // then, nothing is driven or released.
    QTimer::singleShot(0, [drive] {
        qev::kit::Window* w = qev::kit::findWindow(qev::reports::kPrinterManager);
        if (!w) {
            std::fprintf(stderr, "report_pages_shot: the printer manager did not open\n");
            return;
        }
        // Not becoming active is only reported. The drive still runs.
        if (!QTest::qWaitFor([w] { return QApplication::activeWindow() == w; }))
            std::fprintf(stderr, "report_pages_shot: the printer manager did not become active\n");
        QTest::qWait(100);
        drive(*w);
        // The manager is released right after the drive, so the next inManager call finds a
        // freshly opened window.
        qev::kit::releaseWindow(qev::reports::kPrinterManager);
    });
    open();
}

void writePdf(qev::kit::Window& w)
{
    // The "nVer" box is cleared before F5 writes the PDF. The cast relies on that widget existing
    // and being a QCheckBox.
    static_cast<QCheckBox*>(w.widget(QStringLiteral("nVer")))->setChecked(false);
    QTest::keyClick(&w, Qt::Key_F5);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    // QApplication is built first because it may remove its own options from argv. Exactly two
    // arguments must then remain.
    if (argc != 3) {
        std::fprintf(stderr, "usage: report_pages_shot <register QEVCLI.dat> <output folder>\n");
        return 2;
    }
    const fs::path out = fs::absolute(argv[2]);
    // The process id in the name keeps concurrent runs from sharing one temporary folder.
    const fs::path folder = fs::temp_directory_path() / ("qevreports" + std::to_string(::getpid()));
    fs::create_directories(folder);
    fs::copy_file(argv[1], folder / "QEVCLI.dat", fs::copy_options::overwrite_existing);
    {
        std::FILE* ini = std::fopen((folder / "QEVCLI.ini").c_str(), "wb");
        std::fputs("[GERAL]\r\nNOMECLIENTE=COMERCIAL PAULISTA DE ALIMENTOS LTDA\r\nORDENACAO=1\r\n", ini);
        std::fclose(ini);
    }
    QDir::setCurrent(QString::fromStdString(folder.string()));
    // Scripted mode records every message box, and the boxes are printed to stderr at the end.
    qev::kit::MessageService::instance().setScripted(true);
    qev::reports::installReportCommands();
    if (!qev::ui::startUp((folder / "qevcli").string(), {}))
        return 1;
    // Every window but Form_Main is hidden, so the main window and the manager are the only ones
    // on screen.
    for (const QString& name : qev::kit::windowNames())
        if (name != QLatin1String("Form_Main"))
            qev::kit::window(name).hide();
    auto& main = qev::ui::mainWindow();
    main.show();
    main.activateWindow();
    const auto mainActive = [&] {
        if (!QTest::qWaitFor([&] { return QApplication::activeWindow() == &main; }))
            std::fprintf(stderr, "report_pages_shot: the main window did not become active\n");
    };
    mainActive();

    int failures = 0;
    inManager(
        [&](qev::kit::Window& w) {
            if (!w.grab().save(QString::fromStdString((out / "printer-manager.png").string())))
                ++failures;
            writePdf(w);
        },
        [&] { QTest::keyClick(&main, Qt::Key_F6); });
    // The main window must be active again before the second report is started from its menu.
    mainActive();
    inManager(writePdf, [&] { main.action(QStringLiteral("MenuListagem"))->trigger(); });

    for (const char* pdf : {"Cadastro de Empregado.pdf", "Listagem de Empregados.pdf"}) {
        std::error_code ec;
        // The error_code overload turns a missing PDF into a counted failure instead of an
        // exception.
        fs::copy_file(folder / pdf, out / pdf, fs::copy_options::overwrite_existing, ec);
        if (ec) {
            std::fprintf(stderr, "report_pages_shot: %s was not written\n", pdf);
            ++failures;
        }
    }
    for (const auto& shown : qev::kit::MessageService::instance().shown())
        std::fprintf(stderr, "report_pages_shot: box \"%s\"\n", qPrintable(shown.text));
    // The temporary folder goes in every case. Any missing picture or PDF gives exit status 1.
    fs::remove_all(folder);
    return failures == 0 ? 0 : 1;
}
