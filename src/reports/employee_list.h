#pragma once
// The employee list: one row per register entry, in register order and
// without the admission filter, 50 rows a page.
#include <string>
#include <vector>

#include "register/date.h"
#include "reports/report_job.h"

namespace qev {
class Register;
}

namespace qev::reports {

struct ReportPage;

struct ListRow {
    std::string name; // as stored
    Date admission;   // empty when unset or invalid
    std::string cpf;  // trimmed
    std::string pis;  // trimmed
};

std::vector<ListRow> listRows(const Register& reg);

inline constexpr const char* kListTitle = "Listagem de Empregados";
inline constexpr const char* kListPageTitle = "LISTAGEM DE EMPREGADOS - QEVCLI";

// The body of the list's report job.
void listBody(ReportPage& page, const std::vector<ListRow>& rows);

// Prints the list on the back-end named; true when the output was written.
bool printList(const std::string& backEnd, const std::vector<ListRow>& rows, const std::string& title,
               const std::string& client, const PrinterSelection& selection);

} // namespace qev::reports
