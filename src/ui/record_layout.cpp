/*
 * Builds, once, the table of every record-form input in creation order (page, position, kind,
 * size, length limit, starting value, font and caption), along with page 5's attached-document
 * rows, and answers lookups on both. Four small builders fill an InputSpec from positional
 * arguments: each starts from text and then overrides the kind and the fields that differ. build
 * calls them page by page and uses loops for page 4's dependent blocks and page 5's radio groups.
 * recordInputs and documentRows keep their vectors in function-local statics, so the references
 * they return, and the pointers recordInput hands out, stay valid for the program's life.
 * inputTitle turns a spec into the name used in messages.
 */
#include "ui/record_layout.h"

namespace qev::ui {

namespace {

using K = InputKind;

// Every builder starts here. Fields not set keep InputSpec's defaults (height 23, Arial 9, initial
// 0, not hidden). The caption is read as UTF-8 so its accents survive.
InputSpec text(const QString& name, int page, int col, int row, int width, int maxLength, const char* caption)
{
    InputSpec s;
    s.name = name;
    s.kind = K::Text;
    s.page = page;
    s.col = col;
    s.row = row;
    s.width = width;
    s.maxLength = maxLength;
    s.caption = QString::fromUtf8(caption);
    return s;
}

// Used for kinds with no length limit of their own (dates, digits, money). maxLength stays 0,
// which the header reads as 255.
InputSpec ofKind(K kind, const QString& name, int page, int col, int row, int width, const char* caption)
{
    InputSpec s = text(name, page, col, row, width, 0, caption);
    s.kind = kind;
    return s;
}

InputSpec numeric(const QString& name, int page, int col, int row, int maxLength, int initial, const char* caption)
{
    // Numeric boxes are always 100 wide, whatever the call site wants. initial holds the starting
    // number, for example 44 for t_hsem.
    InputSpec s = text(name, page, col, row, 100, maxLength, caption);
    s.kind = K::Numeric;
    s.initial = initial;
    return s;
}

InputSpec list(const QString& name, int page, int col, int row, int width, int dropped, int initial, const char* caption)
{
    InputSpec s = text(name, page, col, row, width, 0, caption);
    s.kind = K::List;
    // For lists, height is the dropped-down part rather than the box. initial is the item position
    // chosen at creation, with 0 meaning none.
    s.height = dropped;
    s.initial = initial;
    return s;
}

std::vector<InputSpec> build()
{
    // Push order is the creation order and therefore the Tab and Enter order, so moving a line
    // changes how focus walks through the form.
    std::vector<InputSpec> v;
    // Page 1, IDENTIFICAÇÃO
    v.push_back(text("T_nome", 1, 170, 30, 363, 50, "Nome"));
    {
        // T_codi sits hidden at T_nome's exact place. It holds the code without taking room, and
        // its empty caption draws nothing.
        InputSpec codi = text("T_codi", 1, 170, 30, 100, 5, "");
        codi.hidden = true;
        v.push_back(codi);
    }
    v.push_back(ofKind(K::Date, "t_admi", 1, 170, 54, 100, "Data de Admissão"));
    v.push_back(list("t_sexo", 1, 433, 54, 100, 100, 1, "Sexo"));
    v.push_back(list("t_rcor", 1, 170, 78, 100, 200, 1, "Raça/côr"));
    v.push_back(list("t_eciv", 1, 433, 78, 100, 200, 1, "Estado Civil"));
    v.push_back(list("t_naci", 1, 170, 102, 100, 200, 1, "Nacionalidade"));
    v.push_back(numeric("t_anoc", 1, 433, 102, 4, 0, "Ano Chegada"));
    v.push_back(ofKind(K::Date, "t_dtna", 1, 170, 126, 100, "Nascimento"));
    v.push_back(list("t_cidu", 1, 433, 126, 100, 200, 9, "UF-Nascimento"));
    v.push_back(text("t_cidn", 1, 170, 150, 363, 30, "Cidade-Nascimento"));
    v.push_back(list("t_grin", 1, 170, 174, 363, 100, 2, "Grau de instrução"));
    v.push_back(list("t_peri", 1, 170, 198, 100, 100, 2, "Deficiente Fisico"));
    v.push_back(text("t_sang", 1, 433, 198, 100, 10, "Tipo sanguíneo"));
    v.push_back(text("t_nmae", 1, 170, 222, 363, 50, "Nome da Mâe"));
    v.push_back(text("t_npai", 1, 170, 246, 363, 50, "Nome do Pai"));
    v.push_back(text("t_ncju", 1, 170, 270, 363, 50, "Nome do conjuge"));
    v.push_back(text("t_erua", 1, 170, 294, 100, 255, "Endereço-Rua"));
    v.push_back(text("t_enum", 1, 433, 294, 100, 255, "Endereço-Numero"));
    v.push_back(text("t_ecep", 1, 170, 318, 100, 255, "Cep"));
    v.push_back(text("t_eCpl", 1, 433, 318, 100, 255, "Complemento"));
    v.push_back(text("t_ebai", 1, 170, 342, 100, 255, "Bairro"));
    v.push_back(text("t_ecid", 1, 433, 342, 100, 255, "Cidade"));
    v.push_back(list("t_eest", 1, 170, 366, 100, 180, 1, "UF"));
    v.push_back(text("t_etel", 1, 433, 366, 100, 15, "Telefone"));
    v.push_back(text("t_crax", 1, 170, 390, 100, 5, "Cracha"));
    v.push_back(text("t_loca", 1, 433, 390, 100, 30, "Lotação"));
    {
        InputSpec mail = text("t_emai", 1, 170, 414, 363, 100, "Email");
        // Built as a text box with a 100-character limit, then switched to the lowercase kind.
        mail.kind = K::LowerText;
        v.push_back(mail);
    }

    // Page 2, DOCUMENTAÇÃO: every input 100 wide
    v.push_back(ofKind(K::Digit, "t_ncpf", 2, 170, 31, 100, "CPF-Número"));
    v.push_back(text("t_cpro", 2, 170, 62, 100, 15, "CTPS Número"));
    v.push_back(text("t_seri", 2, 433, 62, 100, 15, "CTPS Série"));
    v.push_back(text("t_cprg", 2, 170, 86, 100, 15, "CTPS Orgão Emissor"));
    v.push_back(list("t_cpri", 2, 433, 86, 100, 200, 10, "UF Emissora"));
    v.push_back(ofKind(K::Date, "t_dpro", 2, 170, 110, 100, "CTPS Emissão"));
    v.push_back(text("t_cnha", 2, 170, 141, 100, 15, "CNH-Número"));
    v.push_back(text("t_cnhc", 2, 433, 141, 100, 10, "CNH-Catogoria"));
    v.push_back(ofKind(K::Date, "t_cnhd", 2, 170, 165, 100, "CNH-Emissão"));
    v.push_back(ofKind(K::Date, "t_cnhv", 2, 433, 165, 100, "CNH-Vencimento"));
    v.push_back(text("t_resv", 2, 170, 196, 100, 15, "Reservista-Número"));
    v.push_back(text("t_resc", 2, 433, 196, 100, 10, "Reservista-Categoria"));
    v.push_back(text("t_nide", 2, 170, 227, 100, 20, "Identidade-Número"));
    v.push_back(ofKind(K::Date, "t_idex", 2, 433, 227, 100, "Identidade-Data"));
    v.push_back(text("t_oexp", 2, 170, 251, 100, 15, "Identidade-Emissor"));
    v.push_back(list("t_este", 2, 433, 251, 100, 200, 10, "UF Emissora"));
    v.push_back(ofKind(K::Digit, "t_npis", 2, 170, 282, 100, "PIS/NIT-Número"));
    v.push_back(ofKind(K::Date, "t_pisc", 2, 433, 282, 100, "PIS/NIT-Data"));
    v.push_back(text("t_pisb", 2, 170, 306, 100, 3, "PIS/NIT-Banco"));
    {
        InputSpec agency = text("t_pisa", 2, 433, 306, 100, 15, "PIS/NIT-Agência");
        // This box starts filled with this fixed text instead of empty.
        agency.initialText = QStringLiteral("CENTRO         ");
        v.push_back(agency);
    }
    v.push_back(text("t_titi", 2, 170, 337, 100, 15, "Título de Eleitor"));
    v.push_back(text("t_seca", 2, 433, 337, 100, 5, "Titulo-Seção"));
    v.push_back(text("t_zona", 2, 170, 361, 100, 5, "Titulo-Zona"));
    v.push_back(text("t_crxn", 2, 170, 392, 100, 30, "Reg.Profissional-Nome"));
    v.push_back(text("t_crxr", 2, 433, 392, 100, 20, "Reg.Profissional-Número"));
    v.push_back(ofKind(K::Date, "t_crxd", 2, 170, 416, 100, "Reg.Profissional-Data"));

    // Page 3, DADOS FUNCIONAIS
    v.push_back(list("t_cres", 3, 170, 31, 363, 200, 1, "Categoria"));
    v.push_back(list("t_cmov", 3, 170, 55, 363, 200, 2, "Movimento de entrada"));
    v.push_back(text("t_funs", 3, 170, 79, 100, 15, "Função"));
    v.push_back(ofKind(K::Money, "t_sala", 3, 433, 79, 100, "Salário"));
    v.push_back(numeric("t_dexp", 3, 170, 103, 3, 0, "Dias de Experiência"));
    v.push_back(list("t_tipo", 3, 433, 103, 100, 120, 1, "Tipo de Contrato"));
    v.push_back(list("t_vinc", 3, 170, 127, 363, 200, 1, "Vínculo Empregatício"));
    v.push_back(text("t_dpto", 3, 170, 151, 363, 15, "Departamento"));
    v.push_back(text("t_msin", 3, 170, 175, 363, 15, "Sindicato"));
    v.push_back(numeric("t_hsem", 3, 170, 199, 3, 44, "Horas por Semana"));
    v.push_back(text("t_hini", 3, 433, 199, 100, 30, "Horário de Trabalho"));
    v.push_back(numeric("t_ival", 3, 170, 230, 3, 0, "Adiantamento Salário %"));
    v.push_back(numeric("t_idec", 3, 433, 230, 3, 0, "Adiantamento 13º Sal.%"));
    v.push_back(list("t_tali", 3, 170, 261, 100, 100, 1, "Ticket Aliment-Utiliza"));
    v.push_back(ofKind(K::Money, "t_hfim", 3, 433, 261, 100, "Ticket Aliment-Val.Base"));
    v.push_back(list("t_insa", 3, 170, 292, 100, 100, 1, "Vale Transp-Utiliza"));
    v.push_back(list("t_adno", 3, 433, 292, 100, 100, 2, "Vale Transp-Tipo"));
    v.push_back(numeric("t_csin", 3, 170, 316, 3, 0, "Vale Transp-Quant.diária"));
    v.push_back(text("t_bdep", 3, 170, 347, 100, 3, "Conta Salário-Banco"));
    v.push_back(text("t_bdea", 3, 433, 347, 100, 15, "Conta Salário-Agencia"));
    v.push_back(text("t_bdec", 3, 170, 371, 100, 10, "Conta Salário-Conta"));
    v.push_back(text("t_rese", 3, 433, 371, 100, 3, "Conta Salário-Cod.Oper"));
    v.push_back(text("t_obse", 3, 170, 402, 363, 100, "Observações"));

    // Page 4, DEPENDENTES: five blocks of two rows
    for (int k = 1; k <= 5; ++k) {
        // k=1 gives rows 50 and 88, and k=2 gives 136 and 174. Blocks step by 86, and the second
        // row lies 38 below the first.
        const int a = dependentRowA(k);
        const int b = dependentRowB(k);
        // Names run from t_dp1_nome to t_dp5_salf. inputTitle relies on the dependent digit
        // standing at index 4.
        const QString dp = QStringLiteral("t_dp%1_").arg(k);
        auto dep = [&](InputSpec s) {
            // On this page, lists open 100 tall at font size 7 and every other input is 20 tall at
            // size 8. This overrides whatever the builder set.
            s.height = s.kind == K::List ? 100 : 20;
            s.fontSize = s.kind == K::List ? 7 : 8;
            v.push_back(s);
        };
        dep(text(dp + "nome", 4, 14, a, 233, 40, "Nome"));
        dep(ofKind(K::Date, dp + "dtna", 4, 250, a, 83, "Data Nascimento"));
        dep(list(dp + "grau", 4, 336, a, 190, 100, 1, "Grau de Parrentêsco"));
        dep(text(dp + "cidn", 4, 14, b, 169, 50, "Cidade de Nascimento"));
        dep(text(dp + "cart", 4, 186, b, 123, 50, "Cartório de Registro"));
        dep(text(dp + "regi", 4, 312, b, 42, 20, "Nº Livro"));
        dep(text(dp + "folh", 4, 357, b, 45, 10, "Nº Folha"));
        dep(list(dp + "pirf", 4, 405, b, 55, 100, 1, "Para IRRF"));
        dep(list(dp + "salf", 4, 463, b, 63, 100, 1, "Para S.Fam"));
    }

    // Page 5, DOCUMENTOS ANEXADOS: one radio group per document row
    for (int i = 1; i <= 12; ++i) {
        InputSpec s;
        // Each input's name is its document row's group name, so page 5 inputs and documentRows
        // stay paired by index i-1.
        s.name = documentRows()[std::size_t(i - 1)].group;
        s.kind = K::Radio;
        s.page = 5;
        s.col = 388;
        s.row = documentGroupRow(i);
        s.width = 130;
        s.height = 24;
        // The font name is cleared and the size set to 0, replacing the Arial 9 defaults.
        s.fontName.clear();
        s.fontSize = 0;
        v.push_back(s);
    }
    return v;
}

} // namespace

const std::vector<DocumentRow>& documentRows()
{
    // The table is built on the first call only. A function-local static initialiser runs once,
    // even if several threads make the first call together.
    static const std::vector<DocumentRow> rows = [] {
        const char* const table[12][3] = {
            {"l_Anx_ctps", " Carteira de Trabalho", "t_Anx_ctps"},
            {"l_Anx_exad", " Exame Médico Admissional", "t_Anx_exad"},
            {"l_Anx_foto", " Foto 3X4 recente", "t_Anx_foto"},
            {"l_Anx_ccas", " Cópia de Certidão de Casamento", "t_Anx_ccas"},
            {"l_Anx_cres", " Cópia de Comprovante de endereço", "t_Anx_cres"},
            {"l_Anx_ccpf", " Cópia do Cartão do CPF", "t_Anx_ccpf"},
            {"l_Anx_cide", " Cópia da Carteira de Identidade", "t_Anx_cide"},
            {"l_Anx_ctit", " Copia do Titulo de Eleitor", "t_Anx_ctit"},
            {"l_Anx_crzv", " Cópia do Certificado de Reservista", "t_Anx_crzv"},
            {"l_Anx_cnas", " Cópia de Certidão de Nascimento dos Filhos", "t_Anx_cnas"},
            {"l_Anx_cvac", " Cópia de Comprovante de Vacina - Menores de 5 anos", "t_Anx_cvac"},
            {"l_Anx_cfre", " Cópia de Frequencia escolar - Menores de 7 anos", "t_Anx_ccre"},
        };
        std::vector<DocumentRow> out;
        for (const auto& r : table)
            out.push_back({QString::fromLatin1(r[0]), QString::fromUtf8(r[1]), QString::fromLatin1(r[2])});
        return out;
    }();
    return rows;
}

int documentLabelRow(int i)
{
    // Rows step by 35, starting from 35. Only row 3's label sits 2 lower: i=1 gives 35, and i=3
    // gives 105+2=107.
    const int r = 35 + 35 * (i - 1);
    return i == 3 ? r + 2 : r;
}

int documentGroupRow(int i)
{
    // The mirror of documentLabelRow: i=1 gives 37 and i=3 gives 105. On every row but the third,
    // the group sits 2 below its label.
    const int r = 35 + 35 * (i - 1);
    return i == 3 ? r : r + 2;
}

const std::vector<InputSpec>& recordInputs()
{
    // build runs once, and returning a reference to the static keeps the element addresses stable
    // for recordInput's pointers.
    static const std::vector<InputSpec> inputs = build();
    return inputs;
}

const InputSpec* recordInput(const QString& name)
{
    // A linear scan that ignores case, so "t_nome" finds T_nome. The first match wins, and nullptr
    // comes back when nothing matches.
    for (const InputSpec& s : recordInputs())
        if (s.name.compare(name, Qt::CaseInsensitive) == 0)
            return &s;
    return nullptr;
}

QString inputTitle(const InputSpec& spec)
{
    if (spec.page == 4) {
        // Index 4 of a page-4 name is the dependent's digit: t_dp3_nome gives "Dependente 03 -
        // Nome".
        const QString k = spec.name.mid(4, 1);
        return QStringLiteral("Dependente 0%1 - %2").arg(k, spec.caption);
    }
    // Radio groups have no caption of their own, so their title is the matching document row's
    // caption with its leading space trimmed. Without a match, the code falls through to the
    // general rule.
    if (spec.page == 5)
        for (const DocumentRow& r : documentRows())
            if (r.group == spec.name)
                return r.caption.trimmed();
    // The caption otherwise, or the input name when the caption is empty, as for T_codi.
    return spec.caption.isEmpty() ? spec.name : spec.caption;
}

} // namespace qev::ui
