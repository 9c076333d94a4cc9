// The reports on generated registers: the employee list of 10k employees
// (200 pages) into a PDF, and complete-record PDFs of single employees
// through the send step's silent path (the record form filled from the
// register entry, the report job on the PDF back-end), 1,000 of them.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "app/program_state.h"
#include "kit/kit.h"
#include "register/data_file.h"
#include "register/order.h"
#include "register_generator.h"
#include "reports/employee_list.h"
#include "reports/printer_manager.h"
#include "ui/app.h"
#include "ui/main_window.h"
#include "ui/record_commands.h"

namespace {

using namespace qev;

// Answers every message box with Ok after printing its text to stderr, so no benchmark ever waits
// on a user.
class Quiet final : public MessageSink {
public:
    BoxAnswer show(BoxKind, const std::string&, const std::string& text) override
    {
        std::fprintf(stderr, "%s\n", text.c_str());
        return BoxAnswer::Ok;
    }
};

std::filesystem::path workspace()
{
    // The static lambda runs once per process: mkdtemp fills in the XXXXXX and creates the folder,
    // and a failure aborts because every benchmark writes there.
    static const std::filesystem::path dir = [] {
        std::string tmpl = (std::filesystem::temp_directory_path() / "qev_report_bench_XXXXXX").string();
        if (!::mkdtemp(tmpl.data()))
            std::abort();
        return std::filesystem::path(tmpl);
    }();
    return dir;
}

void BM_EmployeeList10k(benchmark::State& state)
{
    const std::string file = (workspace() / "list.dat").string();
    // The temporary stream is destroyed at the end of this statement, so the 10,000-employee file
    // is complete before LER_ARQ_IMP reads it.
    std::ofstream(file, std::ios::binary) << bench::generatedRegister(10000);
    Quiet sink;
    LoadResult loaded = LER_ARQ_IMP(file, sink);
    Register reg;
    adoptSorted(reg, std::move(loaded), "1");
    // Loading, sorting and row building stay outside the timed loop, so only printList is
    // measured.
    const auto rows = reports::listRows(reg);
    const std::string base = (workspace() / "Listagem de Empregados").string();
    for (auto _ : state)
        if (!reports::printList(reports::kPdfBackEnd, rows, base, "COMERCIAL PAULISTA DE ALIMENTOS LTDA", {}))
            state.SkipWithError("the list was not written");
    // Counts 50 rows to a page, with the +49 rounding a partial last page up: (10000 + 49) / 50 =
    // 200.
    state.counters["pages"] = double((rows.size() + 49) / 50);
    // Every iteration writes base + ".pdf" again, so this is the size of the last PDF written.
    state.counters["bytes"] = double(std::filesystem::file_size(base + ".pdf"));
}
BENCHMARK(BM_EmployeeList10k)->Unit(benchmark::kMillisecond)->MinTime(2);

// The program's state on a generated register of 1,000 employees and
// Form_Main with its record form, as start-up leaves them.
void startProgram()
{
    const auto folder = workspace() / "program";
    std::filesystem::create_directories(folder);
    std::ofstream((folder / "QEVCLI.dat").string(), std::ios::binary) << bench::generatedRegister(1000);
    Quiet sink;
    prepareProgramState(ui::app().state, folder.string() + "/", sink);
    ui::installRecordCommands();
    ui::defineMainWindow();
    reports::installReportCommands();
}

void BM_CompleteRecordSilent(benchmark::State& state)
{
    // A function-local static, so the program starts only once even if the benchmark function is
    // entered again.
    static bool started = (startProgram(), true);
    (void)started;
    const auto out = workspace() / "records";
    std::filesystem::create_directories(out);
    long n = 0;
    for (auto _ : state) {
        // Cycles through positions 1 to 1000, matching the 1,000 generated employees, so the 1,000
        // iterations cover each employee once.
        const long position = n++ % 1000 + 1;
        const std::string base = (out / ("employee_" + std::to_string(position))).string();
        if (!reports::REL_INDIV(1, reports::kPdfBackEnd, base, position))
            state.SkipWithError("a record was not written");
    }
}
BENCHMARK(BM_CompleteRecordSilent)->Unit(benchmark::kMillisecond)->Iterations(1000);

} // namespace

int main(int argc, char** argv)
{
    // Falls back to offscreen only when no platform was chosen, and QApplication exists before any
    // benchmark builds windows.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Windows are released before the workspace is removed.
    for (const QString& name : kit::windowNames())
        kit::releaseWindow(name);
    std::error_code ec;
    std::filesystem::remove_all(workspace(), ec);
    return 0;
}
