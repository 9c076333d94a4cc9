// qev_list_pdf <QEVCLI.dat> <out base>: the employee list of a register
// file into <out base>.pdf, as the printer manager's PDF button writes it
// (read, sort by name, list rows, the report job on the PDF back-end; no
// printer manager open, so no preview).
// qev_list_pdf --rows <QEVCLI.dat> <rows file>: the list rows as tab-separated
// lines (name, admission dd/mm/yyyy, CPF, PIS) for bare_list_pdf.
// qev_list_pdf --from-rows <rows file> <out base>: the list report drawn from
// such rows, the same input bare_list_pdf takes.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "register/data_file.h"
#include "register/order.h"
#include "register/register.h"
#include "reports/employee_list.h"

namespace {

const std::string kClient = "COMERCIAL PAULISTA DE ALIMENTOS LTDA";

class StderrSink final : public qev::MessageSink {
public:
    qev::BoxAnswer show(qev::BoxKind, const std::string&, const std::string& text) override
    {
        std::fprintf(stderr, "%s\n", text.c_str());
        return qev::BoxAnswer::Ok;
    }
};

} // namespace

std::vector<qev::reports::ListRow> readRows(const char* file)
{
    std::vector<qev::reports::ListRow> rows;
    std::ifstream in(file, std::ios::binary);
    for (std::string line; std::getline(in, line);) {
        std::string field[4];
        std::size_t from = 0;
        for (int i = 0; i < 4; ++i) {
            const std::size_t tab = line.find('\t', from);
            field[i] = line.substr(from, tab == std::string::npos ? std::string::npos : tab - from);
            from = tab == std::string::npos ? line.size() : tab + 1;
        }
        rows.push_back({field[0], qev::Date::fromDmyText(field[1]), field[2], field[3]});
    }
    return rows;
}

int main(int argc, char** argv)
{
    if (argc == 4 && std::strcmp(argv[1], "--from-rows") == 0) {
        const bool written = qev::reports::printList("PDFPRINT", readRows(argv[2]), argv[3], kClient, {});
        std::fflush(stdout);
        std::_Exit(written ? 0 : 1);
    }
    const bool rowsOnly = argc == 4 && std::strcmp(argv[1], "--rows") == 0;
    if (argc != 3 && !rowsOnly) {
        std::fprintf(stderr, "usage: %s [--rows] <QEVCLI.dat> <out> | --from-rows <rows> <out base>\n", argv[0]);
        return 2;
    }
    StderrSink sink;
    qev::LoadResult loaded = qev::LER_ARQ_IMP(argv[argc - 2], sink);
    if (loaded.status != qev::LoadResult::Status::Loaded)
        return 1;
    qev::Register reg;
    qev::adoptSorted(reg, std::move(loaded), "1");
    const auto rows = qev::reports::listRows(reg);
    if (rowsOnly) {
        std::FILE* out = std::fopen(argv[3], "wb");
        if (!out)
            return 1;
        for (const auto& r : rows)
            std::fprintf(out, "%s\t%s\t%s\t%s\n", r.name.c_str(), r.admission.dmy().c_str(), r.cpf.c_str(),
                         r.pis.c_str());
        return std::fclose(out) == 0 ? 0 : 1;
    }
    const bool written = qev::reports::printList("PDFPRINT", rows, argv[2], kClient, {});
    std::fflush(stdout);
    std::_Exit(written ? 0 : 1); // the register's teardown is no part of the report
}
