#pragma once
// Another program that keeps rewriting a file in place, with two contents
// of one size in turn, until it is destroyed; it stops only with one of
// them written whole.
#include <atomic>
#include <fcntl.h>
#include <string>
#include <thread>
#include <unistd.h>

namespace qev::test {

class RewritingProgram {
public:
    RewritingProgram(const std::string& path, const std::string& first, const std::string& second)
        : writer_([this, path, first, second] {
              const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
              for (int round = 0; fd >= 0 && !stop_; ++round) {
                  const std::string& bytes = round % 2 ? second : first;
                  (void)!::pwrite(fd, bytes.data(), bytes.size(), 0);
              }
              ::close(fd);
          })
    {
    }
    ~RewritingProgram() { stop(); }
    void stop()
    {
        stop_ = true;
        if (writer_.joinable())
            writer_.join();
    }

private:
    std::atomic<bool> stop_{false};
    std::thread writer_;
};

} // namespace qev::test
