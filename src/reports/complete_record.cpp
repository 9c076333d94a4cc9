/*
 * Lays out the complete record from fixed tables: each Row lists captioned cells that name inputs
 * of the main window, and the widths of each row add up to 196, the full frame width. recordBody
 * walks the sections in order. CBFICHAC moves the row cursor down, resets the column and may start
 * a new page, and each cell call draws at page.COL and advances it, so the cells of a row sit side
 * by side. printedValue turns an input's content into text by the kind the window reports for it.
 * Captions are written in UTF-8 and converted with cp before drawing.
 */
#include "reports/complete_record.h"

#include <QComboBox>
#include <array>
#include <vector>

#include "kit/inputs.h"
#include "kit/kit.h"
#include "register/cp1252.h"
#include "register/date.h"
#include "register/text.h"
#include "reports/money_text.h"
#include "reports/page_frame.h"
#include "ui/main_window.h"

namespace qev::reports {

namespace {

// One captioned box of a row: its width in page units, and control, the input whose printed value
// fills it.
struct Cell {
    const char* caption; // UTF-8
    double width;
    const char* control; // nullptr: an empty value
};
using Row = std::vector<Cell>;

// Built on the first call and kept; row widths such as 100+30+33+33 and 55+45+30+33+33 each come
// to 196.
const std::vector<Row>& identification()
{
    static const std::vector<Row> rows = {
        {{"Empregado", 100, "T_nome"}, {"Admissão", 30, "t_admi"}, {"Raca/Cor", 33, "t_rcor"},
         {"Estado Civil", 33, "t_eciv"}},
        {{"Nacionalidade", 55, "t_naci"}, {"Cidade-Nascimento", 45, "t_cidn"}, {"UF-Nascimento", 30, "t_cidu"},
         {"Nascimento-Data", 33, "t_dtna"}, {"Ano chegada", 33, "t_anoc"}},
        {{"Grau de Instrucao", 100, "t_grin"}, {"Deficiente Fisico", 63, "t_peri"},
         {"Tipo Sanguineo", 33, "t_sang"}},
        {{"Mae", 65, "t_nmae"}, {"Pai", 65, "t_npai"}, {"Conjuge", 66, "t_ncju"}},
        {{"Endereco-Rua", 55, "t_erua"}, {"Endereco-No.", 45, "t_enum"}, {"Endereco-CEP", 30, "t_ecep"},
         {"Endereco-Complemento", 33, "t_eCpl"}, {"Endereco-Bairro", 33, "t_ebai"}},
        {{"Endereco-Municipio", 55, "t_ecid"}, {"Endereco-UF", 45, "t_eest"}, {"Email", 63, "t_emai"},
         {"Telefone", 33, "t_etel"}},
        {{"Matriculo (Cracha)", 100, "t_crax"}, {"Lotacao", 96, "t_loca"}},
    };
    return rows;
}

const std::vector<Row>& documents()
{
    static const std::vector<Row> rows = {
        {{"CTPS-Numero", 55, "t_cpro"}, {"CTPS-Serie", 45, "t_seri"}, {"CTPS-Emissor", 30, "t_cprg"},
         {"CTPS-UF", 33, "t_cpri"}, {"CTPS-Emissao", 33, "t_dpro"}},
        {{"CNH-Numero", 55, "t_cnha"}, {"CNH-Categoria", 45, "t_cnhc"}, {"CNH-Emissao", 30, "t_cnhd"},
         {"CNH-Vencimento", 33, "t_cnhv"}, {"CPF        ", 33, "t_ncpf"}},
        {{"Identidade-Numero", 55, "t_nide"}, {"Identidade-Data", 45, "t_idex"},
         {"Identidade-Emissor", 30, "t_oexp"}, {"Identidade-UF", 33, "t_este"}, {"           ", 33, nullptr}},
        {{"PIS-NIT-Numero", 55, "t_npis"}, {"PIS-NIT-Data", 45, "t_pisc"}, {"PIS-NIT-Banco", 30, "t_pisb"},
         {"PIS-NIT-Agencia", 33, "t_pisa"}, {"Reg.Profissional-Orgao", 33, "t_crxn"}},
        {{"Reg.Profissional-Numero", 55, "t_crxr"}, {"Reg.Profissional-Data", 45, "t_crxd"},
         {"Titulo Eleitor-Numero", 30, "t_titi"}, {"Titulo Eleitor-Secao", 33, "t_seca"},
         {"Titulo Eleitor-Zona", 33, "t_zona"}},
    };
    return rows;
}

const std::vector<Row>& jobData()
{
    static const std::vector<Row> rows = {
        {{"Categoria", 55, "t_cres"}, {"Movimento entrada", 45, "t_cmov"}, {"Funcao", 30, "t_funs"},
         {"Salario", 33, "t_sala"}, {"Dias de experiencia", 33, "t_dexp"}},
        {{"Vinculo Empregaticio", 55, "t_vinc"}, {"Tipo de contrato", 45, "t_tipo"},
         {"Departamento", 30, "t_dpto"}, {"Sindicato", 66, "t_msin"}},
        {{"Utiliza Vale transporte", 55, "t_insa"}, {"Tipo de Vale Transporte", 45, "t_adno"},
         {"Quant. diaria V.Transporte", 30, "t_csin"}, {"Horario de trabalho", 66, "t_hini"}},
        {{"Quant. de horas por semana", 55, "t_hsem"}, {"% de Adiantamento Salarial", 45, "t_ival"},
         {"% de Adiant.13.Salario", 30, "t_idec"}, {"Usa ticket alimentacao", 33, "t_tali"},
         {"Valor Base ticket alimet.", 33, "t_hfim"}},
        {{"Conta Salario-Banco", 55, "t_bdep"}, {"Conta Salario-Agencia", 45, "t_bdea"},
         {"Conta Salario-Conta", 30, "t_bdec"}, {"Conta Salario-Cod.Operacao", 66, "t_rese"}},
        {{"Observacoes", 196, "t_obse"}},
    };
    return rows;
}

// One column of the dependants table; align is passed to the drawing call as given, "L" or "C".
struct Column {
    const char* head; // UTF-8
    double width;
    const char* field;
    const char* align;
    bool listCell; // printed empty for a dependant without a name
};
// The widths 55+20+25+23+20+10+10+15+18 add up to 196, one full row.
constexpr std::array<Column, 9> kDependants = {{
    {"Nome", 55, "nome", "L", false},
    {"Nascimento", 20, "dtna", "L", false},
    {"Cidade", 25, "cidn", "L", false},
    {"Parentesco", 23, "grau", "L", true},
    {"Cartório", 20, "cart", "L", false},
    {"Livro", 10, "regi", "L", false},
    {"Folha", 10, "folh", "L", false},
    {"Para IRRF", 15, "pirf", "C", true},
    {"Para S.Fam.", 18, "salf", "C", true},
}};

struct Document {
    const char* name;
    const char* group;
};
// The group of each entry is an input whose printed value fills the second column of its row.
constexpr std::array<Document, 12> kDocuments = {{
    {"Carteira de Trabalho", "t_Anx_ctps"},
    {"Exame medico admissional", "t_Anx_exad"},
    {"Foto 3 x 4 recente", "t_Anx_foto"},
    {"Copia da Certidao de Casamento", "t_Anx_ccas"},
    {"Copia de Comprovante de endereco", "t_Anx_cres"},
    {"Copia de Comprovante do CPF", "t_Anx_ccpf"},
    {"Copia da Carteira de Identidade", "t_Anx_cide"},
    {"Copia do Titulo de Eleitor", "t_Anx_ctit"},
    {"Copia do Certificado de Reservista", "t_Anx_crzv"},
    {"Copia de Certidao de Nascimento dos filhos", "t_Anx_cnas"},
    {"Copia de Comprovante de Vacina - Menores de 5 anos", "t_Anx_cvac"},
    {"Copia de Frequencia escolar - Menores de 7 anos", "t_Anx_ccre"},
}};

// Captions are written here in UTF-8; the drawing calls get CP1252 bytes.
std::string cp(const char* utf8) { return cp1252FromUtf8(utf8); }

void sectionTitle(ReportPage& page, const char* title)
{
    printText(page, page.LIN - 1, page.INICIOMARGE, title, "times new roman", 10, true, "L");
}

void captionRows(ReportPage& page, const std::vector<Row>& rows)
{
    // No step before the first row, because callers have already moved down. Rows then go 7 down,
    // and a box of height 6 spans LIN-1 to LIN+6, so the next row's box starts where this one
    // ends.
    bool first = true;
    for (const Row& row : rows) {
        if (!first)
            CBFICHAC(page, 7);
        first = false;
        for (const Cell& cell : row)
            captionCellHere(page, cell.width, cp(cell.caption), cell.control ? printedValue(cell.control) : "");
    }
}

void section(ReportPage& page, const char* title, const std::vector<Row>& rows)
{
    // Moves 8 down for the section's title, which is drawn at LIN-1, then 5 more to its first row
    // of cells.
    CBFICHAC(page, 8);
    sectionTitle(page, title);
    CBFICHAC(page, 5);
    captionRows(page, rows);
}

void dependants(ReportPage& page)
{
    // The header row starts at the column that the caller's CBFICHAC reset.
    for (const Column& c : kDependants)
        cellHere(page, c.width, cp(c.head), "C", true, 5);
    for (int k = 1; k <= 5; ++k) {
        CBFICHAC(page, 5);
        // The inputs of dependant k are named t_dp<k>_ followed by the column's field, for k from
        // 1 to 5.
        const QString prefix = QStringLiteral("t_dp%1_").arg(k);
        // The value is trimmed, so a name made only of blanks counts as no name.
        const bool named = !alltrim(printedValue(prefix + QStringLiteral("nome"))).empty();
        for (const Column& c : kDependants) {
            // listCell columns print empty for an unnamed dependant; the other columns print
            // whatever their inputs hold.
            const std::string value =
                c.listCell && !named ? std::string() : printedValue(prefix + QLatin1String(c.field));
            cellHere(page, c.width, value, c.align, false, 5);
        }
    }
}

void attachedDocuments(ReportPage& page)
{
    // 153 + 43 = 196: the document name and its printed mark fill one row.
    cellHere(page, 153, "Documento anexados para cadastro", "C", true, 4);
    cellHere(page, 43, "Copia anexada", "C", true, 4);
    for (const Document& d : kDocuments) {
        CBFICHAC(page, 5);
        cellHere(page, 153, d.name, "L", false, 4);
        cellHere(page, 43, printedValue(d.group), "C", false, 4);
    }
}

} // namespace

std::string printedValue(const QString& control)
{
    // The window is looked up on each call; each case casts the widget to the type that matches
    // the kind the window reports.
    kit::Window& w = kit::window(ui::kMainWindow);
    QWidget* widget = w.widget(control);
    switch (w.kind(control)) {
    case kit::Kind::TextBox:
        return fromQString(static_cast<QLineEdit*>(widget)->text());
    case kit::Kind::DigitBox:
        return fromQString(static_cast<kit::MaskedBox*>(widget)->value());
    case kit::Kind::DateBox:
        // The value goes through Date, so the text comes out in the dd/mm/yyyy form that dmy
        // gives.
        return Date::fromDmyText(fromQString(static_cast<kit::MaskedBox*>(widget)->value())).dmy();
    case kit::Kind::NumericBox:
        return std::to_string(static_cast<kit::NumericBox*>(widget)->value());
    case kit::Kind::MoneyBox:
        // An amount that does not parse prints as the money text of a default Decimal.
        return VTODIN(Decimal::parse(static_cast<kit::MoneyBox*>(widget)->value().toStdString()).value_or(Decimal()));
    case kit::Kind::ComboBox:
        return fromQString(static_cast<QComboBox*>(widget)->currentText());
    case kit::Kind::RadioGroup:
        // Only option 1 prints; any other choice, or none, prints empty.
        return static_cast<kit::RadioGroup*>(widget)->value() == 1 ? "SIM" : "";
    default:
        // Any other kind is an error that the caller must handle, and nothing is printed for it.
        throw kit::KitError(QStringLiteral("%1 is no input of the record form").arg(control));
    }
}

void recordBody(ReportPage& page)
{
    // The first section moves down only 5 before its title, while the later ones move 8 through
    // section.
    CBFICHAC(page, 5);
    sectionTitle(page, "IDENTIFICACAO");
    CBFICHAC(page, 5);
    captionRows(page, identification());
    section(page, "DOCUMENTACAO", documents());
    section(page, "DADOS FUNCIONAIS", jobData());
    CBFICHAC(page, 8);
    sectionTitle(page, "DEPENDENTES");
    CBFICHAC(page, 5);
    dependants(page);
    // After the five dependant rows, the cursor moves 7 down to the header of the documents table.
    CBFICHAC(page, 7);
    attachedDocuments(page);
}

} // namespace qev::reports
