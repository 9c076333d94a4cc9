// Dispatch wrapper, interim error handler, re-entrancy guards, message pump.
#include "kit/dispatch.h"

#include "register/call_trail.h"
#include <QCoreApplication>
#include <QSet>
#include <cstdio>
#include <cstdlib>
#include <typeinfo>

namespace qev::kit {

namespace {
ErrorHandler& installed()
{
    static ErrorHandler handler;
    return handler;
}

QSet<QString>& runningNames()
{
    static QSet<QString> names;
    return names;
}

// Until the failure-reporting module installs its handler: say what failed
// and stop, so no handler goes on with half-done work.
[[noreturn]] void interimHandler(std::exception_ptr error)
{
    std::string what = "unknown exception";
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const std::exception& e) {
        what = e.what();
    } catch (...) {
    }
    std::fprintf(stderr, "QEVCLI: unhandled failure: %s\n", what.c_str());
    std::fflush(stdout);
    std::fflush(stderr);
    // No static destructors: Qt objects may still be alive on the stack.
    std::_Exit(1);
}
} // namespace

ErrorHandler setErrorHandler(ErrorHandler handler)
{
    ErrorHandler old = std::move(installed());
    installed() = std::move(handler);
    return old;
}

void dispatch(const std::function<void()>& fn) noexcept
{
    if (!fn)
        return;
    // A trail left by an exception that some code caught itself is stale.
    (void)takeUnwoundTrail();
    try {
        fn();
    } catch (...) {
        std::exception_ptr error = std::current_exception();
        if (!installed())
            interimHandler(error);
        try {
            installed()(error);
        } catch (...) {
            // A failing error handler leaves no way to report; stop as the
            // interim handler would.
            interimHandler(std::current_exception());
        }
    }
}

Command::Command(const QString& name, std::function<void()> fn)
    : fn_(std::move(fn)), name_(name.toLower())
{
}

bool Command::operator()() const
{
    if (!fn_)
        return false;
    if (!name_.isEmpty()) {
        ReentryGuard guard(name_);
        if (!guard.acquired())
            return false;
        CallScope routine(name_.toUpper().toStdString(), 0);
        dispatch(fn_);
        return true;
    }
    if (*busy_)
        return false;
    *busy_ = true;
    // Keep the flag alive even if the command's owner is released meanwhile.
    std::shared_ptr<bool> busy = busy_;
    std::function<void()> fn = fn_;
    dispatch(fn);
    *busy = false;
    return true;
}

ReentryGuard::ReentryGuard(const QString& key) : key_(key.toLower())
{
    acquired_ = !runningNames().contains(key_);
    if (acquired_)
        runningNames().insert(key_);
}

ReentryGuard::~ReentryGuard()
{
    if (acquired_)
        runningNames().remove(key_);
}

void pumpMessages()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

} // namespace qev::kit
