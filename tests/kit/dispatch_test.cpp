// Dispatch wrapper and the re-entrancy guard of handlers that pump messages.
#include "kit/dispatch.h"
#include "kit_fixture.h"
#include <QPushButton>
#include <stdexcept>

using namespace qev::kit;

TEST_F(KitTest, ExceptionsOfHandlersGoToTheInstalledHandler)
{
    std::string caught;
    setErrorHandler([&](std::exception_ptr e) {
        try {
            std::rethrow_exception(e);
        } catch (const std::exception& ex) {
            caught = ex.what();
        }
    });
    Window* w = shownWindow(QStringLiteral("Form_Main"));
    QPushButton* b = w->button(QStringLiteral("ButtonSave"), {0, 0, 80, 25}, QStringLiteral("F7 - Gravar"));
    int calls = 0;
    w->onClick(QStringLiteral("buttonsave"), [&] {
        ++calls;
        throw std::runtime_error("disco cheio");
    });
    b->click();
    EXPECT_EQ(caught, "disco cheio");
    // The failure ended the handler only: the button still acts.
    caught.clear();
    b->click();
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(caught, "disco cheio");

    // An undefined control inside a handler is a failure like any other.
    caught.clear();
    dispatch([] { get(QStringLiteral("Form_Main"), QStringLiteral("T_codi"), Prop::Value); });
    EXPECT_NE(caught.find("T_codi"), std::string::npos);
}

TEST(KitDeathTest, InterimHandlerEndsWithExitCodeOne)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(dispatch([] { throw std::runtime_error("falha"); }), ::testing::ExitedWithCode(1),
                "falha");
}

TEST_F(KitTest, CommandDoesNotStartAgainWhilePumpingMessages)
{
    Window* w = shownWindow(QStringLiteral("Form_Main"));
    QPushButton* b = w->button(QStringLiteral("ButtonNew"), {0, 0, 80, 25}, QStringLiteral("F2 - Incluir"));
    int runs = 0;
    int nested = 0;
    w->onClick(QStringLiteral("ButtonNew"), [&] {
        ++runs;
        if (runs == 1) {
            // A second click arrives while the first pumps messages.
            QMetaObject::invokeMethod(b, &QPushButton::click, Qt::QueuedConnection);
            pumpMessages();
            nested = runs;
        }
    });
    b->click();
    EXPECT_EQ(nested, 1);
    b->click(); // once it has returned it runs again
    EXPECT_EQ(runs, 2);

    // Two triggers of one named command share its guard.
    int saves = 0;
    Command viaKey(QStringLiteral("BUTTONSAVECLICK"), [&] { ++saves; });
    Command viaButton(QStringLiteral("buttonsaveclick"), [&] {
        ++saves;
        EXPECT_FALSE(viaKey());
    });
    EXPECT_TRUE(viaButton());
    EXPECT_EQ(saves, 1);
    EXPECT_TRUE(viaKey());
    EXPECT_EQ(saves, 2);
}
