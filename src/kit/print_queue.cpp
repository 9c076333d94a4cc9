// The print server's answers through libcups.
#include "kit/print_queue.h"

#include "kit/message_box.h"
#include "kit/printer_error.h"
#include "register/cp1252.h"

#include <QPaintEngine>
#include <QPrinter>
#include <cups/cups.h>

namespace qev::kit {

namespace {

// The CUPS queue the printer's jobs go to; empty when it writes a file or
// records the pages of Qt's page preview (its paint engine then records
// pictures, and no job goes anywhere).
QString queueOf(const QPrinter& printer)
{
    if (printer.outputFormat() != QPrinter::NativeFormat || !printer.outputFileName().isEmpty())
        return {};
    if (const QPaintEngine* engine = printer.paintEngine(); engine && engine->type() == QPaintEngine::Picture)
        return {};
    // Qt names an instance "queue/instance"; the server knows the queue.
    return printer.printerName().section(QLatin1Char('/'), 0, 0);
}

bool refusedStatus(ipp_status_t status)
{
    return status >= IPP_STATUS_REDIRECTION_OTHER_SITE;
}

} // namespace

PrintAnswer queueAnswer(const QString& queue)
{
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0, "/printers/%s",
                     queue.toUtf8().constData());
    ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    static const char* const wanted[] = {"printer-is-accepting-jobs", "printer-state-message"};
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 2, nullptr, wanted);
    ipp_t* response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
    PrintAnswer answer;
    if (!response || refusedStatus(cupsLastError())) {
        answer = {false, QString::fromUtf8(cupsLastErrorString())};
    } else if (ipp_attribute_t* accepting = ippFindAttribute(response, "printer-is-accepting-jobs", IPP_TAG_BOOLEAN);
               accepting && !ippGetBoolean(accepting, 0)) {
        ipp_attribute_t* message = ippFindAttribute(response, "printer-state-message", IPP_TAG_TEXT);
        answer = {false, message ? QString::fromUtf8(ippGetString(message, 0, nullptr)).trimmed() : QString()};
        if (answer.reason.isEmpty())
            answer.reason = QStringLiteral("printer-is-accepting-jobs = false");
    }
    ippDelete(response);
    return answer;
}

PrintAnswer printerAnswer(const QPrinter& printer)
{
    const QString queue = queueOf(printer);
    return queue.isEmpty() ? PrintAnswer{} : queueAnswer(queue);
}

namespace {

// The hand-over and the server's answer to it; the thread's last answer
// must be "ok" before (a question the server answered leaves it so).
PrintAnswer submitAndRead(QPrinter& printer, const QString& queue, const std::function<bool()>& submit)
{
    const bool ended = submit();
    if (!queue.isEmpty() && refusedStatus(cupsLastError()))
        return {false, QString::fromUtf8(cupsLastErrorString())};
    if (!ended || printer.printerState() == QPrinter::Error)
        return {false, {}};
    return {};
}

} // namespace

PrintAnswer handOver(QPrinter& printer, const std::function<bool()>& submit)
{
    const QString queue = queueOf(printer);
    // The print dialog's queries before may have left an error there.
    if (!queue.isEmpty())
        queueAnswer(queue);
    return submitAndRead(printer, queue, submit);
}

PrintAnswer printJob(QPrinter& printer, const std::function<bool()>& print)
{
    const QString queue = queueOf(printer);
    if (!queue.isEmpty())
        if (PrintAnswer answer = queueAnswer(queue); !answer.taken)
            return answer;
    return submitAndRead(printer, queue, print);
}

void printerErrorBox(const QString& printer, const QString& reason)
{
    stopBox(toQString(printerErrorText(fromQString(printer), fromQString(reason))),
            QString::fromLatin1(kPrinterErrorTitle));
}

} // namespace qev::kit
