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
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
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

TEST(OutsideChange, ASaveAfterTheFileWasCopiedOverWritesTheRegisterAsLoaded)
{
    test::TempFolder dir;
    const std::string loadedBytes = registerFile(4000, "EMPREGADO");
    ASSERT_GT(loadedBytes.size(), std::size_t(1) << 20);
    dir.write("QEVCLI.dat", loadedBytes);
    dir.write("office.dat", test::dataFile({test::employeeLine(1, "OUTRO", "2021-02-02")}));

    test::RecordingSink sink;
    Register reg;
    reg.adopt(LER_ARQ_IMP(dir.file("QEVCLI.dat"), sink));
    ASSERT_EQ(reg.size(), 4000u);
    ASSERT_EQ(std::system(("cp '" + dir.file("office.dat") + "' '" + dir.file("QEVCLI.dat") + "'").c_str()), 0);

    EXPECT_EQ(reg.record(3999).raw(2), "EMPREGADO 004000");
    ASSERT_TRUE(writeDataFile(dir.file("QEVCLI.dat"), reg, sink, {false}));
    EXPECT_EQ(dir.read("QEVCLI.dat"), loadedBytes);
    EXPECT_TRUE(sink.boxes.empty());
}

TEST(OutsideChange, AFileRewrittenWhileItIsReadIsNeverLoadedMixed)
{
    test::TempFolder dir;
    const std::string a = registerFile(3000, "EMPREGADO A"), b = registerFile(3000, "EMPREGADO B");
    ASSERT_EQ(a.size(), b.size());
    const std::string file = dir.file("QEVCLI.dat");
    dir.write("QEVCLI.dat", a);

    test::RewritingProgram writer(file, b, a);
    int refused = 0;
    for (int load = 0; load < 9; ++load) {
        test::RecordingSink sink;
        Register reg;
        reg.adopt(LER_ARQ_IMP(file, sink, {3, 5ms, {}}));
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
