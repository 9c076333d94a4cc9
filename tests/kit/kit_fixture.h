#pragma once
// Shared fixture of the kit tests: every window a test defines is closed and
// deleted afterwards, so names never leak into the next test.
#include "kit/kit.h"
#include "kit/message_box.h"
#include "kit/seams.h"
#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

class KitTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        for (const QString& name : qev::kit::windowNames())
            qev::kit::releaseWindow(name);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        qev::kit::MessageService::instance().setScripted(false);
        qev::kit::setErrorHandler({});
        qev::kit::resetSeams();
    }

    static qev::kit::Window* shownWindow(const QString& name, qev::kit::Geom at = {100, 100, 300, 200})
    {
        qev::kit::WindowDef def;
        def.at = at;
        def.caption = name;
        auto* w = qev::kit::defineWindow(name, def);
        return w;
    }

    static bool activate(QWidget* w)
    {
        w->show();
        w->activateWindow();
        return QTest::qWaitForWindowActive(w);
    }
};
