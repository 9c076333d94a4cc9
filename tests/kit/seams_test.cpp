// "Shell open" hands the desktop a URL, never a command line.
#include "kit_fixture.h"

using namespace qev::kit;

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

TEST_F(KitTest, WallClockIsASeam)
{
    const QDateTime fixed(QDate(2024, 2, 29), QTime(23, 59));
    seams().wallClock = [&] { return fixed; };
    EXPECT_EQ(wallNow(), fixed);
    resetSeams();
    EXPECT_LE(std::abs(wallNow().secsTo(QDateTime::currentDateTime())), 5);
}
