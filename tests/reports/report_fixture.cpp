/*
 * Sets up report tests: each test runs in the program folder with a fixed printer list (Sala,
 * Laser and ALFA, with Laser the default) and a GDIPRINTER back-end that writes what each job asks
 * into the shared PrinterLog. startReports starts the form, binds the print services and the
 * report commands, and replaces the desktop's open with a recorder of file paths. TearDown undoes
 * these: the base fixture first, then the back-end, the print services, the printer source, the
 * folder and the text rules. inManager drives the printer manager, opened with F6 unless another
 * opener is given.
 */
#include "reports/report_fixture.h"

#include "kit/seams.h"
#include "print/kit/print_services_kit.h"
#include "print/print_factory.h"
#include "reports/printer_manager.h"

namespace qev::test {

namespace {

class RecordingPrinter : public TPRINTBASE {
public:
    explicit RecordingPrinter(std::shared_ptr<PrinterLog> log) : log_(std::move(log)) {}
    // Reports itself as GDIPRINTER, the name it is registered under.
    void INITX() override { cprintlibrary = "GDIPRINTER"; }
    void SELPRINTERX(const PrinterChoice& choice) override
    {
        log_->choices.push_back(choice);
        // A cancelled choice is passed on as lprerror, as from a cancelled dialog.
        lprerror = log_->cancel;
    }
    bool BEGINDOCX(const std::string&) override
    {
        ++log_->jobs;
        // Every document is begun.
        return true;
    }
    void PRINTDATAX(const PrintDataArgs& a) override { log_->texts.push_back(a.text); }
    void RELEASEX() override { ++log_->released; }

private:
    std::shared_ptr<PrinterLog> log_;
};

} // namespace

std::string employeeName(int i)
{
    char buf[32];
    // %03d pads to three digits: 7 gives EMPREGADO 007, 1000 gives EMPREGADO 1000.
    std::snprintf(buf, sizeof buf, "EMPREGADO %03d", i);
    return buf;
}

std::vector<std::string> employees(int count)
{
    std::vector<std::string> lines;
    for (int i = 1; i <= count; ++i)
        lines.push_back(employee(i, std::to_string(i), employeeName(i), "2020-01-15"));
    return lines;
}

void ReportTest::SetUp()
{
    // Saves the text rules and the current folder for TearDown to restore.
    previousRules_ = currentTextRules();
    previousFolder_ = QDir::currentPath();
    QDir::setCurrent(QString::fromStdString(folder().path()));
    reports::setPrinterSource([] {
        return reports::InstalledPrinters{{QStringLiteral("Sala"), QStringLiteral("Laser"), QStringLiteral("ALFA")},
                                          QStringLiteral("Laser")};
    });
    // Every back-end built shares the fixture's log, so a test reads through `printer` what each
    // job asked.
    registerPrintBackend("GDIPRINTER", [log = printer] { return std::make_unique<RecordingPrinter>(log); });
}

void ReportTest::TearDown()
{
    RecordFormTest::TearDown();
    // Re-registers GDIPRINTER with a factory that yields no printer.
    registerPrintBackend("GDIPRINTER", [] { return std::unique_ptr<TPRINTBASE>(); });
    resetPrintServices();
    reports::setPrinterSource({});
    QDir::setCurrent(previousFolder_);
    setTextRules(previousRules_);
}

void ReportTest::startReports(const std::vector<std::string>& lines, const std::string& ini)
{
    start(lines, ini);
    // As start-up binds them.
    bindPrintServicesToKit();
    reports::installReportCommands();
    // Records the file instead of opening it; returning true reports success.
    kit::seams().openUrl = [this](const QUrl& url) {
        opened.push_back(url.toLocalFile());
        return true;
    };
}

void ReportTest::inManager(const std::function<void(kit::Window&)>& drive, const std::function<void()>& open)
{
    // The main window is active again once a window before it has closed.
    form().activateWindow();
    // F6 must reach the form, so the wait lasts until it is active.
    ASSERT_TRUE(QTest::qWaitFor([this] { return QApplication::activeWindow() == &form(); }));
    whileModal(reports::kPrinterManager, drive, open ? open : [this] { press(Qt::Key_F6); });
}

} // namespace qev::test
