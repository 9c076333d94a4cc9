#pragma once
// One SMTP submission over TLS on libcurl. Plain C++, no Qt.
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace qev::dispatch {

// Test seams of the mail transport; never settings of the program.
struct MailSeams {
    std::string caBundle; // trusted certificates; empty: the system's store
    int port = 0;         // replaces every port given; 0: as given
    std::string server;   // replaces every server given; empty: as given
    long connectTimeoutSeconds = 30; // TCP, TLS, greeting and login
    long responseTimeoutSeconds = 60; // each server reply
    long lowSpeedSeconds = 60;        // under 1 byte/s that long ends the transfer
    long messageFloorSeconds = 120;          // every message may take this long, and
    std::size_t bytesPerExtraSecond = 65536; // a second more for each of these bytes
};
MailSeams& mailSeams();
void resetMailSeams();

// A server name that can go into a URL as it is: a host name or an address
// (IPv6 in brackets), nothing that could add a user, port or path.
bool isSafeServerName(const std::string& server);

// How long a message of that many bytes may take from connecting to the
// server's last reply: a slow reader cannot keep a sending going for ever.
std::chrono::milliseconds messageTimeLimit(std::size_t bytes);

// The connection of one message ("the configuration"): server, port, TLS and
// login. TLS is always verified; implicit TLS (smtps) or, otherwise, STARTTLS
// that must succeed; the password never leaves it in the clear.
class SmtpConnection {
public:
    SmtpConnection();
    ~SmtpConnection();
    SmtpConnection(const SmtpConnection&) = delete;
    SmtpConnection& operator=(const SmtpConnection&) = delete;

    // false when the transport cannot be made or a value is refused. User
    // and password are CP1252 texts; the login carries them as UTF-8.
    bool configure(const std::string& server, int port, bool implicitTls, bool authenticate,
                   const std::string& user, const std::string& password);

    // Sends the message bytes; true only when the server took them. With
    // whileWaiting the transfer runs on a thread of its own and the caller's
    // thread calls it every few milliseconds until the transfer has ended.
    bool send(const std::string& from, const std::vector<std::string>& recipients, const std::string& message,
              const std::function<void()>& whileWaiting = {});

    // After a failed send: true when the server could not be reached, logged
    // into or waited for (no other message can get through it now), false
    // when it refused this message only.
    bool connectionFailed() const { return connectionFailed_; }

private:
    void* curl_ = nullptr;
    bool configured_ = false;
    bool connectionFailed_ = false;
};

} // namespace qev::dispatch
