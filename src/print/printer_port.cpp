/*
 * Prints a file by running lp as a child process with an argument list. It waits for lp to end and
 * turns its exit status or error output into a PortResult.
 */
#include "print/printer_port.h"

#include "register/cp1252.h"

#include <QProcess>

namespace qev {

namespace {
constexpr int kStartMs = 30000;
constexpr int kRunMs = 120000;
} // namespace

PortResult sendToPrinterPort(const std::string& file, const std::string& printer)
{
    QStringList args;
    if (!printer.empty())
        args << QStringLiteral("-d") << QString::fromUtf8(utf8FromCp1252(printer));
    // The "--" ends lp's options, so a file name that starts with a dash is still taken as a file.
    args << QStringLiteral("-o") << QStringLiteral("raw") << QStringLiteral("--") << QString::fromStdString(file);
    QProcess lp;
    lp.setProcessChannelMode(QProcess::SeparateChannels);
    // Standard input comes from the null device, so lp gets nothing to read from this process.
    lp.setStandardInputFile(QProcess::nullDevice());
    lp.start(QStringLiteral("lp"), args);
    if (!lp.waitForStarted(kStartMs))
        return {false, "lp: " + lp.errorString().toStdString()};
    if (!lp.waitForFinished(kRunMs)) {
        // After 120 s the child is killed and then waited on, so it has ended before the QProcess
        // is destroyed.
        lp.kill();
        lp.waitForFinished();
        return {false, "lp: timed out"};
    }
    if (lp.exitStatus() == QProcess::NormalExit && lp.exitCode() == 0)
        return {true, {}};
    // lp's error text is returned, or its exit code when it wrote none, converted to CP1252 for
    // the caller.
    QString why = QString::fromLocal8Bit(lp.readAllStandardError()).trimmed();
    if (why.isEmpty())
        why = QStringLiteral("lp: exit %1").arg(lp.exitCode());
    return {false, cp1252FromUtf8(why.toStdString())};
}

} // namespace qev
