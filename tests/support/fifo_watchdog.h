#pragma once
// Guards a test that must not wait on a FIFO: should the code under test
// block opening or reading one, a writer that comes and goes after a while
// frees it, and the test fails instead of hanging.
#include <chrono>
#include <condition_variable>
#include <fcntl.h>
#include <mutex>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace qev::test {

class FifoWatchdog {
public:
    explicit FifoWatchdog(std::vector<std::string> fifos, std::chrono::seconds patience = std::chrono::seconds(20))
        : fifos_(std::move(fifos)), thread_([this, patience] { watch(patience); })
    {
    }
    ~FifoWatchdog() { stop(); }

    // Ends the watch; true when the code under test had to be freed.
    bool hadToFree()
    {
        stop();
        return freed_;
    }

private:
    void watch(std::chrono::seconds patience)
    {
        std::unique_lock lock(m_);
        if (cv_.wait_for(lock, patience, [this] { return done_; }))
            return;
        // Only a reader that holds the FIFO open lets a non-blocking writer in.
        for (const std::string& fifo : fifos_)
            if (int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC); fd >= 0) {
                freed_ = true;
                ::close(fd);
            }
    }
    void stop()
    {
        {
            std::lock_guard lock(m_);
            done_ = true;
        }
        cv_.notify_one();
        if (thread_.joinable())
            thread_.join();
    }

    std::vector<std::string> fifos_;
    std::mutex m_;
    std::condition_variable cv_;
    bool done_ = false;
    bool freed_ = false;
    std::thread thread_;
};

} // namespace qev::test
