// Another program changing the data file after a load, also while the
// loading program is stopped, changes nothing loaded.
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "register/data_file.h"
#include "register/register.h"
#include "support/fixture_records.h"
#include "support/recording_sink.h"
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
