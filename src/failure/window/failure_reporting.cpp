// Installing failure reporting for the whole program.
#include "failure/window/failure_reporting.h"

#include "register/call_trail.h"

#include "failure/memory_reserve.h"
#include "failure/window/error_show.h"
#include "kit/dispatch.h"
#include "kit/message_box.h"
#include "kit/types.h"
#include "register/cp1252.h"

#include <QThreadPool>
#include <cstdio>

namespace qev {

namespace {

// The kit's boxes once there is an application to show them; before that
// (a failure while the program is still setting up) the text goes to stderr.
class StartupAwareSink final : public MessageSink {
public:
    BoxAnswer show(BoxKind kind, const std::string& title, const std::string& text) override
    {
        if (qobject_cast<QApplication*>(QCoreApplication::instance()))
            return kit::MessageService::instance().show(kind, title, text);
        std::fprintf(stderr, "%s\n%s\n", utf8FromCp1252(title).c_str(), utf8FromCp1252(text).c_str());
        std::fflush(stderr);
        return kind == BoxKind::Question ? BoxAnswer::Yes : BoxAnswer::Ok;
    }
};

struct Reporting {
    SystemEnvironment environment;
    StartupAwareSink sink;
    ErrorHandler handler{environment, sink};
    ErrorShowWindow window{handler};
};

// Lives until the process ends; never destroyed, so no widget is deleted
// after the application object.
Reporting* g_reporting = nullptr;

// What a window kit misuse report looks like to the handler.
ERROR kitMisuse(const kit::KitError& error)
{
    ERROR e;
    e.SEVERITY = 3;
    e.GENCODE = 0;
    e.SUBSYSTEM = std::string("KIT");
    e.SUBCODE = 0L;
    e.DESCRIPTION = cp1252FromUtf8(error.what());
    return e;
}

// Painting splits large fills over the global thread pool and waits for
// them; a pool thread that finds no memory to start never runs its part and
// the paint hangs. While a failure is handled one thread (whose stack the
// reserve makes room for) does all parts.
class OnePaintThread {
public:
    OnePaintThread() : pool_(QThreadPool::globalInstance()), was_(pool_->maxThreadCount())
    {
        pool_->setMaxThreadCount(1);
    }
    ~OnePaintThread() { pool_->setMaxThreadCount(was_); }
    OnePaintThread(const OnePaintThread&) = delete;
    OnePaintThread& operator=(const OnePaintThread&) = delete;

private:
    QThreadPool* pool_;
    int was_;
};

} // namespace

ErrorHandler& installFailureReporting()
{
    if (g_reporting)
        return g_reporting->handler;
    holdFailureReserve();
    g_reporting = new Reporting;
    ErrorHandler& handler = g_reporting->handler;
    ERRORSYS(handler);
    handler.SETERRORLOGFILE("");
    handler.setFailureWindow(&g_reporting->window);
    kit::setErrorHandler(handleEscapedException);
    return handler;
}

void handleEscapedException(std::exception_ptr error)
{
    // Before anything is built: the exception may be memory running out.
    releaseFailureReserve();
    OnePaintThread painting;
    // Report the routines as they stood where the exception was thrown.
    TrailOverride trail(takeUnwoundTrail());
    ErrorHandler& handler = installFailureReporting();
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const kit::KitError& misuse) {
        handler.report(kitMisuse(misuse));
        return;
    } catch (...) {
    }
    handler.raise(failureFromException(error));
}

FailureAwareApplication::FailureAwareApplication(int& argc, char** argv) : QApplication(argc, argv)
{
    installFailureReporting();
}

bool FailureAwareApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        handleEscapedException(std::current_exception());
        return false;
    }
}

void markMainWindowActivated()
{
    installFailureReporting().setMainWindowActivated(true);
}

void reportUnreadableLines(const std::string& dataFilePath, const std::vector<UnreadableLine>& lines)
{
    ErrorHandler& handler = installFailureReporting();
    if (!lines.empty())
        handler.reportUnreadableLines(cp1252FromUtf8(dataFilePath), lines);
}

} // namespace qev
