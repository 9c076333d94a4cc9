/*
 * Builds synthetic register files, reproducible from a seed, in three shapes: the program's line
 * form, the save-text form, and the office's INSERT statements. generatedLine makes one employee
 * line. It seeds its own Rng from the seed and the employee code and draws an Employee (sex, name,
 * admission, category, dependant count). It then walks recordFields() in order, asking valueFor
 * for each field's text and reshaping that text for the line's kind. valueFor routes dependant
 * slots, fixed, derived, table-coded and free-text fields. Because the draws depend only on seed
 * and code, an employee's values are the same whatever the count or kind; the kind changes only
 * how they are written.
 */
#include "register_generator.h"

#include <cstdio>
#include <string_view>
#include <vector>

#include "register/check_digits.h"
#include "register/code_tables.h"
#include "register/cp1252.h"
#include "register/date.h"
#include "register/record_fields.h"
#include "register/text.h"

namespace qev::bench {

namespace {

// splitmix64: small, fast and the same sequence on every platform.
class Rng {
public:
    // The whole state is this one 64-bit word; each next() advances it by a constant and scrambles
    // a copy, so one seed always gives one sequence.
    explicit Rng(std::uint64_t seed) : s_(seed) {}
    std::uint64_t next()
    {
        std::uint64_t z = (s_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // n must be above zero, since the draw is taken modulo n.
    int below(int n) { return int(next() % std::uint64_t(n)); }
    // Both ends are included: between(1, 12) is 1 + below(12), so 1 to 12.
    int between(int lo, int hi) { return lo + below(hi - lo + 1); }
    // Draws 0 to 99, so chance(45) is true for 45 of the 100 outcomes.
    bool chance(int percent) { return below(100) < percent; }

private:
    std::uint64_t s_;
};

using Words = std::vector<std::string>;

// The vocabularies are held in CP1252, the bytes the data file carries, so accented words are
// converted once here from the UTF-8 literals.
Words cp1252Words(std::initializer_list<const char*> utf8)
{
    Words out;
    for (const char* w : utf8)
        out.push_back(cp1252FromUtf8(w));
    return out;
}

// The three empty notes make an empty observation three picks in nine. The blood, issuer and CNH
// lists are plain ASCII and are stored as written.
struct Vocabulary {
    Words male = cp1252Words({"JOSÉ", "JOÃO", "ANTÔNIO", "FRANCISCO", "CARLOS", "PAULO", "PEDRO", "LUCAS", "LUIZ",
                              "MARCOS", "LUÍS", "GABRIEL", "RAFAEL", "DANIEL", "MARCELO", "BRUNO", "EDUARDO",
                              "FELIPE", "RAIMUNDO", "RODRIGO", "SEBASTIÃO", "ANDRÉ", "FÁBIO", "JÚLIO", "CÉSAR",
                              "VINÍCIUS", "GUSTAVO", "MATHEUS", "LEANDRO", "TIAGO"});
    Words female = cp1252Words({"MARIA", "ANA", "FRANCISCA", "ANTÔNIA", "ADRIANA", "JULIANA", "MÁRCIA", "FERNANDA",
                                "PATRÍCIA", "ALINE", "SANDRA", "CAMILA", "AMANDA", "BRUNA", "JÉSSICA", "LETÍCIA",
                                "JÚLIA", "LUCIANA", "VANESSA", "MARIANA", "CONCEIÇÃO", "BEATRIZ", "LÚCIA",
                                "CLÁUDIA", "RITA", "SIMONE", "ROSÂNGELA", "TEREZINHA", "VERÔNICA", "GISELE"});
    Words surname = cp1252Words({"SILVA", "SANTOS", "OLIVEIRA", "SOUZA", "RODRIGUES", "FERREIRA", "ALVES", "PEREIRA",
                                 "LIMA", "GOMES", "COSTA", "RIBEIRO", "MARTINS", "CARVALHO", "ALMEIDA", "LOPES",
                                 "SOARES", "FERNANDES", "VIEIRA", "BARBOSA", "ROCHA", "DIAS", "NASCIMENTO",
                                 "ANDRADE", "MOREIRA", "NUNES", "MARQUES", "MACHADO", "MENDES", "FREITAS",
                                 "CARDOSO", "RAMOS", "GONÇALVES", "SANTANA", "TEIXEIRA", "ARAÚJO", "CONCEIÇÃO",
                                 "MONTEIRO", "PINTO", "CAVALCANTI", "MAGALHÃES", "BRANDÃO", "FALCÃO", "ASSUNÇÃO"});
    Words particle = cp1252Words({"DA", "DE", "DOS", "DAS", "DO"});
    Words street = cp1252Words({"RUA DAS FLORES", "AVENIDA BRASIL", "RUA SÃO JOSÉ", "RUA QUINZE DE NOVEMBRO",
                                "AVENIDA GETÚLIO VARGAS", "RUA SETE DE SETEMBRO", "TRAVESSA DA CONCEIÇÃO",
                                "RUA DOM PEDRO II", "AVENIDA PAULISTA", "RUA TIRADENTES", "RUA BARÃO DO RIO BRANCO",
                                "ESTRADA DO CAMPO LIMPO", "RUA MARECHAL DEODORO", "AVENIDA JOÃO PESSOA"});
    Words district = cp1252Words({"CENTRO", "JARDIM AMÉRICA", "VILA NOVA", "SANTA CECÍLIA", "BOA VISTA",
                                  "SÃO CRISTÓVÃO", "PARQUE INDUSTRIAL", "CAMPO BELO", "LIBERDADE", "VILA MARIANA",
                                  "JARDIM PAULISTA", "BELA VISTA", "IPIRANGA", "MOOCA"});
    Words city = cp1252Words({"SÃO PAULO", "RIO DE JANEIRO", "BELO HORIZONTE", "SALVADOR", "FORTALEZA", "RECIFE",
                              "CURITIBA", "PORTO ALEGRE", "GOIÂNIA", "BELÉM", "MANAUS", "CAMPINAS", "SANTOS",
                              "SÃO LUÍS", "MACEIÓ", "NATAL", "TERESINA", "JOÃO PESSOA", "FLORIANÓPOLIS",
                              "RIBEIRÃO PRETO", "UBERLÂNDIA", "LONDRINA", "JUIZ DE FORA", "CUIABÁ"});
    Words job = cp1252Words({"AUXILIAR ADMINISTRATIVO", "ASSISTENTE FINANCEIRO", "VENDEDOR", "MOTORISTA",
                             "OPERADOR DE MÁQUINAS", "ELETRICISTA DE MANUTENÇÃO", "RECEPCIONISTA",
                             "AUXILIAR DE LIMPEZA", "ANALISTA DE SISTEMAS", "TÉCNICO DE SEGURANÇA DO TRABALHO",
                             "GERENTE COMERCIAL", "ESTOQUISTA", "COZINHEIRO", "PORTEIRO", "CONTADOR",
                             "AJUDANTE GERAL", "MECÂNICO", "SOLDADOR", "SECRETÁRIA EXECUTIVA", "CAIXA"});
    Words department = cp1252Words({"ADMINISTRAÇÃO", "FINANCEIRO", "VENDAS", "PRODUÇÃO", "LOGÍSTICA", "MANUTENÇÃO",
                                    "RECURSOS HUMANOS", "EXPEDIÇÃO", "COMPRAS", "TECNOLOGIA"});
    Words note = cp1252Words({"", "", "", "EXAME PERIÓDICO EM DIA", "TRANSFERIDO DA FILIAL CAMPINAS",
                              "AFASTADO DE 10/03 A 25/03 POR ATESTADO MÉDICO", "SALDO DE FÉRIAS: 12 DIAS",
                              "OPTOU PELO VALE-REFEIÇÃO", "CURSO DE NR-10 CONCLUÍDO"});
    Words bank = cp1252Words({"BANCO DO BRASIL", "CAIXA ECONÔMICA FEDERAL", "ITAÚ UNIBANCO", "BRADESCO",
                              "SANTANDER", "BANRISUL"});
    Words blood = {"O+", "O-", "A+", "A-", "B+", "B-", "AB+", "AB-"};
    Words issuer = {"SSP/SP", "SSP/RJ", "SSP/MG", "SSP/BA", "SSP/PR", "SDS/PE", "DETRAN/SP", "SSP/RS"};
    Words cnhCategory = {"A", "B", "AB", "C", "D", "E", "AD"};
};

// Built once, on the first call, and shared by every line after that.
const Vocabulary& words()
{
    static const Vocabulary v;
    return v;
}

// The list must not be empty, or below() would take a modulo by zero.
const std::string& pick(Rng& rng, const Words& list) { return list[std::size_t(rng.below(int(list.size())))]; }

std::string digits(Rng& rng, int count)
{
    std::string out;
    for (int i = 0; i < count; ++i)
        out += char('0' + rng.below(10));
    return out;
}

// A first name, a second one half the time, a particle 40% of the time, a surname, and a second
// surname 60% of the time, for example "MARIA DA SILVA SANTOS".
std::string personName(Rng& rng, bool female)
{
    const Vocabulary& w = words();
    std::string name = pick(rng, female ? w.female : w.male);
    if (rng.chance(50))
        name += " " + pick(rng, female ? w.female : w.male);
    if (rng.chance(40))
        name += " " + pick(rng, w.particle);
    name += " " + pick(rng, w.surname);
    if (rng.chance(60))
        name += " " + pick(rng, w.surname);
    return name;
}

std::string isoDate(int year, int month, int day)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", year, month, day);
    return buf;
}

// The day stops at 28, so every month, February included, gives a real date.
std::string dateBetween(Rng& rng, int fromYear, int toYear)
{
    return isoDate(rng.between(fromYear, toYear), rng.between(1, 12), rng.between(1, 28));
}

std::string quoted(const std::string& text) { return "'" + text + "'"; }

// Line form of a number of cents: whole numbers as digits, others with two
// decimals.
std::string money(long long cents)
{
    // 141200 cents gives "1412"; 100005 gives "1000.05", since the remainder is padded to two
    // digits.
    if (cents % 100 == 0)
        return std::to_string(cents / 100);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%lld.%02lld", cents / 100, cents % 100);
    return buf;
}

// The office writes every money value with its two decimals.
std::string officeMoney(const std::string& lineForm)
{
    // "1412" becomes "1412.00"; "1412.50" is left unchanged.
    return lineForm.find('.') == std::string::npos ? lineForm + ".00" : lineForm;
}

// The office's statement head: 37 characters, then the "(".
constexpr std::string_view kOfficeHead = "INSERT INTO QEVFUNCIONARIOS01 VALUES ";
static_assert(kOfficeHead.size() == 37);

// Drawn once per line, before any field, so the name, admission and category that several fields
// share, or derive from, agree within a line.
struct Employee {
    bool female = false;
    std::string name, admission;
    int category = 1; // position in MATCRES, which derives csef, copf and opfg
    int dependants = 0;
};

// The field's table must exist, because the pointer is used directly. A random index into it is
// then written by the field's save rule: as a position, as a leading code of one or two digits, or
// as quoted kinship text. A Choice field comes out 1 in 70% of cases and 2 otherwise.
std::string tableValue(Rng& rng, const FieldDescriptor& f)
{
    const CodeItems& items = *codeTableByName(f.table);
    int index = rng.below(int(items.size()));
    switch (f.save) {
    case SaveRule::Position:
        if (f.load == LoadRule::Choice)
            return std::to_string(rng.chance(70) ? 1 : 2);
        return std::to_string(positionValue(index));
    case SaveRule::Code1:
        return std::to_string(*leadingCodeValue(items, index, 1));
    case SaveRule::Code2: {
        // The second "80" item reads back as the first; keep to items that round-trip.
        long long code = *leadingCodeValue(items, index, 2);
        if (selectByLeadingCode(items, 2, code) != index)
            code = *leadingCodeValue(items, 0, 2);
        return std::to_string(code);
    }
    case SaveRule::Code2Text:
        return quoted(kinshipValue(items, index));
    default:
        return std::to_string(positionValue(index));
    }
}

// A dependant's value; dependants beyond the employee's count hold what a
// new record holds.
std::string dependantValue(Rng& rng, const FieldDescriptor& f, const Employee& e, int which)
{
    // The characters after the first four name the dependant field, so every dependant shortName
    // must have at least four characters.
    const std::string field = f.shortName.substr(4);
    if (which > e.dependants)
        return f.newRule == NewRule::EmptyDate ? quoted(std::string(kEmptyDateText)) : f.newValue;
    if (field == "nome")
        return quoted(personName(rng, rng.chance(50)));
    if (field == "dtna")
        return quoted(dateBetween(rng, 1995, 2023));
    if (field == "cidn")
        return quoted(pick(rng, words().city));
    if (field == "cart" || field == "regi")
        return quoted(digits(rng, 6));
    if (field == "folh")
        return quoted(std::to_string(rng.between(1, 300)));
    return tableValue(rng, f);
}

std::string valueFor(Rng& rng, const FieldDescriptor& f, const Employee& e, long code)
{
    const Vocabulary& w = words();
    const std::string& n = f.shortName;
    // Positions 104 to 148 hold five dependants of nine fields each; position 113 gives (113 -
    // 104) / 9 + 1 = 2, the second dependant.
    if (f.position >= 104 && f.position <= 148)
        return dependantValue(rng, f, e, (f.position - 104) / 9 + 1);
    if (f.kind == FieldKind::None)
        return "";
    if (f.save == SaveRule::Fixed)
        return f.fixedValue;
    // csef and copf follow from the category alone; every other derived field is taken as opfg,
    // built from the category and the admission date.
    if (f.save == SaveRule::Derived) {
        if (n == "csef")
            return std::to_string(derivedCsef(e.category));
        if (n == "copf")
            return std::to_string(derivedCopf(e.category));
        return quoted(derivedOpfg(e.category, e.admission));
    }
    // The code is written as quoted text, not as a number.
    if (n == "CODI")
        return quoted(std::to_string(code));
    if (n == "nome")
        return quoted(e.name);
    if (n == "admi")
        return quoted(e.admission);
    if (n == "cres")
        return std::to_string(e.category);
    if (n == "sexo")
        return e.female ? "2" : "1";
    if (!f.table.empty())
        return tableValue(rng, f);
    if (n == "sala")
        return money(rng.between(141200, 1500000));
    if (n == "hfim" || n == "idec" || n == "ival")
        return rng.chance(70) ? "0" : money(rng.between(1000, 90000));
    if (n == "dexp")
        return rng.chance(50) ? "45" : "90";
    if (n == "hsem")
        return rng.chance(80) ? "44" : "40";
    if (n == "anoc")
        return "0";
    if (n == "csin")
        return std::to_string(rng.between(0, 999));
    // Numeric fields not named above get 0 to 99.
    if (f.kind == FieldKind::Number)
        return std::to_string(rng.between(0, 99));
    // 80% of dates fall between 1960 and 2024; the rest hold the empty-date text.
    if (f.save == SaveRule::Date)
        return rng.chance(80) ? quoted(dateBetween(rng, 1960, 2024)) : quoted(std::string(kEmptyDateText));

    std::string t;
    if (n == "funs")
        t = pick(rng, w.job);
    else if (n == "cpro")
        t = digits(rng, 7);
    else if (n == "seri")
        t = digits(rng, 4) + "-" + digits(rng, 1);
    else if (n == "loca" || n == "dpto")
        t = pick(rng, w.department);
    else if (n == "hini")
        t = rng.chance(50) ? "08:00 AS 17:48" : "07:00 AS 16:48";
    else if (n == "msin")
        t = rng.chance(50) ? "03" : "05";
    else if (n == "ncpf") {
        // Nine random digits followed by the digits DVCPF computes for them, so the number passes
        // the CPF check.
        std::string base = digits(rng, 9);
        t = base + DVCPF(base);
    } else if (n == "npis" || n == "pisa") {
        std::string base = digits(rng, 10);
        t = base + DVPIS(base);
    } else if (n == "cidn" || n == "ecid")
        t = pick(rng, w.city);
    else if (n == "sang")
        t = pick(rng, w.blood);
    else if (n == "erua")
        t = pick(rng, w.street);
    else if (n == "enum")
        t = std::to_string(rng.between(1, 4999));
    else if (n == "ecpl")
        t = rng.chance(30) ? "APTO " + std::to_string(rng.between(11, 184)) : "";
    else if (n == "ebai")
        t = pick(rng, w.district);
    else if (n == "ecep")
        t = digits(rng, 5) + "-" + digits(rng, 3);
    else if (n == "etel")
        t = "(" + std::to_string(rng.between(11, 99)) + ") 9" + digits(rng, 4) + "-" + digits(rng, 4);
    else if (n == "emai") {
        t = e.name.substr(0, e.name.find(' ')) + "." + std::to_string(code) + "@EMPRESA.COM.BR";
    } else if (n == "nide")
        t = digits(rng, 2) + "." + digits(rng, 3) + "." + digits(rng, 3) + "-" + digits(rng, 1);
    else if (n == "oexp" || n == "crxr")
        t = pick(rng, w.issuer);
    else if (n == "cnhc")
        t = pick(rng, w.cnhCategory);
    else if (n == "obse")
        t = pick(rng, w.note);
    else if (n == "bdea" || n == "bdep" || n == "bdec")
        t = rng.chance(50) ? pick(rng, w.bank) : digits(rng, 4);
    else if (n == "npai")
        t = personName(rng, false);
    else if (n == "nmae")
        t = personName(rng, true);
    else if (n == "ncju")
        t = rng.chance(50) ? personName(rng, !e.female) : "";
    else
        t = rng.chance(70) ? digits(rng, rng.between(3, 12)) : ""; // numbers of documents
    return quoted(t);
}

} // namespace

std::string generatedLine(std::uint64_t seed, long code, LineKind kind)
{
    const bool saveText = kind == LineKind::SaveText, office = kind == LineKind::Office;
    // The seed and the code are mixed into one starting state, so a line can be rebuilt alone from
    // those two values.
    Rng rng(seed * 0x100000001B3ull + std::uint64_t(code));
    Employee e;
    e.female = rng.chance(45);
    e.name = personName(rng, e.female);
    e.admission = dateBetween(rng, 1985, 2024);
    // 85% of employees are category 1; the rest are spread over 2 to 4.
    e.category = rng.chance(85) ? 1 : rng.between(2, 4);
    // 40% have no dependants. Slots past the count are filled by dependantValue with the values of
    // a new record.
    e.dependants = rng.chance(40) ? 0 : rng.between(1, 5);
    std::string line;
    line.reserve(1200);
    if (office)
        line = std::string(kOfficeHead) + "(";
    for (const FieldDescriptor& f : recordFields()) {
        // A comma goes before every field but position 1, so recordFields() must begin at position
        // 1 for the line to start without a comma.
        if (f.position > 1)
            line += ',';
        std::string v = valueFor(rng, f, e, code);
        // Only the line form trims the text inside the quotes, so "'ABC '" becomes "'ABC'". A
        // quoted value never reaches the padding or decimal branches below.
        if (!v.empty() && v.front() == '\'') {
            // The line form trims texts; the save text and the office keep
            // them as they were given (the empty date's blanks).
            if (kind == LineKind::LineForm) {
                std::string trimmed(1, '\'');
                trimmed.append(alltrim(std::string_view(v).substr(1, v.size() - 2)));
                trimmed.push_back('\'');
                v = std::move(trimmed);
            }
        } else if (saveText && f.kind == FieldKind::Number) {
            // Bare numbers in a save text get a blank on each side, so "44" becomes " 44 ". This
            // is what makes the load rebuild their line form.
            v = " " + v + " ";
        } else if (office && f.save == SaveRule::TwoDecimals) {
            // Only unquoted values of two-decimal fields are widened, for example "1412" to
            // "1412.00".
            v = officeMoney(v);
        }
        line += v;
    }
    if (office)
        line += ");";
    return line;
}

std::string generatedRegister(long count, int saveTextPercent, std::uint64_t seed)
{
    std::string out;
    out.reserve(std::size_t(count) * 1150);
    // A separate Rng, seeded from the bare seed, decides each line's kind with one draw per line.
    // At 0% no line is a save text; at 100% every line is, since below(100) never reaches 100.
    Rng pickSaved(seed);
    for (long code = 1; code <= count; ++code) {
        // Lines are joined by CRLF, with none after the last line; a count of zero gives an empty
        // string.
        if (code > 1)
            out += "\r\n";
        out += generatedLine(seed, code, pickSaved.below(100) < saveTextPercent ? LineKind::SaveText : LineKind::LineForm);
    }
    return out;
}

std::string generatedOfficeRegister(long count, std::uint64_t seed)
{
    std::string out;
    out.reserve(std::size_t(count) * 1200);
    // Every line here is an office statement, so no kind is drawn and no second Rng is needed.
    for (long code = 1; code <= count; ++code) {
        if (code > 1)
            out += "\r\n";
        out += generatedLine(seed, code, LineKind::Office);
    }
    return out;
}

} // namespace qev::bench
