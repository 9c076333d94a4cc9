/*
 * Builds the form's fixed code lists once, converting each UTF-8 literal to CP1252, and finds them
 * by name without regard to case. Three mappings tie a stored record value to a list index: by
 * position counted from 1, by a zero-padded leading number, or by the leading text of the
 * dependant kinship. Each select function gives -1 when nothing matches, and each value function
 * turns -1 into 0, nullopt or an empty text.
 */
#include "register/code_tables.h"

#include "register/cp1252.h"
#include "register/text.h"

#include <array>
#include <initializer_list>
#include <utility>

namespace qev {
namespace {

// The literals below are UTF-8 source text; the lists hold CP1252 bytes.
CodeItems items(std::initializer_list<std::string_view> utf8)
{
    CodeItems out;
    // Reserving once avoids reallocation in the loop; order is kept, so positions match the
    // literal list.
    out.reserve(utf8.size());
    for (std::string_view item : utf8)
        out.push_back(cp1252FromUtf8(item));
    return out;
}

CodeTables buildTables()
{
    CodeTables t;
    // months; the first two characters are the month number
    t.MAT_ESCPER = items({
        "01-Janeiro",
        "02-Fevereiro",
        "03-Marco",
        "04-Abril",
        "05-Maio",
        "06-Junho",
        "07-Julho",
        "08-Agosto",
        "09-Setembro",
        "10-Outubro",
        "11-Novembro",
        "12-Dezembro",
    });
    // yes / no, also the captions of the page-5 radio groups
    t.MATSIMNAO = items({"Sim", "Nao"});
    // transport voucher kinds
    t.MATTIPOVT = items({"2 Viagens", "Mais de 2"});
    // dependant kinship; the record keeps the first two characters as text
    t.MATTPDEPE = items({
        "01-Conjuge / Companheiro(a)   ",
        "21-Filho(a) ate 21 anos       ",
        "22-Filho(a) ate 24 anos Univer.",
        "24-Irmao/Neto s/arrimo ate 21 anos",
        "25-Irmao/Neto s/arrimo ate 24 anos Univers",
        "31-Pais/Avos/Bisavos",
        "41-Menor pobre ate 21 anos",
        "51-Pessoa incapaz",
    });
    // These items begin with a letter, so leadingCodeValue reads 0 from any of them and
    // selectByLeadingCode finds none; only the position and text-prefix mappings tell them apart.
    t.MATSEXO = items({"M-Masculino", "F-Feminino "});
    t.MATECIV = items({
        "C-Casado   ",
        "S-Solteiro ",
        "V-Viuvo    ",
        "D-Desquitado",
        "I-Divorciado",
        "O-Outros    ",
    });
    // race or colour; one-digit codes, 3, 5 and 7 have no item
    t.MATRCOR = items({
        "1-Indigena",
        "2-Branca  ",
        "4-Preta   ",
        "6-Amarela ",
        "8-Parda  ",
        "9-Nao informado",
    });
    // pay basis
    t.MATTIPO = items({
        "1-Mensal   ",
        "2-Quinzenal",
        "3-Semanal  ",
        "4-Diario   ",
        "5-Horario  ",
        "6-Tarefa   ",
        "7-Outros   ",
    });
    // Two-digit codes: selectByLeadingCode with digits 2 and stored 21 pads to "21" and picks
    // "21-Argentino", index 2.
    t.MATNACI = items({
        "10-Brasileiro               ",
        "20-Nat.Brasileiro           ",
        "21-Argentino                ",
        "22-Boliviano                ",
        "23-Chileno                  ",
        "24-Paraguaio                ",
        "25-Uruguaio                 ",
        "30-Alemao                   ",
        "31-Belga                    ",
        "32-Britanico                ",
        "34-Canadense                ",
        "35-Espanhol                 ",
        "36-Norte-americano (EUA)    ",
        "37-Frances                  ",
        "38-Suico                    ",
        "39-Italiano                 ",
        "41-Japones                  ",
        "42-Chines                   ",
        "43-Coreano                  ",
        "45-Portugues                ",
        "48-Outros lat.Americanos    ",
        "50-Outros                   ",
    });
    // employment bond; codes out of order and 80 twice, the first 80 wins
    t.MATVINC = items({
        "10-Trab.urbano vinc. a empregador P.juridica contr.CLT indeterm.",
        "15-Trab.urbano vinc. a empregador P.fisica   contr.CLT indeterm.",
        "20-Trab.rural  vinc. a empregador P.juridica contr.CLT indeterm.",
        "25-Trab.rural  vinc. a empregador P.fisica   contr.CLT indeterm.",
        "30-Servidor Regime Juridico Unico (fed/estad/municip) e Militar ",
        "35-Servidor publico nao-efetivo (demissivel ad nutum)           ",
        "40-Trabalhador avulso (trabalho adm.p/sindicato da categoria)   ",
        "50-Trabalhador temporario, regido pela Lei 6.019 de 03/01/74    ",
        "60-Trab.urbano de P/Jur.contr. p/CLT, p/tempo determ./obra certa",
        "65-Trab.urbano de P/Fis.contr. p/CLT, p/tempo determ./obra certa",
        "70-Trab.rural  de P/jur.contr. p/CLT, p/tempo determ./obra certa",
        "75-Trab.rural  de P/Fis.contr. p/CLT, p/tempo determ./obra certa",
        "80-Diretor s/vinculo empregat. (empresa recolhe FGTS)           ",
        "80-Diretor s/vinculo empregat. (Pro-Labore)                     ",
        "55-Menor apprendiz                                              ",
        "90-Contrato c/prazo determinado-Lei 9601 (21/01/96)             ",
        "95-Contrato c/prazo determinado-Lei 8745 (09/12/93)             ",
    });
    // schooling; item 6 really ends "Incomplet"
    t.MATGRIN = items({
        "01-Analfabeto",
        "02-Fundamental Incompleto (Até o 5º ano)",
        "03-Fundamental Completo  (Até o 5º ano)",
        "04-Fundamental Incompleto (Do 6º ao 9º ano)",
        "05-Fundamental Completo (Do 6º ao 9º ano)",
        "06-Médio Incomplet",
        "07-Médio Completo",
        "08-Superior Incompleto",
        "09-Superior Completo",
        "10-Pos Graduacao",
        "11-Mestrado completo",
        "12-Doutorado completo",
    });
    // Codes are not in numeric order, and 0 is a usable stored code: stored 0 with two digits pads
    // to "00" and selects index 0, while stored 12 selects index 7.
    t.MATDEFI = items({
        "00-Nao é deficiente",
        "11-Fisica-Com Alvará",
        "21-Auditiva-Com Alvará",
        "31-Visual-Com Alvará",
        "41-Intelectual-Com Alvará",
        "51-Multipla-Com Alvará",
        "61-Reabilitado-Com Alvará",
        "12-Fisica-Sem Alvará",
        "22-Auditiva-Sem Alvará",
        "32-Visual-Sem Alvará",
        "42-Intelectual-Sem Alvará",
        "52-Multipla-Sem Alvará",
        "62-Reabilitado-Sem Alvará",
    });
    // A record holding 35 selects index 2, and leadingCodeValue with two digits reads 35 back from
    // that item.
    t.MATCMOV = items({
        "10-Admissão 1o. Emprego     ",
        "20-Admissão com Emp.anterior",
        "35-Reintegracao             ",
        "70-Transferencia - Entrada  ",
        "90-Outros                   ",
    });
    // states, same order as UFESTADOSP so a position means one state in both
    t.UFESTADOS = items({
        "AC - ACRE       ",
        "AL - ALAGOAS    ",
        "AM - AMAZONAS   ",
        "AP - AMAPA      ",
        "BA - BAHIA      ",
        "CE - CEARA      ",
        "DF - D.FEDERAL  ",
        "ES - E.SANTO    ",
        "GO - GOIAS      ",
        "MA - MARANHAO   ",
        "MG - M.GERAIS   ",
        "MS - M.G.SUL    ",
        "MT - M.GROSSO   ",
        "PA - PARA       ",
        "PB - PARAIBA    ",
        "PE - PERNAMBUCO ",
        "PI - PIAUI      ",
        "PR - PARANA     ",
        "RJ - R.JANEIRO  ",
        "RN - R.G.NORTE  ",
        "RO - RONDONIA   ",
        "RR - RORAIMA    ",
        "RS - R.G.SUL    ",
        "SC - S.CATARINA ",
        "SE - SERGIPE    ",
        "SP - SAO PAULO  ",
        "TO - TOCANTINS  ",
    });
    // Position 26 is "SP" here and "SP - SAO PAULO  " in UFESTADOS, so a stored position maps to
    // the same state in both lists.
    t.UFESTADOSP = items({"AC", "AL", "AM", "AP", "BA", "CE", "DF", "ES", "GO", "MA", "MG", "MS", "MT", "PA",
                          "PB", "PE", "PI", "PR", "RJ", "RN", "RO", "RR", "RS", "SC", "SE", "SP", "TO"});
    // category
    t.MATCRES = items({
        "1 - Empregado  ",
        "2 - Prolabore com FGTS  ",
        "3 - Prolabore sem FGTS  ",
        "4 - Trabalhador Autonomo",
    });
    return t;
}

bool startsWith(const std::string& item, std::string_view prefix)
{
    // An item shorter than the prefix never matches, and an empty prefix matches every item.
    return item.size() >= prefix.size() && item.compare(0, prefix.size(), prefix) == 0;
}

// Widest code we are ever asked for is two digits; this only keeps the
// arithmetic of odd arguments inside long long.
constexpr int maxCodeDigits = 18;

} // namespace

const CodeTables& codeTables()
{
    // A function-local static is built on the first call, with thread-safe initialisation under
    // C++11, and lives until exit, so pointers into it stay valid.
    static const CodeTables tables = buildTables();
    return tables;
}

const CodeItems* codeTableByName(std::string_view name)
{
    const CodeTables& t = codeTables();
    // The array is rebuilt on each call, but it holds only views of literals and pointers into the
    // static tables, so the returned pointer outlives it.
    const std::array<std::pair<std::string_view, const CodeItems*>, 16> byName{{
        {"MAT_ESCPER", &t.MAT_ESCPER}, {"MATSIMNAO", &t.MATSIMNAO}, {"MATTIPOVT", &t.MATTIPOVT},
        {"MATTPDEPE", &t.MATTPDEPE}, {"MATSEXO", &t.MATSEXO}, {"MATECIV", &t.MATECIV},
        {"MATRCOR", &t.MATRCOR}, {"MATTIPO", &t.MATTIPO}, {"MATNACI", &t.MATNACI},
        {"MATVINC", &t.MATVINC}, {"MATGRIN", &t.MATGRIN}, {"MATDEFI", &t.MATDEFI},
        {"MATCMOV", &t.MATCMOV}, {"UFESTADOS", &t.UFESTADOS}, {"UFESTADOSP", &t.UFESTADOSP},
        {"MATCRES", &t.MATCRES},
    }};
    // A linear scan; the first name equal to the argument without regard to case is returned, so
    // "mattipo" finds MATTIPO and not MATTIPOVT.
    for (const auto& [tableName, table] : byName)
        if (equalsIgnoreCase(tableName, name))
            return table;
    return nullptr;
}

int selectByPosition(const CodeItems& items, std::optional<long long> stored)
{
    // Positions run from 1: stored 1 gives index 0, while 0, a negative number or any number past
    // the size selects nothing.
    if (!stored || *stored < 1 || *stored > static_cast<long long>(items.size()))
        return -1;
    return static_cast<int>(*stored - 1);
}

int selectByLeadingCode(const CodeItems& items, int digits, std::optional<long long> stored)
{
    // A digit count outside 1 to maxCodeDigits gives -1 before any formatting.
    if (!stored || *stored < 0 || digits < 1 || digits > maxCodeDigits)
        return -1;
    // Stored 5 with digits 2 becomes "05"; stored 123 with digits 2 is too wide and gives -1.
    std::string code = std::to_string(*stored);
    if (code.size() > static_cast<std::size_t>(digits))
        return -1; // does not fit: no item can begin with it
    // Zero-padding lets a stored month of 3 match "03-Marco" in MAT_ESCPER.
    code.insert(0, digits - code.size(), '0');
    for (std::size_t i = 0; i < items.size(); ++i)
        if (startsWith(items[i], code))
            return static_cast<int>(i);
    return -1;
}

int selectByKinship(const CodeItems& items, std::string_view storedText)
{
    // The stored text is taken as it is: "2" matches the first item starting with it, "21-Filho(a)
    // ate 21 anos" in MATTPDEPE.
    for (std::size_t i = 0; i < items.size(); ++i)
        if (startsWith(items[i], storedText))
            return static_cast<int>(i);
    return -1;
}

long long positionValue(int index)
{
    // Inverse of selectByPosition: index 0 saves 1, and -1 saves 0, which selectByPosition maps
    // back to no selection.
    return index < 0 ? 0 : static_cast<long long>(index) + 1;
}

std::optional<long long> leadingCodeValue(const CodeItems& items, int index, int digits)
{
    // An index past the end is treated like no choice and gives nullopt instead of reading outside
    // the list.
    if (index < 0 || static_cast<std::size_t>(index) >= items.size() || digits < 1 || digits > maxCodeDigits)
        return std::nullopt;
    // Read like the stored number is read: leading digits, stopping at the first other character.
    const std::string& item = items[index];
    long long value = 0;
    // Reading stops after `digits` characters or at the first non-digit, whichever comes first:
    // "24-Irmao..." with digits 2 gives 24, and "1 - Empregado  " gives 1.
    for (std::size_t i = 0; i < item.size() && i < static_cast<std::size_t>(digits); ++i) {
        if (item[i] < '0' || item[i] > '9')
            break;
        value = value * 10 + (item[i] - '0');
    }
    return value;
}

std::string kinshipValue(const CodeItems& items, int index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= items.size())
        return {};
    // The two saved characters are what selectByKinship later takes as a prefix: index 5 saves
    // "31", which selects "31-Pais/Avos/Bisavos" again.
    return items[index].substr(0, 2);
}

} // namespace qev
