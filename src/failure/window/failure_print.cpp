// Printing the latest-failure log.
#include "failure/window/failure_print.h"

#include "failure/html_log.h"
#include "kit/message_box.h"
#include "kit/print_queue.h"
#include "kit/print_system.h"
#include "kit/seams.h"
#include "register/cp1252.h"
#include "register/safe_file.h"

#include <QPrinter>
#include <QTextDocument>

namespace qev {

namespace {

// In the current folder, where the handler writes it; only a regular file.
bool readLatestLog(QString& html)
{
    std::string bytes;
    int error = 0;
    // The error code readWholeFile gives back is not looked at: any failed read just returns false
    // and leaves html as it was.
    if (!readWholeFile(kLatestLogName, bytes, error))
        return false;
    html = toQString(bytes);
    return true;
}

void printStartFailed()
{
    kit::alertBox(QString::fromLatin1(kPrintStartFailed), QStringLiteral("Alerta"));
}

// Millimetres from the paper corner.
constexpr double kLeft = 15, kTextColumn = 35, kRight = 195;
// Rows are drawn from 45 mm while y is at most 275 mm, 5 mm apart, so a page holds (275 − 45) / 5
// + 1 = 47 rows.
constexpr double kFirstRow = 45, kRowStep = 5, kLastRow = 275;

void testText(kit::PrintContext& dc, double y, double x, const QString& text, double size, bool bold)
{
    kit::printText(dc, y, x, QStringLiteral("Courier New"), size, Qt::black, text, bold, false, false, false, true,
                   true, true, kit::KitAlign::None, false, 0);
}

void testRule(kit::PrintContext& dc, double y)
{
    kit::printLine(dc, y, kLeft, y, kRight, 0.3, Qt::black, true, true, false);
}

// A new preview page under the four title lines; its first row's place.
std::shared_ptr<kit::PrintContext> testPage(kit::KitPrintState& state)
{
    // The counter goes up before the file name is made, so each preview page gets its own file.
    ++state.pageCounter;
    auto page = kit::startPreviewPage(*state.previewPrinter, kit::previewPageFile(state.pageCounter));
    const QString titles[] = {QStringLiteral("Nome da Empresa"), QStringLiteral("Empresa de Software"),
                              QStringLiteral("Nome do Sistema"), QStringLiteral("Descricao dos Erros")};
    // The titles land at 12, 19, 26 and 33 mm, and the rule under them at 41 mm, just above the
    // first row.
    double y = 12;
    for (const QString& title : titles) {
        testText(*page, y, kLeft, title, 12, true);
        y += 7;
    }
    testRule(*page, kFirstRow - 4);
    return page;
}

} // namespace

void TESTE_IMPRI_ERR(const std::vector<SupportRow>& rows, QWidget* parent)
{
    kit::initPrintMessages();
    kit::KitPrintState& state = *kit::printState();
    kit::PrinterSetup setup;
    setup.printer = kit::GETDEFAULTPRINTER();
    setup.orientation = 1;
    state.properties = kit::printerProperties(setup);
    // Without a drawing context there is no printer to use: the box gets an empty name and reason,
    // and nothing is drawn.
    if (!state.properties.dc) {
        kit::printerErrorBox({}, {});
        return;
    }
    state.printerName = setup.printer;
    state.preview = true;
    // The preview and the drawing share the one context the printer properties gave.
    state.previewPrinter = state.drawing = state.properties.dc;
    state.jobName = kit::jobName(QStringLiteral("Descricao dos Erros"));

    std::shared_ptr<kit::PrintContext> page = testPage(state);
    double y = kFirstRow;
    for (const SupportRow& row : rows) {
        // The page check comes before the row is drawn, so a row at 275 mm still prints and the
        // next one starts a new page at 45 mm.
        if (y > kLastRow) {
            kit::endPreviewPage(*page);
            page = testPage(state);
            y = kFirstRow;
        }
        testText(*page, y, kLeft, toQString(row.code), 9, false);
        testText(*page, y, kTextColumn, toQString(row.text), 9, false);
        y += kRowStep;
    }
    // With no rows this closing rule lands at 46 mm on the only page.
    testRule(*page, y + 1);
    kit::endPreviewPage(*page);
    kit::showPreview(parent);
}

void IMPRI_ERR(QWidget* parent)
{
    QString html;
    // The log is read before the print dialog, so a missing log never shows the dialog.
    if (!readLatestLog(html)) {
        printStartFailed();
        return;
    }
    QTextDocument document;
    document.setHtml(html);

    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(QStringLiteral("Impressão do Log de Falha de execução"));
    if (!kit::choosePrinter(printer, parent))
        return;
    if (!printer.isValid()) {
        printStartFailed();
        return;
    }
    const kit::PrintAnswer answer = kit::printJob(printer, [&] {
        document.print(&printer);
        return true;
    });
    // When the job was not taken, an empty output file name means a real printer refused it and
    // its reason is shown; otherwise writing to a file failed.
    if (answer.taken)
        return;
    if (printer.outputFileName().isEmpty())
        kit::printerErrorBox(printer.printerName(), answer.reason);
    else
        printStartFailed();
}

} // namespace qev
