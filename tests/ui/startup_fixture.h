#pragma once
// Start-up tests: a temporary program folder with fixture files, start-up
// run in-process without the message loop, message boxes scripted and the
// clock injected (the splash's wait costs no real time).
#include <QApplication>
#include <QTest>
#include <chrono>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "kit/kit.h"
#include "kit/message_box.h"
#include "kit/seams.h"
#include "support/fixture_records.h"
#include "support/temp_folder.h"
#include "ui/app.h"
#include "ui/startup.h"

namespace qev::test {

class StartupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ui::resetApp();
        kit::MessageService::instance().setScripted(true);
        kit::seams().now = [this] { return clock; };
        kit::seams().sleep = [this](std::chrono::milliseconds span) {
            sleeps.push_back(span);
            clock += std::min(span, sleepStep);
        };
    }

    void TearDown() override
    {
        for (const QString& name : kit::windowNames())
            kit::releaseWindow(name);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        kit::MessageService::instance().setScripted(false);
        kit::resetSeams();
        ui::resetApp();
    }

    std::string program() const { return folder.file("qevcli"); }

    // Start-up on the folder, then the windows' activation.
    bool start(const std::string& programFile, bool activate = true)
    {
        if (!ui::startUp(programFile, {}))
            return false;
        if (activate)
            ui::activateWindows();
        return true;
    }

    const std::vector<kit::MessageService::Shown>& boxes() const { return kit::MessageService::instance().shown(); }

    TempFolder folder;
    std::chrono::milliseconds clock{0};
    // A sleep may end early: each one advances the clock by at most this.
    std::chrono::milliseconds sleepStep{std::chrono::hours(1)};
    std::vector<std::chrono::milliseconds> sleeps;
};

} // namespace qev::test
