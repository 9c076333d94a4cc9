/*
 * Copies four fields of each register entry into ListRow values and draws them as rows of a report
 * job of type "LISTA", whose page frame adds the column headers on every page.
 */
#include "reports/employee_list.h"

#include "register/register.h"
#include "register/text.h"
#include "reports/page_frame.h"

namespace qev::reports {

std::vector<ListRow> listRows(const Register& reg)
{
    std::vector<ListRow> rows;
    rows.reserve(reg.size());
    for (std::size_t i = 0; i < reg.size(); ++i) {
        const Record& r = reg.record(i);
        // Fields 2, 3, 25 and 62 of the record, in the column order that listBody draws.
        rows.push_back({std::string(r.raw(2)), DATA_SQL_NOR_DATE(r.text(3)), alltrimmed(r.raw(25)),
                        alltrimmed(r.raw(62))});
    }
    return rows;
}

void listBody(ReportPage& page, const std::vector<ListRow>& rows)
{
    for (const ListRow& row : rows) {
        CBFICHAC(page, 5);
        page.COL = page.INICIOMARGE;
        // 91 + 35 + 35 + 35 = 196, the same widths as the frame's header cells.
        cellHere(page, 91, row.name, "L", false, 4);
        cellHere(page, 35, row.admission.dmy(), "C", false, 4);
        cellHere(page, 35, row.cpf, "C", false, 4);
        cellHere(page, 35, row.pis, "C", false, 4);
    }
}

bool printList(const std::string& backEnd, const std::vector<ListRow>& rows, const std::string& title,
               const std::string& client, const PrinterSelection& selection)
{
    return runReportJob(backEnd, title, {"LISTA", kListPageTitle}, client, selection,
                        [&rows](ReportPage& page) { listBody(page, rows); });
}

} // namespace qev::reports
