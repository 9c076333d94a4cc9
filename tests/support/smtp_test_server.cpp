/*
 * Starts a Python SMTP script as a child process on a free loopback port, with a self-signed
 * certificate made for it, and reads back the messages it saved. The constructor makes the
 * certificate, picks a port and spawns the script with its stdin and stdout on pipes. It then
 * waits for a READY line and keeps both pipe ends open for the server's lifetime. The destructor
 * closes stdin to end the script, waits about five seconds and then kills it. messages() reads the
 * numbered .txt and .eml files the script left in the out folder, decoding values with unescape.
 */
#include "support/smtp_test_server.h"

#include <arpa/inet.h>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

// Passed to posix_spawn so every spawned program inherits the test process's current environment.
extern char** environ;

namespace qev::test {

namespace {

// The pointers point into the strings of args, so args must outlive the result; the final nullptr
// ends the list as the exec family requires.
std::vector<char*> argvOf(const std::vector<std::string>& args)
{
    std::vector<char*> out;
    for (const auto& a : args)
        out.push_back(const_cast<char*>(a.c_str()));
    out.push_back(nullptr);
    return out;
}

// Reverses the escapes of the .txt files: \r, \n and \xHH with two hex digits; any other escaped
// character stands for itself, and a trailing lone backslash is kept. \x needs two characters
// after it, so "\x4" comes out as "x4".
std::string unescape(const std::string& s)
{
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '\\' || i + 1 >= s.size()) {
            out += s[i];
            continue;
        }
        const char c = s[++i];
        if (c == 'r')
            out += '\r';
        else if (c == 'n')
            out += '\n';
        else if (c == 'x' && i + 2 < s.size()) {
            // std::stoi throws std::invalid_argument when the two characters start with no hex
            // digit.
            out += char(std::stoi(s.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else
            out += c;
    }
    return out;
}

// A file that cannot be opened yields "", because the failed stream gives no characters.
std::string slurp(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

} // namespace

// Standard output and error go to /dev/null, the program is looked up on PATH, and the call blocks
// until it ends; -1 when it could not be spawned or did not exit normally.
int runProgram(const std::vector<std::string>& args)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    auto argv = argvOf(args);
    const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0)
        return -1;
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

namespace {

// A socket bound to a free port on 127.0.0.1; its port in `port`.
int boundSocket(int& port)
{
    // The zero-initialised port asks the kernel to pick one; getsockname reads back the one it
    // chose.
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr {};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0
        || ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
        throw std::runtime_error("no free port");
    port = ntohs(addr.sin_port);
    return fd;
}

} // namespace

int freePort()
{
    // The socket is closed at once, so the port is only free at the moment of the call, and
    // another process may take it before it is used.
    int port = 0;
    ::close(boundSocket(port));
    return port;
}

SilentServer::SilentServer()
{
    // listen lets the kernel complete handshakes into a backlog of 16 even though nothing ever
    // calls accept.
    fd_ = boundSocket(port_);
    if (::listen(fd_, 16) != 0)
        throw std::runtime_error("listen");
}

SilentServer::~SilentServer()
{
    ::close(fd_);
}

// folder is joined to the file names as given, so it must end in "/", as TempFolder::path() does;
// -nodes leaves the key unencrypted. Throws when openssl fails or cannot start, since runProgram
// then returns nonzero or -1.
void makeCertificate(const std::string& folder, const std::string& name, const std::string& altName)
{
    const int rc = runProgram({"openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2",
                               "-subj", "/CN=" + name, "-addext", "subjectAltName=" + altName, "-keyout",
                               folder + name + ".key", "-out", folder + name + ".crt"});
    if (rc != 0)
        throw std::runtime_error("openssl could not make the test certificate");
}

std::string ReceivedMail::get(const std::string& key) const
{
    // A linear scan in the order the fields were read, so a repeated key gives its first value.
    for (const auto& [k, v] : fields)
        if (k == key)
            return v;
    return {};
}

std::vector<std::string> ReceivedMail::all(const std::string& key) const
{
    std::vector<std::string> out;
    for (const auto& [k, v] : fields)
        if (k == key)
            out.push_back(v);
    return out;
}

std::string ReceivedMail::attachmentBytes(std::size_t index) const
{
    // Each attachment_file value is a path to a file holding that attachment; an index past the
    // end gives "".
    const auto files = all("attachment_file");
    return index < files.size() ? slurp(files[index]) : std::string();
}

SmtpTestServer::SmtpTestServer(Options options) : options_(std::move(options))
{
    // The certificate is made first because the arguments below name its files.
    makeCertificate(certs_.path(), "server", options_.altName);
    port_ = freePort();

    int toChild[2], fromChild[2];
    // O_CLOEXEC keeps these ends out of unrelated children; the dup2 actions below give the server
    // copies on 0 and 1 without that flag.
    if (::pipe2(toChild, O_CLOEXEC) != 0 || ::pipe2(fromChild, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, toChild[0], 0);
    posix_spawn_file_actions_adddup2(&actions, fromChild[1], 1);
    // Its warnings and tracebacks go to a file, out of the test's output.
    posix_spawn_file_actions_addopen(&actions, 2, (certs_.path() + "server.log").c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::vector<std::string> args = {"/usr/bin/python3", QEV_SMTP_SERVER_SCRIPT,
                                     "--port", std::to_string(port_),
                                     "--cert", certs_.file("server.crt"),
                                     "--key", certs_.file("server.key"),
                                     "--user", options_.user,
                                     "--password", options_.password,
                                     "--out", out_.path(),
                                     "--stall", std::to_string(options_.stallAfterData)};
    if (options_.starttls)
        args.push_back("--starttls");
    if (!options_.authOnly.empty())
        args.insert(args.end(), {"--auth-only", options_.authOnly});
    if (!options_.refuseRecipient.empty())
        args.insert(args.end(), {"--refuse-rcpt", options_.refuseRecipient});
    if (options_.refuseData)
        args.push_back("--refuse-data");
    if (options_.trickleBytesPerSecond > 0)
        args.insert(args.end(), {"--trickle", std::to_string(options_.trickleBytesPerSecond)});
    auto argv = argvOf(args);
    pid_t pid = 0;
    // posix_spawn, unlike runProgram's posix_spawnp, takes the interpreter's absolute path as
    // given.
    const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(toChild[0]);
    ::close(fromChild[1]);
    stdinFd_ = toChild[1];
    if (rc != 0) {
        ::close(fromChild[0]);
        throw std::runtime_error("cannot start the SMTP test server");
    }
    pid_ = pid;

    // Wait for its READY line.
    std::string said;
    pollfd p {fromChild[0], POLLIN, 0};
    // Stops at READY, after 20 seconds with nothing to read, or at end of file or a read error.
    // Text before READY is kept for the error message.
    while (said.find("READY") == std::string::npos && ::poll(&p, 1, 20000) > 0) {
        char buf[256];
        const ssize_t n = ::read(fromChild[0], buf, sizeof buf);
        if (n <= 0)
            break;
        said.append(buf, std::size_t(n));
    }
    stdoutFd_ = fromChild[0]; // open while it runs: a late write never breaks its pipe
    if (said.find("READY") == std::string::npos) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        throw std::runtime_error("the SMTP test server did not start: " + said + certs_.read("server.log"));
    }
}

SmtpTestServer::~SmtpTestServer()
{
    if (stdinFd_ >= 0)
        ::close(stdinFd_); // the server stops when its input closes
    if (stdoutFd_ >= 0)
        ::close(stdoutFd_);
    if (pid_ > 0) {
        // 50 rounds of 100 ms give the script about five seconds to exit after its input closes
        // before it is killed.
        for (int i = 0; i < 50; ++i) {
            if (::waitpid(pid_, nullptr, WNOHANG) == pid_)
                return;
            ::usleep(100000);
        }
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
}

std::vector<ReceivedMail> SmtpTestServer::messages() const
{
    std::vector<ReceivedMail> out;
    // Files are numbered from 0001 (0001.txt, 0002.txt and so on). The first number with no .txt
    // ends the list, so a gap hides any later message.
    for (int n = 1;; ++n) {
        char base[16];
        std::snprintf(base, sizeof base, "%04d", n);
        const std::string txt = out_.file(std::string(base) + ".txt");
        if (!std::filesystem::exists(txt))
            break;
        ReceivedMail mail;
        std::ifstream in(txt);
        for (std::string line; std::getline(in, line);) {
            // The split is at the first '=', so values may themselves contain '='. Lines without
            // one are dropped.
            const auto eq = line.find('=');
            if (eq != std::string::npos)
                mail.fields.emplace_back(line.substr(0, eq), unescape(line.substr(eq + 1)));
        }
        // A missing .eml leaves raw empty, through slurp.
        mail.raw = slurp(out_.file(std::string(base) + ".eml"));
        out.push_back(std::move(mail));
    }
    return out;
}

} // namespace qev::test
