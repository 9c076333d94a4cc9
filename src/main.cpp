// QEVCLI: the error handler first, the single-instance test, the toolkit,
// then MAIN.
#include <string>

#include "dispatch/password_protection.h"
#include "dispatch/window/dispatch_commands.h"
#include "dispatch/window/send_window.h"
#include "failure/environment.h"
#include "failure/window/failure_reporting.h"
#include "reports/printer_manager.h"
#include "ui/startup.h"

// The order matters: failure reporting is installed before the instance lock and the application
// object exist, so faults raised while they are built are already reported.
int main(int argc, char** argv)
{
    qev::installFailureReporting();
    std::string program = qev::runningProgramPath();
    // When the running program's path cannot be found, argv[0] stands in, and "qevcli" when argv
    // is empty or null.
    if (program.empty())
        program = argc > 0 && argv[0] ? argv[0] : "qevcli";
    // The lock lives until main returns; its check result is handed to MAIN rather than acted on
    // here.
    const qev::ui::InstanceLock lock(program);
    qev::FailureAwareApplication application(argc, argv);

    qev::dispatch::PasswordProtection().secureKey();
    qev::dispatch::installDispatchCommands();
    qev::reports::installReportCommands();
    qev::dispatch::setPdfWriter(qev::reports::writeRecordPdf);
    qev::ui::StartupHooks hooks;
    // Once conventions are set, failure reporting is installed again and switched to
    // day-month-year dates.
    hooks.conventionsSet = [] { qev::installFailureReporting().setDayMonthYearDates(); };
    hooks.unreadableLines = qev::reportUnreadableLines;
    hooks.mainWindowActivated = qev::markMainWindowActivated;
    return qev::ui::MAIN(program, lock.check(), hooks);
}
