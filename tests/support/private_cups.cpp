/*
 * Runs a private cupsd in a temporary folder, reached over its own Unix socket, and points this
 * process's CUPS clients at it through CUPS_SERVER. Each queue uses a capture back-end that copies
 * every job into out/<queue>, where jobs and waitForJob read it back. Commands such as lpadmin and
 * lpstat go through run(), which writes their output to a file in the server folder. stop() ends
 * the server, restores CUPS_SERVER, LPDEST and PRINTER as they were before construction, and
 * deletes the folder.
 */
#include "support/private_cups.h"

#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace qev::test {

namespace fs = std::filesystem;

namespace {

// Called without arguments, the back-end only names its device. A job is the file in argument 6,
// or standard input. It is written under a hidden name and then renamed, so a reader never sees
// half a job. The job number is zero-padded to six digits, so job-000002 sorts before job-000010.
constexpr char kCaptureBackend[] = R"sh(#!/bin/sh
# Copies each job into the folder of the device URI (capture:<folder>).
if [ $# -eq 0 ]; then echo 'direct capture "Unknown" "Test capture"'; exit 0; fi
dir="${DEVICE_URI#capture:}"
tmp="$dir/.job-$1"
if [ $# -ge 6 ]; then cat "$6" > "$tmp" || exit 1; else cat > "$tmp" || exit 1; fi
mv "$tmp" "$dir/job-$(printf '%06d' "$1")"
)sh";

void writeFile(const fs::path& path, const std::string& text, fs::perms perms)
{
    // The stream is a temporary, so it is flushed and closed before the permissions are set.
    std::ofstream(path, std::ios::binary) << text;
    fs::permissions(path, perms);
}

std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

bool socketAnswers(const std::string& path)
{
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    // The address is zeroed and at most sun_path minus one bytes are copied, so the path stays
    // zero-terminated. connect succeeds only while cupsd listens.
    path.copy(addr.sun_path, sizeof addr.sun_path - 1);
    const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    ::close(fd);
    return ok;
}

} // namespace

PrivateCups::PrivateCups()
{
    // The variables are saved before start() changes them. This lets stop() restore them even
    // after a failed start, and that call also removes any folder or server already started.
    for (const char* name : {"CUPS_SERVER", "LPDEST", "PRINTER"}) {
        const char* old = std::getenv(name);
        oldEnv_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
    }
    if (!start())
        stop();
}

PrivateCups::~PrivateCups()
{
    stop();
}

bool PrivateCups::start()
{
    std::string tmpl = (fs::temp_directory_path() / "qevcupsXXXXXX").string();
    if (!::mkdtemp(tmpl.data())) {
        failure_ = "cannot make the server folder";
        return false;
    }
    root_ = tmpl;
    const fs::path root(root_);
    std::error_code ec;
    // The jobs run as lp, which must reach the spool below.
    fs::permissions(root, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec, ec);
    for (const char* d : {"etc", "bin/backend", "spool/tmp", "cache", "state", "log", "out"})
        fs::create_directories(root / d, ec);
    // The rest of the system's server programs, as they are.
    for (const char* d : {"daemon", "notifier", "filter", "cgi-bin", "driver", "monitor"})
        if (fs::exists(fs::path("/usr/lib/cups") / d))
            fs::create_directory_symlink(fs::path("/usr/lib/cups") / d, root / "bin" / d, ec);
    // 0700: CUPS runs such a back-end as root, so it may write the capture folder.
    writeFile(root / "bin/backend/capture", kCaptureBackend, fs::perms::owner_all);
    socket_ = root_ + "/cups.sock";
    // cupsd listens on this socket only. Browsing and the web interface are off, and every request
    // is allowed.
    writeFile(root / "etc/cupsd.conf",
              "Listen " + socket_ +
                  "\nLogLevel debug\nBrowsing No\nWebInterface No\nDefaultAuthType None\n"
                  "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                  "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n",
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
    // Every path the server writes lies under the folder. Programs come from ServerBin and data
    // from /usr/share/cups.
    writeFile(root / "etc/cups-files.conf",
              "FileDevice Yes\nUser lp\nGroup lp\nSystemGroup root\n"
              "ServerRoot " + root_ + "/etc\nServerBin " + root_ + "/bin\nDataDir /usr/share/cups\n"
              "RequestRoot " + root_ + "/spool\nTempDir " + root_ + "/spool/tmp\nCacheDir " + root_ +
                  "/cache\nStateDir " + root_ + "/state\nAccessLog " + root_ + "/log/access_log\nErrorLog " +
                  root_ + "/log/error_log\nPageLog " + root_ + "/log/page_log\n",
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);

    const std::string conf = root_ + "/etc/cupsd.conf", files = root_ + "/etc/cups-files.conf";
    // -f keeps cupsd in the foreground, so the spawned pid is the server itself and stop() can
    // signal and reap it.
    std::vector<std::string> args = {"cupsd", "-f", "-c", conf, "-s", files};
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (int e = ::posix_spawnp(&pid, "cupsd", nullptr, nullptr, argv.data(), environ); e != 0) {
        failure_ = "cupsd cannot be started: " + std::string(std::strerror(e));
        return false;
    }
    pid_ = pid;
    // The socket is polled every 50 ms for up to 20 seconds. A server that exits in that time is
    // reaped, and its error lines become the failure.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!socketAnswers(socket_)) {
        int status = 0;
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            failure_ = "cupsd ended at start: " + errorLog();
            return false;
        }
        if (std::chrono::steady_clock::now() > until) {
            failure_ = "cupsd does not answer on " + socket_ + ": " + errorLog();
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ::setenv("CUPS_SERVER", socket_.c_str(), 1);
    ::unsetenv("LPDEST");
    ::unsetenv("PRINTER");
    return true;
}

void PrivateCups::stop()
{
    // SIGTERM comes first, then up to 10 seconds of polling in 20 ms steps before SIGKILL and a
    // blocking wait. pid_ and root_ are cleared, so a second call only restores the environment
    // again.
    if (pid_ > 0) {
        ::kill(pid_, SIGTERM);
        int status = 0;
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (::waitpid(pid_, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > until) {
                ::kill(pid_, SIGKILL);
                ::waitpid(pid_, &status, 0);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        pid_ = -1;
    }
    for (const auto& [name, value] : oldEnv_) {
        if (value)
            ::setenv(name.c_str(), value->c_str(), 1);
        else
            ::unsetenv(name.c_str());
    }
    if (!root_.empty()) {
        std::error_code ec;
        fs::remove_all(root_, ec);
        root_.clear();
    }
}

int PrivateCups::run(const std::vector<std::string>& args, std::string* output) const
{
    std::string outPath = root_ + "/log/command.out";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Standard output goes to log/command.out, which is truncated on each run. Standard error is
    // duplicated onto it, so the output holds both.
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    std::vector<std::string> copy = args;
    std::vector<char*> argv;
    for (auto& a : copy)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int e = ::posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (e != 0)
        return -1;
    int status = 0;
    // waitpid is retried when a signal interrupts it.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (output)
        *output = readFile(outPath);
    // The result is -1 when the program cannot be spawned or ends on a signal; otherwise it is the
    // exit status.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool PrivateCups::addQueue(const std::string& name, bool makeDefault)
{
    if (!ok())
        return false;
    std::error_code ec;
    // The capture folder is made before the queue, so the back-end can move jobs into it.
    fs::create_directories(captureFolder(name), ec);
    std::string out;
    // -E enables the queue and lets it accept jobs, and -v sets the capture device URI.
    if (run({"lpadmin", "-p", name, "-E", "-v", "capture:" + captureFolder(name)}, &out) != 0) {
        failure_ = "lpadmin refused " + name + ": " + out;
        return false;
    }
    if (makeDefault && run({"lpadmin", "-d", name}, &out) != 0) {
        failure_ = "lpadmin -d " + name + ": " + out;
        return false;
    }
    return true;
}

std::string PrivateCups::captureFolder(const std::string& queue) const
{
    return root_ + "/out/" + queue;
}

std::vector<std::string> PrivateCups::jobs(const std::string& queue) const
{
    std::vector<fs::path> files;
    std::error_code ec;
    // A missing folder sets ec and gives no jobs. The hidden .job- files still being written fail
    // the prefix test and are skipped.
    for (const auto& e : fs::directory_iterator(captureFolder(queue), ec))
        if (e.path().filename().string().rfind("job-", 0) == 0)
            files.push_back(e.path());
    // The padded names make this order the order of job numbers.
    std::sort(files.begin(), files.end());
    std::vector<std::string> out;
    for (const auto& f : files)
        out.push_back(readFile(f));
    return out;
}

std::optional<std::string> PrivateCups::waitForJob(const std::string& queue, std::size_t count,
                                                  std::chrono::milliseconds timeout) const
{
    const auto until = std::chrono::steady_clock::now() + timeout;
    while (true) {
        auto got = jobs(queue);
        // count is 1-based: count 2 waits for two files and returns the second.
        if (got.size() >= count)
            return got[count - 1];
        if (std::chrono::steady_clock::now() > until)
            return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

std::string PrivateCups::errorLog() const
{
    std::string log = readFile(fs::path(root_) / "log/error_log");
    // The lines that tell what went wrong, last ones first in mind.
    std::string errors;
    std::size_t at = 0;
    while (at < log.size()) {
        auto end = log.find('\n', at);
        if (end == std::string::npos)
            end = log.size();
        // Lines starting with "E " are error-level lines, and each is kept with its newline.
        if (log.compare(at, 2, "E ") == 0)
            errors += log.substr(at, end - at + 1);
        at = end + 1;
    }
    // With no such line, the last 2000 characters are returned: a 5000-character log gives
    // characters 3000 to 4999.
    return errors.empty() ? log.substr(log.size() > 2000 ? log.size() - 2000 : 0) : errors;
}

} // namespace qev::test
