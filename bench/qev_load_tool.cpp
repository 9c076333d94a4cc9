// qev_load_tool <file>: exactly what start-up does with the data file (read,
// parse, widen, stored lines, sort by name, grid rows) and prints the count.
// qev_load_tool --save <file>: then changes one employee's name and saves
// the register as the record form's save does (line form of the changed
// record, whole-file atomic write with fsync), printing the save's own time.
// qev_load_tool --phases <file>: the load, printing the time of each step.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "register/data_file.h"
#include "register/order.h"
#include "register/register.h"

namespace {

class StderrSink final : public qev::MessageSink {
public:
    qev::BoxAnswer show(qev::BoxKind, const std::string&, const std::string& text) override
    {
        std::fprintf(stderr, "%s\n", text.c_str());
        return qev::BoxAnswer::Ok;
    }
};

double msSince(std::chrono::steady_clock::time_point t0)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

// Ends without freeing the register: tearing it down is no part of the
// start-up (or the save) that this tool times.
int finish(int code)
{
    std::fflush(stdout);
    std::_Exit(code);
}

} // namespace

int main(int argc, char** argv)
{
    const bool save = argc == 3 && std::strcmp(argv[1], "--save") == 0;
    const bool phases = argc == 3 && std::strcmp(argv[1], "--phases") == 0;
    if (argc != 2 && !save && !phases) {
        std::fprintf(stderr, "usage: %s [--save | --phases] <file>\n", argv[0]);
        return 2;
    }
    const std::string path = argv[argc - 1];
    StderrSink sink;

    auto t = std::chrono::steady_clock::now();
    auto phase = [&](const char* what) {
        if (phases)
            std::printf("%-24s %7.1f ms\n", what, msSince(t));
        t = std::chrono::steady_clock::now();
    };
    qev::LoadResult loaded = qev::LER_ARQ_IMP(path, sink);
    if (loaded.status != qev::LoadResult::Status::Loaded)
        return 1;
    phase("read and parse");
    qev::Register reg;
    const qev::GridRows rows = qev::adoptSortedWithRows(reg, std::move(loaded), "1", "");
    phase("sort, adopt, grid rows");
    std::printf("%zu records, %zu unreadable lines, %zu grid rows\n", reg.size(), reg.unreadable().size(),
                rows.size());
    if (!save || reg.empty())
        return finish(0);

    auto t0 = std::chrono::steady_clock::now();
    const std::size_t i = reg.size() / 2;
    qev::Record changed = reg.record(i);
    // Toggles a suffix, so repeated runs keep the file's size.
    std::string name(changed.raw(2));
    name = name.size() > 2 && name.ends_with(" A") ? name.substr(0, name.size() - 2) : name + " A";
    changed.set(2, qev::Value::text(name));
    std::string line = qev::lineForm(changed);
    reg.replace(i, std::move(changed), std::move(line));
    if (!qev::writeDataFile(path, reg, sink, {true}))
        return 1;
    std::printf("save: %.1f ms\n", msSince(t0));
    return finish(0);
}
