// "Shell open" hands the desktop a URL, never a command line; a file
// counts as opened only when the desktop's opener took it.
#include "kit/desktop_open.h"
#include "kit_fixture.h"
#include "support/fake_opener.h"

#include <QDialog>
#include <QPrinter>
#include <QTimer>
#include <csignal>
#include <sys/types.h>

using namespace qev::kit;

// The recorder replaces the desktop opener. A path with spaces, ';' and '$' reaches it as a file
// URL that converts back to the exact path. A URL with no scheme and an empty path are refused,
// which is why only two URLs are recorded.
TEST_F(KitTest, ShellOpenPassesFilesAsFileUrls)
{
    QList<QUrl> opened;
    seams().openUrl = [&](const QUrl& url) {
        opened << url;
        return true;
    };
    const QString odd = QStringLiteral("/tmp/Relat ório; rm -rf $HOME &.pdf");
    EXPECT_TRUE(shellOpenFile(odd));
    EXPECT_TRUE(shellOpenUrl(QUrl(QStringLiteral("mailto:suporte@example.com?subject=Falha%20QEV"))));
    EXPECT_FALSE(shellOpenUrl(QUrl(QStringLiteral("sem-esquema"))));
    EXPECT_FALSE(shellOpenFile(QString()));
    ASSERT_EQ(opened.size(), 2);
    EXPECT_TRUE(opened[0].isLocalFile());
    EXPECT_EQ(opened[0].toLocalFile(), odd);
    EXPECT_EQ(opened[1].scheme(), QStringLiteral("mailto"));
}

// wallNow reads seams().wallClock. After resetSeams it follows the system clock again, to within 5
// seconds.
TEST_F(KitTest, WallClockIsASeam)
{
    const QDateTime fixed(QDate(2024, 2, 29), QTime(23, 59));
    seams().wallClock = [&] { return fixed; };
    EXPECT_EQ(wallNow(), fixed);
    resetSeams();
    EXPECT_LE(std::abs(wallNow().secsTo(QDateTime::currentDateTime())), 5);
}

using qev::test::FakeOpener;

// Each FakeOpener runs the given script and answers the default-handler query with the optional
// value. Success needs a clean exit and no "no method" report. An empty handler answer stops the
// opener from starting at all, and a missing answer leaves the choice to the opener.
TEST_F(KitTest, AFileCountsAsOpenedOnlyWhenTheDesktopHasAProgramAndTheOpenerEndsWell)
{
    const std::optional<std::string> noQuery;
    const struct {
        const char* what;
        std::string opener;
        std::optional<std::string> handler;
        bool started, opened;
    } cases[] = {
        {"opened", "exit 0", "viewer.desktop", true, true},
        {"opener finds no method", qev::test::kNoMethodAvailable, "viewer.desktop", true, false},
        {"opener fails", "exit 4", "viewer.desktop", true, false},
        {"opener killed", "kill -9 $$", "viewer.desktop", true, false},
        // The opener would try every browser first; it is not started.
        {"no program for the type", "exit 0", "", false, false},
        {"no query: the opener decides", "exit 0", noQuery, true, true},
        {"no query, no method", qev::test::kNoMethodAvailable, noQuery, true, false},
        {"no opener", "", "viewer.desktop", false, false},
    };
    const QString odd = QStringLiteral("/tmp/Relat ório; rm -rf $HOME &.pdf");
    for (const auto& c : cases) {
        FakeOpener opener(c.opener, c.handler);
        EXPECT_EQ(shellOpenFile(odd), c.opened) << c.what;
        // One argument, never a command line.
        EXPECT_EQ(opener.folder().read("opened"), c.started ? odd.toStdString() + "\n" : "") << c.what;
        if (c.handler && !c.opener.empty()) {
            EXPECT_EQ(opener.folder().read("asked"), "query default application/pdf\n") << c.what;
        }
    }
}

// An opener still running when the 300 ms wait ends counts as opened and is not killed. The script
// records its pid so the test can check with kill(pid, 0) that it is alive, then end it.
TEST_F(KitTest, AnOpenerStillRunningAfterThePatienceCountsAsOpenedAndIsLeftRunning)
{
    // Like xdg-open waiting on the viewer it started.
    FakeOpener opener("echo $$ > \"${0%/*}/pid\"; exec /bin/sleep 600");
    EXPECT_TRUE(openWithDesktopProgram(QStringLiteral("/tmp/a.pdf"), std::chrono::milliseconds(300)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return opener.folder().read("pid").find('\n') != std::string::npos; }));
    const pid_t pid = std::stoi(opener.folder().read("pid"));
    EXPECT_EQ(::kill(pid, 0), 0);
    ::kill(pid, SIGTERM);
    // Once it ends it is reaped and its process object goes.
    EXPECT_TRUE(QTest::qWaitFor([&] { return ::kill(pid, 0) != 0; }));
}

// After the preview or print dialog is closed with Esc, the window beneath must become active
// again within 2 seconds.
TEST_F(KitTest, TheWindowUnderThePreviewOrThePrintDialogTakesTheKeysAgainWhenTheyClose)
{
    Window* w = shownWindow(QStringLiteral("Gerente"));
    // Closes the dialog in front with Esc as soon as it shows.
    std::function<void()> escape = [&] {
        QWidget* front = QApplication::activeModalWidget();
        // Until a modal widget other than the window itself shows, escape checks again every 10
        // ms.
        if (!front || front == w) {
            QTimer::singleShot(10, escape);
            return;
        }
        QTest::keyClick(front, Qt::Key_Escape);
    };
    const std::function<void()> opens[] = {
        [&] {
            QDialog preview(w);
            runPreview(preview);
        },
        [&] {
            QPrinter printer;
            // Closing the print dialog with Esc makes choosePrinter return false.
            EXPECT_FALSE(choosePrinter(printer, w));
        },
    };
    int i = 0;
    for (const auto& open : opens) {
        ASSERT_TRUE(activate(w)) << i;
        // Esc is queued on a timer before open() because open() does not return while its dialog
        // is shown.
        QTimer::singleShot(0, escape);
        open();
        EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == w; }, 2000)) << i;
        ++i;
    }
}
