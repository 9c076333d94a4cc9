// qev_user_actions [employees] [runs]: the actions a user waits for, timed
// through the main window's own handlers on a generated register (the keys
// and buttons the user presses, message boxes answered through the kit's
// script). Each run starts the program anew on a fresh copy of the file.
// The save and the delete are paired with cp + sync of the data file, the
// employee list PDF with the bare libharu list of the same rows (run right
// after each, a ratio per pair); the figures are medians with their range.
//   each interactive action within 100 ms; F8's window within 300 ms;
//   save and delete within 1.5x cp + sync; the list within 1.5x the bare list.
// Run offscreen (QT_QPA_PLATFORM=offscreen), Release build. Every action's
// result is checked: a run that did not do what the user asked fails.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "dispatch/window/dispatch_commands.h"
#include "dispatch/window/remittance_window.h"
#include "kit/inputs.h"
#include "kit/kit.h"
#include "kit/message_box.h"
#include "kit/seams.h"
#include "register/cp1252.h"
#include "register_generator.h"
#include "reports/printer_manager.h"
#include "ui/app.h"
#include "ui/record_form.h"
#include "ui/startup.h"

extern char** environ;

namespace {

using namespace qev;
namespace fs = std::filesystem;

fs::path scratch; // removed however the run ends

[[noreturn]] void fail(const std::string& what)
{
    std::fprintf(stderr, "qev_user_actions: %s\n", what.c_str());
    std::error_code ec;
    if (!scratch.empty())
        fs::remove_all(scratch, ec);
    std::exit(1);
}

void require(bool ok, const std::string& what)
{
    if (!ok)
        fail(what);
}

// Wall and processor time (every thread of this process, and of the
// children it waited for) of one step.
struct Span {
    double wallMs = 0, cpuMs = 0;
};

double cpuNowMs()
{
    rusage self{}, children{};
    ::getrusage(RUSAGE_SELF, &self);
    ::getrusage(RUSAGE_CHILDREN, &children);
    auto ms = [](const timeval& t) { return double(t.tv_sec) * 1e3 + double(t.tv_usec) / 1e3; };
    return ms(self.ru_utime) + ms(self.ru_stime) + ms(children.ru_utime) + ms(children.ru_stime);
}

class Stopwatch {
public:
    Stopwatch() : wall_(std::chrono::steady_clock::now()), cpu_(cpuNowMs()) {}
    Span stop() const
    {
        return {std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wall_).count(),
                cpuNowMs() - cpu_};
    }

private:
    std::chrono::steady_clock::time_point wall_;
    double cpu_;
};

// Runs a program and waits for it; false when it could not run or failed.
bool runProgram(const std::vector<std::string>& argv)
{
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    if (::posix_spawn(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0)
        return false;
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0)
        if (errno != EINTR)
            return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The events the action left (repaints, deferred deletes) are part of it.
void settle()
{
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

bool waitFor(const std::function<bool()>& ready)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!ready()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

// Runs `drive` once the modal window `name` that `open` opens is up and
// active, then closes it if `drive` left it open. The span from the start
// of `open` to the window being there and active is `opened`.
void inModal(const QString& name, const std::function<void(kit::Window&)>& drive, const std::function<void()>& open,
             Span* opened = nullptr)
{
    bool ran = false;
    Stopwatch watch;
    std::function<void()> poll = [&] {
        kit::Window* w = kit::findWindow(name);
        if (!w || !w->isVisible()) {
            QTimer::singleShot(0, poll); // still being built
            return;
        }
        require(waitFor([w] { return QApplication::activeWindow() == w; }), name.toStdString() + " never active");
        if (opened)
            *opened = watch.stop();
        ran = true;
        drive(*w);
        kit::releaseWindow(name);
    };
    QTimer::singleShot(0, poll);
    open();
    require(ran, name.toStdString() + " did not open");
}

kit::Window& mainWindow() { return *kit::findWindow(QStringLiteral("Form_Main")); }

void press(Qt::Key key)
{
    QWidget* target = QApplication::focusWidget();
    if (!target)
        target = QApplication::activeWindow();
    require(target != nullptr, "no window to take a key");
    QTest::keyClick(target, key);
}

std::size_t gridRows() { return ui::app().GRID_1->rows().size(); }

std::string firstGridName() { return ui::app().GRID_1->row(1).name; }

std::string readFile(const fs::path& path)
{
    std::string bytes(fs::file_size(path), '\0');
    std::ifstream(path, std::ios::binary).read(bytes.data(), std::streamsize(bytes.size()));
    return bytes;
}

// Lines of a file, ended by `end` (the last one need not be).
std::size_t lineCount(const fs::path& path, const std::string& end = "\r\n")
{
    const std::string bytes = readFile(path);
    std::size_t n = 0, from = 0;
    while (from < bytes.size()) {
        const std::size_t at = bytes.find(end, from);
        ++n;
        from = at == std::string::npos ? bytes.size() : at + end.size();
    }
    return n;
}

// The figures of one action over the runs.
struct Figures {
    std::vector<Span> spans;
    std::vector<Span> reference; // paired, when the action has a reference
};

std::map<std::string, Figures> figures;
std::vector<std::string> order; // actions in the order first timed

void record(const std::string& action, Span s, const Span* reference = nullptr)
{
    if (!figures.count(action))
        order.push_back(action);
    figures[action].spans.push_back(s);
    if (reference)
        figures[action].reference.push_back(*reference);
}

struct Stats {
    double median, min, max;
};

Stats stats(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    const double median = n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
    return {median, v.front(), v.back()};
}

struct Setup {
    fs::path tools;    // this program's folder: bare_list_pdf, qev_list_pdf
    fs::path work;     // scratch: the pristine register, rows, copies
    fs::path folder;   // the program folder
    long employees = 0;
};

Span cpAndSync(const Setup& s)
{
    const std::string copy = (s.work / "copy.dat").string();
    Stopwatch watch;
    require(runProgram({"/bin/cp", (s.folder / "QEVCLI.dat").string(), copy}), "cp failed");
    require(runProgram({"/bin/sync"}), "sync failed");
    const Span span = watch.stop();
    fs::remove(copy);
    return span;
}

// A key whose handler writes the data file, then cp + sync of the file.
void keyPairedWithCopy(const Setup& s, const std::string& action, Qt::Key key)
{
    Stopwatch watch;
    press(key);
    settle();
    const Span written = watch.stop();
    // What the program leaves to the system after the action (the replaced
    // file's pages let go on a thread) is not charged to the reference.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const Span copied = cpAndSync(s);
    record(action, written, &copied);
}

Span bareList(const Setup& s)
{
    const std::string out = (s.work / "bare.pdf").string();
    Stopwatch watch;
    require(runProgram({(s.tools / "bare_list_pdf").string(), (s.work / "rows.tsv").string(), out}),
            "bare_list_pdf failed");
    const Span span = watch.stop();
    require(fs::file_size(out) > 0, "bare_list_pdf wrote nothing");
    fs::remove(out);
    return span;
}

// The admission month of the first listed employee admitted from 1990 on
// (the filter dialog takes no earlier year).
std::pair<int, int> admissionToFilter()
{
    for (const GridRow& r : ui::app().GRID_1->rows()) {
        const QString d = QString::fromStdString(r.admission); // dd/mm/yyyy
        const int month = d.mid(3, 2).toInt(), year = d.mid(6, 4).toInt();
        if (month >= 1 && month <= 12 && year >= 1990 && year <= 2100)
            return {month, year};
    }
    fail("nobody admitted from 1990 on");
}

void backToMain()
{
    mainWindow().activateWindow();
    require(waitFor([] { return QApplication::activeWindow() == &mainWindow(); }), "main window not active again");
    ui::focusGrid();
}

// The filter dialog opened from the main window, set and closed by
// `button`: the span from the button's click to the main window's rows
// changed and shown.
Span filter(int month, int year, const char* button)
{
    backToMain();
    std::optional<Stopwatch> watch;
    inModal(
        QStringLiteral("Chamador"),
        [&](kit::Window& d) {
            d.set(QStringLiteral("t_mes"), kit::Prop::CurrentRow, month);
            d.set(QStringLiteral("t_ano"), kit::Prop::Value, year);
            watch.emplace();
            QTest::mouseClick(d.widget(QString::fromLatin1(button)), Qt::LeftButton);
        },
        [] { QTest::mouseClick(mainWindow().widget(QStringLiteral("Filtrar")), Qt::LeftButton); });
    settle();
    return watch->stop();
}

void oneRun(const Setup& s)
{
    fs::copy_file(s.work / "register.dat", s.folder / "QEVCLI.dat", fs::copy_options::overwrite_existing);
    auto& boxes = kit::MessageService::instance();
    boxes.clearShown();
    std::chrono::milliseconds clock{0};
    kit::seams().now = [&clock] { return clock; };
    kit::seams().sleep = [&clock](std::chrono::milliseconds span) { clock += span; };
    kit::seams().openUrl = [](const QUrl&) { return true; };
    // As the program binds them before its start-up.
    dispatch::installDispatchCommands();
    reports::installReportCommands();

    // Start to the main window, usable: the splash's own wait is not counted.
    {
        Stopwatch watch;
        require(ui::startUp((s.folder / "qevcli").string(), {}), "start-up refused");
        ui::activateWindows();
        require(waitFor([] { return QApplication::activeWindow() == &mainWindow(); }), "main window not active");
        settle();
        record("start to a usable main window", watch.stop());
    }
    require(gridRows() == std::size_t(s.employees), "the grid does not list every employee");
    require(boxes.shown().empty(), "start-up showed a box");
    ui::focusGrid();

    // Order by admission and back by name.
    backToMain();
    auto* ordena = static_cast<QComboBox*>(mainWindow().widget(QStringLiteral("ordena")));
    const std::string byName = firstGridName();
    for (int position : {2, 1}) {
        Stopwatch watch;
        ordena->setCurrentIndex(position - 1);
        settle();
        record(position == 2 ? "order change (by admission)" : "order change (by name)", watch.stop());
        require(ui::app().state.ORDEM_ATUAL == std::to_string(position), "order not changed");
    }
    require(firstGridName() == byName, "order by name gave another first row");

    // Filter by the shown employee's admission month, then clear it.
    const auto [month, year] = admissionToFilter();
    {
        record("filter apply", filter(month, year, "Bt_sim"));
        require(boxes.shown().empty(), "the filter showed a box");
        require(gridRows() >= 1 && gridRows() < std::size_t(s.employees), "the filter kept every employee");
    }
    {
        record("filter clear", filter(1, 2000, "Bt_nao"));
        require(gridRows() == std::size_t(s.employees), "clearing the filter did not list every employee");
    }
    backToMain();

    // F5: the search window, then a name typed letter by letter; the figure
    // is the slowest letter.
    const int target = int(s.employees * 2 / 3) + 1;
    const QString wanted = QString::fromStdString(utf8FromCp1252(ui::app().GRID_1->row(target).name));
    {
        Span opened, slowest;
        inModal(
            QStringLiteral("Form_m"),
            [&](kit::Window& m) {
                QWidget* acha = m.widget(QStringLiteral("Acha"));
                for (const QChar c : wanted) {
                    Stopwatch watch;
                    QTest::keyClicks(acha, QString(c));
                    settle();
                    const Span span = watch.stop();
                    if (span.wallMs > slowest.wallMs)
                        slowest = span;
                }
                const std::string found = ui::app().GRID_1->row(ui::selectedRow()).name;
                require(QString::fromStdString(utf8FromCp1252(found)) == wanted, "the search found another name");
                QTest::keyClick(acha, Qt::Key_Escape);
            },
            [] { press(Qt::Key_F5); }, &opened);
        record("F5 search window open", opened);
        record("F5 search, slowest typed letter", slowest);
    }
    backToMain();

    // F7: one change saved, paired with cp + sync of the file.
    backToMain();
    {
        press(Qt::Key_F3);
        ui::focusInput(QStringLiteral("T_nome"));
        auto* name = static_cast<QLineEdit*>(mainWindow().widget(QStringLiteral("T_nome")));
        name->selectAll();
        QTest::keyClick(name, Qt::Key_Delete);
        QTest::keyClicks(name, QStringLiteral("EMPREGADO ALTERADO"));
        keyPairedWithCopy(s, "F7 save of one change", Qt::Key_F7);
        require(readFile(s.folder / "QEVCLI.dat").find("'EMPREGADO ALTERADO'") != std::string::npos,
                "the save did not reach the file");
    }

    // F4: the employee shown deleted (the question answered Yes).
    backToMain();
    {
        boxes.queueAnswer(BoxAnswer::Yes);
        keyPairedWithCopy(s, "F4 delete", Qt::Key_F4);
        require(lineCount(s.folder / "QEVCLI.dat") == std::size_t(s.employees) - 1,
                "the delete did not reach the file");
        require(gridRows() == std::size_t(s.employees) - 1, "the delete left the grid as it was");
    }

    // F8: the remittance window with every employee listed; "Marcar todos".
    backToMain();
    {
        Span opened;
        inModal(
            dispatch::kRemittanceWindow,
            [&](kit::Window& m) {
                auto& list = *static_cast<kit::CheckList*>(m.widget(QStringLiteral("Empregado")));
                require(list.rowCount() == int(s.employees) - 1, "F8 did not list every employee");
                Stopwatch watch;
                QTest::mouseClick(m.widget(QStringLiteral("Bt_ms")), Qt::LeftButton);
                settle();
                record("Marcar todos", watch.stop());
                require(list.tickedRows().size() == list.rowCount(), "Marcar todos left employees unticked");
                QTest::keyClick(&m, Qt::Key_Escape);
            },
            [] { press(Qt::Key_F8); }, &opened);
        record("F8 remittance window open", opened);
    }
    backToMain();

    // The employee list to PDF from the printer manager, paired with the
    // bare libharu list of as many rows.
    {
        const fs::path pdf = s.folder / "Listagem de Empregados.pdf";
        Span listed;
        inModal(
            reports::kPrinterManager,
            [&](kit::Window& w) {
                auto* view = static_cast<QCheckBox*>(w.widget(QStringLiteral("nVer")));
                if (view->isChecked())
                    view->click();
                Stopwatch watch;
                QTest::keyClick(&w, Qt::Key_F5);
                settle();
                listed = watch.stop();
                QTest::keyClick(&w, Qt::Key_Escape);
            },
            [] { mainWindow().action(QStringLiteral("MenuListagem"))->trigger(); });
        const Span bare = bareList(s);
        record("employee list to PDF", listed, &bare);
        require(fs::exists(pdf) && fs::file_size(pdf) > 0, "the list PDF was not written: " + pdf.string());
        fs::remove(pdf);
    }
    // The delete's question and its report, nothing else.
    if (boxes.shown().size() != 2) {
        std::string texts;
        for (const auto& b : boxes.shown())
            texts += "\n  " + b.text.toStdString();
        fail("boxes other than the delete's:" + texts);
    }

    for (const QString& name : kit::windowNames())
        kit::releaseWindow(name);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    kit::resetSeams();
    ui::resetApp();
    // The main window's release ended the run with exit(); a pass of the
    // application's own loop clears that, so the next run's dialogs block.
    QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
    QApplication::exec();
}

struct Target {
    const char* action;
    double limit; // ms, or a ratio when paired
};

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication application(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    Setup s;
    s.employees = argc > 1 ? std::atol(argv[1]) : 100000;
    const int runs = argc > 2 ? std::atoi(argv[2]) : 5;
    require(s.employees >= 2 && runs >= 1, "usage: qev_user_actions [employees >= 2] [runs >= 1]");
    s.tools = fs::canonical("/proc/self/exe").parent_path();

    char tmpl[] = "/tmp/qev_user_actionsXXXXXX";
    require(::mkdtemp(tmpl) != nullptr, "no scratch folder");
    s.work = scratch = tmpl;
    s.folder = s.work / "program";
    fs::create_directory(s.folder);
    std::ofstream(s.folder / "qevcli").put('\n');
    {
        std::ofstream(s.work / "register.dat", std::ios::binary) << bench::generatedRegister(s.employees);
        std::ofstream(s.folder / "QEVCLI.ini", std::ios::binary)
            << "[GERAL]\r\nNOMECLIENTE=COMERCIAL PAULISTA DE ALIMENTOS LTDA\r\nCNPJCLIENTE=11222333000181\r\n"
               "PASTAGRAVAC="
            << s.folder.string() << "\r\n";
    }
    // The bare list's rows: the register's list rows, as the report has them.
    require(runProgram({(s.tools / "qev_list_pdf").string(), "--rows", (s.work / "register.dat").string(),
                        (s.work / "rows.tsv").string()}),
            "qev_list_pdf --rows failed");
    require(lineCount(s.work / "rows.tsv", "\n") == std::size_t(s.employees), "the list rows are not the register's");
    // The printer manager's PDF goes to the current folder; its printer list
    // is fixed, so no print system is asked.
    fs::current_path(s.folder);
    reports::setPrinterSource([] { return reports::InstalledPrinters{{QStringLiteral("Laser")}, QStringLiteral("Laser")}; });
    kit::MessageService::instance().setScripted(true);

    const std::size_t bytes = fs::file_size(s.work / "register.dat");
    std::printf("%ld employees, %.1f MiB; %d runs, each a fresh start on a fresh copy\n", s.employees,
                double(bytes) / 1048576, runs);
    for (int r = 0; r < runs; ++r)
        oneRun(s);
    fs::current_path("/");
    fs::remove_all(s.work);

    const std::map<std::string, double> limits = {
        {"start to a usable main window", -1},       {"order change (by admission)", 100},
        {"order change (by name)", 100},             {"filter apply", 100},
        {"filter clear", 100},                       {"F5 search window open", 100},
        {"F5 search, slowest typed letter", 100},    {"F7 save of one change", 1.5},
        {"F4 delete", 1.5},                          {"Marcar todos", 100},
        {"F8 remittance window open", 300},          {"employee list to PDF", 1.5},
    };
    std::printf("%-34s %28s %22s   %s\n", "action", "wall ms: median (min-max)", "cpu ms: median", "target");
    for (const std::string& action : order) {
        const Figures& f = figures[action];
        std::vector<double> wall, cpu;
        for (const Span& sp : f.spans) {
            wall.push_back(sp.wallMs);
            cpu.push_back(sp.cpuMs);
        }
        const Stats w = stats(wall), c = stats(cpu);
        const double limit = limits.count(action) ? limits.at(action) : -1;
        std::printf("%-34s %10.1f (%7.1f-%7.1f) %22.1f   ", action.c_str(), w.median, w.min, w.max, c.median);
        if (f.reference.empty()) {
            if (limit > 0)
                std::printf("<= %.0f ms: %s\n", limit, w.median <= limit ? "met" : "MISSED");
            else
                std::printf("(no target)\n");
            continue;
        }
        std::vector<double> ratio, refWall, refCpu;
        for (std::size_t i = 0; i < f.spans.size(); ++i) {
            ratio.push_back(f.spans[i].wallMs / f.reference[i].wallMs);
            refWall.push_back(f.reference[i].wallMs);
            refCpu.push_back(f.reference[i].cpuMs);
        }
        const Stats r = stats(ratio), rw = stats(refWall), rc = stats(refCpu);
        std::printf("<= %.1fx reference: %s\n", limit, r.median <= limit ? "met" : "MISSED");
        const char* what = action == "employee list to PDF" ? "bare libharu list" : "cp + sync";
        std::printf("  %-32s %10.1f (%7.1f-%7.1f) %22.1f\n", what, rw.median, rw.min, rw.max, rc.median);
        std::printf("  %-32s %10.2f (%7.2f-%7.2f)   paired ratio\n", "ratio", r.median, r.min, r.max);
    }
    return 0;
}
