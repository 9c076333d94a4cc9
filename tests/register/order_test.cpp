// Text rules, the two register orders, the admission filter and grid rows.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "register/order.h"
#include "register/rows_in_step.h"
#include "register/text_rules.h"
#include "support/fixture_records.h"

using namespace qev;

namespace {

// A register of employees given as {name, admission} with codes 1..n.
Register makeRegister(std::initializer_list<std::pair<std::string, std::string>> people)
{
    Register reg;
    int code = 1;
    for (const auto& [name, admission] : people) {
        std::string line = qev::test::canonicalLine(code);
        std::size_t a = line.find(",'", 0) + 1;             // value 2
        std::size_t b = line.find("',", a + 1) + 1;         // end of value 2
        std::size_t c = line.find("',", b + 1) + 1;         // end of value 3
        line = line.substr(0, a) + "'" + name + "','" + admission + "'" + line.substr(c);
        LoadResult r = parseDataFile(line);
        EXPECT_EQ(r.records.size(), 1u) << line.substr(0, 60);
        // A save text of its own, so the test sees lines travel.
        reg.append(std::move(r.records[0].record), "'" + std::to_string(code) + "', SAVED ");
        ++code;
    }
    return reg;
}

class TextRulesScope {
public:
    explicit TextRulesScope(TextRuleSet r) : saved_(currentTextRules()) { setTextRules(r); }
    ~TextRulesScope() { setTextRules(saved_); }

private:
    TextRuleSet saved_;
};

} // namespace

TEST(TextRules, Cp850AndPlainRules)
{
    {
        TextRulesScope scope(TextRuleSet::Cp850);
        // CP850 letters on CP1252 bytes: 0xE7 is CP1252 "ç" but CP850 "Þ";
        // 0x87 is CP850 "ç", which upper-cases to 0x80.
        EXPECT_EQ(upperText("jos\x87 a\xa0"), "JOS\x80 A\xb5");
        EXPECT_EQ(upperText("\xe7"), "\xe7");
        EXPECT_LT(compareTexts("ANA", "ANA MARIA"), 0);
        EXPECT_LT(compareTexts("\xc7", "B"), 0); // CP1252 "Ç" is CP850 "Ã", among the A's
        EXPECT_GT(compareTexts("\xc1", "z"), 0); // CP1252 "Á" is no letter here
        EXPECT_LT(compareTexts("Z", "a"), 0);
        EXPECT_LT(compareTexts("[", "a"), 0);
        EXPECT_GT(compareTexts("[", "Z"), 0);
    }
    {
        TextRulesScope scope(TextRuleSet::Plain);
        EXPECT_EQ(upperText("jos\xe9"), "JOS\xe9");
        EXPECT_GT(compareTexts("\xc1GUEDA", "ZULMIRA"), 0);
    }
    {
        // The printer manager's once-only switch leaves the code page 850 rules in force.
        TextRulesScope scope(TextRuleSet::Plain);
        selectCp850TextRules();
        EXPECT_EQ(currentTextRules(), TextRuleSet::Cp850);
        EXPECT_LT(compareTexts("\xc7", "B"), 0);
    }
    EXPECT_EQ(textRulesForLanguage("pt_BR.UTF-8"), TextRuleSet::Cp850);
    EXPECT_EQ(textRulesForLanguage("en_US.UTF-8"), TextRuleSet::Plain);
    EXPECT_EQ(textRulesForLanguage("C"), TextRuleSet::Plain);
}

TEST(RegisterOrder, ByNameAndByAdmissionAreStable)
{
    TextRulesScope scope(TextRuleSet::Cp850);
    Register reg = makeRegister({{"ana maria", "2020-01-01"},
                                 {"BRUNO", "    -  -  "},
                                 {"ANA MARIA", "2019-05-05"},
                                 {"ANA", "2020-01-01"},
                                 {"CARLA", "0000-00-00"}});
    sortRegister(reg, "1");
    EXPECT_EQ(qev::test::codesOf(reg), (std::vector<std::string>{"4", "1", "3", "2", "5"}));
    // Lines move with their records.
    for (std::size_t i = 0; i < reg.size(); ++i)
        EXPECT_EQ(reg.line(i), "'" + qev::test::codesOf(reg)[i] + "', SAVED ");

    sortRegister(reg, "2");
    // No valid date first, in their previous order; equal days keep theirs.
    EXPECT_EQ(qev::test::codesOf(reg), (std::vector<std::string>{"2", "5", "3", "4", "1"}));
}

TEST(AdmissionFilter, MonthPrefixAndPlaceholderRow)
{
    Register reg = makeRegister({{"ANA", "2000-03-15"}, {"BIA", "2000-04-01"}, {"CAIO", "0000-00-00"}});
    struct Case {
        const char* filter;
        std::vector<std::string> names;
    } cases[] = {
        {"", {"ANA", "BIA", "CAIO"}}, {"200003", {"ANA"}}, {"2000", {"ANA", "BIA"}},
        {"200005", {""}},             {"2000031", {""}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> names;
        for (const GridRow& r : buildGridRows(reg, c.filter))
            names.push_back(r.name);
        EXPECT_EQ(names, c.names) << c.filter;
    }
    auto rows = buildGridRows(reg, "200003");
    EXPECT_EQ(rows[0], (GridRow{0, "ANA", "15/03/2000", "1"}));
    EXPECT_TRUE(buildGridRows(Register{}, "").front().isPlaceholder());
    EXPECT_EQ(buildGridRows(reg, "200005").size(), 1u);
}

TEST(AdmissionFilter, StoredValuesThatAreNoMonthMeanNoFilter)
{
    for (const char* bad : {"200013", "200000", "20000", "2000033", "abcdef", " 20003"})
        EXPECT_EQ(sanitizeFilter(bad), "") << bad;
    EXPECT_EQ(sanitizeFilter("200003"), "200003");
    EXPECT_EQ(sanitizeFilter("199912"), "199912");
}

TEST(SortOrder, StoredOrderReadsAsItsLeadingNumber)
{
    // A hand-edited ORDENACAO of many digits must neither overflow nor pass for 1 or 2.
    struct Case {
        const char* text;
        int number;
    } cases[] = {{"1", 1}, {"2", 2}, {"2x", 2}, {"", 0}, {"x1", 0}, {" 1", 0}, {"0003", 3}, {"2000", 2000}};
    for (const Case& c : cases)
        EXPECT_EQ(leadingNumber(c.text), c.number) << c.text;
    const int huge = leadingNumber("99999999999999999999");
    EXPECT_GT(huge, 2);
    EXPECT_LT(huge, 100000);
}

// Rows in step lose one entry and one row on a removal: the result is what a
// sort and a build of the rows give. A changed record out of order or out of
// the filter keeps them in step only for its own removal; other rules in
// force since the sort keep them from it.
TEST(RowsInStep, RemovalGivesWhatASortAndABuildGive)
{
    struct Change {
        const char* code;
        const char* name;
        const char* admission;
    };
    struct Case {
        const char* what;
        const char* order;
        const char* filter;
        const char* removed; // code
        std::optional<Change> change = std::nullopt;
        bool otherRules = false;
        bool inStep = true; // removable without a sort
    } cases[] = {
        {"first by name", "1", "", "2"},
        {"middle by name, among equal names", "1", "", "3"},
        {"last by name", "1", "", "7"},
        {"listed under a filter", "1", "200003", "3"},
        {"unlisted under a filter", "1", "200003", "5"},
        {"first of equal days", "2", "", "2"},
        {"last listed under a filter, by admission", "2", "200003", "7"},
        {"the only one listed", "1", "200102", "1"},
        {"a changed name out of order", "1", "", "4", Change{"4", "ZULU", "2000-03-01"}},
        {"another after a name out of order", "1", "", "6", Change{"4", "ZULU", "2000-03-01"}, false, false},
        {"another after a change in order", "1", "", "6", Change{"4", "CAIO B", "2000-03-01"}},
        {"a change out of the filter", "1", "200003", "4", Change{"4", "CAIO", "2000-04-01"}},
        {"another after a change out of the filter", "1", "200003", "7", Change{"4", "CAIO", "2000-04-01"}, false,
         false},
        {"after the rules changed", "1", "", "3", std::nullopt, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TextRulesScope scope(TextRuleSet::Cp850);
        // By name: 2 3 5 1 8 4 6 7 (ana, ANA and ANA compare equal).
        Register reg = makeRegister({{"BRUNO", "2001-02-03"},
                                     {"ana", "2000-03-15"},
                                     {"ANA", "2000-03-15"},
                                     {"CAIO", "2000-03-01"},
                                     {"ANA", "2002-01-01"},
                                     {"DORA", "0000-00-00"},
                                     {"EVA", "2000-03-15"},
                                     {"BRUNO", "2000-03-20"}});
        sortRegister(reg, c.order);
        GridRows rows = buildGridRows(reg, c.filter);
        RowsInStep step;
        step.set();
        if (c.change) {
            // As the save of a change leaves them: record and row in place.
            const std::size_t at = std::size_t(reg.findByCode(c.change->code));
            Record changed = reg.record(at);
            changed.set(2, Value::text(c.change->name));
            changed.set(3, Value::text(c.change->admission));
            reg.replace(at, changed, "'changed'");
            const auto row = std::find_if(rows.begin(), rows.end(), [&](const GridRow& r) { return r.code == c.change->code; });
            ASSERT_NE(row, rows.end());
            *row = gridRowOf(changed);
            step.changed(at, passesFilter(changed, c.filter) && inOrderAt(reg, at, c.order));
        }
        if (c.otherRules)
            setTextRules(TextRuleSet::Plain);
        const std::size_t at = std::size_t(reg.findByCode(c.removed));
        Register fresh = reg;
        fresh.remove(at);
        sortRegister(fresh, c.order);

        const std::optional<std::size_t> row = step.rowOfRemoved(reg, at, c.filter);
        EXPECT_EQ(row.has_value(), c.inStep);
        if (!row || !c.inStep)
            continue;
        reg.remove(at);
        if (*row > 0)
            rows.erase(rows.begin() + long(*row - 1));
        if (rows.empty())
            rows.push_back(GridRow{});
        EXPECT_EQ(rows, buildGridRows(fresh, c.filter));
        EXPECT_EQ(qev::test::codesOf(reg), qev::test::codesOf(fresh));
        for (std::size_t i = 0; i < reg.size(); ++i)
            EXPECT_EQ(reg.line(i), fresh.line(i));
    }
}
