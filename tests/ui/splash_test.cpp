// The splash's four seconds on the injected monotonic clock, and the wait window.
#include <QLabel>

#include "startup_fixture.h"
#include "ui/wait_window.h"

using namespace qev;
using namespace qev::test;
using namespace Qt::StringLiterals;

TEST_F(StartupTest, SplashStaysFourSecondsThenShowsTheMainWindow)
{
    // Two seconds before midnight; each sleep may end after at most 0.7 s.
    clock = std::chrono::milliseconds(86'398'000);
    // With each sleep capped at 700 ms, any wait that asks for more ends early, so the splash has
    // to check the injected clock again instead of trusting one long sleep.
    sleepStep = std::chrono::milliseconds(700);
    const auto begin = clock;
    ASSERT_TRUE(start(program(), false));

    kit::Window* splash = kit::findWindow(u"Form_Splash"_s);
    ASSERT_NE(splash, nullptr);
    EXPECT_TRUE(splash->isVisible());
    EXPECT_EQ(splash->size(), QSize(500, 262));
    EXPECT_TRUE(splash->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(splash->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_FALSE(static_cast<QLabel*>(splash->widget(u"Image_1"_s))->pixmap().isNull());
    kit::Window& main = kit::window(u"Form_Main"_s);
    EXPECT_FALSE(main.isVisible());

    int mainShownWhileWaiting = 0;
    // Advances the clock exactly as the fixture's sleep does, and also counts how often the main
    // window was already visible while the splash waited.
    kit::seams().sleep = [&](std::chrono::milliseconds span) {
        sleeps.push_back(span);
        mainShownWhileWaiting += main.isVisible();
        clock += std::min(span, sleepStep);
    };
    ui::activateWindows();

    EXPECT_EQ(kit::findWindow(u"Form_Splash"_s), nullptr);
    EXPECT_TRUE(main.isVisible());
    EXPECT_EQ(mainShownWhileWaiting, 0);
    EXPECT_GE(clock - begin, std::chrono::milliseconds(4000));
    // The wait stops at the first sleep that crosses 4000 ms, so the clock lands before 4700 ms.
    EXPECT_LT(clock - begin, std::chrono::milliseconds(4000) + sleepStep);
    // Each sleep adds at most 700 ms, so five sleeps give only 3500 ms and a sixth is needed to
    // pass 4000.
    EXPECT_EQ(sleeps.size(), 6u); // no busy loop: every pass waits
}

TEST_F(StartupTest, WaitWindowShowsTheLastTextAndHides)
{
    ASSERT_TRUE(start(program(), false));
    kit::Window* wait = kit::findWindow(u"JanTempor"_s);
    ASSERT_NE(wait, nullptr);
    EXPECT_FALSE(wait->isVisible());
    EXPECT_EQ(wait->size(), QSize(230, 44));
    EXPECT_TRUE(wait->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(wait->get(u"SayTempor"_s, kit::Prop::Caption).toString(), u"Aguarde..."_s);

    ui::MENTEMPOR(2); // hidden already: nothing
    EXPECT_FALSE(wait->isVisible());
    ui::MENTEMPOR(1, u"Enviando email(s). Aguarde..."_s);
    ui::MENTEMPOR(1, u"Fechando arquivos. Aguarde..."_s);
    EXPECT_TRUE(wait->isVisible());
    EXPECT_EQ(wait->get(u"SayTempor"_s, kit::Prop::Caption).toString(), u"Fechando arquivos. Aguarde..."_s);

    // The marquee runs while the window shows.
    auto* animation = static_cast<QLabel*>(wait->widget(u"Imatempor"_s));
    const QImage first = animation->pixmap().toImage();
    EXPECT_FALSE(first.isNull());
    // qWaitFor runs the event loop until the label shows a different frame, which proves the
    // marquee is moving and not a still image.
    EXPECT_TRUE(QTest::qWaitFor([&] { return animation->pixmap().toImage() != first; }));

    ui::MENTEMPOR(2);
    EXPECT_FALSE(wait->isVisible());
}
