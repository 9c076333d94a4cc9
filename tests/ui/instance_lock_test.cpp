// The single-instance lock's folder: only a folder that is this user's own
// and closed to others is used; another user's folder, a link or an open
// folder is passed over, and with none left the lock is not taken and says why.
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "support/temp_folder.h"
#include "ui/instance_lock.h"

using namespace qev;
using namespace qev::test;

namespace {

// A user id other than the test's own. The chown calls giving folders to it are asserted, so these
// tests need the right to change file owners.
constexpr uid_t kOtherUser = 65534;

// A fake layout under one temporary folder, with runtime, temporary and home candidates, each a
// fresh folder per Places.
struct Places {
    TempFolder root;
    const std::string uid = std::to_string(::geteuid());
    // tmp is chmod-ed after mkdir because the umask can strip bits, such as the sticky and
    // world-writable ones, from mkdir's mode.
    Places()
    {
        ::mkdir(root.file("run").c_str(), 0700);
        ::mkdir(root.file("tmp").c_str(), 01777);
        ::chmod(root.file("tmp").c_str(), 01777);
        ::mkdir(root.file("home").c_str(), 0755);
    }
    ui::LockPlaces places() const { return {root.file("run"), root.file("tmp"), root.file("home")}; }
    std::string tmpFolder() const { return root.file("tmp/qevcli-" + uid); }
    std::string homeFolder() const { return root.file("home/.cache/qevcli"); }
    std::string program() const { return root.file("qevcli"); }
    // The lock file's path inside a folder, named by ui::lockFileName for this program path.
    std::string lockIn(const std::string& folder) const { return folder + "/" + ui::lockFileName(program()); }
    // mkdir may fail when the folder already exists; the asserted chmod and chown then reset that
    // existing folder to the wanted mode and owner.
    void folderOf(const std::string& path, mode_t mode, uid_t owner) const
    {
        ::mkdir(path.c_str(), 0700);
        ASSERT_EQ(::chmod(path.c_str(), mode), 0);
        ASSERT_EQ(::chown(path.c_str(), owner, owner), 0);
    }
    void linkTo(const std::string& path, const std::string& name) const
    {
        ::mkdir(root.file(name).c_str(), 0700);
        // The link's target is made private to us first, so only the link itself can make the
        // folder unfit.
        ASSERT_EQ(::symlink(root.file(name).c_str(), path.c_str()), 0);
    }
};

void writeFile(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// lstat describes a link itself, not its target. A missing path leaves the zeroed struct, so
// st_ino 0 marks it as absent.
struct stat statOf(const std::string& path)
{
    struct stat st {};
    ::lstat(path.c_str(), &st);
    return st;
}

} // namespace

// Each case plants one situation and names the folder the lock must end up in. The cases go from
// the runtime folder to the per-user temporary folder to the home cache as each earlier choice is
// made unfit.
TEST(InstanceLockTest, OnlyAPrivateFolderOfTheUserHoldsTheLock)
{
    struct Case {
        const char* what;
        std::function<void(const Places&)> plant;
        std::function<std::string(const Places&)> chosen;
    };
    const auto run = [](const Places& p) { return p.root.file("run"); };
    const auto tmp = [](const Places& p) { return p.tmpFolder(); };
    const auto home = [](const Places& p) { return p.homeFolder(); };
    const Case cases[] = {
        {"private runtime folder", [](const Places&) {}, run},
        {"runtime folder of another user", [](const Places& p) { p.folderOf(p.root.file("run"), 0700, kOtherUser); },
         tmp},
        {"runtime folder a link to a private folder",
         [](const Places& p) {
             std::filesystem::remove(p.root.file("run"));
             p.linkTo(p.root.file("run"), "real");
         },
         tmp},
        {"runtime folder open to others", [](const Places& p) { p.folderOf(p.root.file("run"), 0777, ::geteuid()); },
         tmp},
        {"temporary folder planted by another user",
         [](const Places& p) {
             p.folderOf(p.root.file("run"), 0700, kOtherUser);
             p.folderOf(p.tmpFolder(), 0777, kOtherUser);
         },
         home},
        {"temporary folder a link to a folder of ours",
         [](const Places& p) {
             p.folderOf(p.root.file("run"), 0700, kOtherUser);
             p.linkTo(p.tmpFolder(), "ours");
         },
         home},
        {"temporary folder of ours left open: closed again",
         [](const Places& p) {
             p.folderOf(p.root.file("run"), 0700, kOtherUser);
             p.folderOf(p.tmpFolder(), 0777, ::geteuid());
         },
         tmp},
        {"lock file planted by another user in an open folder of ours",
         [](const Places& p) {
             p.folderOf(p.root.file("run"), 0700, kOtherUser);
             p.folderOf(p.tmpFolder(), 0777, ::geteuid());
             writeFile(p.lockIn(p.tmpFolder()), "");
             ASSERT_EQ(::chown(p.lockIn(p.tmpFolder()).c_str(), kOtherUser, kOtherUser), 0);
         },
         home},
        {"lock file a link to a file of ours",
         [](const Places& p) {
             p.folderOf(p.root.file("run"), 0700, kOtherUser);
             p.folderOf(p.tmpFolder(), 0700, ::geteuid());
             writeFile(p.root.file("precious"), "keep");
             ASSERT_EQ(::symlink(p.root.file("precious").c_str(), p.lockIn(p.tmpFolder()).c_str()), 0);
         },
         home},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Places p;
        c.plant(p);
        const std::string expected = c.chosen(p);
        // The two candidates that can be passed over before home; their state is saved before the
        // lock is taken.
        const std::string passed[] = {p.root.file("run"), p.tmpFolder()};
        struct stat before[2];
        for (int i = 0; i < 2; ++i)
            before[i] = statOf(passed[i]);
        // A lock taken in an unexpected folder fails the folder, owner and 0700-mode checks below.
        ui::InstanceLock first(p.program(), p.places());
        EXPECT_EQ(first.check().unlocked, "");
        EXPECT_FALSE(first.anotherInstance());
        EXPECT_EQ(first.folder(), expected);
        const struct stat st = statOf(expected);
        EXPECT_TRUE(S_ISDIR(st.st_mode));
        EXPECT_EQ(st.st_uid, ::geteuid());
        EXPECT_EQ(st.st_mode & 0777, 0700u);
        // The lock holds there against a second run.
        EXPECT_TRUE(ui::InstanceLock(p.program(), p.places()).anotherInstance());
        // A folder passed over is left as it was (only our own temporary
        // folder is closed again); a planted link's target too.
        for (int i = 0; i < 2; ++i) {
            // Skips the chosen folder, a folder that did not exist before (st_ino 0), and our own
            // temporary folder, which may legitimately have been closed to 0700.
            if (passed[i] == expected || before[i].st_ino == 0 || (i == 1 && before[i].st_uid == ::geteuid()))
                continue;
            const struct stat after = statOf(passed[i]);
            EXPECT_EQ(after.st_mode, before[i].st_mode) << passed[i];
            EXPECT_EQ(after.st_uid, before[i].st_uid) << passed[i];
        }
        // Only the link case makes this file; its content must survive the lock, which is not
        // written through the link.
        if (std::filesystem::exists(p.root.file("precious")))
            EXPECT_EQ(p.root.read("precious"), "keep");
    }
}

TEST(InstanceLockTest, NoPrivateFolderLeavesTheLockUntakenAndSaysWhy)
{
    Places p;
    // Both earlier candidates belong to another user, and home becomes a plain file, so no
    // candidate is usable.
    p.folderOf(p.root.file("run"), 0700, kOtherUser);
    p.folderOf(p.tmpFolder(), 0700, kOtherUser);
    std::filesystem::remove(p.root.file("home"));
    writeFile(p.root.file("home"), ""); // .cache cannot be made under a file
    ui::InstanceLock lock(p.program(), p.places());
    EXPECT_FALSE(lock.anotherInstance());
    EXPECT_EQ(lock.folder(), "");
    const std::string& why = lock.check().unlocked;
    // The reason text must name every candidate with its own cause: two ownership refusals and the
    // error number from the failed home folder.
    EXPECT_NE(why.find(p.root.file("run") + ": pertence a outro usuário"), std::string::npos) << why;
    EXPECT_NE(why.find(p.tmpFolder() + ": pertence a outro usuário"), std::string::npos) << why;
    EXPECT_NE(why.find(p.homeFolder() + ": erro 20 "), std::string::npos) << why;
}
