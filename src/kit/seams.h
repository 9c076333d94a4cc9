#pragma once
// Replaceable services the windows reach the outside world through: the
// monotonic clock and sleeps, the wall clock, the folder and save dialogs,
// the printer dialog, the kit's printer choice, page previews and the
// desktop's "open" of a file or link. Tests replace the members of seams().
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <chrono>
#include <functional>

class QDialog;
class QPrinter;
class QWidget;

namespace qev::kit {

struct Seams {
    // Milliseconds on a monotonic clock (never jumps with the wall clock).
    std::function<std::chrono::milliseconds()> now;
    // Waits while windows keep repainting; no busy loop.
    std::function<void(std::chrono::milliseconds)> sleep;
    // Local date and time, for names made of them (an archive named after the minute).
    std::function<QDateTime()> wallClock;
    // Chosen folder, empty when cancelled.
    std::function<QString(QWidget* parent, const QString& title, const QString& start)> chooseFolder;
    // Shows the print dialog for the printer; false when cancelled.
    std::function<bool(QPrinter& printer, QWidget* parent)> choosePrinter;
    // Hands a URL to the desktop (no shell command); false when nothing took it.
    std::function<bool(const QUrl& url)> openUrl;
    // Runs a page preview window modally until it is closed.
    std::function<void(QDialog& preview)> runPreview;
    // The kit's printer choice dialog: the printer chosen, "" when cancelled.
    std::function<QString(QWidget* parent, const QStringList& printers, const QString& preselected)> pickPrinter;
    // A file name to save under, empty when cancelled.
    std::function<QString(QWidget* parent, const QString& title, const QString& start, const QString& filter)>
        chooseSaveFile;
    // One-line input box (OK and Cancel); Cancel answers "".
    std::function<QString(QWidget* parent, const QString& prompt, const QString& title)> inputLine;
};

Seams& seams();
void resetSeams(); // back to the real services

std::chrono::milliseconds monotonicNow();
void sleepFor(std::chrono::milliseconds span);
QDateTime wallNow();
QString chooseFolder(QWidget* parent, const QString& title, const QString& start = {});
bool choosePrinter(QPrinter& printer, QWidget* parent);
void runPreview(QDialog& preview);
QString pickPrinter(QWidget* parent, const QStringList& printers, const QString& preselected);
QString chooseSaveFile(QWidget* parent, const QString& title, const QString& start, const QString& filter);
// "Open" of a local file with the desktop's program for its type.
bool shellOpenFile(const QString& path);
// "Open" of a link (mailto:, http:).
bool shellOpenUrl(const QUrl& url);
QString inputLine(QWidget* parent, const QString& prompt, const QString& title);

} // namespace qev::kit
