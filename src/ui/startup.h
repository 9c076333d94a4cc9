#pragma once
// MAIN, the program's start-up, and SAIRGERAL, its end. Start-up is split so
// that tests run it on a temporary program folder without the message loop.
#include <functional>
#include <string>
#include <vector>

#include "register/data_file.h"

namespace qev::ui {

// One instance per program file: an flock on a lock file in the user's
// runtime folder, named after the canonical path of the program file. The
// system drops the lock when the process ends, even after a crash.
class InstanceLock {
public:
    explicit InstanceLock(const std::string& programPath);
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;
    // Another process holds the lock of the same program file.
    bool anotherInstance() const { return another_; }

private:
    int fd_ = -1;
    bool another_ = false;
};

// The lock file of a program file.
std::string instanceLockPath(const std::string& programPath);

// What start-up reports beyond its own windows.
struct StartupHooks {
    // The run's conventions are set: from here on dates are dd/mm/yyyy.
    std::function<void()> conventionsSet;
    // Unreadable lines of the data file; unset: one information box.
    std::function<void(const std::string& dataFile, const std::vector<UnreadableLine>&)> unreadableLines;
    // The main window has been activated for the first time.
    std::function<void()> mainWindowActivated;
};

// Start-up up to the message loop, without the splash delay: conventions,
// refusal of a second instance (the stop box; false and nothing created),
// program state, Form_Main hidden, browse mode, Form_Splash shown, JanTempor.
bool startUp(const std::string& programPath, bool anotherInstance, const StartupHooks& hooks = {});

// Activation of the windows: the splash's delay, then Form_Main shown with
// the focus on the grid.
void activateWindows(const StartupHooks& hooks = {});

// The whole run inside an existing QApplication; the exit code.
int MAIN(const std::string& programPath, bool anotherInstance, const StartupHooks& hooks = {});

// The exit command: the wait window's closing text, then the release of
// Form_Main, which releases every window and ends the run. Writes no file.
void SAIRGERAL();

} // namespace qev::ui
