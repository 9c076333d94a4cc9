// Another program changing the data file: after a load (also while the
// loading program is stopped) it changes nothing loaded; while the file is
// read, the load reads it again or refuses it, never loading a mix.
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <linux/capability.h>
#include <optional>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "register/data_file.h"
#include "register/register.h"
#include "support/fixture_records.h"
#include "support/recording_sink.h"
#include "support/rewriting_program.h"
#include "support/temp_folder.h"

extern char** environ;

using namespace qev;
using namespace std::chrono_literals;

namespace {

// qev_load_child, its input and output through pipes.
class LoaderChild {
public:
    explicit LoaderChild(const std::string& file)
    {
        int in[2], out[2];
        if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0)
            return;
        posix_spawn_file_actions_t actions;
        ::posix_spawn_file_actions_init(&actions);
        ::posix_spawn_file_actions_adddup2(&actions, in[0], 0);
        ::posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        std::string program = QEV_LOAD_CHILD, path = file;
        char* argv[] = {program.data(), path.data(), nullptr};
        if (::posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv, environ) != 0)
            pid_ = -1;
        ::posix_spawn_file_actions_destroy(&actions);
        ::close(in[0]);
        ::close(out[1]);
        toChild_ = in[1];
        fromChild_ = out[0];
    }
    ~LoaderChild()
    {
        ::close(toChild_);
        ::close(fromChild_);
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }

    // The next line it prints; "" when none comes within 20 s.
    std::string line()
    {
        const auto deadline = std::chrono::steady_clock::now() + 20s;
        while (true) {
            if (const std::size_t end = buffer_.find('\n'); end != std::string::npos) {
                std::string line = buffer_.substr(0, end);
                buffer_.erase(0, end + 1);
                return line;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            pollfd p{fromChild_, POLLIN, 0};
            if (left.count() <= 0 || ::poll(&p, 1, int(left.count())) <= 0)
                return {};
            char bytes[256];
            const ssize_t n = ::read(fromChild_, bytes, sizeof bytes);
            if (n <= 0)
                return {};
            buffer_.append(bytes, std::size_t(n));
        }
    }
    void tell(const std::string& text) { ASSERT_EQ(::write(toChild_, text.data(), text.size()), ssize_t(text.size())); }
    bool stop()
    {
        int status = 0;
        return ::kill(pid_, SIGSTOP) == 0 && ::waitpid(pid_, &status, WUNTRACED) == pid_ && WIFSTOPPED(status);
    }
    void resume() { ::kill(pid_, SIGCONT); }

private:
    pid_t pid_ = -1;
    int toChild_ = -1, fromChild_ = -1;
    std::string buffer_;
};

std::string saveBytes(const Register& reg)
{
    std::string bytes;
    EXPECT_TRUE(dataFileBytes(reg, [&](std::string_view piece) { bytes += piece; }));
    return bytes;
}

// `count` employees named "<name> <number>", the numbers of equal width:
// two registers of one name length have files of one size. One line made
// and its name replaced: making each line anew costs a second a thousand.
std::string registerFile(int count, const std::string& name)
{
    const std::string mark = name + " 000000";
    const std::string line = test::employeeLine(1, mark, "2020-01-15");
    const std::size_t at = line.find(mark) + name.size() + 1;
    std::vector<std::string> lines(std::size_t(count), line);
    for (int i = 0; i < count; ++i) {
        char number[16];
        std::snprintf(number, sizeof number, "%06d", i + 1);
        lines[std::size_t(i)].replace(at, 6, number);
    }
    return test::dataFile(lines);
}

void rewriteInPlace(const std::string& path, const std::string& bytes)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::pwrite(fd, bytes.data(), bytes.size(), 0), ssize_t(bytes.size()));
    ::close(fd);
}

// CAP_LEASE off in the calling thread for as long as it lives: a file of
// another user then gets no lease, as for any user but root.
class WithoutLeaseCapability {
public:
    WithoutLeaseCapability()
    {
        ok_ = ::syscall(SYS_capget, &header_, saved_) == 0;
        __user_cap_data_struct dropped[2] = {saved_[0], saved_[1]};
        dropped[CAP_LEASE / 32].effective &= ~(1u << (CAP_LEASE % 32));
        ok_ = ok_ && ::syscall(SYS_capset, &header_, dropped) == 0;
    }
    ~WithoutLeaseCapability()
    {
        if (ok_)
            ::syscall(SYS_capset, &header_, saved_);
    }
    bool ok() const { return ok_; }

private:
    __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct saved_[2]{};
    bool ok_ = false;
};

} // namespace

TEST(OutsideChange, AChangeAfterTheLoadReachesNothingLoadedAlsoWhileTheProgramIsStopped)
{
    test::TempFolder dir;
    const std::string loaded = registerFile(2000, "EMPREGADO"); // over a megabyte
    const std::string added = test::employeeLine(999999, "NOVO EMPREGADO", "2024-05-06");
    const std::string file = dir.file("QEVCLI.dat");
    dir.write("other.dat", test::dataFile({test::employeeLine(1, "OUTRO", "2021-02-02")}));
    const std::size_t name = loaded.find("EMPREGADO 001000");
    // Each bounded: a program that has to wait for the stopped one fails.
    const struct {
        const char* what;
        std::string command;
    } changes[] = {
        {"truncated", "timeout 5 truncate -s 0 '" + file + "'"},
        {"copied over", "timeout 5 cp '" + dir.file("other.dat") + "' '" + file + "'"},
        {"a name overwritten in place", "printf 'XXXXXXXXX' | timeout 5 dd of='" + file + "' bs=1 seek=" +
                                            std::to_string(name) + " conv=notrunc status=none"},
        {"appended to", "timeout 5 sh -c \"printf 'XYZ' >> '" + file + "'\""},
    };
    for (const auto& change : changes) {
        for (const bool stopped : {false, true}) {
            SCOPED_TRACE(std::string(change.what) + (stopped ? ", the loader stopped" : ""));
            dir.write("QEVCLI.dat", loaded);
            LoaderChild child(file);
            ASSERT_EQ(child.line(), "2000");
            if (stopped) {
                ASSERT_TRUE(child.stop());
            }
            EXPECT_EQ(std::system(change.command.c_str()), 0);
            EXPECT_TRUE(dir.read("QEVCLI.dat") != loaded) << "the file was not changed";
            if (stopped)
                child.resume();
            child.tell("save\n");
            EXPECT_EQ(child.line(), "saved");
            EXPECT_TRUE(dir.read("QEVCLI.dat") == loaded + "\r\n" + added);
        }
    }
}

// A file copied over the loaded one is replaced only when the user says
// so; the register's own writes never ask.
TEST(OutsideChange, ASaveOverAFileAnotherProgramChangedAsksFirst)
{
    test::TempFolder dir;
    const std::string loadedBytes = registerFile(4000, "EMPREGADO");
    ASSERT_GT(loadedBytes.size(), std::size_t(1) << 20);
    const std::string office = test::dataFile({test::employeeLine(1, "OUTRO", "2021-02-02")});
    const std::string file = dir.file("QEVCLI.dat");
    for (const BoxAnswer answer : {BoxAnswer::No, BoxAnswer::Yes}) {
        SCOPED_TRACE(answer == BoxAnswer::Yes ? "yes" : "no");
        dir.write("QEVCLI.dat", loadedBytes);
        dir.write("office.dat", office);
        test::RecordingSink sink;
        sink.answer = answer;
        Register reg;
        reg.adopt(LER_ARQ_IMP(file, sink));
        ASSERT_EQ(reg.size(), 4000u);
        ASSERT_EQ(std::system(("cp '" + dir.file("office.dat") + "' '" + file + "'").c_str()), 0);

        EXPECT_EQ(writeDataFile(file, reg, sink, {false}), answer == BoxAnswer::Yes);
        ASSERT_EQ(sink.boxes.size(), 1u);
        EXPECT_EQ(sink.boxes[0].kind, BoxKind::Question);
        EXPECT_EQ(sink.boxes[0].text, dataFileChangedQuestion(file));
        EXPECT_TRUE(sink.questionsDefaultNo);
        if (answer == BoxAnswer::No) {
            EXPECT_EQ(dir.read("QEVCLI.dat"), office);
            continue;
        }
        EXPECT_EQ(dir.read("QEVCLI.dat"), loadedBytes);
        // Its own file now: the next saves ask nothing.
        reg.remove(0);
        ASSERT_TRUE(writeDataFile(file, reg, sink, {false}));
        ASSERT_TRUE(writeDataFile(file, reg, sink, {false}));
        EXPECT_EQ(sink.boxes.size(), 1u);
        EXPECT_EQ(dir.read("QEVCLI.dat"), saveBytes(reg));
    }
}

// Each change another program may make between a load (or a save) and the
// next save, and a file that was missing at the load.
TEST(OutsideChange, EveryKindOfChangeSinceTheLastReadOrWriteIsAskedAbout)
{
    const std::string a = registerFile(3, "EMPREGADO A"), b = registerFile(3, "EMPREGADO B");
    const struct {
        const char* what;
        bool existsAtLoad;
        bool savedFirst; // one save of its own before the change
        std::function<void(const test::TempFolder&)> change;
        bool asked;
    } cases[] = {
        {"nothing", true, false, [](const test::TempFolder&) {}, false},
        {"nothing, no file", false, false, [](const test::TempFolder&) {}, false},
        {"rewritten in place after a save", true, true,
         [&](const test::TempFolder& d) { rewriteInPlace(d.file("QEVCLI.dat"), b); }, true},
        {"its times touched", true, false,
         [](const test::TempFolder& d) {
             ASSERT_EQ(::utimensat(AT_FDCWD, d.file("QEVCLI.dat").c_str(), nullptr, 0), 0);
         },
         true},
        {"removed", true, false, [](const test::TempFolder& d) { ::unlink(d.file("QEVCLI.dat").c_str()); }, true},
        {"created where there was none", false, false,
         [&](const test::TempFolder& d) { d.write("QEVCLI.dat", b); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempFolder dir;
        const std::string file = dir.file("QEVCLI.dat");
        if (c.existsAtLoad)
            dir.write("QEVCLI.dat", a);
        test::RecordingSink sink;
        sink.answer = BoxAnswer::No;
        Register reg;
        reg.adopt(LER_ARQ_IMP(file, sink));
        if (c.savedFirst) {
            ASSERT_TRUE(writeDataFile(file, reg, sink, {false}));
        }
        // A change within the clock tick of the last one shows in the times.
        std::this_thread::sleep_for(20ms);
        c.change(dir);
        const bool existed = dir.exists("QEVCLI.dat");
        const std::string before = existed ? dir.read("QEVCLI.dat") : "";
        EXPECT_EQ(writeDataFile(file, reg, sink, {false}), !c.asked);
        EXPECT_EQ(sink.boxes.size(), c.asked ? 1u : 0u);
        if (c.asked) {
            EXPECT_EQ(dir.exists("QEVCLI.dat"), existed);
            if (existed) {
                EXPECT_EQ(dir.read("QEVCLI.dat"), before);
            }
        }
    }
}

// A writer that holds the file open is seen by the lease at once; on a file
// without one (another user's) only the file's state before and after each
// read tells. Either way no load takes a mix of the two registers.
TEST(OutsideChange, AFileRewrittenWhileItIsReadIsNeverLoadedMixed)
{
    const std::string a = registerFile(3000, "EMPREGADO A"), b = registerFile(3000, "EMPREGADO B");
    ASSERT_EQ(a.size(), b.size());
    for (const bool leased : {true, false}) {
        SCOPED_TRACE(leased ? "under a lease" : "without a lease");
        test::TempFolder dir;
        const std::string file = dir.file("QEVCLI.dat");
        dir.write("QEVCLI.dat", a);
        std::optional<WithoutLeaseCapability> noLease;
        if (!leased) {
            ASSERT_EQ(::chown(file.c_str(), 65534, 65534), 0);
            noLease.emplace();
            ASSERT_TRUE(noLease->ok());
        }

        test::RewritingProgram writer(file, b, a);
        int refused = 0;
        for (int load = 0; load < 9; ++load) {
            test::RecordingSink sink;
            Register reg;
            reg.adopt(LER_ARQ_IMP(file, sink, {3, 5ms, {}, 300ms, {}}));
            if (reg.writeBlocked()) {
                ++refused;
                EXPECT_EQ(reg.size(), 0u);
                ASSERT_EQ(sink.boxes.size(), 1u);
                EXPECT_EQ(sink.boxes[0].text, dataFileChangingMessage(file));
            } else {
                EXPECT_TRUE(sink.boxes.empty());
                const std::string bytes = saveBytes(reg);
                EXPECT_TRUE(bytes == a || bytes == b) << "a mixed register of " << reg.size() << " employees";
            }
        }
        writer.stop();
        EXPECT_GT(refused, 0);

        // Once the other program is done, the load gives what it wrote.
        test::RecordingSink sink;
        Register reg;
        reg.adopt(LER_ARQ_IMP(file, sink));
        EXPECT_TRUE(sink.boxes.empty());
        EXPECT_FALSE(reg.writeBlocked());
        EXPECT_TRUE(saveBytes(reg) == dir.read("QEVCLI.dat"));
    }
}

TEST(OutsideChange, AFileChangedWhileItIsReadIsReadAgainAndRefusedWhenItNeverHoldsStill)
{
    const std::string a = registerFile(3, "EMPREGADO A"), b = registerFile(3, "EMPREGADO B");
    enum class Change { None, InPlace, InPlaceTimesPutBack, ReplacedByRename };
    const struct {
        const char* what;
        Change change;
        int changedReads;  // the first reads after which the file changes
        bool writtenLongAgo; // more than a clock tick of the file's times before the load
        int reads;
        const std::string* loaded; // nullptr: refused
    } cases[] = {
        {"left alone", Change::None, 0, true, 1, &a},
        // A write within the same tick would not have shown in its times.
        {"left alone, written a moment before", Change::None, 0, false, 2, &a},
        {"rewritten in place during the first read", Change::InPlace, 1, true, 2, &b},
        {"rewritten in place, its modification time put back", Change::InPlaceTimesPutBack, 1, true, 2, &b},
        {"replaced by another file during the first two reads", Change::ReplacedByRename, 2, true, 3, &b},
        {"rewritten during every read", Change::InPlace, 99, true, 5, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempFolder dir;
        const std::string file = dir.file("QEVCLI.dat");
        dir.write("QEVCLI.dat", a);
        const auto written = std::chrono::steady_clock::now();
        if (c.writtenLongAgo)
            std::this_thread::sleep_for(40ms);
        int reads = 0;
        LoadOptions options;
        options.pause = 30ms;
        options.afterRead = [&](int read) {
            reads = read;
            if (read > c.changedReads)
                return;
            const std::string& bytes = read % 2 ? b : a;
            struct stat st {};
            ASSERT_EQ(::stat(file.c_str(), &st), 0);
            switch (c.change) {
            case Change::None:
                break;
            case Change::InPlace:
                rewriteInPlace(file, bytes);
                break;
            case Change::InPlaceTimesPutBack: {
                rewriteInPlace(file, bytes);
                const timespec times[2] = {st.st_atim, st.st_mtim};
                ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
                break;
            }
            case Change::ReplacedByRename:
                dir.write("new.dat", b);
                ASSERT_EQ(::rename(dir.file("new.dat").c_str(), file.c_str()), 0);
                break;
            }
        };
        test::RecordingSink sink;
        const bool quick = std::chrono::steady_clock::now() - written < 10ms;
        Register reg;
        reg.adopt(LER_ARQ_IMP(file, sink, options));
        if (c.writtenLongAgo || quick) {
            EXPECT_EQ(reads, c.reads);
        }
        if (c.loaded) {
            EXPECT_TRUE(sink.boxes.empty());
            EXPECT_TRUE(saveBytes(reg) == *c.loaded);
            continue;
        }
        // Refused, as a file that cannot be read: an empty register that
        // is never written.
        ASSERT_EQ(sink.boxes.size(), 1u);
        EXPECT_EQ(sink.boxes[0].kind, BoxKind::Information);
        EXPECT_EQ(sink.boxes[0].text, dataFileChangingMessage(file));
        EXPECT_EQ(reg.size(), 0u);
        const std::string before = dir.read("QEVCLI.dat");
        EXPECT_FALSE(writeDataFile(file, reg, sink, {false}));
        EXPECT_EQ(sink.boxes.back().text, dataFileWriteBlockedMessage());
        EXPECT_EQ(dir.read("QEVCLI.dat"), before);
    }
}

namespace {

// The leases on one file: /proc/locks lists every process's, and tests
// running beside this one take leases of their own.
std::vector<std::string> leaseLines(const std::string& file)
{
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0)
        return {};
    char id[64];
    std::snprintf(id, sizeof id, " %02x:%02x:%lu ", major(st.st_dev), minor(st.st_dev),
                  static_cast<unsigned long>(st.st_ino));
    std::vector<std::string> lines;
    std::ifstream in("/proc/locks");
    for (std::string line; std::getline(in, line);)
        if (line.find("LEASE") != std::string::npos && line.find(id) != std::string::npos)
            lines.push_back(line);
    return lines;
}

bool leaseBeingBroken(const std::string& file)
{
    for (const std::string& line : leaseLines(file))
        if (line.find("BREAKING") != std::string::npos)
            return true;
    return false;
}

} // namespace

// Another program that writes the file in chunks with pauses between them,
// holding it open meanwhile: a pause leaves the file's times as they were,
// yet no load takes a part written so far or a mix of two registers. A
// load either gets one whole register or refuses the file (after waiting
// for the writer), and then never writes it.
TEST(OutsideChange, AWriterThatPausesBetweenItsChunksIsNeverLoadedHalfDone)
{
    const std::string a = registerFile(3000, "EMPREGADO A"), b = registerFile(3000, "EMPREGADO B");
    ASSERT_EQ(a.size(), b.size());
    const struct {
        const char* what;
        test::WritePattern pattern;
    } writers[] = {
        {"truncated, then written in chunks 10 ms apart", {true, 64 << 10, 10ms}},
        {"truncated, then written in chunks 150 ms apart", {true, 256 << 10, 150ms}},
        {"rewritten in place in chunks 10 ms apart", {false, 64 << 10, 10ms}},
        {"rewritten in place in chunks 150 ms apart", {false, 256 << 10, 150ms}},
    };
    for (const auto& w : writers) {
        SCOPED_TRACE(w.what);
        test::TempFolder dir;
        const std::string file = dir.file("QEVCLI.dat");
        dir.write("QEVCLI.dat", a);
        test::RewritingProgram writer(file, b, a, w.pattern);
        LoadOptions options;
        options.writerWait = 1s;
        for (int load = 0; load < 6; ++load) {
            test::RecordingSink sink;
            Register reg;
            reg.adopt(LER_ARQ_IMP(file, sink, options));
            if (reg.writeBlocked()) {
                EXPECT_EQ(reg.size(), 0u);
                ASSERT_EQ(sink.boxes.size(), 1u);
                EXPECT_EQ(sink.boxes[0].text, dataFileChangingMessage(file));
                EXPECT_FALSE(writeDataFile(file, reg, sink, {false}));
                continue;
            }
            for (const auto& box : sink.boxes)
                ADD_FAILURE() << box.text;
            EXPECT_TRUE(reg.unreadable().empty());
            const std::string bytes = saveBytes(reg);
            EXPECT_TRUE(bytes == a || bytes == b) << "a register of " << reg.size() << " employees, not whole";
            std::this_thread::sleep_for(w.pattern.pause * 3);
        }
    }
}

// A writer that opens the file while it is read breaks the load's lease:
// its open waits until the read is done, and the file is read again once it
// has written. The break's signal harms nothing, and no lease is left.
TEST(OutsideChange, AWriterThatOpensTheFileDuringTheReadHasItReadAgain)
{
    test::TempFolder dir;
    const std::string a = registerFile(3, "EMPREGADO A"), b = registerFile(4, "EMPREGADO B");
    const std::string file = dir.file("QEVCLI.dat");
    dir.write("QEVCLI.dat", a);
    pid_t writer = -1;
    int leasedReads = 0;
    LoadOptions options;
    options.whileLeased = [&](int) {
        if (++leasedReads > 1)
            return;
        writer = ::fork();
        if (writer == 0) {
            const int fd = ::open(file.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
            const bool written = fd >= 0 && ::write(fd, b.data(), b.size()) == ssize_t(b.size());
            ::_exit(written && ::close(fd) == 0 ? 0 : 1);
        }
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        while (!leaseBeingBroken(file) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(1ms);
        EXPECT_TRUE(leaseBeingBroken(file));
    };
    test::RecordingSink sink;
    Register reg;
    reg.adopt(LER_ARQ_IMP(file, sink, options));
    ASSERT_GT(writer, 0);
    int status = -1;
    ASSERT_EQ(::waitpid(writer, &status, 0), writer);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_GE(leasedReads, 2);
    EXPECT_TRUE(sink.boxes.empty());
    EXPECT_TRUE(saveBytes(reg) == b);
    EXPECT_EQ(leaseLines(file), std::vector<std::string>{});
}

// Where no lease can be had (a file of another user) the file is loaded as
// before, and a change during the read still makes it read again.
TEST(OutsideChange, AFileWithoutALeaseIsStillLoadedAndAChangeDuringTheReadCaught)
{
    const std::string a = registerFile(3, "EMPREGADO A"), b = registerFile(3, "EMPREGADO B");
    for (const bool changed : {false, true}) {
        SCOPED_TRACE(changed ? "rewritten during the first read" : "left alone");
        test::TempFolder dir;
        const std::string file = dir.file("QEVCLI.dat");
        dir.write("QEVCLI.dat", a);
        ASSERT_EQ(::chown(file.c_str(), 65534, 65534), 0);
        std::this_thread::sleep_for(40ms); // written long before the load
        int leased = 0, reads = 0;
        LoadOptions options;
        options.whileLeased = [&](int) { ++leased; };
        options.afterRead = [&](int read) {
            reads = read;
            if (changed && read == 1)
                rewriteInPlace(file, b);
        };
        test::RecordingSink sink;
        Register reg;
        {
            WithoutLeaseCapability noLease;
            ASSERT_TRUE(noLease.ok());
            reg.adopt(LER_ARQ_IMP(file, sink, options));
        }
        EXPECT_EQ(leased, 0);
        EXPECT_EQ(reads, changed ? 2 : 1);
        EXPECT_TRUE(sink.boxes.empty());
        EXPECT_TRUE(saveBytes(reg) == (changed ? b : a));
    }
}
