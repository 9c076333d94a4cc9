#include "reports/report_job.h"

#include "kit/kit.h"
#include "print/print_factory.h"
#include "register/cp1252.h"
#include "reports/page_frame.h"
#include "reports/printer_manager.h"
#include "ui/app.h"

namespace qev::reports {

bool runReportJob(const std::string& backEnd, const std::string& title, const ReportKind& kind,
                  const std::function<void(ReportPage&)>& body)
{
    ReportPage page;
    page.TIPOREL = kind.TIPOREL;
    page.INICIOMARGE = 10;
    page.F_BASE = page.NOME_FONTE = "ARIAL";
    page.T_BASE = page.TAMA_FONTE = 8;
    page.EMPRESA_NOMP = ui::app().state.EMPRESA_NOME;
    page.GLO_STILO = backEnd;

    const std::unique_ptr<TPRINTBASE> OPRINT = TPRINT(backEnd);
    if (!OPRINT)
        return false;
    page.OPRINT = OPRINT.get();
    OPRINT->INIT();
    OPRINT->SETUNITS("MM");
    if (kit::Window* manager = kit::findWindow(kPrinterManager)) {
        const bool dialog = manager->get(QStringLiteral("nImp"), kit::Prop::Value).toBool();
        const bool preview = manager->get(QStringLiteral("nVer"), kit::Prop::Value).toBool();
        const std::string printer =
            fromQString(manager->get(QStringLiteral("C_Impresora"), kit::Prop::DisplayValue).toString());
        OPRINT->SELPRINTER(dialog, preview, false, std::nullopt, printer);
    } else {
        OPRINT->SELPRINTER(false, false, false, std::nullopt, std::string("IMPRESSORA"));
    }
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
    page.PAG = 0;
    page.LIN = 0;
    page.COL = 0;
    page.LINHAINICIAL = 5;
    page.INICIOMARGE = 10;
    page.TITGRAN = kind.pageTitle;
    OPRINT->BEGINPAGE();
    body(page);
    OPRINT->ENDPAGE();
    const bool written = OPRINT->ENDDOC();
    OPRINT->RELEASE();
    return written;
}

} // namespace qev::reports
