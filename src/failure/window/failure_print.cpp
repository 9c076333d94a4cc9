// Printing the latest-failure log.
#include "failure/window/failure_print.h"

#include "failure/html_log.h"
#include "kit/message_box.h"
#include "kit/seams.h"
#include "register/cp1252.h"
#include "register/safe_file.h"

#include <QPrinter>
#include <QTextDocument>

namespace qev {

namespace {

// In the current folder, where the handler writes it; only a regular file.
bool readLatestLog(QString& html)
{
    std::string bytes;
    int error = 0;
    if (!readWholeFile(kLatestLogName, bytes, error))
        return false;
    html = toQString(bytes);
    return true;
}

void printStartFailed()
{
    kit::alertBox(QString::fromLatin1(kPrintStartFailed), QStringLiteral("Alerta"));
}

} // namespace

void IMPRI_ERR(QWidget* parent)
{
    QString html;
    if (!readLatestLog(html)) {
        printStartFailed();
        return;
    }
    QTextDocument document;
    document.setHtml(html);

    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(QStringLiteral("Impressão do Log de Falha de execução"));
    if (!kit::choosePrinter(printer, parent))
        return;
    if (!printer.isValid()) {
        printStartFailed();
        return;
    }
    document.print(&printer);
    if (printer.printerState() == QPrinter::Error)
        printStartFailed();
}

} // namespace qev
