// The record form's load and save rules, without widgets.
#include <gtest/gtest.h>

#include "register/code_tables.h"
#include "register/data_file.h"
#include "register/form_values.h"
#include "support/fixture_records.h"
#include "support/record_expectations.h"

using namespace qev;
using namespace qev::test;

namespace {

// What an input would hold after being set to `shown`.
InputReading readingOf(const ShownValue& shown)
{
    // Models an input set to the shown value. A Number reading carries both the integer text a box
    // would show and the full number.
    InputReading r;
    switch (shown.kind) {
    case ShownValue::Kind::Text:
        r.text = shown.text;
        break;
    case ShownValue::Kind::Date:
        r.date = shown.date;
        break;
    case ShownValue::Kind::Item:
        r.item = shown.item;
        break;
    case ShownValue::Kind::Number:
        r.text = shown.number.integerText();
        r.number = shown.number;
        break;
    // Keep leaves every part of the reading unset.
    case ShownValue::Kind::Keep:
        break;
    }
    return r;
}

} // namespace

TEST(FormValues, ARecordComesBackThroughTheFormUnchanged)
{
    const std::string line = canonicalLine(3);
    const Record original = recordOf(line);
    // collectRecord asks the lambda once per field for a reading. Here every reading is what the
    // form would show for the original record.
    SavedRecord saved = collectRecord([&](const FieldDescriptor& f) { return readingOf(shownValue(f, original)); });
    qev::test::expectUnchangedByTheForm(saved.record, original);
    // The save text: texts quoted, numbers between blanks.
    EXPECT_EQ(saved.saveText.substr(0, 42),
              "'3','" + std::string(original.raw(2)) + "','" + std::string(original.raw(3)) + "',");
    // A number is saved as " 1 ", with a blank on each side.
    EXPECT_NE(saved.saveText.find(", 1 ,"), std::string::npos);
    // It reads back as the same record.
    EXPECT_EQ(recordOf(saved.saveText).encoded(), saved.record.encoded());
}

TEST(FormValues, ANewRecordSavedAsTheFormLeftIt)
{
    // Starts from the new-record defaults and changes only three fields: the code, a name with
    // blanks and the admission date.
    SavedRecord saved = collectRecord([](const FieldDescriptor& f) {
        InputReading r = readingOf(newRecordShown(f));
        if (f.shortName == "CODI") r.text = "7";
        if (f.shortName == "nome") r.text = "  JOSE  ";
        if (f.shortName == "admi") r.date = Date::fromParts(2020, 3, 2);
        return r;
    });
    const Record& r = saved.record;
    struct Case {
        const char* name;
        const char* raw;
    } cases[] = {{"CODI", "7"},   {"nome", "JOSE"}, {"admi", "2020-03-02"}, {"cmov", "20"},   {"tipo", "1"},
                 {"vinc", "15"},  {"cres", "1"},    {"sexo", "1"},          {"eciv", "1"},    {"naci", "10"},
                 {"rcor", "8"},   {"peri", "0"},    {"grin", "6"},          {"cpri", "9"},    {"cidu", "9"},
                 {"eest", "9"},   {"este", "9"},    {"adno", "0"},          {"insa", "2"},    {"tali", "2"},
                 {"hsem", "44"},  {"sala", "0.00"}, {"idec", "0.00"},       {"dexp", "0"},    {"csef", "1"},
                 {"copf", "1"},   {"opfg", "2020-03-02"}, {"dtna", "    -  -  "}, {"bfgt", "104"}, {"situ", "1"},
                 {"ddem", "0000-00-00"}, {"dp1_grau", "01"}, {"dp4_salf", "1"}, {"dp5_pirf", "1"},
                 {"Anx_ctps", "2"}, {"Anx_ccre", "2"}, {"ncpf", ""}};
    // The name is trimmed to JOSE, and both admi and opfg hold the admission date as 2020-03-02.
    // ddem holds the zero date, dtna the blank-padded empty date, and sala 0.00.
    for (const Case& c : cases)
        EXPECT_EQ(r.raw(recordFieldByName(c.name)->position), c.raw) << c.name;
    // Position 95 stays Missing, and ncbo is stored as Text.
    EXPECT_EQ(r.kind(95), ValueKind::Missing);
    EXPECT_EQ(r.kind(recordFieldByName("ncbo")->position), ValueKind::Text);
}

TEST(FormValues, CategoryDerivesThreeValues)
{
    struct Case {
        int item;
        const char *csef, *copf, *opfg;
    } cases[] = {{0, "1", "1", "2020-03-02"}, {1, "5", "2", "0000-00-00"}, {2, "26", "2", "0000-00-00"},
                 {3, "11", "2", "0000-00-00"}, {-1, "11", "2", "0000-00-00"}};
    // The category item sets positions 39, 79 and 82. Item 0 gives 1, 1 and the admission date.
    // Item 1 gives 5, 2 and the zero date, and item 2 gives 26. Item 3 and no selection (-1) both
    // give 11.
    for (const Case& c : cases) {
        SavedRecord s = collectRecord([&](const FieldDescriptor& f) {
            InputReading r = readingOf(newRecordShown(f));
            if (f.shortName == "cres") r.item = c.item;
            if (f.shortName == "admi") r.date = Date::fromParts(2020, 3, 2);
            return r;
        });
        EXPECT_EQ(s.record.raw(39), c.csef);
        EXPECT_EQ(s.record.raw(79), c.copf);
        EXPECT_EQ(s.record.raw(82), c.opfg);
    }
}

TEST(FormValues, StoredValuesOfEveryLoadRule)
{
    const std::string base = canonicalLine(1);
    struct Case {
        const char* field;
        std::string stored;
        ShownValue::Kind kind;
        std::string text;
        int item;
    } cases[] = {
        {"nome", "'  ANA  '", ShownValue::Kind::Text, "  ANA", -1},
        {"loca", "'  SEDE  '", ShownValue::Kind::Text, "SEDE", -1},
        {"funs", "12", ShownValue::Kind::Text, "12", -1},
        {"vinc", "80", ShownValue::Kind::Item, "", 12},
        {"vinc", "55", ShownValue::Kind::Item, "", 14},
        {"rcor", "3", ShownValue::Kind::Item, "", -1},
        {"rcor", "'8'", ShownValue::Kind::Item, "", -1},
        {"peri", "12", ShownValue::Kind::Item, "", 7},
        {"naci", "", ShownValue::Kind::Item, "", -1},
        {"cidu", "28", ShownValue::Kind::Item, "", -1},
        {"cidu", "27", ShownValue::Kind::Item, "", 26},
        {"dp1_grau", "''", ShownValue::Kind::Item, "", 0},
        {"dp1_grau", "'3'", ShownValue::Kind::Item, "", 5},
        {"Anx_ctps", "2", ShownValue::Kind::Item, "", 1},
        {"Anx_ctps", "0", ShownValue::Kind::Item, "", -1},
        {"Anx_ctps", "3", ShownValue::Kind::Keep, "", -1},
        {"Anx_ctps", "", ShownValue::Kind::Keep, "", -1},
        {"Anx_ctps", "2.5", ShownValue::Kind::Keep, "", -1},
        {"Anx_ctps", "2.00", ShownValue::Kind::Item, "", 1},
        {"Anx_ctps", "-1", ShownValue::Kind::Item, "", -1},
        {"ival", "12.5", ShownValue::Kind::Number, "12", -1},
        {"sala", "1500.5", ShownValue::Kind::Number, "1500.5", -1},
        {"sala", "", ShownValue::Kind::Number, "0", -1},
    };
    // nome keeps its leading blanks but not its trailing ones, and loca is trimmed on both sides.
    // vinc 80 shows item 12 and 55 shows item 14. For Anx_ctps, 2 and 2.00 show item 1, while 3,
    // empty and 2.5 keep the input as it is. ival 12.5 shows 12, and an empty sala shows 0.
    for (const Case& c : cases) {
        const FieldDescriptor& f = *recordFieldByName(c.field);
        ShownValue v = shownValue(f, recordOf(withValue(base, f.position, c.stored)));
        EXPECT_EQ(v.kind, c.kind) << c.field << "=" << c.stored;
        if (c.kind == ShownValue::Kind::Text) {
            EXPECT_EQ(v.text, c.text) << c.field << "=" << c.stored;
        }
        if (c.kind == ShownValue::Kind::Item) {
            EXPECT_EQ(v.item, c.item) << c.field << "=" << c.stored;
        }
        if (c.kind == ShownValue::Kind::Number) {
            EXPECT_EQ(v.number.text(), c.text) << c.field << "=" << c.stored;
        }
    }
    // Position 30 is dtna. The zero date, the blank-padded form, an empty text, unquoted digits
    // and 30 February all show as an empty date.
    for (const char* d : {"'0000-00-00'", "'    -  -  '", "''", "20200302", "'2020-02-30'"})
        EXPECT_TRUE(shownValue(*recordFieldByName("dtna"), recordOf(withValue(base, 30, d))).date.isEmpty()) << d;
}

TEST(FormValues, NumericBoxesAndStorableTexts)
{
    struct Case {
        const char* text;
        long long value;
    } cases[] = {{"12", 12}, {"12,5", 12}, {"12.9", 12}, {"-5", -5}, {"", 0}, {"  44", 44}, {"1,234.5", 1}};
    // Only the leading integer counts: "12,5" and "12.9" give 12, and "1,234.5" gives 1. Leading
    // blanks are allowed, and an empty box gives 0.
    for (const Case& c : cases)
        EXPECT_EQ(numericBoxValue(c.text), c.value) << c.text;
    // isStorableText refuses a quote, CR LF and NUL, the same texts the write refuses.
    EXPECT_TRUE(isStorableText("D AVILA"));
    EXPECT_FALSE(isStorableText("D'AVILA"));
    EXPECT_FALSE(isStorableText("A\r\nB"));
    EXPECT_FALSE(isStorableText(std::string("A\0B", 3)));
}
