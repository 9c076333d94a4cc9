// The register core on generated registers of 1k, 10k and 100k employees:
// start-up load, line form, whole-file write, the two sorts and grid rows.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <unistd.h>

#include "register/data_file.h"
#include "register/order.h"
#include "register/register.h"
#include "register_generator.h"

namespace {

using namespace qev;

// Generated files live in one temporary folder, removed at exit.
class Workspace {
public:
    Workspace()
    {
        std::string tmpl = (std::filesystem::temp_directory_path() / "qev_bench_XXXXXX").string();
        if (!::mkdtemp(tmpl.data()))
            std::abort();
        dir_ = tmpl;
    }
    ~Workspace()
    {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    std::string path(const std::string& name) const { return (dir_ / name).string(); }

private:
    std::filesystem::path dir_;
};

Workspace& workspace()
{
    static Workspace w;
    return w;
}

// Registers as the program leaves them (2% save texts), with every line a
// save text (100), or as the office writes them (kOffice).
constexpr int kUsual = 2, kAllSaveTexts = 100, kOffice = -1;

const std::string& registerBytes(long count, int saveTexts = kUsual)
{
    static std::map<std::pair<long, int>, std::string> cache;
    auto it = cache.find({count, saveTexts});
    if (it == cache.end())
        it = cache
                 .emplace(std::pair{count, saveTexts}, saveTexts == kOffice
                                                           ? bench::generatedOfficeRegister(count)
                                                           : bench::generatedRegister(count, saveTexts))
                 .first;
    return it->second;
}

const std::string& registerFile(long count, int saveTexts = kUsual)
{
    static std::map<std::pair<long, int>, std::string> files;
    auto it = files.find({count, saveTexts});
    if (it == files.end()) {
        std::string path =
            workspace().path("QEVCLI_" + std::to_string(count) + "_" + std::to_string(saveTexts) + ".dat");
        const std::string& bytes = registerBytes(count, saveTexts);
        std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
        it = files.emplace(std::pair{count, saveTexts}, path).first;
    }
    return it->second;
}

// The register in file order, as loaded.
Register& loadedRegister(long count, int saveTexts = kUsual)
{
    static std::map<std::pair<long, int>, Register> cache;
    auto it = cache.find({count, saveTexts});
    if (it == cache.end()) {
        Register reg;
        reg.adopt(parseDataFile(registerBytes(count, saveTexts)));
        if (reg.size() != std::size_t(count) || !reg.unreadable().empty())
            std::abort(); // the generator must write only readable lines
        it = cache.emplace(std::pair{count, saveTexts}, std::move(reg)).first;
    }
    return it->second;
}

std::int64_t lineBytes(const Register& reg)
{
    std::int64_t n = 0;
    for (std::size_t i = 0; i < reg.size(); ++i)
        n += std::int64_t(reg.line(i).size()) + 2;
    return n;
}

void setThroughput(benchmark::State& state, std::int64_t bytes, std::int64_t items)
{
    state.SetBytesProcessed(std::int64_t(state.iterations()) * bytes);
    state.SetItemsProcessed(std::int64_t(state.iterations()) * items);
}

// What start-up does: read and parse, widen, stored lines, sort, grid rows.
void startupLoad(benchmark::State& state, int saveTexts)
{
    const long count = state.range(0);
    const std::string& path = registerFile(count, saveTexts);
    SilentSink sink;
    for (auto _ : state) {
        Register reg;
        GridRows rows = adoptSortedWithRows(reg, LER_ARQ_IMP(path, sink), "1", "");
        if (rows.size() != std::size_t(count))
            state.SkipWithError("wrong row count");
        benchmark::DoNotOptimize(rows.data());
    }
    setThroughput(state, std::int64_t(registerBytes(count, saveTexts).size()), count);
}

void BM_StartupLoad(benchmark::State& state) { startupLoad(state, kUsual); }
void BM_StartupLoadAllSaveTexts(benchmark::State& state) { startupLoad(state, kAllSaveTexts); }
void BM_StartupLoadOffice(benchmark::State& state) { startupLoad(state, kOffice); }

// The reader alone, from bytes in memory.
void BM_ParseDataFile(benchmark::State& state)
{
    const long count = state.range(0);
    const std::string& bytes = registerBytes(count);
    for (auto _ : state) {
        LoadResult r = parseDataFile(bytes);
        if (r.records.size() != std::size_t(count))
            state.SkipWithError("wrong record count");
        benchmark::DoNotOptimize(r.records.data());
    }
    setThroughput(state, std::int64_t(bytes.size()), count);
}

void BM_LineForm(benchmark::State& state)
{
    const Register& reg = loadedRegister(state.range(0));
    for (auto _ : state) {
        for (std::size_t i = 0; i < reg.size(); ++i) {
            std::string line = lineForm(reg.record(i));
            benchmark::DoNotOptimize(line.data());
        }
    }
    setThroughput(state, lineBytes(reg), std::int64_t(reg.size()));
}

// The whole file's bytes made and checked, handed to a sink that keeps
// nothing: the write's own work without the disk.
void BM_DataFileBytes(benchmark::State& state)
{
    const Register& reg = loadedRegister(state.range(0));
    for (auto _ : state) {
        std::size_t total = 0;
        if (!dataFileBytes(reg, [&](std::string_view bytes) { total += bytes.size(); }))
            state.SkipWithError("bytes refused");
        benchmark::DoNotOptimize(total);
    }
    setThroughput(state, lineBytes(reg), std::int64_t(reg.size()));
}

// Whole-file atomic write; range(1) = 1 syncs file and folder.
void writeBench(benchmark::State& state, int saveTexts)
{
    Register& reg = loadedRegister(state.range(0), saveTexts);
    const std::string path = workspace().path("written.dat");
    SilentSink sink;
    for (auto _ : state) {
        if (!writeDataFile(path, reg, sink, {state.range(1) != 0}))
            state.SkipWithError("write failed");
    }
    setThroughput(state, lineBytes(reg), std::int64_t(reg.size()));
}

void BM_WriteDataFile(benchmark::State& state) { writeBench(state, kUsual); }
// Every line a line form made from its record at the write.
void BM_WriteDataFileOffice(benchmark::State& state) { writeBench(state, kOffice); }

// Sorts a copy of the register in file order (the copy is not timed).
void sortBench(benchmark::State& state, const char* order)
{
    const Register& pristine = loadedRegister(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        Register reg = pristine;
        state.ResumeTiming();
        sortRegister(reg, order);
        benchmark::DoNotOptimize(reg.size());
        state.PauseTiming();
        { Register gone = std::move(reg); }
        state.ResumeTiming();
    }
    setThroughput(state, lineBytes(pristine), std::int64_t(pristine.size()));
}

void BM_SortByName(benchmark::State& state) { sortBench(state, "1"); }
void BM_SortByDate(benchmark::State& state) { sortBench(state, "2"); }

// Grid rows of the register sorted by name; range(1) = 1 filters one
// admission month (a few rows pass), 0 shows all.
void BM_GridRows(benchmark::State& state)
{
    static std::map<long, Register> sorted;
    const long count = state.range(0);
    if (!sorted.count(count)) {
        Register reg = loadedRegister(count);
        sortRegister(reg, "1");
        sorted.emplace(count, std::move(reg));
    }
    const Register& reg = sorted.at(count);
    const std::string filter = state.range(1) ? "201503" : "";
    std::size_t shown = 0;
    for (auto _ : state) {
        GridRows rows = buildGridRows(reg, filter);
        shown = rows.size();
        benchmark::DoNotOptimize(rows.data());
    }
    state.counters["rows"] = double(shown);
    setThroughput(state, lineBytes(reg), std::int64_t(reg.size()));
}

void sizes(benchmark::internal::Benchmark* b)
{
    for (long n : {1000L, 10000L, 100000L})
        b->Arg(n);
    b->Unit(benchmark::kMillisecond);
}

void sizesAndFlag(benchmark::internal::Benchmark* b)
{
    for (long n : {1000L, 10000L, 100000L})
        for (int flag : {0, 1})
            b->Args({n, flag});
    b->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_StartupLoad)->Apply(sizes);
BENCHMARK(BM_StartupLoadAllSaveTexts)->Apply(sizes);
BENCHMARK(BM_StartupLoadOffice)->Apply(sizes);
BENCHMARK(BM_ParseDataFile)->Apply(sizes);
BENCHMARK(BM_LineForm)->Apply(sizes);
BENCHMARK(BM_DataFileBytes)->Apply(sizes);
BENCHMARK(BM_WriteDataFile)->Apply(sizesAndFlag)->ArgNames({"records", "fsync"});
BENCHMARK(BM_WriteDataFileOffice)->Apply(sizesAndFlag)->ArgNames({"records", "fsync"});
BENCHMARK(BM_SortByName)->Apply(sizes);
BENCHMARK(BM_SortByDate)->Apply(sizes);
BENCHMARK(BM_GridRows)->Apply(sizesAndFlag)->ArgNames({"records", "filter"});

} // namespace

BENCHMARK_MAIN();
