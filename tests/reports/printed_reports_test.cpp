// The printer manager against a private CUPS server: its printer list from
// the real print system, and both reports printed as a user prints them
// (F6, a queue picked, F4), read back from the captured job and set against
// the PDF the same report makes.
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QPrintPreviewWidget>
#include <QPushButton>
#include <QTest>
#include <cmath>

#include "print/kit/printer_backends.h"
#include "register/cp1252.h"
#include "register/text.h"
#include "support/pdf_probe.h"
#include "reports/printer_manager.h"
#include "reports/report_fixture.h"
#include "support/print_server_fixture.h"

using namespace qev;
using namespace qev::test;

namespace {

// Sorted by upper-case name "SALAB" comes first ('_' sorts after the
// letters), though the print system lists "Sala_1" first and it was added first.
const std::string kUsual = "Sala_1"; // the default printer
const std::string kOther = "salaB";

const std::string kIni = "[GERAL]\r\nNOMECLIENTE=" + cp1252FromUtf8("Padaria Pão Quente Ltda") + "\r\n";

// The printer back-end places in true millimetres from 8 mm down and 2 mm
// right of the paper's corner; the PDF back-end from the corner at 2.87
// points a millimetre across and 2.97 down. Where a PDF text would stand
// on the printer, in points.
constexpr double kPointsPerMm = 72 / 25.4;
double onPrinterX(double pdfX) { return (pdfX / 2.87 + 2) * kPointsPerMm; }
double onPrinterY(double pdfY) { return (pdfY / 2.97 + 8) * kPointsPerMm; }
// How far from there it may stand: the report's row corrections for the
// PDF, the fonts' own baselines and a serif face the PDF sets in Helvetica
// move texts by up to 1.7 mm.
constexpr double kNear = 5;

QString q(const std::string& s) { return QString::fromStdString(s); }

class PrintedReportTest : public ReportTest {
protected:
    void SetUp() override
    {
        // The server first: libcups keeps the first server it reaches.
        ASSERT_TRUE(printServer().ok()) << printServer().failure();
        ReportTest::SetUp();
        // The real printer back-end and the print system's own printer list.
        registerPrinterBackends();
        reports::setPrinterSource({});
        ASSERT_TRUE(queues.add(kUsual, true));
        ASSERT_TRUE(queues.add(kOther));
    }
    void TearDown() override
    {
        kit::resetSeams();
        ReportTest::TearDown();
        queues.clear();
    }

    // In the printer manager opened by `open`: the queue picked, the
    // printer dialog off, the preview as asked, then F4 for the printer and
    // F5 for the PDF file.
    void printBoth(const std::string& queue, bool preview, const std::function<void()>& open = {})
    {
        inManager(
            [&](kit::Window& w) {
                auto* list = static_cast<QComboBox*>(w.widget(QStringLiteral("C_Impresora")));
                list->setCurrentIndex(list->findText(q(queue)));
                ASSERT_EQ(list->currentText(), q(queue));
                auto* dialog = static_cast<QCheckBox*>(w.widget(QStringLiteral("nImp")));
                auto* view = static_cast<QCheckBox*>(w.widget(QStringLiteral("nVer")));
                ASSERT_FALSE(dialog->isChecked());
                if (view->isChecked() != preview)
                    view->click();
                QTest::keyClick(&w, Qt::Key_F4);
                if (view->isChecked())
                    view->click(); // the PDF is not opened
                QTest::keyClick(&w, Qt::Key_F5);
            },
            open);
    }

    // The job's bytes kept in the program folder under `name`, to be read
    // with the same tools as the PDF.
    std::string keepJob(const std::string& queue, std::size_t count, const std::string& name)
    {
        folder().write(name, TestQueues::job(queue, count));
        return file(name);
    }

    // What printBoth leaves: the job on `queue`, kept under `jobName`, and
    // the PDF file `pdfName`, both read back; the other queue got nothing
    // and no box was shown.
    struct Printed {
        std::string job;
        std::vector<std::string> pages;
        std::vector<PdfWord> words, pdfWords;
    };
    Printed printedAndPdf(const std::string& queue, const std::string& idleQueue, const std::string& jobName,
                          const std::string& pdfName)
    {
        Printed out;
        out.job = keepJob(queue, 1, jobName);
        EXPECT_TRUE(folder().exists(pdfName));
        EXPECT_EQ(TestQueues::submitted(idleQueue), 0u);
        EXPECT_TRUE(boxes().empty());
        out.pages = pdfPages(out.job);
        out.words = pdfWords(out.job);
        out.pdfWords = pdfWords(file(pdfName));
        return out;
    }

    TestQueues queues;
};

// The phrase stands on the page of both documents, the printed one where
// the PDF's would stand on the printer; the printed words, empty when missing.
std::vector<PdfWord> expectPlacedAlike(const std::vector<PdfWord>& printed, const std::vector<PdfWord>& pdf, int page,
                                       const std::string& phrase)
{
    const auto got = findPhrase(printed, page, phrase);
    const auto want = findPhrase(pdf, page, phrase);
    EXPECT_FALSE(want.empty()) << "not in the PDF: " << phrase;
    EXPECT_FALSE(got.empty()) << "not printed on page " << page << ": " << phrase;
    if (got.empty() || want.empty())
        return got;
    EXPECT_NEAR(got.front().xMin, onPrinterX(want.front().xMin), kNear) << phrase;
    EXPECT_NEAR(got.front().yMax, onPrinterY(want.front().yMax), kNear) << phrase;
    return got;
}

// An employee whose record holds letters beyond ASCII and a large salary.
std::string salariedEmployee()
{
    return withValue(employee(7, "7", cp1252FromUtf8("JOÃO ÇÉSAR"), "2019-03-15"), 6, "1234567.89");
}

// The word standing lowest on its page.
const PdfWord& lowestWord(const std::vector<PdfWord>& words)
{
    return *std::max_element(words.begin(), words.end(),
                             [](const PdfWord& a, const PdfWord& b) { return a.yMax < b.yMax; });
}

TEST_F(PrintedReportTest, PrinterListIsThePrintSystemsSortedWithItsDefault)
{
    startReports({employee(1, "1", "ANA", "2020-01-02")});
    reports::PrinterList list = reports::IMPRESORAS();
    EXPECT_EQ(list.names, QStringList({q(kOther), q(kUsual)}));
    EXPECT_EQ(list.defaultPrinter, q(kUsual));
    EXPECT_EQ(list.defaultPosition, 2);
    inManager([&](kit::Window& w) {
        auto* printers = static_cast<QComboBox*>(w.widget(QStringLiteral("C_Impresora")));
        ASSERT_EQ(printers->count(), 2);
        EXPECT_EQ(printers->itemText(0), q(kOther));
        EXPECT_EQ(printers->itemText(1), q(kUsual));
        EXPECT_EQ(printers->currentText(), q(kUsual));
    });

    // A new default and a third printer are seen at once, in the same run.
    ASSERT_EQ(printServer().run({"lpadmin", "-d", kOther}), 0);
    ASSERT_TRUE(queues.add("Arquivo"));
    list = reports::IMPRESORAS();
    EXPECT_EQ(list.names, QStringList({QStringLiteral("Arquivo"), q(kOther), q(kUsual)}));
    EXPECT_EQ(list.defaultPosition, 2);
}

TEST_F(PrintedReportTest, ListPrintedOnTheChosenPrinterStandsWhereThePdfPutsIt)
{
    startReports(employees(51), kIni);
    const auto fromMenu = [this] { form().action(QStringLiteral("MenuListagem"))->trigger(); };
    printBoth(kOther, false, fromMenu);
    const Printed printed = printedAndPdf(kOther, kUsual, "printed-list.pdf", "Listagem de Empregados.pdf");
    const auto& [job, pages, words, pdfWordsOf] = printed;
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_NE(pdfInfo(job).find("(A4)"), std::string::npos) << pdfInfo(job);
    for (const char* text : {"LISTAGEM DE EMPREGADOS - QEVCLI", "Pag: 1", "Usuario - Cliente", "Padaria Pão Quente Ltda",
                             "Nome do empregado", "Admissao", "No. do CPF", "No. do PIS", "EMPREGADO 001",
                             "EMPREGADO 002", "EMPREGADO 050", "Continua na pag.: 2"})
        expectPlacedAlike(words, pdfWordsOf, 1, text);
    for (const char* text : {"Pag: 2", "Nome do empregado", "EMPREGADO 051"})
        expectPlacedAlike(words, pdfWordsOf, 2, text);
    EXPECT_EQ(pages[0].find("EMPREGADO 051"), std::string::npos);
    EXPECT_EQ(pages[1].find("Continua"), std::string::npos);
    // A whole row: name, admission, CPF and PIS in their cells.
    const Record first = recordOf(employees(1)[0]);
    const auto row = expectPlacedAlike(words, pdfWordsOf, 1, "EMPREGADO 001");
    for (const std::string& cell : {std::string("15/01/2020"), alltrimmed(first.raw(25)), alltrimmed(first.raw(62))}) {
        const auto got = findPhrase(words, 1, cell);
        const auto want = findPhrase(pdfWordsOf, 1, cell);
        ASSERT_FALSE(got.empty() || want.empty()) << cell;
        ASSERT_FALSE(row.empty());
        EXPECT_NEAR(got[0].yMax, row[0].yMax, 1) << cell; // on the name's line
        EXPECT_NEAR(got[0].xMin, onPrinterX(want[0].xMin), kNear) << cell;
    }

    // Through the page preview, printed from there: the same pages, every
    // word where the direct job put it (recorded pages once set their
    // letters some 4 % apart from what the printer measured).
    int previewPages = 0;
    kit::seams().runPreview = [&](QDialog& dialog) {
        // In front of the printer manager, not of the hidden leader window.
        EXPECT_EQ(dialog.parentWidget(), kit::findWindow(reports::kPrinterManager));
        auto* view = dialog.findChild<QPrintPreviewWidget*>();
        view->updatePreview();
        previewPages = view->pageCount();
        view->print();
    };
    printBoth(kOther, true, fromMenu);
    EXPECT_EQ(previewPages, 2);
    const std::string previewed = keepJob(kOther, 2, "previewed-list.pdf");
    EXPECT_EQ(pdfPages(previewed).size(), pages.size());
    const auto again = pdfWords(previewed);
    ASSERT_EQ(again.size(), words.size());
    for (std::size_t i = 0; i < words.size(); ++i) {
        EXPECT_EQ(again[i].text, words[i].text) << i;
        EXPECT_EQ(again[i].page, words[i].page) << i;
        EXPECT_NEAR(again[i].xMin, words[i].xMin, 0.5) << words[i].text;
        EXPECT_NEAR(again[i].xMax, words[i].xMax, 0.5) << words[i].text;
        EXPECT_NEAR(again[i].yMax, words[i].yMax, 0.5) << words[i].text;
    }
}

TEST_F(PrintedReportTest, CompleteRecordPrintedOnTheDefaultPrinterStandsWhereThePdfPutsIt)
{
    const std::string line = salariedEmployee();
    startReports({line}, kIni);
    printBoth(kUsual, false);
    const Printed printed = printedAndPdf(kUsual, kOther, "printed-record.pdf", "Cadastro de Empregado.pdf");
    const auto& [job, pages, words, pdfWordsOf] = printed;
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0].find("Continua"), std::string::npos);
    const std::string cpf = alltrimmed(recordOf(line).raw(25));
    for (const std::string& text :
         {std::string("FICHA COMPLETA DE EMPREGADO"), std::string("Pag: 1"), std::string("IDENTIFICACAO"),
          std::string("DOCUMENTACAO"), std::string("DADOS FUNCIONAIS"), std::string("DEPENDENTES"),
          std::string("Documento anexados para cadastro"), std::string("JOÃO ÇÉSAR"), std::string("15/03/2019"),
          std::string("R$ 1.234.567,89"), cpf, std::string("Padaria Pão Quente Ltda")})
        expectPlacedAlike(words, pdfWordsOf, 1, text);
    // The last rows of the page are not cut off at the paper's edge.
    ASSERT_FALSE(words.empty() || pdfWordsOf.empty());
    EXPECT_EQ(lowestWord(words).text, lowestWord(pdfWordsOf).text);
    EXPECT_NEAR(lowestWord(words).yMax, onPrinterY(lowestWord(pdfWordsOf).yMax), kNear);
}

TEST_F(PrintedReportTest, LongValuesBreakIntoTheFitsLinesOnThePrinterAndItsPreview)
{
    std::string line = employee(7, "7",
                                "MARIA APARECIDA DOS SANTOS OLIVEIRA FERREIRA DA SILVA PEREIRA DE ALBUQUERQUE "
                                "CAVALCANTI DE SOUZA",
                                "2019-03-15");
    line = withValue(line, 48, "'AVENIDA PRESIDENTE JUSCELINO KUBITSCHEK DE OLIVEIRA'");
    line = withValue(line, 50, "'" + cp1252FromUtf8("BLOCO B APTO 1204 - COND. RESIDENCIAL JARDIM DAS ACÁCIAS") + "'");
    line = withValue(line, 51, "'" + cp1252FromUtf8("JARDIM SÃO LUÍS DA ZONA SUL") + "'");
    line = withValue(line, 5, "'GERENTE ADMINISTRATIVA'");
    line = withValue(line, 106, "'01'");
    startReports({line}, kIni);
    printBoth(kUsual, false);
    const Printed printed = printedAndPdf(kUsual, kOther, "printed-record.pdf", "Cadastro de Empregado.pdf");
    const auto& [job, pages, words, pdfWordsOf] = printed;
    ASSERT_EQ(pages.size(), 1u);
    // Each value's lines as the fit breaks them with Arial's widths, which
    // the printer's face shares: each line one line of the printed page,
    // right under the one above. The caption stands where the PDF puts it
    // (whose page is 1.2 % wider for its texts: a line there may hold a
    // word more).
    const std::vector<std::vector<std::string>> values = {
        {"Empregado", "MARIA APARECIDA DOS SANTOS OLIVEIRA FERREIRA DA SILVA PEREIRA DE ALBUQUERQUE",
         "CAVALCANTI DE SOUZA"},
        {"Endereco-Rua", "AVENIDA PRESIDENTE JUSCELINO KUBITSCHEK", "DE OLIVEIRA"},
        {"Endereco-Complemento", "BLOCO B APTO 1204 - COND.", "RESIDENCIAL JARDIM DAS…"},
        {"Endereco-Bairro", "JARDIM SÃO LUÍS DA ZONA", "SUL"},
        {"Funcao", "GERENTE", "ADMINISTRATIVA"},
        {"01-Conjuge /", "Companheiro(a)"},
    };
    // The line of a value: the first place the text stands at the left of
    // the line above and lower than it, the nearest such; the topmost
    // place for the first line.
    const auto lineOf = [](const std::vector<PdfWord>& in, const std::vector<PdfWord>& above,
                           const std::string& text) {
        std::vector<PdfWord> best;
        for (const auto& hit : findAll(in, 1, text)) {
            if (!above.empty()
                && (hit.front().yMax < above.front().yMax + 3 || std::abs(hit.front().xMin - above.front().xMin) > 1))
                continue;
            if (best.empty() || hit.front().yMax < best.front().yMax)
                best = hit;
        }
        return best;
    };
    for (const auto& lines : values) {
        expectPlacedAlike(words, pdfWordsOf, 1, lines.front());
        std::vector<PdfWord> above;
        for (const std::string& text : lines) {
            const auto got = lineOf(words, above, text);
            ASSERT_FALSE(got.empty()) << "not printed: " << text;
            EXPECT_NEAR(got.back().yMax, got.front().yMax, 0.5) << text; // one line
            if (!above.empty()) { // right under the line above
                EXPECT_LT(got.front().yMax, above.front().yMax + 10) << text;
            }
            above = got;
        }
    }

    // Through the page preview, printed from there: the same words where
    // the direct job put them.
    kit::seams().runPreview = [&](QDialog& dialog) {
        auto* view = dialog.findChild<QPrintPreviewWidget*>();
        view->updatePreview();
        view->print();
    };
    printBoth(kUsual, true);
    const auto again = pdfWords(keepJob(kUsual, 2, "previewed-record.pdf"));
    ASSERT_EQ(again.size(), words.size());
    for (std::size_t i = 0; i < words.size(); ++i) {
        EXPECT_EQ(again[i].text, words[i].text) << i;
        EXPECT_NEAR(again[i].xMin, words[i].xMin, 0.5) << words[i].text;
        EXPECT_NEAR(again[i].yMax, words[i].yMax, 0.5) << words[i].text;
    }
}

TEST_F(PrintedReportTest, BothReportsGoThroughTheKitPrintSystemToTheChosenPrinter)
{
    std::vector<std::string> lines = employees(51);
    lines.push_back(salariedEmployee());
    startReports(lines, kIni);
    inManager([&](kit::Window& w) {
        auto* list = static_cast<QComboBox*>(w.widget(QStringLiteral("C_Impresora")));
        list->setCurrentIndex(list->findText(q(kOther)));
        auto* view = static_cast<QCheckBox*>(w.widget(QStringLiteral("nVer")));
        if (view->isChecked())
            view->click();
        EXPECT_TRUE(reports::REL_INDIV(2, "KITPRINT"));
        EXPECT_TRUE(reports::REL_INDIV(1, "KITPRINT", reports::kDefaultTitle, 52));
    });
    EXPECT_TRUE(boxes().empty());
    EXPECT_EQ(TestQueues::submitted(kUsual), 0u);

    // The list: 52 employees on two pages, the page break where the PDF
    // back-end puts it.
    const std::string listJob = keepJob(kOther, 1, "kit-list.pdf");
    const auto listPages = pdfPages(listJob);
    ASSERT_EQ(listPages.size(), 2u);
    EXPECT_NE(pdfInfo(listJob).find("(A4)"), std::string::npos) << pdfInfo(listJob);
    for (const char* text : {"LISTAGEM DE EMPREGADOS - QEVCLI", "Pag: 1", "Nome do empregado", "EMPREGADO 001",
                             "EMPREGADO 050", "Continua na pag.: 2"})
        EXPECT_NE(listPages[0].find(text), std::string::npos) << text;
    for (const char* text : {"Pag: 2", "Nome do empregado", "EMPREGADO 051", "JOÃO ÇÉSAR"})
        EXPECT_NE(listPages[1].find(text), std::string::npos) << text;
    EXPECT_EQ(listPages[0].find("EMPREGADO 051"), std::string::npos);

    // The record of the 52nd entry on one page, nothing cut at the paper's
    // edge: its lowest text is the lowest of the PDF of the same record.
    const std::string recordJob = keepJob(kOther, 2, "kit-record.pdf");
    const auto recordPages = pdfPages(recordJob);
    ASSERT_EQ(recordPages.size(), 1u);
    for (const char* text : {"FICHA COMPLETA DE EMPREGADO", "IDENTIFICACAO", "DOCUMENTACAO", "DADOS FUNCIONAIS",
                             "DEPENDENTES", "JOÃO ÇÉSAR", "15/03/2019", "R$ 1.234.567,89", "Padaria Pão Quente Ltda"})
        EXPECT_NE(recordPages[0].find(text), std::string::npos) << text;
    ASSERT_TRUE(reports::REL_INDIV(1, "PDFPRINT", "kit-record-as-pdf", 52));
    const auto words = pdfWords(recordJob);
    const auto pdfWordsOf = pdfWords(file("kit-record-as-pdf.pdf"));
    ASSERT_FALSE(words.empty() || pdfWordsOf.empty());
    EXPECT_EQ(lowestWord(words).text, lowestWord(pdfWordsOf).text);
    EXPECT_LT(lowestWord(words).yMax, 842);
}

// A queue that rejects jobs, and one removed after the manager opened: F4,
// directly and printed from the preview, and the kit print system end in
// the "Erro de impressora" box naming the queue with the print system's
// reason, nothing is printed and the manager stays.
TEST_F(PrintedReportTest, APrinterThatRefusesTheJobSaysWhyAndNothingIsPrinted)
{
    startReports({employee(1, "1", "ANA", "2020-01-02")}, kIni);
    ASSERT_EQ(printServer().run({"cupsreject", "-r", "Sem papel", kOther}), 0);
    int previews = 0;
    kit::seams().runPreview = [&](QDialog& dialog) {
        ++previews;
        dialog.findChild<QPrintPreviewWidget*>()->print();
    };
    inManager([&](kit::Window& w) {
        auto* list = static_cast<QComboBox*>(w.widget(QStringLiteral("C_Impresora")));
        auto* view = static_cast<QCheckBox*>(w.widget(QStringLiteral("nVer")));
        for (const std::string& queue : {kOther, kUsual}) {
            if (queue == kUsual) {
                ASSERT_EQ(printServer().run({"lpadmin", "-x", kUsual}), 0);
            }
            list->setCurrentIndex(list->findText(q(queue)));
            ASSERT_EQ(list->currentText(), q(queue));
            if (!view->isChecked())
                view->click();
            QTest::keyClick(&w, Qt::Key_F4); // to the preview, printed from there
            view->click();
            QTest::keyClick(&w, Qt::Key_F4); // straight to the printer
            EXPECT_FALSE(reports::REL_INDIV(2, "KITPRINT"));
        }
        EXPECT_TRUE(kit::findWindow(reports::kPrinterManager));
    });
    EXPECT_EQ(previews, 1) << "a removed printer gives no preview";
    ASSERT_EQ(boxes().size(), 6u);
    for (std::size_t i = 0; i < boxes().size(); ++i) {
        SCOPED_TRACE(i);
        const std::string queue = i < 3 ? kOther : kUsual;
        const QString head = QStringLiteral("Documento nao foi impresso na impressora :\r\n") + q(queue) + "\r\n";
        EXPECT_EQ(boxes()[i].kind, BoxKind::Stop);
        EXPECT_EQ(boxes()[i].title, QStringLiteral("Erro de impressora"));
        EXPECT_TRUE(boxes()[i].text.startsWith(head)) << qPrintable(boxes()[i].text);
        EXPECT_GT(boxes()[i].text.size(), head.size()) << "the print system's reason";
        if (i < 3) {
            EXPECT_EQ(boxes()[i].text, head + QStringLiteral("Sem papel"));
        }
    }
    EXPECT_EQ(TestQueues::submitted(kOther), 0u);
}

} // namespace
