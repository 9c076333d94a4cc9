/*
 * Checks the fixed lists of coded choices that codeTables() returns: each list's item count and
 * widths, exact CP1252 texts, lookup by name ignoring case, and the conversions between a list
 * position and the value a save stores. shapes() drives the first two tests through pointers to
 * members, so a table added to CodeTables needs an entry there and a new total in the size check.
 * A stored value maps back to a position in one of three ways: by a leading numeric code of a set
 * width, by a 1-based position, or by a kinship prefix as long as the stored text. In each case -1
 * means no item.
 */
#include "register/code_tables.h"

#include <gtest/gtest.h>

#include <cctype>
#include <optional>
#include <string>
#include <vector>

namespace qev {
namespace {

struct TableShape {
    const char* name;
    // Pointer to member, applied with .* to the one codeTables() object, so a single loop reaches
    // every table.
    const CodeItems CodeTables::*table;
    std::size_t count;
    // Item lengths in characters (CP1252: one byte each); one entry = every item.
    std::vector<std::size_t> widths;
};

const std::vector<TableShape>& shapes()
{
    // Built once on first call; every test walks the same vector.
    static const std::vector<TableShape> all{
        {"MAT_ESCPER", &CodeTables::MAT_ESCPER, 12, {10, 12, 8, 8, 7, 8, 8, 9, 11, 10, 11, 11}},
        {"MATSIMNAO", &CodeTables::MATSIMNAO, 2, {3}},
        {"MATTIPOVT", &CodeTables::MATTIPOVT, 2, {9}},
        {"MATTPDEPE", &CodeTables::MATTPDEPE, 8, {30, 30, 31, 34, 42, 20, 26, 17}},
        {"MATSEXO", &CodeTables::MATSEXO, 2, {11}},
        {"MATECIV", &CodeTables::MATECIV, 6, {11, 11, 11, 12, 12, 12}},
        {"MATRCOR", &CodeTables::MATRCOR, 6, {10, 10, 10, 10, 9, 15}},
        {"MATTIPO", &CodeTables::MATTIPO, 7, {11}},
        {"MATNACI", &CodeTables::MATNACI, 22, {28}},
        {"MATVINC", &CodeTables::MATVINC, 17, {64}},
        {"MATGRIN", &CodeTables::MATGRIN, 12, {13, 40, 39, 43, 41, 18, 17, 22, 20, 16, 20, 21}},
        {"MATDEFI", &CodeTables::MATDEFI, 13, {19, 20, 22, 20, 25, 22, 25, 20, 22, 20, 25, 22, 25}},
        {"MATCMOV", &CodeTables::MATCMOV, 5, {28}},
        {"UFESTADOS", &CodeTables::UFESTADOS, 27, {16}},
        {"UFESTADOSP", &CodeTables::UFESTADOSP, 27, {2}},
        {"MATCRES", &CodeTables::MATCRES, 4, {15, 24, 24, 24}},
    };
    return all;
}

TEST(CodeTables, EveryTableHasItsCountAndWidths)
{
    // Catches a table left out of shapes(), since the per-table checks only cover listed entries.
    ASSERT_EQ(shapes().size(), 16u);
    for (const TableShape& shape : shapes()) {
        SCOPED_TRACE(shape.name);
        const CodeItems& items = codeTables().*shape.table;
        ASSERT_EQ(items.size(), shape.count);
        for (std::size_t i = 0; i < items.size(); ++i) {
            // A one-entry widths vector means every item has that width, as with "Sim" and "Nao"
            // at 3. Otherwise at(i) throws if the vector is shorter than the table, failing the
            // test instead of reading past the end.
            std::size_t width = shape.widths.size() == 1 ? shape.widths[0] : shape.widths.at(i);
            EXPECT_EQ(items[i].size(), width) << "item " << i + 1 << " '" << items[i] << "'";
        }
    }
}

TEST(CodeTables, NamesFindTheirTablesIgnoringCase)
{
    for (const TableShape& shape : shapes()) {
        SCOPED_TRACE(shape.name);
        const CodeItems* wanted = &(codeTables().*shape.table);
        EXPECT_EQ(codeTableByName(shape.name), wanted);
        std::string lower(shape.name);
        for (char& c : lower)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        EXPECT_EQ(codeTableByName(lower), wanted);
    }
    EXPECT_EQ(codeTableByName("ufestadosP"), &codeTables().UFESTADOSP);
    EXPECT_EQ(codeTableByName("MATFOO"), nullptr);
    // A prefix of a real name ("MATVIN" of "MATVINC") finds nothing, so names compare whole.
    EXPECT_EQ(codeTableByName("MATVIN"), nullptr);
    EXPECT_EQ(codeTableByName(""), nullptr);
    // Every call returns the same object, so pointers taken from earlier lookups stay comparable.
    EXPECT_EQ(&codeTables(), &codeTables());
}

TEST(CodeTables, ItemsAreExactCp1252Texts)
{
    const CodeTables& t = codeTables();
    struct Case {
        const CodeItems& items;
        std::size_t position;
        std::string text;
    } cases[] = {
        {t.MATSIMNAO, 1, "Sim"},
        {t.MATSIMNAO, 2, "Nao"},
        {t.MATTIPOVT, 1, "2 Viagens"},
        {t.MATTIPOVT, 2, "Mais de 2"},
        {t.MATSEXO, 2, "F-Feminino "},
        {t.MATTPDEPE, 1, "01-Conjuge / Companheiro(a)   "},
        {t.MATTPDEPE, 5, "25-Irmao/Neto s/arrimo ate 24 anos Univers"},
        {t.MATECIV, 6, "O-Outros    "},
        {t.MATRCOR, 5, "8-Parda  "},
        {t.MATNACI, 13, "36-Norte-americano (EUA)    "},
        {t.MATVINC, 13, "80-Diretor s/vinculo empregat. (empresa recolhe FGTS)           "},
        {t.MATVINC, 14, "80-Diretor s/vinculo empregat. (Pro-Labore)                     "},
        {t.MATVINC, 15, "55-Menor apprendiz                                              "},
        {t.MATGRIN, 2, "02-Fundamental Incompleto (At\xE9 o 5\xBA ano)"},
        {t.MATGRIN, 3, "03-Fundamental Completo  (At\xE9 o 5\xBA ano)"},
        {t.MATGRIN, 6, "06-M\xE9" "dio Incomplet"},
        {t.MATDEFI, 1, "00-Nao \xE9 deficiente"},
        {t.MATDEFI, 8, "12-Fisica-Sem Alvar\xE1"},
        {t.MATCMOV, 1, "10-Admiss\xE3o 1o. Emprego     "},
        {t.MATCMOV, 2, "20-Admiss\xE3o com Emp.anterior"},
        {t.UFESTADOS, 27, "TO - TOCANTINS  "},
        {t.UFESTADOSP, 26, "SP"},
        {t.MATCRES, 1, "1 - Empregado  "},
        {t.MATCRES, 4, "4 - Trabalhador Autonomo"},
        {t.MAT_ESCPER, 3, "03-Marco"},
    };
    // Positions in the cases are 1-based; at(position - 1) converts them and throws on a position
    // outside the list.
    for (const Case& c : cases)
        EXPECT_EQ(c.items.at(c.position - 1), c.text) << "position " << c.position;
}

TEST(CodeTables, StateTablesNameTheSameStateAtEveryPosition)
{
    const CodeTables& t = codeTables();
    ASSERT_EQ(t.UFESTADOS.size(), t.UFESTADOSP.size());
    for (std::size_t i = 0; i < t.UFESTADOS.size(); ++i) {
        // Position i names one state in both lists, e.g. "TO - TOCANTINS  " begins with "TO"
        // followed by " - ".
        EXPECT_EQ(t.UFESTADOS[i].substr(0, 5), t.UFESTADOSP[i] + " - ") << i;
        if (i > 0) {
            // Strictly increasing abbreviations, so no two positions share a state.
            EXPECT_LT(t.UFESTADOSP[i - 1], t.UFESTADOSP[i]); // alphabetical, no duplicate
        }
    }
}

// Leading codes of every coded table, in list order: what a save stores per item.
TEST(CodeTables, LeadingCodesInListOrder)
{
    const CodeTables& t = codeTables();
    struct Case {
        const char* name;
        const CodeItems& items;
        int digits;
        std::vector<long long> codes;
    } cases[] = {
        {"MAT_ESCPER", t.MAT_ESCPER, 2, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
        {"MATRCOR", t.MATRCOR, 1, {1, 2, 4, 6, 8, 9}},
        {"MATNACI", t.MATNACI, 2, {10, 20, 21, 22, 23, 24, 25, 30, 31, 32, 34, 35, 36, 37, 38, 39, 41, 42, 43, 45, 48, 50}},
        {"MATVINC", t.MATVINC, 2, {10, 15, 20, 25, 30, 35, 40, 50, 60, 65, 70, 75, 80, 80, 55, 90, 95}},
        {"MATGRIN", t.MATGRIN, 2, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
        {"MATDEFI", t.MATDEFI, 2, {0, 11, 21, 31, 41, 51, 61, 12, 22, 32, 42, 52, 62}},
        {"MATCMOV", t.MATCMOV, 2, {10, 20, 35, 70, 90}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(c.items.size(), c.codes.size());
        for (std::size_t i = 0; i < c.items.size(); ++i) {
            // List order is not code order: MATVINC holds 80 at indexes 12 and 13, with 55 after
            // them.
            EXPECT_EQ(leadingCodeValue(c.items, int(i), c.digits), std::optional<long long>(c.codes[i])) << i;
            // Showing what was saved finds the item again, except the second 80.
            int shown = selectByLeadingCode(c.items, c.digits, c.codes[i]);
            // The lookup returns the first match, so a save from index 13 shows index 12 when read
            // back.
            if (&c.items == &t.MATVINC && i == 13)
                EXPECT_EQ(shown, 12);
            else
                EXPECT_EQ(shown, int(i));
        }
        // Index -1 (nothing chosen) gives no stored value.
        EXPECT_EQ(leadingCodeValue(c.items, -1, c.digits), std::nullopt);
    }
}

TEST(CodeTables, SelectByLeadingCode)
{
    const CodeTables& t = codeTables();
    struct Case {
        const char* what;
        const CodeItems& items;
        int digits;
        std::optional<long long> stored;
        int index;
    } cases[] = {
        {"vinc 80: first of the two", t.MATVINC, 2, 80, 12},
        {"vinc 55 after the 80s", t.MATVINC, 2, 55, 14},
        {"vinc 95 last", t.MATVINC, 2, 95, 16},
        {"vinc negative", t.MATVINC, 2, -10, -1},
        {"vinc missing", t.MATVINC, 2, std::nullopt, -1},
        {"rcor 3", t.MATRCOR, 1, 3, -1},
        {"rcor 5", t.MATRCOR, 1, 5, -1},
        {"rcor 7", t.MATRCOR, 1, 7, -1},
        {"rcor 8", t.MATRCOR, 1, 8, 4},
        {"rcor 0", t.MATRCOR, 1, 0, -1},
        {"rcor two digits", t.MATRCOR, 1, 10, -1},
        {"peri 0", t.MATDEFI, 2, 0, 0},
        {"peri 12", t.MATDEFI, 2, 12, 7},
        {"grin 6 as 06", t.MATGRIN, 2, 6, 5},
        {"naci 5 as 05, not 50", t.MATNACI, 2, 5, -1},
        {"naci 100 does not fit, not 10", t.MATNACI, 2, 100, -1},
        {"naci 10", t.MATNACI, 2, 10, 0},
        {"cmov 35", t.MATCMOV, 2, 35, 2},
        {"cmov 36", t.MATCMOV, 2, 36, -1},
    };
    // The digits argument fixes the width the number is matched at. In MATGRIN, 6 matches "06" at
    // index 5. In MATNACI, 5 read as "05" matches nothing, and 100 is too wide for a two-digit
    // code. Negative, missing or unlisted codes give -1.
    for (const Case& c : cases)
        EXPECT_EQ(selectByLeadingCode(c.items, c.digits, c.stored), c.index) << c.what;
}

TEST(CodeTables, SelectAndSaveByPosition)
{
    const CodeTables& t = codeTables();
    struct Case {
        const CodeItems& items;
        std::optional<long long> stored;
        int index;
    } cases[] = {
        {t.UFESTADOS, 27, 26}, {t.UFESTADOS, 28, -1}, {t.UFESTADOS, 1, 0},
        {t.UFESTADOS, 0, -1},  {t.UFESTADOS, -1, -1}, {t.UFESTADOS, std::nullopt, -1},
        {t.MATCRES, 4, 3},     {t.MATCRES, 5, -1},    {t.MATTIPOVT, 2, 1},
    };
    // The stored value counts from 1: 27 gives index 26, while 0, negatives, values past the size
    // and missing values give -1.
    for (const Case& c : cases)
        EXPECT_EQ(selectByPosition(c.items, c.stored), c.index) << (c.stored ? *c.stored : -999);
    EXPECT_EQ(t.UFESTADOS[selectByPosition(t.UFESTADOS, 27)], "TO - TOCANTINS  ");

    // positionValue is the inverse (index + 1), and -1 for no selection stores 0.
    EXPECT_EQ(positionValue(-1), 0);
    EXPECT_EQ(positionValue(0), 1);
    EXPECT_EQ(positionValue(26), 27);
}

TEST(CodeTables, KinshipMatchesAsManyCharactersAsStored)
{
    const CodeItems& kin = codeTables().MATTPDEPE;
    struct Case {
        std::string stored;
        int index;
    } cases[] = {
        {"", 0},   {"01", 0}, {"3", 5},  {"2", 1},  {"22", 2}, {"25", 4},
        {"51", 7}, {"99", -1}, {" 1", -1}, {"31-Pais/Avos/Bisavos", 5},
        {"31-Pais/Avos/Bisavos ", -1}, // longer than the item
    };
    // Only as many leading characters as were stored are compared, and the first matching item
    // wins. "3" finds index 5 and "2" finds index 1, while "22" narrows to index 2. An empty text
    // matches index 0. A leading blank, or a text longer than the item, matches nothing.
    for (const Case& c : cases)
        EXPECT_EQ(selectByKinship(kin, c.stored), c.index) << "'" << c.stored << "'";
    EXPECT_EQ(kin[selectByKinship(kin, "3")], "31-Pais/Avos/Bisavos");

    // kinshipValue stores the two-character code of the item, or an empty text when nothing is
    // chosen.
    EXPECT_EQ(kinshipValue(kin, -1), "");
    EXPECT_EQ(kinshipValue(kin, 0), "01");
    EXPECT_EQ(kinshipValue(kin, 5), "31");
    // The round trip holds for every index, so no two items share their first two characters.
    for (int i = 0; i < int(kin.size()); ++i)
        EXPECT_EQ(selectByKinship(kin, kinshipValue(kin, i)), i);
}

} // namespace
} // namespace qev
