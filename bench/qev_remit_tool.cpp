// qev_remit_tool <program folder> <output folder>: what "Marcar todos" and
// "Gerar cadastro" do with the program folder's QEVCLI.dat and QEVCLI.ini
// (start-up's load, then the generation pass over every employee whose file
// name no earlier employee has), and prints the count written and the
// times of the two.
// qev_remit_tool --rows <program folder> <rows file>: the same files as
// "<name bytes> <content bytes>\n<name><content>" records, for bare_remit.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_set>
#include <vector>

#include "app/program_state.h"
#include "dispatch/remittance_files.h"
#include "register/cp1252.h"
#include "register/text.h"

namespace {

class QuietSink final : public qev::MessageSink {
public:
    std::string last;
    qev::BoxAnswer show(qev::BoxKind, const std::string&, const std::string& text) override
    {
        last = text;
        return qev::BoxAnswer::Yes;
    }
};

// Ends without freeing the register: its teardown is no part of the pass.
int finish(int code)
{
    std::fflush(stdout);
    std::_Exit(code);
}

} // namespace

int main(int argc, char** argv)
{
    const bool rows = argc == 4 && std::strcmp(argv[1], "--rows") == 0;
    if (argc != 3 && !rows) {
        std::fprintf(stderr, "usage: %s [--rows] <program folder> <output folder | rows file>\n", argv[0]);
        return 2;
    }
    const auto start = std::chrono::steady_clock::now();
    auto msSince = [](std::chrono::steady_clock::time_point t) {
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t).count();
    };
    QuietSink sink;
    qev::ProgramState st;
    qev::prepareProgramState(st, argv[argc - 2], sink);
    if (qev::alltrim(st.EMPRESA_CNPJ).empty()) {
        std::fprintf(stderr, "no CNPJCLIENTE in the program folder's QEVCLI.ini\n");
        return 1;
    }
    // Two employees of one file name would end the pass: the first of each.
    std::vector<std::size_t> ticked;
    std::unordered_set<std::string> names;
    std::string out;
    for (std::size_t i = 0; i < st.MATGERAL.size(); ++i) {
        const std::string name = qev::dispatch::cadFileName(st.EMPRESA_CNPJ, st.MATGERAL.record(i));
        if (name.empty() || !names.insert(name).second)
            continue;
        ticked.push_back(i + 1);
        if (rows) {
            const std::string disk = qev::utf8FromCp1252(name);
            const std::string content = qev::dispatch::cadContent(st.MATGERAL.line(i));
            out += std::to_string(disk.size()) + " " + std::to_string(content.size()) + "\n" + disk + content;
        }
    }
    if (rows) {
        FILE* f = std::fopen(argv[3], "wb");
        const bool ok = f && std::fwrite(out.data(), 1, out.size(), f) == out.size();
        if (!f || std::fclose(f) != 0 || !ok)
            return 1;
        std::printf("%zu files\n", ticked.size());
        return finish(0);
    }
    const double loadMs = msSince(start);
    const auto passStart = std::chrono::steady_clock::now();
    qev::dispatch::RemittanceLists lists;
    if (!qev::dispatch::GERACADASTRO(st, argv[2], ticked, lists, sink) || lists.GLOBALARQ.size() != ticked.size()) {
        std::fprintf(stderr, "%s\n", sink.last.c_str());
        return finish(1);
    }
    std::printf("%zu files; load %.1f ms, pass %.1f ms\n", lists.GLOBALARQ.size(), loadMs, msSince(passStart));
    return finish(0);
}
