#pragma once
// The sending of a dispatch: one message per file (or the ZIP archive alone),
// the boxes of each failure and the summary. Plain C++, no Qt: the send
// window hands in its values and the window services.
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "dispatch/smtp_sender.h"
#include "register/message_sink.h"

namespace qev::dispatch {

inline constexpr int kMailPort = 465;
inline constexpr std::chrono::milliseconds kPauseAfterMessage{3000};

// The values of the send window when "Enviar" is pressed (copies: the
// sending never reads the window again).
struct MailJob {
    std::string server;
    std::string sender;
    std::string user;
    std::string password;
    std::string subject;
    std::string text; // as typed; "#" and "@" are removed when sent
    std::string recipient;
    bool zip = false;
    std::string archivePath; // the archive to write when zip; empty when refused
    std::vector<std::string> attachments;
};

// The window services a sending uses.
struct SendingHooks {
    std::function<void(const std::string& text)> showWait;
    std::function<void()> hideWait;
    std::function<void()> pumpMessages;                        // pending window messages
    std::function<void(std::chrono::milliseconds)> pause;      // no messages processed
    std::function<void()> whileWaiting; // every few ms while a server is waited on
};

// What the sending lends one message and learns from it.
struct MessageRun {
    std::function<void()> whileWaiting;
    bool connectionFailed = false; // the server could not be reached, logged into or waited for
};

struct SendingCounts {
    int total = 0;
    int sent = 0;
};

// The message text of a dispatch: every "#" and "@" removed.
std::string dispatchMessageText(const std::string& typed);
std::string sendingSummary(const SendingCounts& counts);

// Runs a sending and shows its summary. nullopt when the archive could not be
// written (its box shown; nothing sent, no summary). Once a message fails for
// want of its server, the files after it count as not sent without being
// tried: each would wait out the same timeouts only to fail again.
std::optional<SendingCounts> sendDispatch(const MailJob& job, MessageSink& sink, const SendingHooks& hooks);

// One message with the given files; true when it went out.
bool CONFIG_EMS(const std::vector<std::string>& files, const std::string& subject, const std::string& recipient,
                const std::string& text, const std::string& server, const std::string& sender,
                const std::string& user, const std::string& password, int port, const std::string& copyTo,
                const std::string& blindCopyTo, bool authenticate, bool useSsl, MessageSink& sink,
                MessageRun* run = nullptr);

bool ENVIA_MAIL_EMS(SmtpConnection& configuration, const std::string& sender, const std::string& recipient,
                    const std::vector<std::string>& files, const std::string& subject, const std::string& text,
                    const std::string& copyTo, const std::string& blindCopyTo, bool authenticate,
                    MessageSink& sink, MessageRun* run = nullptr);

// The test facility: one message with "test: Corpo" to the recipient, the
// sender as user name, implicit TLS on port "465" and STARTTLS on any other;
// shows "L" however it ended.
void MEU_EMAIL(MessageSink& sink, std::optional<std::string> sender = {}, std::optional<std::string> password = {},
               std::optional<std::string> recipient = {}, std::optional<std::string> port = {});

} // namespace qev::dispatch
