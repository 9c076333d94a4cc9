#pragma once
// Another program that keeps rewriting a file, with two contents of one
// size in turn, until it is destroyed; it stops only with one of them
// written whole. It runs in a process of its own. By default it holds the
// file open throughout and writes each content whole in place; a pausing
// writer opens the file for each content (in place, or truncating it first)
// and writes it in chunks with a pause after each.
#include <algorithm>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

namespace qev::test {

struct WritePattern {
    bool truncate = false;
    std::size_t chunk = 0; // 0: each content whole, the file held open throughout
    std::chrono::milliseconds pause{0};
};

class RewritingProgram {
public:
    RewritingProgram(const std::string& path, const std::string& first, const std::string& second,
                     WritePattern pattern = {})
    {
        int stop[2], opened[2];
        if (::pipe2(stop, O_CLOEXEC) != 0 || ::pipe2(opened, O_CLOEXEC) != 0)
            return;
        pid_ = ::fork();
        if (pid_ == 0) {
            // Only calls that are safe after a fork of a threaded process.
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            ::close(stop[1]);
            ::close(opened[0]);
            run(path, first, second, pattern, stop[0], opened[1]);
            ::_exit(0);
        }
        ::close(stop[0]);
        ::close(opened[1]);
        stop_ = stop[1];
        // Returns once the program has the file open for writing.
        char byte;
        (void)!::read(opened[0], &byte, 1);
        ::close(opened[0]);
    }
    ~RewritingProgram() { stop(); }
    void stop()
    {
        if (stop_ >= 0)
            ::close(stop_); // the child sees its end of the pipe close
        stop_ = -1;
        if (pid_ > 0)
            ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

private:
    static void run(const std::string& path, const std::string& first, const std::string& second,
                    const WritePattern& pattern, int stop, int opened)
    {
        const timespec pause{pattern.pause.count() / 1000, long(pattern.pause.count() % 1000) * 1'000'000};
        const bool held = pattern.chunk == 0;
        int fd = -1;
        for (int round = 0;; ++round) {
            pollfd p{stop, POLLIN, 0};
            if (::poll(&p, 1, 0) != 0)
                break;
            const std::string& bytes = round % 2 ? second : first;
            if (fd < 0)
                fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | (pattern.truncate ? O_TRUNC : 0));
            if (round == 0)
                ::close(opened); // the file is open: the caller goes on
            if (held) {
                (void)!::pwrite(fd, bytes.data(), bytes.size(), 0);
                continue;
            }
            for (std::size_t at = 0; fd >= 0 && at < bytes.size(); at += pattern.chunk) {
                const std::size_t n = std::min(pattern.chunk, bytes.size() - at);
                (void)!::pwrite(fd, bytes.data() + at, n, off_t(at));
                ::nanosleep(&pause, nullptr);
            }
            ::close(fd);
            fd = -1;
        }
        if (fd >= 0)
            ::close(fd);
    }

    pid_t pid_ = -1;
    int stop_ = -1;
};

} // namespace qev::test
