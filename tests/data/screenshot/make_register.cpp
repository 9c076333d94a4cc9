// Writes the register of the README screenshot: employees with Brazilian
// names, addresses and admissions; valid list values from the test fixture;
// other texts empty and other dates empty.
#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "register/cp1252.h"
#include "register/record_fields.h"
#include "support/fixture_records.h"

namespace {

// One employee's own values as UTF-8 literals; quoted() turns each text into a quoted CP1252 value
// when the line is built.
struct Person {
    const char* name;
    const char* admission; // yyyy-mm-dd
    // Birth date in the same yyyy-mm-dd form as the admission, written to position 30.
    const char* birth;
    const char* street;
    const char* number;
    const char* district;
    const char* cep;
    const char* city;
    const char* phone;
    const char* mother;
    const char* role;
    // The salary goes to position 6 as a bare number with no quotes, e.g. 4850.00.
    const char* salary;
};

// Each entry becomes one line, in this order; the first gets code 1, the second code 2, and so on
// up to 16.
const Person kPeople[] = {
    {"ANA PAULA FERREIRA DOS SANTOS", "1998-03-02", "1974-07-15", "RUA DAS ACÁCIAS", "145", "JARDIM PAULISTA",
     "01403-010", "SÃO PAULO", "(11) 3884-2176", "MARIA DAS GRAÇAS FERREIRA", "GERENTE ADMINISTRATIVA", "4850.00"},
    {"ANTÔNIO CARLOS RIBEIRO", "1995-08-14", "1961-02-03", "AV. BRIGADEIRO LUÍS ANTÔNIO", "2020", "BELA VISTA",
     "01318-002", "SÃO PAULO", "(11) 3251-0934", "TEREZA RIBEIRO", "CONTADOR", "5200.00"},
    {"BEATRIZ HELENA MONTEIRO", "2003-11-03", "1983-09-21", "RUA CEARÁ", "77", "CONSOLAÇÃO", "01243-010",
     "SÃO PAULO", "(11) 3667-4412", "HELENA MONTEIRO", "ANALISTA DE DEPARTAMENTO PESSOAL", "2980.00"},
    {"CARLOS EDUARDO NASCIMENTO", "2000-03-20", "1979-12-08", "RUA VERGUEIRO", "3185", "VILA MARIANA",
     "04101-300", "SÃO PAULO", "(11) 5084-7720", "LÚCIA NASCIMENTO", "AUXILIAR DE ESCRITÓRIO", "1450.00"},
    {"DÉBORA CRISTINA ALVES", "2006-02-06", "1987-04-30", "RUA AUGUSTA", "1508", "CERQUEIRA CÉSAR",
     "01304-001", "SÃO PAULO", "(11) 3285-6631", "CRISTINA ALVES", "RECEPCIONISTA", "1180.00"},
    {"FÁBIO HENRIQUE COSTA", "1999-06-01", "1972-10-11", "RUA DOMINGOS DE MORAIS", "940", "VILA MARIANA",
     "04010-100", "SÃO PAULO", "(11) 5572-1093", "ROSA COSTA", "VENDEDOR", "2100.00"},
    {"FERNANDA LIMA DE OLIVEIRA", "2004-09-13", "1985-01-26", "RUA TEODORO SAMPAIO", "612", "PINHEIROS",
     "05405-000", "SÃO PAULO", "(11) 3062-8845", "SANDRA LIMA", "ASSISTENTE FINANCEIRA", "2350.00"},
    {"JOÃO BATISTA DE SOUZA", "1996-01-08", "1958-05-19", "RUA JOAQUIM FLORIANO", "233", "ITAIM BIBI",
     "04534-000", "SÃO PAULO", "(11) 3078-5529", "ANTÔNIA DE SOUZA", "MOTORISTA", "1620.00"},
    {"JOSÉ ROBERTO PEREIRA", "2001-07-16", "1969-03-14", "AV. SANTO AMARO", "4120", "BROOKLIN", "04556-100",
     "SÃO PAULO", "(11) 5041-3368", "IRACEMA PEREIRA", "ALMOXARIFE", "1750.00"},
    {"JULIANA APARECIDA ROCHA", "2007-04-02", "1989-08-02", "RUA BARÃO DE ITAPETININGA", "88", "REPÚBLICA",
     "01042-000", "SÃO PAULO", "(11) 3256-4470", "APARECIDA ROCHA", "AUXILIAR ADMINISTRATIVA", "1320.00"},
    {"LUIZ FERNANDO GONÇALVES", "2000-03-06", "1976-06-27", "RUA DA MOOCA", "1740", "MOOCA", "03104-002",
     "SÃO PAULO", "(11) 2692-1185", "ODETE GONÇALVES", "SUPERVISOR DE VENDAS", "3400.00"},
    {"MARCOS VINÍCIUS ARAÚJO", "2005-10-17", "1984-11-05", "RUA VOLUNTÁRIOS DA PÁTRIA", "2301", "SANTANA",
     "02011-500", "SÃO PAULO", "(11) 2959-7702", "VERA ARAÚJO", "TÉCNICO DE INFORMÁTICA", "2650.00"},
    {"MARIA JOSÉ DA CONCEIÇÃO", "1997-05-12", "1965-12-24", "RUA SÃO CAETANO", "318", "LUZ", "01104-001",
     "SÃO PAULO", "(11) 3326-9914", "JOSEFA DA CONCEIÇÃO", "COPEIRA", "1050.00"},
    {"PATRÍCIA MENDES BARBOSA", "2002-08-05", "1981-03-09", "AV. PAULISTA", "1842", "BELA VISTA", "01310-200",
     "SÃO PAULO", "(11) 3171-2258", "REGINA MENDES", "SECRETÁRIA EXECUTIVA", "3100.00"},
    {"RAFAEL AUGUSTO MOREIRA", "2008-01-21", "1990-05-17", "RUA CLÉLIA", "1455", "LAPA", "05042-000",
     "SÃO PAULO", "(11) 3862-4051", "MÁRCIA MOREIRA", "OFFICE-BOY", "880.00"},
    {"SÔNIA REGINA CARVALHO", "1996-10-01", "1963-09-02", "RUA ITAPURA", "560", "TATUAPÉ", "03310-000",
     "SÃO PAULO", "(11) 2295-6673", "NAIR CARVALHO", "ENCARREGADA DE COMPRAS", "3250.00"},
};

// The values of a line form, split at the commas outside quotes.
std::vector<std::string> split(const std::string& line)
{
    // The result starts with one empty value, so an empty line gives one empty value and a
    // trailing comma gives a trailing empty value.
    std::vector<std::string> out(1);
    bool quoted = false;
    for (char c : line) {
        // The quote is toggled and then kept in the value, so "'a,b',c" splits into "'a,b'" and
        // "c". An empty text '' toggles twice and ends outside quotes.
        if (c == '\'')
            quoted = !quoted;
        if (c == ',' && !quoted)
            out.emplace_back();
        else
            out.back() += c;
    }
    return out;
}

std::string quoted(const char* utf8)
{
    // The text is converted to CP1252 and wrapped in single quotes as it is, with nothing escaped
    // inside.
    return "'" + qev::cp1252FromUtf8(utf8) + "'";
}

} // namespace

int main(int argc, char** argv)
{
    // Exactly one argument, the output path, is taken; anything else prints the usage and exits
    // with 2.
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_register <QEVCLI.dat>\n");
        return 2;
    }
    std::string file;
    // The code is both the record number written to position 1 and the number that picks the
    // fixture line.
    int code = 1;
    for (const Person& p : kPeople) {
        // The fixture line gives a valid value for every position, so list fields keep values the
        // register accepts.
        std::vector<std::string> v = split(qev::test::canonicalLine(code));
        for (const qev::FieldDescriptor& f : qev::recordFields()) {
            // Field positions are 1-based: position 1 is v[0].
            std::string& value = v[std::size_t(f.position - 1)];
            // Text fields become '' and date fields '0000-00-00'; fields with any other save rule
            // keep the fixture value.
            if (f.save == qev::SaveRule::Text)
                value = "''";
            else if (f.save == qev::SaveRule::Date)
                value = "'0000-00-00'";
        }
        // These are applied after the blanking, so they override it. For code 3 the first entry is
        // '3'. Position 31 gets the same city for every person.
        const std::map<int, std::string> own = {
            {1, "'" + std::to_string(code) + "'"},
            {2, quoted(p.name)},
            {3, quoted(p.admission)},
            {5, quoted(p.role)},
            {6, p.salary},
            {30, quoted(p.birth)},
            {31, quoted("SÃO PAULO")},
            {48, quoted(p.street)},
            {49, quoted(p.number)},
            {51, quoted(p.district)},
            {52, quoted(p.cep)},
            {53, quoted(p.city)},
            {55, quoted(p.phone)},
            {88, quoted(p.mother)},
        };
        for (const auto& [position, value] : own)
            v[std::size_t(position - 1)] = value;
        std::string line;
        // The values already carry their quotes, so a plain comma join rebuilds the line form that
        // split() read.
        for (std::size_t i = 0; i < v.size(); ++i)
            line += (i ? "," : "") + v[i];
        // Lines are separated by CRLF with none after the last, so 16 lines have 15 separators.
        file += (code > 1 ? "\r\n" : "") + line;
        ++code;
    }
    // Binary mode keeps the CRLF separators and the CP1252 bytes exactly as built.
    std::ofstream out(argv[1], std::ios::binary);
    out << file;
    // Returns 1 when the file could not be opened or written.
    return out ? 0 : 1;
}
