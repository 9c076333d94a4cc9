#pragma once
// A private CUPS server for print tests: its own folder with cupsd.conf
// listening on a Unix socket there, cups-files.conf (FileDevice Yes, User
// lp, Group lp, own spool, log and cache), a ServerBin holding one capture
// back-end that copies each job into a folder per queue. CUPS_SERVER points
// the test process (and the lp it starts, and Qt) at the socket while the
// object lives, with LPDEST and PRINTER, which would override its default
// printer, unset; the server is stopped and its folder removed at the end.
// Never the machine's own print system.
#include <chrono>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace qev::test {

class PrivateCups {
public:
    PrivateCups();
    ~PrivateCups();
    PrivateCups(const PrivateCups&) = delete;
    PrivateCups& operator=(const PrivateCups&) = delete;

    // False, with the reason in failure(), when cupsd could not start.
    bool ok() const { return failure_.empty(); }
    const std::string& failure() const { return failure_; }
    const std::string& socket() const { return socket_; }

    // A raw queue whose jobs land in captureFolder(name); false with the
    // reason in failure() when lpadmin refused it.
    bool addQueue(const std::string& name, bool makeDefault = false);
    std::string captureFolder(const std::string& queue) const;
    // Jobs received so far by the queue, oldest first (their bytes).
    std::vector<std::string> jobs(const std::string& queue) const;
    // Waits until the queue has received `count` jobs; the last one's bytes,
    // or nullopt after the timeout.
    std::optional<std::string> waitForJob(const std::string& queue, std::size_t count = 1,
                                          std::chrono::milliseconds timeout = std::chrono::seconds(30)) const;
    std::string errorLog() const;

    // Runs a CUPS tool against this server; its exit status (-1 when it
    // could not start), output in *output when given.
    int run(const std::vector<std::string>& argv, std::string* output = nullptr) const;

private:
    bool start();
    void stop();

    std::string root_;
    std::string socket_;
    std::string failure_;
    // CUPS_SERVER, LPDEST and PRINTER as they were.
    std::vector<std::pair<std::string, std::optional<std::string>>> oldEnv_;
    int pid_ = -1;
};

} // namespace qev::test
