/*
 * Runs one report from start to end on a fresh page state. It creates the print object, chooses
 * the printer, opens the document, runs the body between BEGINPAGE and ENDPAGE, and ends the
 * document. After creation, every exit path calls RELEASE.
 */
#include "reports/report_job.h"

#include "print/print_factory.h"
#include "reports/page_frame.h"

namespace qev::reports {

bool runReportJob(const std::string& backEnd, const std::string& title, const ReportKind& kind,
                  const std::string& client, const PrinterSelection& selection,
                  const std::function<void(ReportPage&)>& body)
{
    ReportPage page;
    page.TIPOREL = kind.TIPOREL;
    page.INICIOMARGE = 10;
    page.F_BASE = page.NOME_FONTE = "ARIAL";
    page.T_BASE = page.TAMA_FONTE = 8;
    page.EMPRESA_NOMP = client;
    page.GLO_STILO = backEnd;

    // page.OPRINT only borrows the object, which lives just for this call. A null result for an
    // unknown back-end returns false before any page state is used.
    const std::unique_ptr<TPRINTBASE> OPRINT = TPRINT(backEnd);
    if (!OPRINT)
        return false;
    page.OPRINT = OPRINT.get();
    OPRINT->INIT();
    OPRINT->SETUNITS("MM");
    OPRINT->SELPRINTER(selection.dialog, selection.preview, false, std::nullopt, selection.printer);
    // Set when the printer choice failed or the dialog was cancelled.
    if (OPRINT->lprerror) {
        OPRINT->RELEASE();
        return false;
    }
    // A document that could not be opened is never drawn, saved or opened.
    if (!OPRINT->BEGINDOC(title)) {
        OPRINT->RELEASE();
        return false;
    }
    OPRINT->SETPREVIEWSIZE(2.8);
    // PAG 0 makes the body's first row advance draw the page header.
    page.PAG = 0;
    page.LIN = 0;
    page.COL = 0;
    page.LINHAINICIAL = 5;
    page.INICIOMARGE = 10;
    page.TITGRAN = kind.pageTitle;
    OPRINT->BEGINPAGE();
    body(page);
    OPRINT->ENDPAGE();
    // The result is read before RELEASE, so it reflects whether the back-end completed the output.
    const bool written = OPRINT->ENDDOC();
    OPRINT->RELEASE();
    return written;
}

} // namespace qev::reports
