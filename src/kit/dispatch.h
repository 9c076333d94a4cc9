#pragma once
// Every event handler of the program runs through dispatch(): an exception
// that leaves a handler goes to the error handler instead of through Qt.
// Command adds the re-entrancy guard: a command that pumps window messages
// cannot be started again until it returns.
#include <QString>
#include <concepts>
#include <exception>
#include <functional>
#include <memory>

namespace qev::kit {

using ErrorHandler = std::function<void(std::exception_ptr)>;

// Installs the handler for exceptions that leave a handler; an empty one puts
// back the interim handler, which writes the failure to stderr and ends the
// process with exit code 1. Returns the previous handler (empty = interim).
ErrorHandler setErrorHandler(ErrorHandler handler);

// Runs fn; an exception goes to the installed error handler. When the handler
// returns, the failed handler is abandoned and the program goes on.
void dispatch(const std::function<void()>& fn) noexcept;

// An event handler with its re-entrancy guard. Handlers made from a plain
// callable guard only themselves; handlers given a command name share one
// guard per name (the F7 key and the save button both run "BUTTONSAVECLICK").
class Command {
public:
    Command() = default;
    template <class F>
        requires std::invocable<F&> && (!std::same_as<std::remove_cvref_t<F>, Command>)
    Command(F fn) : fn_(std::move(fn)), busy_(std::make_shared<bool>(false))
    {
    }
    Command(const QString& name, std::function<void()> fn);

    // Runs the handler through dispatch(); does nothing while this command is
    // already running further up the stack. False when it did not run.
    bool operator()() const;
    explicit operator bool() const { return bool(fn_); }

private:
    std::function<void()> fn_;
    QString name_;
    std::shared_ptr<bool> busy_;
};

// The same guard for code that is not an event handler: acquired() is false
// while another guard of the same key is alive.
class ReentryGuard {
public:
    explicit ReentryGuard(const QString& key);
    ~ReentryGuard();
    ReentryGuard(const ReentryGuard&) = delete;
    ReentryGuard& operator=(const ReentryGuard&) = delete;
    bool acquired() const { return acquired_; }

private:
    QString key_;
    bool acquired_ = false;
};

// Lets windows repaint and take input during a long operation.
void pumpMessages();

} // namespace qev::kit
