// The sending of a dispatch against a real SMTP server over TLS.
#include <chrono>
#include <gtest/gtest.h>
#include <unistd.h>
#include <zip.h>

#include "dispatch/mail_sending.h"
#include "dispatch/mime_message.h"
#include "register/cp1252.h"
#include "support/recording_sink.h"
#include "support/smtp_test_server.h"
#include "support/temp_folder.h"

namespace qev::dispatch {
namespace {

using namespace std::chrono_literals;
using test::RecordingSink;
using test::SmtpTestServer;
using test::TempFolder;

// Sender and office addresses used by every job; the tests check the envelope and the From and To
// headers against them.
constexpr char kSender[] = "cliente@empresa.com.br";
constexpr char kOffice[] = "escritorio@contab.com.br";

// Text of the box shown for each message that was not sent; the boxes seen in these tests carry
// the title DEBUG2.
const std::string kNotSent = "Nao Foi Possivel Enviar o eMail";

// What a sending did with the window services.
struct Services {
    // Each text the wait hook was asked to show, in order.
    std::vector<std::string> waits;
    int hides = 0;
    int pumps = 0;
    std::vector<std::chrono::milliseconds> pauses;
    // How many times the sending called the waiting hook, which is counted against the time taken
    // in the timeout test.
    int waitingCalls = 0;

    SendingHooks hooks()
    {
        // The lambdas are given in the order of SendingHooks' members: show a wait text, hide it,
        // pump, pause and wait. They capture this, so the Services must outlive the sending.
        return {[this](const std::string& t) { waits.push_back(t); }, [this] { ++hides; }, [this] { ++pumps; },
                [this](std::chrono::milliseconds ms) { pauses.push_back(ms); }, [this] { ++waitingCalls; }};
    }
};

class MailSending : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Seams are reset before the short timeouts are set, so a change one case made does not
        // carry over. The loops call SetUp again for each case for the same reason.
        resetMailSeams();
        mailSeams().connectTimeoutSeconds = 3;
        mailSeams().responseTimeoutSeconds = 2;
        // With a 3 s connect limit and 2 s response and low-speed limits, each failure case ends
        // within seconds.
        mailSeams().lowSpeedSeconds = 2;
    }
    // Puts the seams back so later tests start from the defaults.
    void TearDown() override { resetMailSeams(); }

    // Aims the transport at a server and trusts its certificate.
    void use(const SmtpTestServer& server)
    {
        mailSeams().port = server.port();
        // The CA bundle is the server's own, so its certificate verifies; cases that test a bad
        // certificate replace it afterwards.
        mailSeams().caBundle = server.caFile();
    }

    // Two employees' remittance files with their PDFs.
    std::vector<std::string> twoEmployees()
    {
        dir.write("123_01-02-2020_ANA SILVA.cad", "'000001','ANA SILVA','2020-02-01'");
        // The PDF bodies are 5000 bytes of 0x01 and 7000 of 0xFE, so the check on bytes received
        // covers binary content.
        dir.write("123_01-02-2020_ANA SILVA.pdf", "%PDF-1.4\n" + std::string(5000, '\x01') + "\n%%EOF");
        dir.write("123_15-03-2021_BRUNO LIMA.cad", "'000002','BRUNO LIMA','2021-03-15'");
        dir.write("123_15-03-2021_BRUNO LIMA.pdf", "%PDF-1.4\n" + std::string(7000, '\xFE') + "\n%%EOF");
        // The returned order is cad, pdf, cad, pdf; the first test relies on odd indices being
        // PDFs.
        return {dir.file("123_01-02-2020_ANA SILVA.cad"), dir.file("123_01-02-2020_ANA SILVA.pdf"),
                dir.file("123_15-03-2021_BRUNO LIMA.cad"), dir.file("123_15-03-2021_BRUNO LIMA.pdf")};
    }

    MailJob job(const SmtpTestServer& server, std::vector<std::string> files)
    {
        MailJob j;
        j.server = "127.0.0.1";
        j.sender = kSender;
        j.user = server.options().user;
        j.password = server.options().password;
        j.subject = "Cadastro de empregados";
        // The text holds '#' and '@'; the first test expects both to be dropped from the body that
        // arrives.
        j.text = "Prezados Senhores\r\n\r\nAnexo arquivo # para contato@contab.com.br\r\nAtenciosamente.";
        j.recipient = kOffice;
        j.attachments = std::move(files);
        return j;
    }

    static std::string summary(int total, int sent)
    {
        // Builds the summary text for a total and a count sent; the rest are counted as not sent.
        return sendingSummary({total, sent});
    }

    static std::vector<std::string> titles(const RecordingSink& sink)
    {
        std::vector<std::string> out;
        // Each box becomes "title|text", so comparisons check both, but not the box kind.
        for (const auto& b : sink.boxes)
            out.push_back(b.title + "|" + b.text);
        return out;
    }

    // Per-test temporary folder holding the attachments and any archive.
    TempFolder dir;
};

// Four files produce four messages, one attachment each, in file order.
TEST_F(MailSending, EachFileGoesInAnAuthenticatedMessageOfItsOwn)
{
    SmtpTestServer server;
    use(server);
    const auto files = twoEmployees();
    RecordingSink sink;
    Services services;

    const auto counts = sendDispatch(job(server, files), sink, services.hooks());

    ASSERT_TRUE(counts);
    EXPECT_EQ(counts->total, 4);
    EXPECT_EQ(counts->sent, 4);
    ASSERT_EQ(sink.boxes.size(), 1u);
    EXPECT_EQ(sink.boxes[0].kind, BoxKind::Exclamation);
    EXPECT_EQ(sink.boxes[0].title, "Resultado do envio");
    EXPECT_EQ(sink.boxes[0].text, "R E S U M O\r\n\r\nTotal de itens a enviar : 4\r\nTotal de itens enviados : 4\r\n"
                                  "Total de itens nao enviados : 0\r\n");
    // The wait text is shown once and hidden once for the whole sending, while pumping and a 3000
    // ms pause happen once per message sent.
    EXPECT_EQ(services.waits, std::vector<std::string>{"Enviando email(s). Aguarde..."});
    EXPECT_EQ(services.hides, 1);
    EXPECT_EQ(services.pumps, 4);
    EXPECT_EQ(services.pauses, std::vector<std::chrono::milliseconds>(4, 3000ms));

    const auto mails = server.messages();
    ASSERT_EQ(mails.size(), 4u);
    for (std::size_t i = 0; i < mails.size(); ++i) {
        const auto& m = mails[i];
        EXPECT_EQ(m.get("authenticated"), "1");
        EXPECT_EQ(m.get("auth_user"), server.options().user);
        EXPECT_EQ(m.get("mail_from"), kSender);
        EXPECT_EQ(m.all("rcpt"), std::vector<std::string>{kOffice});
        EXPECT_EQ(m.get("from"), kSender);
        EXPECT_EQ(m.get("to"), kOffice);
        EXPECT_EQ(m.get("subject"), "Cadastro de empregados");
        EXPECT_FALSE(m.get("date").empty());
        EXPECT_FALSE(m.get("message-id").empty());
        EXPECT_EQ(m.get("defects"), "0");
        EXPECT_EQ(m.get("text_charset"), "windows-1252");
        EXPECT_EQ(m.get("text_encoding"), "quoted-printable");
        // '#' and '@' are missing from the body received: "arquivo #" became "arquivo " and the
        // address lost its '@'.
        EXPECT_EQ(m.get("text"),
                  "Prezados Senhores\r\n\r\nAnexo arquivo  para contatocontab.com.br\r\nAtenciosamente.");
        ASSERT_EQ(m.all("attachment_name").size(), 1u);
        EXPECT_EQ(m.get("attachment_name"), bareFileName(files[i]));
        EXPECT_EQ(m.attachmentBytes(0), dir.read(bareFileName(files[i])));
        // Even indices are .cad files, sent as application/octet-stream; odd ones are PDFs, sent
        // as application/pdf.
        EXPECT_EQ(m.get("attachment_type"), i % 2 ? "application/pdf" : "application/octet-stream");
    }
    // Each message gets a Message-ID of its own.
    EXPECT_NE(mails[0].get("message-id"), mails[1].get("message-id"));
}

TEST_F(MailSending, WithZipOneMessageCarriesTheArchiveWrittenAfresh)
{
    SmtpTestServer server;
    use(server);
    const auto files = twoEmployees();
    // An archive of that name already exists, so the test can check that it is replaced and not
    // appended to.
    dir.write("123_20261214_2250.zip", "an older archive of that name");
    MailJob j = job(server, files);
    j.zip = true;
    j.archivePath = dir.file("123_20261214_2250.zip");
    RecordingSink sink;
    Services services;

    const auto counts = sendDispatch(j, sink, services.hooks());

    ASSERT_TRUE(counts);
    // With zip on, the four files count as a single item.
    EXPECT_EQ(counts->total, 1);
    EXPECT_EQ(counts->sent, 1);
    EXPECT_EQ(titles(sink), std::vector<std::string>{"Resultado do envio|" + summary(1, 1)});
    EXPECT_EQ(services.pauses.size(), 1u);
    const auto mails = server.messages();
    ASSERT_EQ(mails.size(), 1u);
    EXPECT_EQ(mails[0].get("attachment_name"), "123_20261214_2250.zip");
    EXPECT_EQ(mails[0].get("attachment_type"), "application/zip");
    const std::string received = dir.file("received.zip");
    dir.write("received.zip", mails[0].attachmentBytes(0));
    // The bytes sent are the archive left on disk, which now differs from the older content.
    EXPECT_EQ(mails[0].attachmentBytes(0), dir.read("123_20261214_2250.zip"));
    // unzip -tq checks the integrity of every entry and exits with 0 only when all pass.
    EXPECT_EQ(test::runProgram({"unzip", "-tq", received}), 0);

    int err = 0;
    zip_t* za = zip_open(received.c_str(), ZIP_RDONLY, &err);
    ASSERT_NE(za, nullptr);
    ASSERT_EQ(zip_get_num_entries(za, 0), 4);
    for (zip_uint64_t i = 0; i < 4; ++i)
        EXPECT_EQ(zip_get_name(za, i, 0), bareFileName(files[i]));
    zip_close(za);
}

TEST_F(MailSending, APackingFailureSendsNothingAndShowsNoSummary)
{
    SmtpTestServer server;
    use(server);
    auto files = twoEmployees();
    // A file that does not exist makes the packing fail.
    files.push_back(dir.file("sumiu.pdf"));
    MailJob j = job(server, files);
    j.zip = true;
    j.archivePath = dir.file("arq.zip");
    MailJob refused = job(server, files);
    // No archive path is set here, so this job fails when the archive is named rather than when
    // the files are read.
    refused.zip = true; // a client number the archive name refused

    for (const MailJob& one : {j, refused}) {
        RecordingSink sink;
        Services services;
        // Both jobs return no counts and show one box with an empty title, and the wait text never
        // appears.
        EXPECT_FALSE(sendDispatch(one, sink, services.hooks()));
        EXPECT_EQ(titles(sink),
                  std::vector<std::string>{"|Nao foi possivel Compactar os cadastros\r\nTente enviar sem Zipar"});
        EXPECT_TRUE(services.waits.empty());
    }
    // Nothing is left behind at the archive path when packing fails.
    EXPECT_FALSE(dir.exists("arq.zip"));
    EXPECT_TRUE(server.messages().empty());
}

// Every way a message can fail counts its file as not sent, with its box,
// within a bound. A failure of that one message goes on with the next file;
// once the server cannot be reached, logged into or waited for, the files
// after it count as not sent without being tried.
TEST_F(MailSending, FailuresCountEveryFileAsNotSent)
{
    SmtpTestServer server;
    SmtpTestServer stalling(SmtpTestServer::Options{.stallAfterData = 30});
    SmtpTestServer otherName(SmtpTestServer::Options{.altName = "DNS:outro.example"});
    SmtpTestServer refusesRecipient(SmtpTestServer::Options{.refuseRecipient = "escritorio@"});
    SmtpTestServer refusesData(SmtpTestServer::Options{.refuseData = true});
    test::SilentServer silent;
    TempFolder strangers;
    test::makeCertificate(strangers.path(), "stranger", "IP:127.0.0.1,DNS:localhost");
    dir.write("a.cad", "um");
    dir.write("b.cad", "dois");
    const std::vector<std::string> files = {dir.file("a.cad"), dir.file("b.cad")};
    // Per-message failure box, in the "title|text" form that titles() builds.
    const std::string debug2 = "DEBUG2|" + kNotSent;

    struct Case {
        const char* what;
        const SmtpTestServer* server;
        std::function<void(MailJob&)> change;
        std::string box;
        int received = 0;
        // The number of messages the server is expected to have stored by the end.
        bool wholeServer = false; // the first failure ends the sending
    };
    const std::vector<Case> cases = {
        {"wrong password", &server, [](MailJob& j) { j.password = "errada"; }, debug2, 0, true},
        {"untrusted certificate", &server,
         [&](MailJob&) { mailSeams().caBundle = strangers.file("stranger.crt"); }, debug2, 0, true},
        {"certificate for another host", &otherName, [](MailJob&) {}, debug2, 0, true},
        {"nothing listening", &server, [](MailJob&) { mailSeams().port = test::freePort(); }, debug2, 0, true},
        {"server never answers", &server, [&](MailJob&) { mailSeams().port = silent.port(); }, debug2, 0, true},
        {"server stalls after the data", &stalling, [](MailJob&) {}, debug2, 1, true},
        {"recipient refused", &refusesRecipient, [](MailJob&) {}, debug2},
        {"data refused", &refusesData, [](MailJob&) {}, debug2},
        {"empty recipient", &server, [](MailJob& j) { j.recipient = "  "; },
         cp1252FromUtf8("Por favor atenção|Não e possivel enviar este e-mail por falta do endereço de envio")},
        {"recipient with a command", &server,
         [](MailJob& j) { j.recipient = std::string(kOffice) + "\r\nRCPT TO:<outro@fora.com>"; }, debug2},
        {"recipient with brackets", &server, [](MailJob& j) { j.recipient = "<a@b.com> NOTIFY=NEVER"; }, debug2},
        {"sender with a header", &server, [](MailJob& j) { j.sender = std::string(kSender) + "\r\nBcc: x@y.com"; },
         debug2},
        {"empty sender", &server, [](MailJob& j) { j.sender = ""; }, debug2},
        {"server name with a path", &server, [](MailJob& j) { j.server = "127.0.0.1/x"; },
         "|Nao foi possivel criar objeto para envio do eMail!"},
        {"empty server", &server, [](MailJob& j) { j.server = ""; },
         "|Nao foi possivel criar objeto para envio do eMail!"},
    };
    for (const auto& c : cases) {
        // Resets the seams, since some change lambdas alter the port or the CA bundle.
        SetUp();
        use(*c.server);
        MailJob j = job(*c.server, files);
        c.change(j);
        RecordingSink sink;
        Services services;
        const auto start = std::chrono::steady_clock::now();
        const auto counts = sendDispatch(j, sink, services.hooks());
        const auto took = std::chrono::steady_clock::now() - start;

        ASSERT_TRUE(counts) << c.what;
        EXPECT_EQ(counts->sent, 0) << c.what;
        // A whole-server failure shows one box and skips the second file; otherwise each of the
        // two files fails and shows its own box. The summary always reports 2 items and 0 sent.
        std::vector<std::string> boxes(c.wholeServer ? 1 : 2, c.box);
        boxes.push_back("Resultado do envio|" + summary(2, 0));
        EXPECT_EQ(titles(sink), boxes) << c.what;
        // A pause happens only after a message is sent, so none happens here.
        EXPECT_TRUE(services.pauses.empty()) << c.what;
        // The 3 s and 2 s limits from SetUp keep every case well under 20 s.
        EXPECT_LT(took, 20s) << c.what;
        // The stalling server stores the message it was sent even though it never answers, so that
        // case expects 1.
        EXPECT_EQ(int(c.server->messages().size()), c.received) << c.what;
    }
}

// A server that never answers or stops answering after the data: the summary
// follows the one timeout (no wait for an answer to QUIT, no retry with the
// next files), and the windows are served all along.
TEST_F(MailSending, AFailedServerGivesTheSummaryAfterOneTimeout)
{
    mailSeams().connectTimeoutSeconds = 4;
    mailSeams().responseTimeoutSeconds = 4;
    // A low-speed limit of 60 s leaves the 4 s response limit as the only one that can end the
    // wait.
    mailSeams().lowSpeedSeconds = 60;
    SmtpTestServer stalling(SmtpTestServer::Options{.stallAfterData = 60});
    test::SilentServer silent;
    for (int n = 1; n <= 3; ++n)
        dir.write(std::to_string(n) + ".cad", "cadastro " + std::to_string(n));
    const std::vector<std::string> three = {dir.file("1.cad"), dir.file("2.cad"), dir.file("3.cad")};

    struct Case {
        const char* what;
        int port;
        std::vector<std::string> files;
    };
    for (const Case& c : {Case{"never answers", silent.port(), three},
                          Case{"stalls after the data", stalling.port(), three},
                          Case{"stalls after the data, one file", stalling.port(), {three[0]}}}) {
        // Takes the stalling server's CA bundle; the port is then set per case, which also aims
        // the first case at the silent server.
        use(stalling);
        mailSeams().port = c.port;
        RecordingSink sink;
        Services services;
        const auto start = std::chrono::steady_clock::now();
        const auto counts = sendDispatch(job(stalling, c.files), sink, services.hooks());
        const auto took = std::chrono::steady_clock::now() - start;

        ASSERT_TRUE(counts) << c.what;
        EXPECT_EQ(counts->sent, 0) << c.what;
        EXPECT_EQ(titles(sink), (std::vector<std::string>{"DEBUG2|" + kNotSent,
                                                          "Resultado do envio|" + summary(int(c.files.size()), 0)}))
            << c.what;
        // The time spent was one 4 s timeout, not one per file and not another wait after QUIT.
        EXPECT_LT(took, 6s) << c.what; // one timeout of 4 s
        EXPECT_GE(took, 3s) << c.what;
        // More than one waiting call per 100 ms: a sending of 4 s must call the hook over 40
        // times.
        EXPECT_GT(services.waitingCalls, took / 100ms) << c.what;
    }
}

// Each message has an overall time limit that grows with its size: a reader
// slow enough to pass the low-speed limit cannot keep the sending going.
TEST_F(MailSending, AMessageThatOutlastsItsTimeLimitFails)
{
    // The limit is 120 s for an empty message, and 27,000,000 bytes add 411 s to it under the
    // default seams.
    EXPECT_EQ(messageTimeLimit(0), 120s);
    EXPECT_EQ(messageTimeLimit(27'000'000), 120s + 411s);
    mailSeams().responseTimeoutSeconds = 60;
    mailSeams().lowSpeedSeconds = 60;
    // A 1 s floor lets the test reach the limit within seconds.
    mailSeams().messageFloorSeconds = 1;
    // The server reads only 100,000 bytes per second, which is slow but stays above the low-speed
    // limit.
    SmtpTestServer trickling(SmtpTestServer::Options{.trickleBytesPerSecond = 100'000});
    use(trickling);
    // At that pace the big one takes some 8 s (more than the buffers on the
    // way hold, so the client is still sending when its limit comes), the
    // other some 2 s.
    dir.write("grande.pdf", std::string(600'000, 'x'));
    dir.write("medio.pdf", std::string(150'000, 'y'));

    struct Case {
        const char* file;
        std::size_t bytesPerExtraSecond;
        int sent;
    };
    // The floor alone cuts the big one; a limit a second longer per 20 kB
    // (some 11 s) lets the other through.
    for (const Case& c : {Case{"grande.pdf", std::size_t(1) << 30, 0}, Case{"medio.pdf", 20'000, 1}}) {
        mailSeams().bytesPerExtraSecond = c.bytesPerExtraSecond;
        RecordingSink sink;
        Services services;
        const auto start = std::chrono::steady_clock::now();
        const auto counts = sendDispatch(job(trickling, {dir.file(c.file)}), sink, services.hooks());
        const auto took = std::chrono::steady_clock::now() - start;

        ASSERT_TRUE(counts) << c.file;
        EXPECT_EQ(counts->sent, c.sent) << c.file;
        if (c.sent) {
            // The transfer took over 1.5 s, past the 1 s floor, so the size-based extra time is
            // what let it succeed.
            EXPECT_GT(took, 1500ms) << c.file; // it did trickle past the floor
            EXPECT_EQ(trickling.messages().size(), 1u);
        } else {
            EXPECT_EQ(titles(sink), (std::vector<std::string>{"DEBUG2|" + kNotSent,
                                                              "Resultado do envio|" + summary(1, 0)}));
            // The failure came soon after the limit, long before the 8 s the transfer would take.
            EXPECT_LT(took, 4s);
        }
    }
}

// SASL PLAIN and LOGIN carry the user name and password as UTF-8, whatever
// CP1252 characters they hold.
TEST_F(MailSending, AnAccentedLoginGoesAsUtf8WithEitherMechanism)
{
    const std::string user = "jo\u00e3o.conta@cliente.com.br";
    // The password holds CP1252 characters as well as '#' and '=', and the euro sign is one of
    // them.
    const std::string password = "s\u00eanha#1=\u00e3\u20ac";
    dir.write("a.cad", "um");
    for (const char* mechanism : {"PLAIN", "LOGIN"}) {
        // authOnly lets the server offer only the named mechanism, so each pass tests one of them.
        SmtpTestServer server(SmtpTestServer::Options{.user = user, .password = password, .authOnly = mechanism});
        use(server);
        MailJob j = job(server, {dir.file("a.cad")});
        // The job holds CP1252 text; the server expects the login it receives to match the UTF-8
        // form.
        j.user = cp1252FromUtf8(user);
        j.password = cp1252FromUtf8(password);
        RecordingSink sink;
        Services services;
        const auto counts = sendDispatch(j, sink, services.hooks());
        ASSERT_TRUE(counts) << mechanism;
        EXPECT_EQ(counts->sent, 1) << mechanism;
        const auto mails = server.messages();
        ASSERT_EQ(mails.size(), 1u) << mechanism;
        EXPECT_EQ(mails[0].get("auth_user"), user) << mechanism;
    }
}

TEST_F(MailSending, AMissingAttachmentFailsOnlyItsOwnMessage)
{
    SmtpTestServer server;
    use(server);
    dir.write("a.cad", "um");
    RecordingSink sink;
    Services services;
    // The first file does not exist; the second has spaces around its path and is still sent under
    // its bare name "a.cad".
    const auto counts = sendDispatch(job(server, {dir.file("sumiu.pdf"), " " + dir.file("a.cad") + " "}), sink,
                                     services.hooks());
    ASSERT_TRUE(counts);
    EXPECT_EQ(counts->sent, 1);
    // The missing file shows one failure box and the sending goes on with the next file: 2 items,
    // 1 sent.
    EXPECT_EQ(titles(sink), (std::vector<std::string>{"DEBUG2|" + kNotSent, "Resultado do envio|" + summary(2, 1)}));
    ASSERT_EQ(server.messages().size(), 1u);
    EXPECT_EQ(server.messages()[0].get("attachment_name"), "a.cad");
}

// In a folder others can write, an attachment's name may have been swapped:
// only a regular file of the user's that has no other name goes out. Any
// other is not sent (nor packed), and its box names it.
TEST_F(MailSending, AnAttachmentThatIsNoFileOfTheUsersOwnIsNeverSent)
{
    SmtpTestServer server;
    use(server);
    TempFolder home;
    home.write("precious", "segredo do usuario");
    dir.write("a.cad", "um");
    dir.write("alheio.cad", "de outro");
    // Giving the file to uid and gid 65534 makes it belong to a different user.
    ASSERT_EQ(::chown(dir.file("alheio.cad").c_str(), 65534, 65534), 0);
    ASSERT_EQ(::symlink(home.file("precious").c_str(), dir.file("link.pdf").c_str()), 0);
    // A hard link gives the file a second name, so its link count is 2.
    ASSERT_EQ(::link(home.file("precious").c_str(), dir.file("hard.pdf").c_str()), 0);
    const std::vector<std::string> refused = {dir.file("link.pdf"), dir.file("hard.pdf"), dir.file("alheio.cad")};
    auto named = [](const std::string& path) {
        // Suffix the box text gets, naming the refused path.
        return "\r\n\r\nAnexo recusado (link ou arquivo de outro usuario):\r\n" + path;
    };

    std::vector<std::string> files = refused;
    files.push_back(dir.file("a.cad"));
    RecordingSink sink;
    Services services;
    const auto counts = sendDispatch(job(server, files), sink, services.hooks());
    ASSERT_TRUE(counts);
    EXPECT_EQ(counts->sent, 1);
    std::vector<std::string> boxes;
    for (const auto& path : refused)
        boxes.push_back("DEBUG2|" + kNotSent + named(path));
    boxes.push_back("Resultado do envio|" + summary(4, 1));
    EXPECT_EQ(titles(sink), boxes);
    ASSERT_EQ(server.messages().size(), 1u);
    EXPECT_EQ(server.messages()[0].get("attachment_name"), "a.cad");

    for (const auto& path : refused) {
        // Packed with a refused file, the job fails as a whole and the box names that file.
        MailJob zipped = job(server, {dir.file("a.cad"), path});
        zipped.zip = true;
        zipped.archivePath = dir.file("arq.zip");
        RecordingSink zipSink;
        EXPECT_FALSE(sendDispatch(zipped, zipSink, services.hooks()));
        EXPECT_EQ(titles(zipSink), std::vector<std::string>{"|Nao foi possivel Compactar os cadastros" + named(path)});
    }
    EXPECT_FALSE(dir.exists("arq.zip"));
    EXPECT_EQ(server.messages().size(), 1u);
    // The linked file outside the folder is left as it was.
    EXPECT_EQ(home.read("precious"), "segredo do usuario");
}

TEST_F(MailSending, LineBreaksInSubjectAndNamesAddNoHeaderAndAccentsArriveIntact)
{
    SmtpTestServer server;
    use(server);
    const std::string utf8Name = "Jo\u00e3o_A\u00e7\u00e3o.pdf";
    const std::string cp1252Name = "CONCEI\xC7\xC3O.cad";
    // A name with CRLF inside: the break is dropped from the attachment name and adds no header.
    const std::string brokenName = "a\r\nX-Injetado: 1.cad";
    dir.write(utf8Name, "pdf");
    dir.write(cp1252Name, "cad");
    dir.write(brokenName, "quebrado");

    MailJob j = job(server, {dir.file(utf8Name), dir.file(cp1252Name), dir.file(brokenName)});
    // Job texts are CP1252, so the UTF-8 literals are converted first.
    j.subject = cp1252FromUtf8("Funcionário – São Paulo\r\nBcc: intruso@fora.com");
    j.text = cp1252FromUtf8("Atenção: R$ 1.000 € à vista\r\n.\r\nfim");
    RecordingSink sink;
    Services services;
    ASSERT_TRUE(sendDispatch(j, sink, services.hooks()));

    const auto mails = server.messages();
    ASSERT_EQ(mails.size(), 3u);
    const std::vector<std::string> names = {utf8Name, "CONCEI\u00c7\u00c3O.cad", "aX-Injetado: 1.cad"};
    for (std::size_t i = 0; i < 3; ++i) {
        const auto& m = mails[i];
        // The CRLF is removed from the subject, which leaves the Bcc text in it as plain words and
        // adds no header.
        EXPECT_EQ(m.get("subject"), "Funcion\u00e1rio \u2013 S\u00e3o PauloBcc: intruso@fora.com");
        // The body keeps its line breaks, and a line holding a single dot arrives intact without
        // ending the data early.
        EXPECT_EQ(m.get("text"), "Aten\u00e7\u00e3o: R$ 1.000 \u20ac \u00e0 vista\r\n.\r\nfim");
        EXPECT_EQ(m.get("attachment_name"), names[i]);
        EXPECT_EQ(m.all("rcpt"), std::vector<std::string>{kOffice});
        EXPECT_EQ(m.get("defects"), "0");
        const std::vector<std::string> expectedHeaders = {"From", "To", "Subject", "Date", "Message-ID",
                                                          "MIME-Version", "Content-Type"};
        // Exactly these seven headers appear, in this order.
        EXPECT_EQ(m.all("header"), expectedHeaders);
        EXPECT_EQ(m.raw.find("\r\nX-Injetado"), std::string::npos);
    }
}

TEST_F(MailSending, CopyRecipientsGoToTheEnvelopeAndOnlyTheCopyIsShown)
{
    SmtpTestServer server;
    use(server);
    dir.write("a.cad", "um");
    RecordingSink sink;
    // Port 465 with one copy and one blind copy; a successful sending here shows no box.
    EXPECT_TRUE(CONFIG_EMS({dir.file("a.cad")}, "Assunto", kOffice, "Texto", "localhost", kSender,
                           server.options().user, server.options().password, 465, "copia@contab.com.br",
                           "oculta@contab.com.br", true, true, sink));
    EXPECT_TRUE(sink.boxes.empty());
    const auto mails = server.messages();
    ASSERT_EQ(mails.size(), 1u);
    // The envelope lists the main recipient, then the copy, then the blind copy.
    EXPECT_EQ(mails[0].all("rcpt"),
              (std::vector<std::string>{kOffice, "copia@contab.com.br", "oculta@contab.com.br"}));
    EXPECT_EQ(mails[0].get("cc"), "copia@contab.com.br");
    // The blind copy appears nowhere in the message text, headers included.
    EXPECT_EQ(mails[0].raw.find("oculta"), std::string::npos);
}

TEST_F(MailSending, TheTestFacilitySendsItsMessageAndAlwaysAnswersL)
{
    SmtpTestServer implicitTls;
    SmtpTestServer starttls(SmtpTestServer::Options{.starttls = true});
    const std::string user = implicitTls.options().user;
    const std::string password = implicitTls.options().password;
    struct Case {
        const SmtpTestServer* server;
        std::string port;
        std::string password;
    };
    // Implicit TLS on 465, STARTTLS on 587, and a wrong password on 465.
    for (const Case& c : {Case{&implicitTls, "465", password}, Case{&starttls, "587", password},
                          Case{&implicitTls, "465", "errada"}}) {
        // Resets the seams for each case, since use() and the server host are changed on every
        // pass.
        SetUp();
        use(*c.server);
        // MEU_EMAIL is given no host, so the host comes from the seams.
        mailSeams().server = "127.0.0.1";
        RecordingSink sink;
        MEU_EMAIL(sink, user, c.password, std::string(kOffice), c.port);
        // In all three cases, failure included, the result is one box with an empty title and the
        // text "L".
        EXPECT_EQ(titles(sink), std::vector<std::string>{"|L"}) << c.port;
    }
    const auto first = implicitTls.messages();
    // Each server stores one message; the wrong password added none.
    ASSERT_EQ(first.size(), 1u); // the wrong password sent nothing
    EXPECT_EQ(first[0].get("subject"), "test: Porta 465");
    EXPECT_EQ(first[0].get("text"), "test: Corpo\r\n");
    EXPECT_EQ(first[0].get("auth_user"), user);
    EXPECT_TRUE(first[0].all("attachment_name").empty());
    const auto second = starttls.messages();
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(second[0].get("subject"), "test: Porta 587");
    EXPECT_EQ(second[0].get("authenticated"), "1");
}

} // namespace
} // namespace qev::dispatch
