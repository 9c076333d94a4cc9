#pragma once
// One SMTP submission over TLS on libcurl. Plain C++, no Qt.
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
};
MailSeams& mailSeams();
void resetMailSeams();

// A server name that can go into a URL as it is: a host name or an address
// (IPv6 in brackets), nothing that could add a user, port or path.
bool isSafeServerName(const std::string& server);

// The connection of one message ("the configuration"): server, port, TLS and
// login. TLS is always verified; implicit TLS (smtps) or, otherwise, STARTTLS
// that must succeed; the password never leaves it in the clear.
class SmtpConnection {
public:
    SmtpConnection();
    ~SmtpConnection();
    SmtpConnection(const SmtpConnection&) = delete;
    SmtpConnection& operator=(const SmtpConnection&) = delete;

    // false when the transport cannot be made or a value is refused.
    bool configure(const std::string& server, int port, bool implicitTls, bool authenticate,
                   const std::string& user, const std::string& password);

    // Sends the message bytes; true only when the server took them.
    bool send(const std::string& from, const std::vector<std::string>& recipients, const std::string& message);

private:
    void* curl_ = nullptr;
    bool configured_ = false;
};

} // namespace qev::dispatch
