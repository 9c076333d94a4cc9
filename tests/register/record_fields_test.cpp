// The record table: what a new record holds and the derived values.
#include <gtest/gtest.h>

#include <set>

#include "register/code_tables.h"
#include "register/record_fields.h"

using namespace qev;

TEST(RecordFields, EveryPositionOnceWithItsControl)
{
    const auto& fields = recordFields();
    // The table is walked by index, so descriptor i must carry position i + 1; any gap or
    // reordering fails at the first shifted entry, and short names and controls must each appear
    // once.
    ASSERT_EQ(fields.size(), 160u);
    std::set<std::string> names, controls;
    int withControl = 0;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const FieldDescriptor& f = fields[i];
        EXPECT_EQ(f.position, int(i) + 1);
        EXPECT_TRUE(names.insert(f.shortName).second) << f.shortName;
        if (!f.control.empty()) {
            ++withControl;
            EXPECT_TRUE(controls.insert(f.control).second) << f.control;
            EXPECT_GE(f.page, 1);
            EXPECT_LE(f.page, 5);
        }
        if (!f.table.empty()) {
            // A field that names a code table must name one that codeTableByName can find, so a
            // misspelt table name fails here.
            EXPECT_NE(codeTableByName(f.table), nullptr) << f.table;
        }
        // A field has a control exactly when its load rule is something other than NotShown, so
        // the count below is also the number of NotShown fields.
        EXPECT_EQ(f.control.empty(), f.load == LoadRule::NotShown) << f.shortName;
    }
    // 26 values are fixed or derived and have no control.
    EXPECT_EQ(160 - withControl, 26);
    // Lookups by control and by short name must land on the same positions the table holds; 160 is
    // the last position.
    EXPECT_EQ(recordFieldByControl("T_NOME")->position, 2);
    EXPECT_EQ(recordFieldByControl("t_dp5_folh")->position, 148);
    EXPECT_EQ(recordFieldByName("anx_ccre")->position, 160);
}

TEST(RecordFields, NewRecordValuesAndDerivedCategory)
{
    // New values are the text put into a new record: quoted texts keep their quotes ("'01'",
    // "''"), numbers stay bare ("0.00") and "foto" starts with nothing at all.
    struct Case {
        const char* name;
        const char* value;
    } cases[] = {{"cmov", "20"}, {"tipo", "1"},  {"vinc", "15"},       {"cres", "1"},   {"sexo", "1"},
                 {"eciv", "1"},  {"naci", "10"}, {"rcor", "8"},        {"peri", "0"},   {"grin", "6"},
                 {"cpri", "9"},  {"cidu", "9"},  {"eest", "9"},        {"este", "9"},   {"adno", "0"},
                 {"insa", "2"},  {"tali", "2"},  {"hsem", "44"},       {"dp3_grau", "'01'"},
                 {"dp5_salf", "1"}, {"dp1_pirf", "1"}, {"Anx_cvac", "2"}, {"sala", "0.00"}, {"bfgt", "'104'"},
                 {"ddem", "'0000-00-00'"}, {"foto", ""}, {"nome", "''"}};
    for (const Case& c : cases)
        EXPECT_EQ(recordFieldByName(c.name)->newValue, c.value) << c.name;
    EXPECT_EQ(recordFieldByName("dtna")->newRule, NewRule::EmptyDate);
    EXPECT_EQ(recordFieldByName("opfg")->newRule, NewRule::Admission);
    EXPECT_EQ(recordFieldByName("CODI")->newRule, NewRule::UnusedCode);
    EXPECT_EQ(recordFieldByName("situ")->fixedValue, "1");

    // Worked cases for the category p: 1 gives csef 1, copf 1 and the admission date passed in; 2,
    // 3 and 4 give csef 5, 26 and 11 with copf 2 and the zero date; 0 gets the same values as 4.
    struct Category {
        int p;
        long long csef, copf;
        const char* opfg;
    } cats[] = {{1, 1, 1, "2020-03-02"}, {2, 5, 2, "0000-00-00"}, {3, 26, 2, "0000-00-00"},
                {4, 11, 2, "0000-00-00"}, {0, 11, 2, "0000-00-00"}};
    for (const Category& c : cats) {
        EXPECT_EQ(derivedCsef(c.p), c.csef);
        EXPECT_EQ(derivedCopf(c.p), c.copf);
        EXPECT_EQ(derivedOpfg(c.p, "2020-03-02"), c.opfg);
    }
}
