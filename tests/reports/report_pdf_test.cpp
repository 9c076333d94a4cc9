// The two reports as PDF files, read from outside with poppler: pages,
// texts and their places against the layouts, fonts and paper; the silent
// path of the send step, a failed write, the filter.
#include <QTest>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <regex>
#include <sys/resource.h>
#include <csignal>

#include "kit/inputs.h"
#include "register/code_tables.h"
#include "register/cp1252.h"
#include "register/text.h"
#include "reports/complete_record.h"
#include "support/pdf_probe.h"
#include "reports/printer_manager.h"
#include "reports/report_fixture.h"

using namespace qev;
using namespace qev::test;

namespace {

constexpr double kPageHeight = 841.89;

// Where a text drawn at (row, column) mm stands on the PDF page, in points
// from the top-left corner: x = column * 2.87, baseline = row * 2.97 + size / 1.4.
double pdfX(double column) { return column * 2.87; }
double pdfBaseline(double row, double size) { return row * 2.97 + size / 1.4; }
// poppler's word box ends at Helvetica's descent, 0.207 of the size, below the baseline.
double baselineOf(const PdfWord& w, double size) { return w.yMax - 0.207 * size; }

int count(const std::string& text, const std::string& what)
{
    int n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

const std::string kIni = "[GERAL]\r\nNOMECLIENTE=" + cp1252FromUtf8("Padaria Pão Quente Ltda") + "\r\n";

} // namespace

TEST_F(ReportTest, ListPagesBreakEveryFiftyEmployees)
{
    for (int n : {0, 50, 51, 101}) {
        SCOPED_TRACE(n);
        startReports(employees(n), kIni);
        ASSERT_TRUE(reports::REL_INDIV(2, reports::kPdfBackEnd));
        const std::string pdf = file("Listagem de Empregados.pdf");
        const auto pages = pdfPages(pdf);
        const int expected = n == 0 ? 1 : (n + 49) / 50;
        ASSERT_EQ(int(pages.size()), expected);
        const auto words = pdfWords(pdf);
        if (n == 0) {
            // One blank page: no header, since no row advance happened.
            EXPECT_TRUE(std::all_of(pages[0].begin(), pages[0].end(), ::isspace)) << pages[0];
            EXPECT_TRUE(words.empty());
        }
        int listed = 0;
        for (int p = 1; p <= int(pages.size()) && n > 0; ++p) {
            const std::string& text = pages[std::size_t(p - 1)];
            const int rows = std::min(50, n - 50 * (p - 1));
            EXPECT_EQ(count(text, "EMPREGADO "), rows) << "page " << p;
            for (int i = 1; i <= rows; ++i)
                EXPECT_NE(text.find(employeeName(++listed)), std::string::npos) << listed;
            EXPECT_EQ(count(text, "LISTAGEM DE EMPREGADOS - QEVCLI"), 1);
            EXPECT_EQ(count(text, "Usuario - Cliente"), 1);
            EXPECT_EQ(count(text, "Padaria Pão Quente Ltda"), 1);
            for (const char* head : {"Nome do empregado", "Admissao", "No. do CPF", "No. do PIS"})
                EXPECT_EQ(count(text, head), 1) << head;
            EXPECT_EQ(count(text, "15/01/2020"), rows);
            EXPECT_EQ(count(text, "Continua na pag.:"), p < int(pages.size()) ? 1 : 0);

            // Places: page number, first and last row, continuation note.
            const auto pag = findPhrase(words, p, "Pag: " + std::to_string(p));
            ASSERT_EQ(pag.size(), 2u);
            EXPECT_NEAR(pag[1].xMax, pdfX(195), 1);
            EXPECT_NEAR(baselineOf(pag[0], 8), pdfBaseline(5, 8), 1);
            const auto first = findPhrase(words, p, employeeName(50 * (p - 1) + 1));
            ASSERT_EQ(first.size(), 2u);
            EXPECT_NEAR(first[0].xMin, pdfX(11), 1);
            EXPECT_NEAR(baselineOf(first[0], 8), pdfBaseline(22 + 0.5, 8), 1);
            const auto last = findPhrase(words, p, employeeName(50 * (p - 1) + rows));
            ASSERT_EQ(last.size(), 2u);
            EXPECT_NEAR(baselineOf(last[0], 8), pdfBaseline(22 + 5 * (rows - 1) + 0.5, 8), 1);
            const auto head = findPhrase(words, p, "No. do CPF");
            ASSERT_EQ(head.size(), 3u);
            EXPECT_NEAR((head[0].xMin + head[2].xMax) / 2, pdfX(136 + 17.5), 1);
            EXPECT_NEAR(baselineOf(head[0], 8), pdfBaseline(17.5, 8), 1);
            if (p < int(pages.size())) {
                const auto note = findPhrase(words, p, "Continua na pag.: " + std::to_string(p + 1));
                ASSERT_EQ(note.size(), 4u);
                EXPECT_NEAR((note[0].xMin + note[3].xMax) / 2, pdfX(118), 1);
                EXPECT_NEAR(baselineOf(note[0], 10), pdfBaseline(271, 10), 1);
            }
        }
        TearDown();
        SetUp();
    }
}

TEST_F(ReportTest, ListIgnoresTheFilterAndPrintsEmptyDatesAndCp1252Letters)
{
    const std::string accented = cp1252FromUtf8("ÇÃO JOÃO É € ç ã");
    setTextRules(TextRuleSet::Plain);
    std::string undated = employee(3, "3", "SEM DATA", "2020-02-01");
    undated = withValue(undated, 3, "'    -  -  '");
    startReports({employee(1, "1", "ANA", "2020-01-15"), employee(2, "2", accented, "2021-05-20"), undated,
                  employee(4, "4", "ZECA", "2020-01-31")},
                 "[GERAL]\r\nFILTRAGEM=202001\r\n");
    ASSERT_EQ(ui::app().GRID_1->rows().size(), 2u); // ANA and ZECA in the grid
    ASSERT_TRUE(reports::REL_INDIV(2, reports::kPdfBackEnd));
    const auto pages = pdfPages(file("Listagem de Empregados.pdf"));
    ASSERT_EQ(pages.size(), 1u);
    // Every register entry, in register order (by name, "SEM DATA" and the
    // C-cedilla name, which sorts last by byte value under the plain rules).
    std::vector<std::size_t> at;
    for (const char* name : {"ANA", "SEM DATA", "ZECA", "ÇÃO JOÃO É € ç ã"})
        at.push_back(pages[0].find(name));
    for (std::size_t i = 0; i < at.size(); ++i) {
        ASSERT_NE(at[i], std::string::npos) << i;
        if (i > 0) {
            EXPECT_LT(at[i - 1], at[i]) << i;
        }
    }
    EXPECT_TRUE(std::regex_search(pages[0], std::regex("SEM DATA +/ +/ +12345678909"))) << pages[0];
    EXPECT_NE(pages[0].find("20/05/2021"), std::string::npos);
}

TEST_F(ReportTest, CompleteRecordOfAFullyFilledEmployee)
{
    const int seed = 7;
    std::string line = employee(seed, "7", cp1252FromUtf8("JOÃO ÇÉSAR € ã"), "2019-03-15");
    line = withValue(line, 6, "1234567.89");   // salary
    line = withValue(line, 92, "1234.5");      // meal ticket base
    line = withValue(line, 72, "'2027-11-30'"); // licence expiry
    // Dependant 5 without a name nor a birth date.
    line = withValue(line, 140, "''");
    line = withValue(line, 141, "'    -  -  '");
    // Documents: "Sim" for the odd ones, "Nao" for the even ones, none for the last.
    for (int p = 149; p <= 160; ++p)
        line = withValue(line, p, p == 160 ? "0" : (p % 2 ? "1" : "2"));
    startReports({line}, kIni);
    const Record record = recordOf(line);

    ASSERT_TRUE(reports::REL_INDIV(1, reports::kPdfBackEnd, "Ficha"));
    EXPECT_TRUE(boxes().empty());
    const std::string pdf = file("Ficha.pdf");
    const auto pages = pdfPages(pdf);
    ASSERT_EQ(pages.size(), 1u);
    const std::string& text = pages[0];
    const auto words = pdfWords(pdf);

    for (const char* title : {"FICHA COMPLETA DE EMPREGADO", "Pag: 1", "Usuario - Cliente", "Padaria Pão Quente Ltda",
                              "IDENTIFICACAO", "DOCUMENTACAO", "DADOS FUNCIONAIS", "DEPENDENTES",
                              "Documento anexados para cadastro", "Copia anexada"})
        EXPECT_EQ(count(text, title), 1) << title;
    EXPECT_EQ(count(text, "Continua"), 0);
    EXPECT_NE(text.find("JOÃO ÇÉSAR € ã"), std::string::npos);
    EXPECT_NE(text.find("15/03/2019"), std::string::npos);
    EXPECT_NE(text.find("30/11/2027"), std::string::npos);
    EXPECT_NE(text.find("R$ 1.234.567,89"), std::string::npos);
    EXPECT_NE(text.find("R$ 1.234,50"), std::string::npos);
    EXPECT_NE(text.find("12345678909"), std::string::npos);
    EXPECT_NE(text.find("12345678919"), std::string::npos);
    // Text boxes print their text; every caption of the record stands once.
    for (const char* caption :
         {"Empregado", "Admissão", "Raca/Cor", "Estado Civil", "Nacionalidade", "Cidade-Nascimento", "UF-Nascimento",
          "Nascimento-Data", "Ano chegada", "Grau de Instrucao", "Deficiente Fisico", "Tipo Sanguineo", "Mae", "Pai",
          "Conjuge", "Endereco-Rua", "Endereco-No.", "Endereco-CEP", "Endereco-Bairro", "Endereco-Municipio",
          "Endereco-UF", "Email", "Telefone", "Matriculo (Cracha)", "Lotacao", "CTPS-Numero", "CTPS-Serie",
          "CTPS-Emissor", "CTPS-UF", "CTPS-Emissao", "CNH-Numero", "CNH-Categoria", "CNH-Emissao", "CNH-Vencimento",
          "Identidade-Numero", "Identidade-Data", "Identidade-UF", "PIS-NIT-Numero", "PIS-NIT-Data", "PIS-NIT-Banco",
          "PIS-NIT-Agencia", "Reg.Profissional-Numero", "Reg.Profissional-Data", "Titulo Eleitor-Secao",
          "Titulo Eleitor-Zona", "Categoria", "Movimento entrada", "Funcao", "Salario", "Dias de experiencia",
          "Vinculo Empregaticio", "Tipo de contrato", "Departamento", "Sindicato", "Utiliza Vale transporte",
          "Tipo de Vale Transporte", "Horario de trabalho", "Conta Salario-Banco", "Conta Salario-Agencia",
          "Conta Salario-Conta", "Observacoes", "Nome", "Nascimento", "Cidade", "Parentesco", "Cartório", "Livro",
          "Folha", "Para IRRF", "Para S.Fam."})
        EXPECT_NE(text.find(caption), std::string::npos) << caption;
    for (int p : {5, 9, 10, 12, 14, 16, 17, 35, 44, 47, 48, 49, 50, 51, 52, 53, 55, 60, 61, 66, 67, 68, 69, 70, 73,
                  76, 78, 83, 84, 85, 86, 87, 88, 89}) {
        const std::string v(alltrim(record.text(p)));
        EXPECT_NE(text.find(utf8FromCp1252(v)), std::string::npos) << p << " " << v;
    }
    // Lists print their item text (the head of it: long items are set
    // smaller or cut to stay in their cells).
    const auto& t = codeTables();
    const auto item = [&](const CodeItems& items, int index) { return utf8FromCp1252(items[std::size_t(index)].substr(0, 8)); };
    EXPECT_NE(text.find(item(t.MATNACI, selectByLeadingCode(t.MATNACI, 2, record.number(29)->toInteger()))),
              std::string::npos);
    EXPECT_NE(text.find(item(t.MATCMOV, selectByLeadingCode(t.MATCMOV, 2, record.number(4)->toInteger()))),
              std::string::npos);
    EXPECT_NE(text.find(item(t.MATECIV, selectByPosition(t.MATECIV, record.number(28)->toInteger()))),
              std::string::npos);
    // Dependants 1 to 4 by name; the fifth shows only its empty date.
    for (int k = 1; k <= 4; ++k)
        EXPECT_NE(text.find(std::string(record.text(104 + 9 * (k - 1)))), std::string::npos) << k;
    // Documents: "SIM" for the six odd ones.
    EXPECT_EQ(count(text, "SIM"), 6);

    // Places against the layout (points, ±1).
    const auto caption = findPhrase(words, 1, "Empregado");
    ASSERT_EQ(caption.size(), 1u);
    EXPECT_NEAR(caption[0].xMin, pdfX(11), 1);
    EXPECT_NEAR(baselineOf(caption[0], 7), pdfBaseline(23 - 0.5, 7), 1);
    const auto name = findPhrase(words, 1, "JOÃO ÇÉSAR € ã");
    ASSERT_EQ(name.size(), 4u);
    EXPECT_NEAR(name[0].xMin, pdfX(11), 1);
    EXPECT_NEAR(baselineOf(name[0], 8), pdfBaseline(23 + 3, 8), 1);
    const struct {
        const char* words;
        double row, column, size;
    } titles[] = {{"IDENTIFICACAO", 17, 10, 10}, {"DOCUMENTACAO", 72, 10, 10}, {"DADOS FUNCIONAIS", 113, 10, 10},
                  {"DEPENDENTES", 161, 10, 10}};
    for (const auto& tt : titles) {
        const auto hit = findPhrase(words, 1, tt.words);
        ASSERT_FALSE(hit.empty()) << tt.words;
        EXPECT_NEAR(hit[0].xMin, pdfX(tt.column), 1) << tt.words;
        EXPECT_NEAR(baselineOf(hit[0], tt.size), pdfBaseline(tt.row, tt.size), 1) << tt.words;
    }
    const auto salary = findPhrase(words, 1, "R$ 1.234.567,89");
    ASSERT_EQ(salary.size(), 2u);
    EXPECT_NEAR(salary[0].xMin, pdfX(10 + 55 + 45 + 30 + 1), 1); // row 13, fourth cell
    EXPECT_NEAR(baselineOf(salary[0], 8), pdfBaseline(119 + 3, 8), 1);
    const auto docs = findPhrase(words, 1, "Carteira de Trabalho");
    ASSERT_EQ(docs.size(), 3u);
    EXPECT_NEAR(baselineOf(docs[0], 8), pdfBaseline(204 + 0.5, 8), 1);
    const auto sims = findAll(words, 1, "SIM");
    ASSERT_EQ(sims.size(), 6u);
    EXPECT_NEAR((sims[0].front().xMin + sims[0].front().xMax) / 2, pdfX(10 + 153 + 21.5), 1);
    EXPECT_NEAR(baselineOf(sims.back().front(), 8), pdfBaseline(204 + 5 * 10 + 0.5, 8), 1);
    const auto dependantsHead = findPhrase(words, 1, "Parentesco");
    ASSERT_EQ(dependantsHead.size(), 1u);
    EXPECT_NEAR(baselineOf(dependantsHead[0], 8), pdfBaseline(167 + 1, 8), 1);
    // The fifth dependant has no name: its kinship and yes/no cells are
    // empty, its birth-date cell shows the empty date, the others their text.
    std::map<std::string, std::vector<std::string>> cells; // by column head
    const struct {
        const char* head;
        double from, to;
    } columns[] = {{"nome", 10, 65}, {"dtna", 65, 85}, {"cidn", 85, 110}, {"grau", 110, 133},
                   {"cart", 133, 153}, {"pirf", 173, 188}, {"salf", 188, 206}};
    // Texts set smaller to fit stand a little higher: rows are 14.9 pt apart.
    for (const PdfWord& w : words)
        if (std::abs(baselineOf(w, 8) - pdfBaseline(192 + 1, 8)) < 3)
            for (const auto& c : columns)
                if (w.xMin >= pdfX(c.from) && w.xMax <= pdfX(c.to))
                    cells[c.head].push_back(w.text);
    EXPECT_TRUE(cells["nome"].empty());
    EXPECT_EQ(cells["dtna"], (std::vector<std::string>{"/", "/"}));
    EXPECT_FALSE(cells["cidn"].empty());
    EXPECT_FALSE(cells["cart"].empty());

    EXPECT_TRUE(cells["grau"].empty());
    EXPECT_TRUE(cells["pirf"].empty());
    EXPECT_TRUE(cells["salf"].empty());

    // A4 portrait, the title, standard fonts not embedded.
    const std::string info = pdfInfo(pdf);
    EXPECT_NE(info.find("Title:           Ficha"), std::string::npos) << info;
    EXPECT_NE(info.find("595.276 x 841.89 pts (A4)"), std::string::npos) << info;
    const std::string fonts = pdfFonts(pdf);
    EXPECT_NE(fonts.find("Helvetica "), std::string::npos) << fonts;
    EXPECT_NE(fonts.find("Helvetica-Bold "), std::string::npos) << fonts;
    EXPECT_EQ(fonts.find(" yes "), std::string::npos) << fonts; // nothing embedded
}

TEST_F(ReportTest, TextsNeverRunIntoTheNextCell)
{
    // 50 W in the name: far wider than its 100 mm cell even at 6 pt.
    const std::string wide(50, 'W');
    std::string line = employee(1, "1", wide, "2020-01-15");
    startReports({line});
    ASSERT_TRUE(reports::REL_INDIV(1, reports::kPdfBackEnd, "Ficha"));
    const auto words = pdfWords(file("Ficha.pdf"));
    bool seen = false;
    for (const PdfWord& w : words) {
        if (w.text.find("WWW") != 0)
            continue;
        seen = true;
        EXPECT_GE(w.xMin, pdfX(10));
        EXPECT_LE(w.xMax, pdfX(10 + 100 - 1) + 0.5);
        EXPECT_LT(w.text.size(), wide.size());
        EXPECT_NEAR(w.yMax - w.yMin, 6 * 0.93, 0.6); // 6 pt
    }
    EXPECT_TRUE(seen);
    // The caption that needs shrinking and cutting stays in its 30 mm cell.
    const auto quant = findPhrase(words, 1, "Quant.");
    ASSERT_FALSE(quant.empty());
    double right = 0;
    for (std::size_t i = 0; i < words.size(); ++i)
        if (words[i].page == 1 && std::abs(words[i].yMin - quant[0].yMin) < 0.5 && words[i].xMin >= quant[0].xMin
            && words[i].xMin < pdfX(10 + 55 + 45 + 30))
            right = std::max(right, words[i].xMax);
    EXPECT_LE(right, pdfX(10 + 55 + 45 + 30 - 1) + 0.5);
}

namespace {

// A box of a report page, millimetres from the top-left corner.
struct Cell {
    double top, left, bottom, right;
};

// The words whose middle lies in the box, line by line in reading order and
// joined by blanks; each word must lie wholly inside the box, clear of its
// left and right frame by the text's 1 mm.
std::string textInCell(const std::vector<PdfWord>& words, const Cell& c)
{
    std::vector<PdfWord> in;
    for (const PdfWord& w : words) {
        const double x = (w.xMin + w.xMax) / 2, y = (w.yMin + w.yMax) / 2;
        if (w.page == 1 && x > pdfX(c.left) && x < pdfX(c.right) && y > c.top * 2.97 && y < c.bottom * 2.97)
            in.push_back(w);
    }
    std::sort(in.begin(), in.end(), [](const PdfWord& a, const PdfWord& b) {
        return std::abs(a.yMax - b.yMax) > 1 ? a.yMax < b.yMax : a.xMin < b.xMin;
    });
    std::string text;
    for (const PdfWord& w : in) {
        EXPECT_GE(w.xMin, pdfX(c.left + 1) - 0.5) << w.text;
        EXPECT_LE(w.xMax, pdfX(c.right - 1) + 0.5) << w.text;
        EXPECT_GE(w.yMin, c.top * 2.97 - 0.5) << w.text;
        EXPECT_LE(w.yMax, c.bottom * 2.97 + 0.5) << w.text;
        text += (text.empty() ? "" : " ") + w.text;
    }
    return text;
}

// 96 letters.
const std::string kLongName =
    "MARIA APARECIDA DOS SANTOS OLIVEIRA FERREIRA DA SILVA PEREIRA DE ALBUQUERQUE CAVALCANTI DE SOUZA";

} // namespace

TEST_F(ReportTest, LongValuesWrapInsideTheirCellsAndACutIsMarked)
{
    ASSERT_EQ(kLongName.size(), 96u);
    const std::string street = "AVENIDA PRESIDENTE JUSCELINO KUBITSCHEK DE OLIVEIRA";
    const std::string complement = "BLOCO B APTO 1204 - COND. RESIDENCIAL JARDIM DAS ACÁCIAS";
    const std::string district = "JARDIM SÃO LUÍS DA ZONA SUL";
    std::string line = employee(1, "1", kLongName, "2020-01-15");
    line = withValue(line, 48, "'" + street + "'");
    line = withValue(line, 50, "'" + cp1252FromUtf8(complement) + "'");
    line = withValue(line, 51, "'" + cp1252FromUtf8(district) + "'");
    line = withValue(line, 5, "'GERENTE ADMINISTRATIVA'");
    line = withValue(line, 106, "'01'"); // first dependant: spouse or partner
    startReports({line}, kIni);

    ASSERT_TRUE(reports::REL_INDIV(1, reports::kPdfBackEnd, "Ficha"));
    const auto record = pdfWords(file("Ficha.pdf"));
    // Caption cells: the box from the row - 1 to the row + 6.
    const auto captionCell = [](double row, double left, double width) {
        return Cell{row - 1, left, row + 6, left + width};
    };
    EXPECT_EQ(textInCell(record, captionCell(23, 10, 100)), "Empregado " + kLongName);
    EXPECT_EQ(textInCell(record, captionCell(51, 10, 55)), "Endereco-Rua " + street);
    EXPECT_EQ(textInCell(record, captionCell(51, 173, 33)), "Endereco-Bairro " + district);
    EXPECT_EQ(textInCell(record, captionCell(119, 110, 30)), "Funcao GERENTE ADMINISTRATIVA");
    // Three lines' worth of the complement in a cell of two: the rest is
    // marked as left out.
    EXPECT_EQ(textInCell(record, captionCell(51, 140, 33)),
              "Endereco-Complemento BLOCO B APTO 1204 - COND. RESIDENCIAL JARDIM DAS…");
    // The kinship item, in the first dependant's 5 mm row.
    EXPECT_EQ(textInCell(record, Cell{171, 110, 177, 133}), "01-Conjuge / Companheiro(a)");
    // The two lines of the name stand apart, both at 6 pt.
    const auto first = findPhrase(record, 1, "MARIA APARECIDA");
    const auto second = findPhrase(record, 1, "CAVALCANTI DE SOUZA");
    ASSERT_FALSE(first.empty() || second.empty());
    EXPECT_GT(second[0].yMin, first[0].yMax - 0.5);
    EXPECT_NEAR(first[0].yMax - first[0].yMin, 6 * 0.93, 0.6);
    // A value that fits still stands where it always did.
    const auto admission = findPhrase(record, 1, "15/01/2020");
    ASSERT_EQ(admission.size(), 1u);
    EXPECT_NEAR(baselineOf(admission[0], 8), pdfBaseline(23 + 3, 8), 1);

    ASSERT_TRUE(reports::REL_INDIV(2, reports::kPdfBackEnd));
    const auto list = pdfWords(file("Listagem de Empregados.pdf"));
    EXPECT_EQ(textInCell(list, Cell{21, 10, 26, 101}), kLongName);
    EXPECT_EQ(textInCell(list, Cell{21, 101, 26, 136}), "15/01/2020");
}

TEST_F(ReportTest, SilentPathPrintsTheNthEntryUnderAFilter)
{
    startReports({employee(1, "1", "ANA", "2020-01-15"), employee(2, "2", "BRUNO", "2021-06-01"),
                  employee(3, "3", "CARLA", "2020-01-20")},
                 "[GERAL]\r\nFILTRAGEM=202001\r\n");
    // Grid: ANA, CARLA. Entry 2 (BRUNO) is out of the grid; grid row 2 is CARLA.
    ASSERT_EQ(ui::app().GRID_1->rows().size(), 2u);
    const std::string base = file("out/123_15-01-2020_BRUNO");
    std::filesystem::create_directory(file("out"));
    EXPECT_TRUE(reports::REL_INDIV(1, reports::kPdfBackEnd, base, 2));
    const auto pages = pdfPages(base + ".pdf");
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_NE(pages[0].find("BRUNO"), std::string::npos);
    EXPECT_EQ(pages[0].find("CARLA"), std::string::npos);
    EXPECT_NE(pages[0].find("01/06/2021"), std::string::npos);
    // The grid stayed where it was; nothing shown, nothing opened.
    EXPECT_EQ(row(), 1);
    EXPECT_TRUE(boxes().empty());
    EXPECT_TRUE(opened.empty());
    EXPECT_NE(pdfInfo(base + ".pdf").find("Title:           " + base + "\n"), std::string::npos);

    // An entry the grid lists: the grid moves to it.
    EXPECT_TRUE(reports::REL_INDIV(1, reports::kPdfBackEnd, base, 3));
    EXPECT_EQ(row(), 2);
    EXPECT_NE(pdfPages(base + ".pdf")[0].find("CARLA"), std::string::npos);
    // No such entry: nothing written.
    EXPECT_FALSE(reports::REL_INDIV(1, reports::kPdfBackEnd, file("none"), 4));
    EXPECT_FALSE(folder().exists("none.pdf"));
}

TEST_F(ReportTest, AFailedWriteKeepsTheOldFileOpensNothingAndSaysSo)
{
    startReports({employee(1, "1", "ANA", "2020-01-15")});
    // A folder that cannot exist: a path under a regular file.
    folder().write("plain", "x");
    EXPECT_FALSE(reports::REL_INDIV(1, reports::kPdfBackEnd, file("plain/Ficha")));
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].kind, BoxKind::Exclamation);
    EXPECT_NE(boxes()[0].text.indexOf(QStringLiteral("Ficha.pdf")), -1) << qPrintable(boxes()[0].text);

    // The disk fills up half-way: the old file stays as it was.
    clearBoxes();
    const std::string old = "%PDF-1.3 an older report\n";
    folder().write("Cadastro de Empregado.pdf", old);
    rlimit saved{};
    ::getrlimit(RLIMIT_FSIZE, &saved);
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small{1500, saved.rlim_max};
    ::setrlimit(RLIMIT_FSIZE, &small);
    bool ok = true;
    inManager([&](kit::Window& w) {
        QTest::keyClick(&w, Qt::Key_F5);
        ok = kit::findWindow(reports::kPrinterManager) != nullptr;
    });
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);
    EXPECT_TRUE(ok);
    EXPECT_EQ(folder().read("Cadastro de Empregado.pdf"), old);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].kind, BoxKind::Exclamation);
    EXPECT_TRUE(opened.empty());
    // Nothing left behind but the old file and the fixture's files.
    for (const auto& e : std::filesystem::directory_iterator(folder().path()))
        EXPECT_TRUE(e.path().filename() == "Cadastro de Empregado.pdf" || e.path().filename() == "plain"
                    || e.path().filename().string().starts_with("QEVCLI"))
            << e.path();
}
