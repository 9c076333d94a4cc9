#pragma once
// The report job: the fixed sequence of calls on a new print object around
// a report's body, with a fresh page state for every report.
#include <functional>
#include <string>

namespace qev::reports {

struct ReportPage;

struct ReportKind {
    const char* TIPOREL;   // "FICHA" or "LISTA"
    const char* pageTitle; // the header's title
};

// The printer choice a job hands to the print object: the printer
// manager's, or, without it (the send step), no dialog, no preview and the
// fixed name "IMPRESSORA".
struct PrinterSelection {
    bool dialog = false;
    bool preview = false;
    std::string printer = "IMPRESSORA";
};

// Creates the print object for the back-end, chooses the printer, opens the
// document under `title`, runs the body on one page state whose header
// shows `client`, and ends the document. True when the back-end completed
// the output; false when the printer choice failed or was cancelled, or the
// document could not be opened or written.
bool runReportJob(const std::string& backEnd, const std::string& title, const ReportKind& kind,
                  const std::string& client, const PrinterSelection& selection,
                  const std::function<void(ReportPage&)>& body);

} // namespace qev::reports
