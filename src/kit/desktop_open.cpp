#include "kit/desktop_open.h"

#include <QEventLoop>
#include <QMimeDatabase>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
#include <memory>

namespace qev::kit {

namespace {

// The query always ends; this only keeps a hung one from holding the window.
constexpr std::chrono::milliseconds kQueryPatience{15000};

// Its errors go to ours; its output is read only when asked for.
std::unique_ptr<QProcess> started(const QString& program, const QStringList& arguments, bool readOutput)
{
    auto process = std::make_unique<QProcess>();
    process->setProgram(program);
    process->setArguments(arguments);
    process->setStandardInputFile(QProcess::nullDevice());
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    if (!readOutput)
        process->setStandardOutputFile(QProcess::nullDevice());
    process->start(QIODevice::ReadOnly);
    if (!process->waitForStarted())
        return nullptr;
    return process;
}

// True when the process ended within the time.
bool waitForEnd(QProcess& process, std::chrono::milliseconds patience)
{
    if (process.state() != QProcess::NotRunning) {
        QEventLoop loop;
        QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
        QTimer::singleShot(patience, &loop, &QEventLoop::quit);
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    return process.state() == QProcess::NotRunning;
}

bool endedWell(const QProcess& process)
{
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// The desktop says no program takes the file's type (false when it cannot
// say: the opener then decides).
bool noProgramFor(const QString& absolutePath)
{
    const QString query = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (query.isEmpty())
        return false;
    const QString type = QMimeDatabase().mimeTypeForFile(absolutePath).name();
    auto process = started(query, {QStringLiteral("query"), QStringLiteral("default"), type}, true);
    if (!process)
        return false;
    if (!waitForEnd(*process, kQueryPatience)) {
        process->kill();
        process->waitForFinished();
        return false;
    }
    return endedWell(*process) && process->readAllStandardOutput().trimmed().isEmpty();
}

} // namespace

bool openWithDesktopProgram(const QString& absolutePath, std::chrono::milliseconds patience)
{
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (opener.isEmpty() || absolutePath.isEmpty())
        return false;
    // With no program for the type the opener would only try every browser
    // it knows before it gives up, which may take longer than we wait.
    if (noProgramFor(absolutePath))
        return false;
    std::unique_ptr<QProcess> process = started(opener, {absolutePath}, false);
    if (!process)
        return false;
    if (waitForEnd(*process, patience))
        return endedWell(*process);
    // Still running: the viewer it started is open. Not parented and not
    // killed here: the process goes once the opener has ended.
    QProcess* running = process.release();
    QObject::connect(running, &QProcess::finished, running, &QObject::deleteLater);
    return true;
}

} // namespace qev::kit
