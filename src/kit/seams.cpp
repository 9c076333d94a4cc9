// The real services behind the kit's seams.
#include "kit/seams.h"
#include "kit/desktop_open.h"
#include "kit/hot_keys.h"
#include "kit/print_preview.h"
#include <QApplication>
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QTimer>

namespace qev::kit {

namespace {
// Builds the production set of services; each member is a lambda with no captures, so a fresh set
// can be assigned over the live one at any time without leaving state behind.
Seams realSeams()
{
    Seams s;
    s.now = [] {
        // The clock starts on the first call to now, not at program start, so the first reading is
        // close to 0 ms; a function-local static is initialised only once.
        static QElapsedTimer clock = [] {
            QElapsedTimer t;
            t.start();
            return t;
        }();
        return std::chrono::milliseconds(clock.elapsed());
    };
    s.sleep = [](std::chrono::milliseconds span) {
        // Zero or negative spans return at once, without starting an event loop.
        if (span.count() <= 0)
            return;
        QEventLoop loop;
        QTimer::singleShot(span, &loop, &QEventLoop::quit);
        // The nested loop keeps timers and repaints running but drops keyboard and mouse input, so
        // the user cannot act during the wait; the single-shot timer, tied to the loop, ends it
        // after the span, e.g. 250 ms.
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    };
    s.wallClock = [] { return QDateTime::currentDateTime(); };
    s.chooseFolder = [](QWidget* parent, const QString& title, const QString& start) {
        ModalScope inFront;
        return QFileDialog::getExistingDirectory(parent, title, start, QFileDialog::ShowDirsOnly);
    };
    // The print dialog, the preview and the printer choice hand the keys back
    // to the window they came from, also where no window manager does.
    s.choosePrinter = [](QPrinter& printer, QWidget* parent) {
        ModalScope inFront;
        // Declared before the dialog, so it is destroyed after it, once exec has returned; the
        // active window is read before the dialog takes activation.
        const ActivationReturn back(QApplication::activeWindow());
        QPrintDialog dialog(&printer, parent);
        return dialog.exec() == QDialog::Accepted;
    };
    // A file counts as opened only when a program took it; a link is handed on.
    s.openUrl = [](const QUrl& url) {
        return url.isLocalFile() ? openWithDesktopProgram(url.toLocalFile()) : QDesktopServices::openUrl(url);
    };
    s.runPreview = [](QDialog& preview) {
        ModalScope inFront;
        const ActivationReturn back(QApplication::activeWindow());
        preview.exec();
    };
    s.pickPrinter = [](QWidget* parent, const QStringList& printers, const QString& preselected) {
        ModalScope inFront;
        const ActivationReturn back(QApplication::activeWindow());
        PrinterChoiceDialog dialog(printers, preselected, parent);
        // Cancel yields a null QString, which callers see as empty.
        return dialog.exec() == QDialog::Accepted ? dialog.chosen() : QString();
    };
    s.chooseSaveFile = [](QWidget* parent, const QString& title, const QString& start, const QString& filter) {
        ModalScope inFront;
        return QFileDialog::getSaveFileName(parent, title, start, filter);
    };
    s.inputLine = [](QWidget* parent, const QString& prompt, const QString& title) {
        ModalScope inFront;
        bool ok = false;
        const QString text = QInputDialog::getText(parent, title, prompt, QLineEdit::Normal, {}, &ok);
        // The ok flag separates Cancel from OK, but an accepted empty line and Cancel both reach
        // the caller as an empty string.
        return ok ? text : QString();
    };
    return s;
}
} // namespace

Seams& seams()
{
    // Built on the first call; tests change members through the returned reference, and every
    // wrapper below reads them from here on each call.
    static Seams s = realSeams();
    return s;
}

void resetSeams()
{
    // Assigning a whole new set replaces every member, including any a test left as it was.
    seams() = realSeams();
}

std::chrono::milliseconds monotonicNow()
{
    return seams().now();
}

void sleepFor(std::chrono::milliseconds span)
{
    seams().sleep(span);
}

QDateTime wallNow()
{
    return seams().wallClock();
}

QString chooseFolder(QWidget* parent, const QString& title, const QString& start)
{
    return seams().chooseFolder(parent, title, start);
}

bool choosePrinter(QPrinter& printer, QWidget* parent)
{
    return seams().choosePrinter(printer, parent);
}

void runPreview(QDialog& preview)
{
    seams().runPreview(preview);
}

QString pickPrinter(QWidget* parent, const QStringList& printers, const QString& preselected)
{
    return seams().pickPrinter(parent, printers, preselected);
}

QString chooseSaveFile(QWidget* parent, const QString& title, const QString& start, const QString& filter)
{
    return seams().chooseSaveFile(parent, title, start, filter);
}

bool shellOpenFile(const QString& path)
{
    // An empty path returns false without calling openUrl.
    if (path.isEmpty())
        return false;
    // QFileInfo makes a relative path absolute against the current directory before it becomes a
    // file URL.
    return seams().openUrl(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
}

bool shellOpenUrl(const QUrl& url)
{
    // A bare "readme.txt" parses as a relative URL with no scheme, so it is refused here rather
    // than handed to the desktop.
    if (!url.isValid() || url.scheme().isEmpty())
        return false;
    return seams().openUrl(url);
}

QString inputLine(QWidget* parent, const QString& prompt, const QString& title)
{
    return seams().inputLine(parent, prompt, title);
}

} // namespace qev::kit
