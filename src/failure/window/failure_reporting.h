#pragma once
// Program-wide failure reporting: the error handler installed first thing,
// bound to the kit's message boxes and the failure window, and every route
// by which an exception can escape a handler led into it.
#include "failure/error_handler.h"
#include "register/data_file.h"

#include <QApplication>
#include <string>
#include <vector>

namespace qev {

// ERRORSYS for the whole program: call first in main(), before the
// application object exists. Installs the handler once (later calls return
// the same one), computes the error-log name, routes the kit's dispatch
// errors and std::terminate into it.
ErrorHandler& installFailureReporting();

// Exceptions escaping any event handler become failures instead of
// unwinding through Qt.
class FailureAwareApplication : public QApplication {
    Q_OBJECT
public:
    FailureAwareApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

// From now on failures show the failure window instead of the stop box
// "Program Error".
void markMainWindowActivated();

// The unreadable lines of the data file read at start-up: logged and shown
// together, once; the lines are skipped and start-up goes on.
void reportUnreadableLines(const std::string& dataFilePath, const std::vector<UnreadableLine>& lines);

// What every escaped exception goes through: the kit's misuse reports are
// shown and work goes on; anything else is a fatal failure.
void handleEscapedException(std::exception_ptr error);

} // namespace qev
