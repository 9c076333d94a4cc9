#pragma once
// MAIN, the program's start-up, and SAIRGERAL, its end. Start-up is split so
// that tests run it on a temporary program folder without the message loop.
#include <functional>
#include <string>
#include <vector>

#include "register/data_file.h"
#include "ui/instance_lock.h"

namespace qev::ui {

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
// refusal of a second instance or of a run without the instance lock (the
// stop box; false and nothing created),
// program state, Form_Main hidden, browse mode, Form_Splash shown, JanTempor.
bool startUp(const std::string& programPath, const InstanceCheck& instance, const StartupHooks& hooks = {});

// Activation of the windows: the splash's delay, then Form_Main shown with
// the focus on the grid.
void activateWindows(const StartupHooks& hooks = {});

// The whole run inside an existing QApplication; the exit code.
int MAIN(const std::string& programPath, const InstanceCheck& instance, const StartupHooks& hooks = {});

// The exit command: the wait window's closing text, then the release of
// Form_Main, which releases every window and ends the run. Writes no file.
void SAIRGERAL();

} // namespace qev::ui
