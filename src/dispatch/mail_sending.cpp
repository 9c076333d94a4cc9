/*
 * Carries out a dispatch: sendDispatch zips the attachments into one archive or keeps them apart,
 * then sends one message per file through CONFIG_EMS. CONFIG_EMS configures an SmtpConnection and
 * hands it to ENVIA_MAIL_EMS, which builds the MIME text and sends it. Each message gets a fresh
 * MessageRun. A connection failure it reports stops the loop, while any other failure moves on to
 * the next file. The wait window is shown around the loop and cleared by WaitShown before the
 * summary box, and MEU_EMAIL is a separate test path with a fixed server.
 */
#include "dispatch/mail_sending.h"

#include <cerrno>
#include <ctime>

#include "dispatch/mime_message.h"
#include "dispatch/zip_writer.h"
#include "register/cp1252.h"
#include "register/text.h"

namespace qev::dispatch {

namespace {

// The test facility's own settings: a public provider's server and
// placeholder addresses; no password is built in.
constexpr char kTestServer[] = "smtp.gmail.com";
constexpr char kTestAddress[] = "teste@example.com";

// The lines, set apart by a blank one, that name an attachment refused as
// no file of the user's own; empty for any other failure.
std::string refusal(const UnreadFile& unread)
{
    // Only an EPERM error yields the refusal lines; any other errno leaves the box without them.
    if (unread.error != EPERM)
        return {};
    return "\r\n\r\nAnexo recusado (link ou arquivo de outro usuario):\r\n" + cp1252FromUtf8(unread.path);
}

void cannotSend(MessageSink& sink, const UnreadFile& unread)
{
    sink.show(BoxKind::Information, "DEBUG2", "Nao Foi Possivel Enviar o eMail" + refusal(unread));
}

// A copy field as a list: addresses separated by "," or ";", each trimmed.
std::vector<std::string> addressList(const std::string& field)
{
    std::vector<std::string> out;
    std::size_t from = 0;
    // The `<=` lets the piece after the last separator be read: for "a@x;b@y" the pass at from=4
    // finds no separator, end becomes the size and "b@y" is taken; from then passes the size and
    // the loop ends. An empty field makes one empty pass and gives an empty list.
    while (from <= field.size()) {
        const std::size_t end = std::min(field.find_first_of(",;", from), field.size());
        const std::string one = alltrimmed(std::string_view(field).substr(from, end - from));
        // Empty pieces, as in "a@x;;b@y" or after a trailing ",", are dropped rather than kept as
        // blank addresses.
        if (!one.empty())
            out.push_back(one);
        from = end + 1;
    }
    return out;
}

// Clears the wait window however the sending ends.
struct WaitShown {
    const SendingHooks& hooks;
    // Runs on every way out of the sending block, an exception included, so the wait window never
    // outlives the loop.
    ~WaitShown()
    {
        if (hooks.hideWait)
            hooks.hideWait();
    }
};

} // namespace

std::string dispatchMessageText(const std::string& typed)
{
    std::string out;
    for (char c : typed)
        if (c != '#' && c != '@')
            out += c;
    return out;
}

std::string sendingSummary(const SendingCounts& c)
{
    return "R E S U M O\r\n\r\nTotal de itens a enviar : " + std::to_string(c.total)
        + "\r\nTotal de itens enviados : " + std::to_string(c.sent)
        + "\r\nTotal de itens nao enviados : " + std::to_string(c.total - c.sent) + "\r\n";
}

std::optional<SendingCounts> sendDispatch(const MailJob& job, MessageSink& sink, const SendingHooks& hooks)
{
    std::vector<std::string> files;
    if (job.zip) {
        UnreadFile unread;
        // An empty archivePath counts as a failed archive: writeZipArchive is not called and the
        // same box follows.
        if (job.archivePath.empty() || !writeZipArchive(job.archivePath, job.attachments, &unread)) {
            const std::string refused = refusal(unread);
            // When the writer refused an attachment as not the user's own, the refusal lines take
            // the place of the hint to send without zipping.
            sink.show(BoxKind::Information, "",
                      "Nao foi possivel Compactar os cadastros"
                          + (refused.empty() ? "\r\nTente enviar sem Zipar" : refused));
            return std::nullopt;
        }
        files.push_back(job.archivePath);
    } else {
        files = job.attachments;
    }

    SendingCounts counts;
    // With zip on this is 1 whatever the number of attachments; the summary counts messages, not
    // attachments.
    counts.total = int(files.size());
    const std::string text = dispatchMessageText(job.text);
    {
        if (hooks.showWait)
            hooks.showWait("Enviando email(s). Aguarde...");
        WaitShown shown{hooks};
        for (const auto& file : files) {
            if (hooks.pumpMessages)
                hooks.pumpMessages();
            // A new MessageRun per file, so a connectionFailed flag set by one message never
            // carries over to the next.
            MessageRun run{hooks.whileWaiting};
            // Each message carries one file, no copies, authentication and implicit TLS on
            // kMailPort.
            if (CONFIG_EMS({file}, job.subject, job.recipient, text, job.server, job.sender, job.user, job.password,
                           kMailPort, "", "", true, true, sink, &run)) {
                ++counts.sent;
                // The pause follows only a message that went out; a failed one goes straight to
                // the next file.
                if (hooks.pause)
                    hooks.pause(kPauseAfterMessage);
            } else if (run.connectionFailed) {
                // The remaining files stay unsent but count in total, so the summary lists them as
                // not sent: with 5 files and the second failing to connect, total 5, sent 1, not
                // sent 4.
                break;
            }
        }
    }
    sink.show(BoxKind::Exclamation, "Resultado do envio", sendingSummary(counts));
    return counts;
}

bool CONFIG_EMS(const std::vector<std::string>& files, const std::string& subject, const std::string& recipient,
                const std::string& text, const std::string& server, const std::string& sender,
                const std::string& user, const std::string& password, int port, const std::string& copyTo,
                const std::string& blindCopyTo, bool authenticate, bool useSsl, MessageSink& sink,
                MessageRun* run)
{
    // A blank recipient returns before any connection is made and leaves run untouched, so
    // sendDispatch goes on to the next file.
    if (alltrim(recipient).empty()) {
        sink.show(BoxKind::Information, cp1252FromUtf8("Por favor atenção"),
                  cp1252FromUtf8("Não e possivel enviar este e-mail por falta do endereço de envio"));
        return false;
    }
    SmtpConnection configuration;
    // A configure failure likewise leaves run->connectionFailed false.
    if (!configuration.configure(alltrimmed(server), port, useSsl, authenticate, user, password)) {
        sink.show(BoxKind::Information, "", "Nao foi possivel criar objeto para envio do eMail!");
        return false;
    }
    return ENVIA_MAIL_EMS(configuration, sender, recipient, files, subject, text, copyTo, blindCopyTo, authenticate,
                          sink, run);
}

bool ENVIA_MAIL_EMS(SmtpConnection& configuration, const std::string& sender, const std::string& recipient,
                    const std::vector<std::string>& files, const std::string& subject, const std::string& text,
                    const std::string& copyTo, const std::string& blindCopyTo, bool /*authenticate: set on the
                    connection*/, MessageSink& sink, MessageRun* run)
{
    MailMessage message;
    message.from = alltrimmed(sender);
    message.to = {alltrimmed(recipient)};
    message.cc = addressList(copyTo);
    message.subject = subject;
    message.text = text;
    message.date = std::time(nullptr);
    for (const auto& f : files)
        message.attachments.push_back(alltrimmed(f));

    // Blind copies go only into the SMTP envelope; buildMimeMessage writes only To and Cc headers,
    // so they never show in the message.
    std::vector<std::string> envelope = message.to;
    envelope.insert(envelope.end(), message.cc.begin(), message.cc.end());
    for (const auto& b : addressList(blindCopyTo))
        envelope.push_back(b);
    // An address that could add a header, a command or a recipient is
    // refused before anything is sent.
    bool safe = isSafeMailAddress(message.from);
    for (const auto& a : envelope)
        safe = safe && isSafeMailAddress(a);
    UnreadFile unread;
    // An unsafe address skips the build and leaves unread as constructed, so the box carries no
    // refusal lines.
    const std::optional<std::string> bytes = safe ? buildMimeMessage(message, &unread) : std::nullopt;
    if (!bytes || !configuration.send(message.from, envelope, *bytes, run ? run->whileWaiting : nullptr)) {
        // Only a built message whose send failed can mark the connection failed; an unsafe address
        // or an unreadable attachment never stops the dispatch loop.
        if (run)
            run->connectionFailed = bytes && configuration.connectionFailed();
        cannotSend(sink, unread);
        return false;
    }
    return true;
}

void MEU_EMAIL(MessageSink& sink, std::optional<std::string> sender, std::optional<std::string> password,
               std::optional<std::string> recipient, std::optional<std::string> port)
{
    // A missing sender or recipient falls back to kTestAddress; the sender is also the login name.
    const std::string from = sender.value_or(kTestAddress);
    const std::string portText = alltrimmed(port.value_or("465"));
    int portNumber = 0;
    // Digits build the number; a non-digit, or a digit arriving once the value is at least 100000,
    // sets it to 100000, and later digits leave it there. "587" gives 587, "58a7" gives 100000 and
    // an empty text 0.
    for (char c : portText)
        portNumber = (c >= '0' && c <= '9' && portNumber < 100000) ? portNumber * 10 + (c - '0') : 100000;

    SmtpConnection connection;
    MailMessage message;
    message.from = from;
    message.to = {recipient.value_or(kTestAddress)};
    message.subject = "test: Porta " + portText;
    message.text = "test: Corpo";
    message.date = std::time(nullptr);
    // Implicit TLS only for the exact text "465": " 0465" parses to 465 but, trimmed to "0465",
    // gets useSsl false.
    if (connection.configure(kTestServer, portNumber, portText == "465", true, from, password.value_or(""))
        && isSafeMailAddress(message.from) && isSafeMailAddress(message.to.front()))
        if (const auto bytes = buildMimeMessage(message))
            connection.send(message.from, message.to, *bytes);
    // The routine's answer is a logical whether or not the message went out.
    sink.show(BoxKind::Information, "", "L");
}

} // namespace qev::dispatch
