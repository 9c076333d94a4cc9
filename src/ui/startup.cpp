// Start-up and shutdown of the program.
#include "ui/startup.h"

#include "register/call_trail.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QTableView>
#include <QTimer>
#include <QTranslator>
#include <cstdlib>

#include "kit/hot_keys.h"
#include "kit/kit.h"
#include "kit/message_box.h"
#include "print/kit/print_services_kit.h"
#include "print/kit/printer_backends.h"
#include "print/kit/text_preview.h"
#include "register/cp1252.h"
#include "register/text_rules.h"
#include "ui/app.h"
#include "ui/main_window.h"
#include "ui/record_commands.h"
#include "ui/splash.h"
#include "ui/wait_window.h"

namespace qev::ui {

namespace {

const QString kSplash = QStringLiteral("Form_Splash");

// The locale the user's texts are ordered by.
std::string userLocale()
{
    for (const char* name : {"LC_ALL", "LC_COLLATE", "LANG"})
        if (const char* v = std::getenv(name); v && *v)
            return v;
    return {};
}

// Portuguese for the run: Qt's own texts, numbers and dates.
void setConventions()
{
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    static QTranslator* qtTexts = nullptr;
    if (!qtTexts) {
        qtTexts = new QTranslator(qApp);
        if (qtTexts->load(QStringLiteral("qtbase_pt_BR"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))
            || qtTexts->load(QStringLiteral("qtbase_pt"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
            QCoreApplication::installTranslator(qtTexts);
    }
}

void showUnreadableLines(const std::string& dataFile, const std::vector<UnreadableLine>& lines)
{
    kit::infoBox(QStringLiteral("Erro de leitura %1\r\nArquivo: %2\r\nAs linhas foram mantidas sem alteração.")
                     .arg(toQString(unreadableLinesSummary(lines)), QString::fromStdString(dataFile)));
}

// The release of the main window: every other window goes with it, each
// running its own release action, and the run ends.
void endOfRun()
{
    for (const QString& name : kit::windowNames())
        if (name.compare(kMainWindow, Qt::CaseInsensitive) != 0)
            kit::releaseWindow(name);
    QCoreApplication::exit(0);
}

void showMainWindow()
{
    if (kit::Window* main = kit::findWindow(kMainWindow))
        main->show();
}

} // namespace

// ------------------------------------------------------------ start-up

bool startUp(const std::string& programPath, const InstanceCheck& instance, const StartupHooks& hooks)
{
    QEV_ROUTINE("MAIN");
    setConventions();
    if (hooks.conventionsSet)
        hooks.conventionsSet();
    if (instance.another) {
        kit::stopBox(QStringLiteral("Programa já está em execução"), QStringLiteral("Interrompido"));
        return false;
    }
    // Without the lock a second run of the same program file would go
    // unnoticed: no run at all.
    if (!instance.unlocked.empty()) {
        kit::stopBox(QStringLiteral("Não há pasta privada deste usuário para a trava que impede duas execuções "
                                    "do programa:\r\n%1\r\nO programa não será iniciado.")
                         .arg(QString::fromStdString(instance.unlocked)),
                     QStringLiteral("Interrompido"));
        return false;
    }
    // Tool tips need nothing: Qt shows them as balloons of its own.

    setTextRules(textRulesForLanguage(userLocale()));
    App& a = app();
    prepareProgramState(a.state, programFolderOf(canonicalPath(programPath)), kit::MessageService::instance());
    bindPrintServicesToKit();
    registerPrinterBackends();
    bindTextOutputs();
    if (const auto& lines = a.state.MATGERAL.unreadable(); !lines.empty()) {
        if (hooks.unreadableLines)
            hooks.unreadableLines(a.state.ARQLEI, lines);
        else
            showUnreadableLines(a.state.ARQLEI, lines);
    }

    installRecordCommands();
    a.commands.exit = SAIRGERAL;
    kit::Window* main = defineMainWindow();
    main->onRelease(kit::Command(endOfRun));

    // On the placeholder row the form shows nobody.
    if (!listsNobody(a.GRID_1->rows()))
        setGridRowQuietly(1);
    run(a.commands.showRecord);
    main->widget(QStringLiteral("Grid_1"))->setFocus(Qt::OtherFocusReason);
    run(a.commands.enterBrowse);

    DEFINESPLASHWINDOW(kSplash, QStringLiteral(":/img/QEVCLI_spG.png"), 4, showMainWindow);
    main->centre();
    MENTEMPOR(0);
    return true;
}

void activateWindows(const StartupHooks& hooks)
{
    if (kit::findWindow(kSplash))
        SPLASHDELAY(kSplash, 4);
    kit::Window* main = kit::findWindow(kMainWindow);
    if (!main)
        return;
    main->show();
    main->raise();
    main->activateWindow();
    main->widget(QStringLiteral("Grid_1"))->setFocus(Qt::ActiveWindowFocusReason);
    if (hooks.mainWindowActivated)
        hooks.mainWindowActivated();
}

int MAIN(const std::string& programPath, const InstanceCheck& instance, const StartupHooks& hooks)
{
    // The run ends with the release of Form_Main, not when the splash (the
    // only visible window for a moment) goes away.
    QApplication::setQuitOnLastWindowClosed(false);
    if (!startUp(programPath, instance, hooks))
        return 0;
    activateWindows(hooks);
    if (!kit::findWindow(kMainWindow))
        return 0;
    // A picture of the main window for the documentation, then the end.
    if (const QString shot = qEnvironmentVariable("QEVCLI_SCREENSHOT"); !shot.isEmpty())
        QTimer::singleShot(1500, [shot] {
            if (kit::Window* main = kit::findWindow(kMainWindow))
                main->grab().save(shot, "PNG");
            SAIRGERAL();
        });
    return QApplication::exec();
}

void SAIRGERAL()
{
    QEV_ROUTINE("SAIRGERAL");
    MENTEMPOR(1, QStringLiteral("Fechando arquivos. Aguarde..."));
    MENTEMPOR(2);
    kit::releaseWindow(kMainWindow);
}

} // namespace qev::ui
