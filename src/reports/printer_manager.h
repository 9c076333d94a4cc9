#pragma once
// The printer manager W_Imp1 and the dispatch of the two reports: the
// complete record of one employee (kind 1) and the employee list (kind 2),
// to a printer with optional page preview or into a PDF file.
#include <QString>
#include <QStringList>
#include <functional>
#include <string>
#include <vector>

#include "reports/employee_list.h"

namespace qev::reports {

inline const QString kPrinterManager = QStringLiteral("W_Imp1");
inline constexpr const char* kPrinterBackEnd = "GDIPRINTER";
inline constexpr const char* kPdfBackEnd = "PDFPRINT";
inline constexpr const char* kDefaultTitle = "Cadastro de Empregado";

// What IMPRESORAS gives: the installed printers sorted by their upper-case
// names under the text rules in force, the default printer and its 1-based
// place among them (0 when there is none or it is not listed).
struct PrinterList {
    QStringList names;
    QString defaultPrinter;
    int defaultPosition = 0;
};

// The system's printers as the print system lists them, and its default.
struct InstalledPrinters {
    QStringList names;
    QString defaultPrinter;
};
// Where IMPRESORAS asks (QPrinterInfo); tests replace it, an empty
// function puts the real one back.
void setPrinterSource(std::function<InstalledPrinters()> source);

PrinterList IMPRESORAS();

// Opens the printer manager for the report kind (1 complete record, else
// the list) and returns once it is closed. The first opening switches the
// program's text rules to the code page 850 ones for the rest of the run.
void RELAQEVCLI(int kind);

// Prints one report on the back-end named. Kind 1 prints what the record
// form shows; with a position n >= 1 the form first shows the n-th register
// entry (also when the admission filter keeps it out of the grid). Other
// kinds print the list of the whole register. The title names the document
// (kind 1 only; with a folder the PDF goes there). True when the output was
// written: the PDF saved whole, the printer job or preview completed.
bool REL_INDIV(int kind, const std::string& backEnd, const std::string& title = kDefaultTitle,
               long position = 0);

// The complete record of what Form_Main shows, and the list of the rows,
// on the back-end named, with the printer manager's choices when it is
// open; true when the output was written.
bool REL_FICHA(const std::string& backEnd, const std::string& title);
bool REL_LISTA(const std::string& backEnd, const std::vector<ListRow>& rows, const std::string& title);

// The send step's PDF: the complete record of the 1-based register entry
// into base + ".pdf", base being a path on disk; true when written.
bool writeRecordPdf(const std::string& base, std::size_t position);

// Binds RELAQEVCLI to the main window's report command (F6 and the menu).
void installReportCommands();

} // namespace qev::reports
