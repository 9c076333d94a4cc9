#pragma once
// The complete record of one employee on one A4 page: every value as the
// record form shows it at the moment of printing.
#include <QString>
#include <string>

namespace qev::reports {

struct ReportPage;

inline constexpr const char* kRecordPageTitle = "FICHA COMPLETA DE EMPREGADO";

// What the report prints for an input of Form_Main, by the input's kind:
// text and digit boxes their text, date boxes dd/mm/yyyy ("  /  /    " when
// empty), numeric boxes their number, money boxes the money text, lists the
// chosen item's text, radio groups "SIM" for the first option. CP1252.
std::string printedValue(const QString& control);

// The body of the complete record's report job.
void recordBody(ReportPage& page);

} // namespace qev::reports
