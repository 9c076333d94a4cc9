// Runs one failure the way the program meets it and prints what the user
// saw; the logs land in the current folder. Boxes are scripted.
#include "failure/window/error_show.h"
#include "failure/window/failure_reporting.h"
#include "register/call_trail.h"
#include "kit/dispatch.h"
#include "kit/kit.h"
#include "kit/message_box.h"

#include <QAbstractButton>
#include <QImage>
#include <QPixmap>
#include <QStandardItemModel>
#include <QTableView>
#include <QTimer>
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace {

class ThrowingObject : public QObject {
public:
    bool event(QEvent* e) override
    {
        if (e->type() == QEvent::User)
            throw std::runtime_error("falha no evento");
        return QObject::event(e);
    }
};

// As soon as the failure window shows: prints its first support row, then
// hands the window to `then`.
void whenFailureWindowShown(std::function<void(qev::kit::Window&)> then)
{
    auto* poll = new QTimer(QCoreApplication::instance());
    QObject::connect(poll, &QTimer::timeout, poll, [then] {
        qev::kit::Window* w = qev::kit::findWindow(QString::fromLatin1(qev::kErrorShowName));
        if (!w || !w->isVisible())
            return;
        auto* grid = qobject_cast<QTableView*>(w->widget(QStringLiteral("Grid_1")));
        std::printf("window shown: %s\n", grid->model()->index(0, 1).data().toString().toUtf8().constData());
        std::fflush(stdout);
        then(*w);
    });
    poll->start(10);
}

// Closes the failure window (not through "&Sair").
void closeFailureWindowWhenShown()
{
    whenFailureWindowShown([](qev::kit::Window& w) { w.close(); });
}

// Says how many pixels of the window drawn now are the red of its title,
// then clicks "&Sair".
void pressSairWhenShown()
{
    whenFailureWindowShown([](qev::kit::Window& w) {
        const QImage drawn = w.grab().toImage();
        int red = 0;
        for (int y = 0; y < drawn.height(); ++y)
            for (int x = 0; x < drawn.width(); ++x)
                red += drawn.pixel(x, y) == qRgb(255, 0, 0);
        std::printf("red pixels: %d\n", red);
        std::fflush(stdout);
        qobject_cast<QAbstractButton*>(w.widget(QStringLiteral("BUT_3")))->click();
    });
}

// Caps the address space a little above what the process maps now and takes
// it all, holding on to it as a report's pages would, then fails the way
// the allocation that found no room does.
[[noreturn]] void runOutOfMemory()
{
    std::size_t mapped = 0;
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmSize:", 0) == 0)
            mapped = std::stoul(line.substr(7)) * 1024;
    const rlimit cap{mapped + (std::size_t(64) << 20), RLIM_INFINITY};
    ::setrlimit(RLIMIT_AS, &cap);
    static std::vector<std::unique_ptr<char[]>> pages;
    pages.reserve(1 << 20);
    for (std::size_t size = std::size_t(16) << 20; size >= 64; size /= 4) {
        try {
            while (true)
                pages.emplace_back(new char[size]);
        } catch (const std::bad_alloc&) {
        }
    }
    throw std::bad_alloc();
}

void printBoxes()
{
    for (const auto& box : qev::kit::MessageService::instance().shown())
        std::printf("box %s|%s\n", box.title.toUtf8().constData(), box.text.toUtf8().constData());
}

} // namespace

int main(int argc, char** argv)
{
    qev::installFailureReporting();
    qev::FailureAwareApplication app(argc, argv);
    qev::kit::ScriptedBoxes boxes;
    const QString mode = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();

    if (mode == u"unreadable") {
        qev::UnreadableLine third{3, "a 'b", "aspas nao fechadas no valor 2"};
        qev::UnreadableLine seventh{7, "<script>", "linha do escritorio sem valores"};
        qev::reportUnreadableLines("QEVCLI.dat", {third, seventh});
    } else {
        qev::markMainWindowActivated();
        if (mode != u"memory")
            closeFailureWindowWhenShown();
        if (mode == u"dispatch") {
            // A named command with a routine inside, so the report lists both.
            qev::kit::Command(QStringLiteral("BUTTONSAVECLICK"), [] {
                QEV_ROUTINE("SETAVAL");
                throw std::runtime_error("falha no handler");
            })();
        } else if (mode == u"notify") {
            ThrowingObject target;
            QEvent event(QEvent::User);
            QCoreApplication::sendEvent(&target, &event);
        } else if (mode == u"memory") {
            pressSairWhenShown();
            qev::kit::Command(QStringLiteral("RELAQEVCLI"), [] { runOutOfMemory(); })();
        } else if (mode == u"misuse") {
            qev::kit::dispatch([] { qev::kit::control(QStringLiteral("Form_Main"), QStringLiteral("T_codi")); });
        } else {
            return 2;
        }
    }
    printBoxes();
    std::printf("went on\n");
    return 0;
}
