#pragma once
// A real SMTP server over TLS on 127.0.0.1 for the mail tests: Debian's
// aiosmtpd run by /usr/bin/python3 with a certificate made for the test.
// Every message it took is read back as parsed by Python's email package.
#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "support/temp_folder.h"

namespace qev::test {

// Runs a program with its arguments (no shell); its exit status.
int runProgram(const std::vector<std::string>& argv);

// A port on 127.0.0.1 nobody listens on at the moment.
int freePort();

// A self-signed certificate and key in folder (name.crt, name.key) for the
// given subjectAltName.
void makeCertificate(const std::string& folder, const std::string& name, const std::string& altName);

struct ReceivedMail {
    std::vector<std::pair<std::string, std::string>> fields;
    std::string raw; // the bytes as received

    std::string get(const std::string& key) const; // first value, "" when none
    std::vector<std::string> all(const std::string& key) const;
    std::string attachmentBytes(std::size_t index) const;
};

class SmtpTestServer {
public:
    struct Options {
        std::string user = "conta@cliente.com.br";
        std::string password = "s3nha-Secreta";
        double stallAfterData = 0; // seconds the server waits before answering the data
        bool starttls = false;     // plain port with required STARTTLS instead of implicit TLS
        std::string altName = "IP:127.0.0.1,DNS:localhost";
        std::string authOnly;        // "LOGIN" or "PLAIN": the one mechanism offered; empty: both
        std::string refuseRecipient; // recipients holding this are refused (550)
        bool refuseData = false;     // every message's data is refused (554)
        int trickleBytesPerSecond = 0; // reads what the client sends this slowly; 0: at once
    };

    SmtpTestServer() : SmtpTestServer(Options()) {}
    explicit SmtpTestServer(Options options);
    ~SmtpTestServer();
    SmtpTestServer(const SmtpTestServer&) = delete;
    SmtpTestServer& operator=(const SmtpTestServer&) = delete;

    int port() const { return port_; }
    const Options& options() const { return options_; }
    // The server's certificate, which is its own issuer.
    std::string caFile() const { return certs_.file("server.crt"); }
    // Messages received so far, in order.
    std::vector<ReceivedMail> messages() const;

private:
    Options options_;
    TempFolder certs_;
    TempFolder out_;
    int port_ = 0;
    int pid_ = -1;
    int stdinFd_ = -1;
    int stdoutFd_ = -1;
};

// A port that takes connections and never says a word: the kernel completes
// the handshake, nobody accepts or reads.
class SilentServer {
public:
    SilentServer();
    ~SilentServer();
    SilentServer(const SilentServer&) = delete;
    SilentServer& operator=(const SilentServer&) = delete;
    int port() const { return port_; }

private:
    int fd_ = -1;
    int port_ = 0;
};

} // namespace qev::test
