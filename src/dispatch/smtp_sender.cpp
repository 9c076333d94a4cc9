#include "dispatch/smtp_sender.h"

#include <cctype>
#include <condition_variable>
#include <cstring>
#include <curl/curl.h>
#include <exception>
#include <mutex>
#include <sys/socket.h>
#include <thread>

#include "register/cp1252.h"

namespace qev::dispatch {

namespace {

struct Upload {
    const std::string* bytes;
    std::size_t at = 0;
};

std::size_t readUpload(char* buffer, std::size_t size, std::size_t count, void* user)
{
    auto* up = static_cast<Upload*>(user);
    const std::size_t n = std::min(size * count, up->bytes->size() - up->at);
    std::memcpy(buffer, up->bytes->data() + up->at, n);
    up->at += n;
    return n;
}

CURL* handle(void* p) { return static_cast<CURL*>(p); }

// How often the waiting thread hands control to whileWaiting.
constexpr std::chrono::milliseconds kWaitSlice{25};

// Runs the transfer on a thread of its own while this thread calls
// whileWaiting; one transfer at a time, joined before returning.
CURLcode performWhileWaiting(CURL* c, const std::function<void()>& whileWaiting)
{
    if (!whileWaiting)
        return curl_easy_perform(c);
    std::mutex m;
    std::condition_variable ended;
    bool done = false;
    CURLcode rc = CURLE_OK;
    std::thread transfer([&] {
        const CURLcode r = curl_easy_perform(c);
        std::lock_guard lock(m);
        rc = r;
        done = true;
        ended.notify_one();
    });
    std::exception_ptr failure;
    std::unique_lock lock(m);
    while (!ended.wait_for(lock, kWaitSlice, [&] { return done; })) {
        if (failure)
            continue;
        lock.unlock();
        try {
            whileWaiting();
        } catch (...) {
            failure = std::current_exception(); // the transfer still owns the handle
        }
        lock.lock();
    }
    lock.unlock();
    transfer.join();
    if (failure)
        std::rethrow_exception(failure);
    return rc;
}

// A reply that refuses this message (its sender, a recipient, its data)
// leaves the connection sound. Anything else (no connection, TLS, login,
// silence, the time limit, a 421 closing the service) means that no message
// gets through this server now.
bool refusedThisMessageOnly(CURLcode rc, long reply)
{
    return (rc == CURLE_SEND_ERROR || rc == CURLE_WEIRD_SERVER_REPLY) && reply >= 400 && reply < 600 && reply != 421;
}

// A failed connection stays in the handle's cache until cleanup, which would
// send QUIT and wait the full reply timeout for its answer. With its reading
// side shut the answer is an immediate end of stream.
void dropConnection(CURL* c)
{
    curl_socket_t sock = CURL_SOCKET_BAD;
    if (curl_easy_getinfo(c, CURLINFO_ACTIVESOCKET, &sock) == CURLE_OK && sock != CURL_SOCKET_BAD)
        ::shutdown(sock, SHUT_RD);
}

} // namespace

MailSeams& mailSeams()
{
    static MailSeams seams;
    return seams;
}

void resetMailSeams() { mailSeams() = MailSeams(); }

std::chrono::milliseconds messageTimeLimit(std::size_t bytes)
{
    const MailSeams& seams = mailSeams();
    const std::size_t step = std::max<std::size_t>(seams.bytesPerExtraSecond, 1);
    return std::chrono::seconds(seams.messageFloorSeconds) + std::chrono::seconds(bytes / step);
}

bool isSafeServerName(const std::string& server)
{
    if (server.empty() || server.size() > 253)
        return false;
    if (server.front() == '[') {
        if (server.size() < 3 || server.back() != ']')
            return false;
        for (std::size_t i = 1; i + 1 < server.size(); ++i) {
            const char c = server[i];
            if (!std::isxdigit(static_cast<unsigned char>(c)) && c != ':' && c != '.')
                return false;
        }
        return true;
    }
    for (char c : server)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-' && c != '_')
            return false;
    return server.front() != '.' && server.front() != '-';
}

SmtpConnection::SmtpConnection()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    curl_ = curl_easy_init();
}

SmtpConnection::~SmtpConnection()
{
    if (curl_)
        curl_easy_cleanup(handle(curl_));
}

bool SmtpConnection::configure(const std::string& givenServer, int givenPort, bool implicitTls, bool authenticate,
                               const std::string& user, const std::string& password)
{
    configured_ = false;
    const MailSeams& seams = mailSeams();
    const std::string server = seams.server.empty() ? givenServer : seams.server;
    const int port = seams.port ? seams.port : givenPort;
    if (!curl_ || !isSafeServerName(server) || port <= 0 || port > 65535)
        return false;
    CURL* c = handle(curl_);
    const std::string url = std::string(implicitTls ? "smtps://" : "smtp://") + server + ":" + std::to_string(port);

    bool ok = curl_easy_setopt(c, CURLOPT_URL, url.c_str()) == CURLE_OK
        && curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "smtp,smtps") == CURLE_OK
        // Never a clear connection: STARTTLS must succeed on plain ports.
        && curl_easy_setopt(c, CURLOPT_USE_SSL, long(CURLUSESSL_ALL)) == CURLE_OK
        && curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L) == CURLE_OK
        && curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L) == CURLE_OK
        && curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L) == CURLE_OK
        && curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, seams.connectTimeoutSeconds) == CURLE_OK
        && curl_easy_setopt(c, CURLOPT_SERVER_RESPONSE_TIMEOUT, seams.responseTimeoutSeconds) == CURLE_OK
        && curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L) == CURLE_OK
        && curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, seams.lowSpeedSeconds) == CURLE_OK;
    if (ok && !seams.caBundle.empty())
        ok = curl_easy_setopt(c, CURLOPT_CAINFO, seams.caBundle.c_str()) == CURLE_OK
            && curl_easy_setopt(c, CURLOPT_CAPATH, nullptr) == CURLE_OK;
    // SASL PLAIN and LOGIN carry UTF-8 (RFC 4616); our texts are CP1252.
    if (ok && authenticate)
        ok = curl_easy_setopt(c, CURLOPT_USERNAME, utf8FromCp1252(user).c_str()) == CURLE_OK
            && curl_easy_setopt(c, CURLOPT_PASSWORD, utf8FromCp1252(password).c_str()) == CURLE_OK;
    configured_ = ok;
    return ok;
}

bool SmtpConnection::send(const std::string& from, const std::vector<std::string>& recipients,
                          const std::string& message, const std::function<void()>& whileWaiting)
{
    connectionFailed_ = false;
    if (!configured_ || recipients.empty())
        return false;
    CURL* c = handle(curl_);
    // The list goes however the send ends (whileWaiting may throw).
    struct Recipients {
        CURL* c;
        curl_slist* list;
        ~Recipients()
        {
            curl_easy_setopt(c, CURLOPT_MAIL_RCPT, nullptr);
            curl_slist_free_all(list);
        }
    } owned{c, nullptr};
    for (const auto& r : recipients) {
        curl_slist* next = curl_slist_append(owned.list, ("<" + r + ">").c_str());
        if (!next)
            return false;
        owned.list = next;
    }
    Upload upload{&message};
    const std::string mailFrom = "<" + from + ">";
    CURLcode rc = CURLE_OK;
    for (auto step : {curl_easy_setopt(c, CURLOPT_MAIL_FROM, mailFrom.c_str()),
                      curl_easy_setopt(c, CURLOPT_MAIL_RCPT, owned.list),
                      curl_easy_setopt(c, CURLOPT_READFUNCTION, readUpload),
                      curl_easy_setopt(c, CURLOPT_READDATA, &upload),
                      curl_easy_setopt(c, CURLOPT_UPLOAD, 1L),
                      curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, long(messageTimeLimit(message.size()).count()))})
        if (step != CURLE_OK && rc == CURLE_OK)
            rc = step;
    if (rc == CURLE_OK) {
        rc = performWhileWaiting(c, whileWaiting);
        long reply = 0;
        curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &reply);
        if (rc != CURLE_OK && !refusedThisMessageOnly(rc, reply)) {
            connectionFailed_ = true;
            dropConnection(c);
        }
    }
    return rc == CURLE_OK;
}

} // namespace qev::dispatch
