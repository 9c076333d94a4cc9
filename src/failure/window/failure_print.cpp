// Printing the latest-failure log.
#include "failure/window/failure_print.h"

#include "failure/html_log.h"
#include "kit/message_box.h"
#include "kit/seams.h"
#include "register/cp1252.h"

#include <QDir>
#include <QFile>
#include <QPrinter>
#include <QTextDocument>

namespace qev {

namespace {

bool readLatestLog(QString& html)
{
    QFile file(QDir::current().absoluteFilePath(QString::fromLatin1(kLatestLogName)));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return false;
    html = toQString(std::string_view(bytes.constData(), std::size_t(bytes.size())));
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
