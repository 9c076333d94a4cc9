// Registers big enough to be read, parsed, sorted and turned into grid rows
// in several parts on several threads: the results must be exactly those
// of doing it line by line, record by record.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>

#include "register/order.h"
#include "register/text_rules.h"
#include "support/fixture_records.h"
#include "support/recording_sink.h"
#include "support/temp_folder.h"

using namespace qev;

namespace {

// Names that tie on long prefixes (the sort packs the first 32 key bytes),
// differ only in case or past byte 32, repeat exactly, or are empty.
std::string nameFor(std::mt19937& rng)
{
    static const char* const prefixes[] = {"", "MARIA DA SILVA SANTOS OLIVEIRA ", "maria da silva santos oliveira ",
                                           "JOS\xc9 ", "\xc1GUEDA ", "ANA", "ana", "ANA MARIA DE SOUZA PEREIRA LIMA "};
    static const char letters[] = "ABCXYZabcxyz \xc7\xe7\x87\xc9\xe9[";
    std::string name = prefixes[rng() % std::size(prefixes)];
    const std::size_t extra = rng() % 12;
    for (std::size_t i = 0; i < extra; ++i)
        name += letters[rng() % (sizeof letters - 1)];
    while (!name.empty() && name.back() == ' ')
        name.pop_back(); // the line form trims
    return name;
}

std::string admissionFor(std::mt19937& rng)
{
    switch (rng() % 6) {
    case 0:
        return "    -  -  ";
    case 1:
        return "0000-00-00";
    default:
        return std::to_string(2018 + rng() % 4) + "-0" + std::to_string(1 + rng() % 9) + "-1" +
               std::to_string(rng() % 10);
    }
}

// A 160-value line: code, name, admission, then missing values.
std::string lineFor(int code, const std::string& name, const std::string& admission)
{
    return "'" + std::to_string(code) + "','" + name + "','" + admission + "'" + std::string(157, ',');
}

struct BigFile {
    std::string bytes;
    std::vector<std::string> lines;
};

// 20,000 lines (several parts on most machines) with an unreadable line
// now and then.
BigFile bigFile()
{
    std::mt19937 rng(20261214);
    BigFile f;
    for (int code = 1; code <= 20000; ++code) {
        std::string line = code % 2499 == 0 ? "'" + std::to_string(code) + "','PELA METADE"
                                             : lineFor(code, nameFor(rng), admissionFor(rng));
        f.bytes += line + "\r\n";
        f.lines.push_back(std::move(line));
    }
    return f;
}

// The order a plain stable sort on the whole keys gives.
std::vector<std::string> referenceOrder(const Register& reg, bool byName)
{
    std::vector<std::size_t> idx(reg.size());
    std::iota(idx.begin(), idx.end(), std::size_t{0});
    std::vector<std::string> keys;
    for (std::size_t i = 0; i < reg.size(); ++i)
        keys.push_back(byName ? sortKey(upperText(reg.record(i).raw(2))) : admissionKey(reg.record(i)));
    std::stable_sort(idx.begin(), idx.end(), [&](std::size_t a, std::size_t b) { return keys[a] < keys[b]; });
    std::vector<std::string> out;
    for (std::size_t i : idx)
        out.emplace_back(reg.record(i).raw(1));
    return out;
}

class BigRegister : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        file_ = new BigFile(bigFile());
        dir_ = new qev::test::TempFolder;
        dir_->write("QEVCLI.dat", file_->bytes);
    }
    static void TearDownTestSuite()
    {
        delete dir_;
        delete file_;
    }
    static LoadResult load()
    {
        qev::test::RecordingSink sink;
        return LER_ARQ_IMP(dir_->file("QEVCLI.dat"), sink);
    }
    static BigFile* file_;
    static qev::test::TempFolder* dir_;
};
BigFile* BigRegister::file_ = nullptr;
qev::test::TempFolder* BigRegister::dir_ = nullptr;

} // namespace

TEST_F(BigRegister, LoadGivesTheRecordsAndUnreadableLinesOfLineByLineParsing)
{
    LoadResult loaded = load();
    ASSERT_EQ(loaded.status, LoadResult::Status::Loaded);
    std::size_t record = 0, unreadable = 0;
    for (std::size_t i = 0; i < file_->lines.size(); ++i) {
        ParsedLine expected;
        std::string reason;
        if (parseDataLine(file_->lines[i], expected, reason)) {
            ASSERT_LT(record, loaded.records.size());
            ASSERT_EQ(loaded.records[record].record, expected.record) << "line " << i + 1;
            ASSERT_EQ(loaded.records[record].lineForm, expected.lineForm) << "line " << i + 1;
            ++record;
        } else {
            ASSERT_LT(unreadable, loaded.unreadable.size());
            EXPECT_EQ(loaded.unreadable[unreadable].lineNumber, i + 1);
            EXPECT_EQ(loaded.unreadable[unreadable].raw, file_->lines[i]);
            EXPECT_EQ(loaded.unreadable[unreadable].reason, reason);
            ++unreadable;
        }
    }
    EXPECT_EQ(record, loaded.records.size());
    EXPECT_EQ(unreadable, loaded.unreadable.size());
    EXPECT_EQ(unreadable, 8u);
}

TEST_F(BigRegister, BothOrdersUnderBothTextRulesMatchAStableSortOnWholeKeys)
{
    const TextRuleSet saved = currentTextRules();
    for (TextRuleSet rules : {TextRuleSet::Plain, TextRuleSet::Cp850}) {
        setTextRules(rules);
        Register reg;
        reg.adopt(load());
        // By name from the file's order, then by admission from the name order.
        for (const char* order : {"1", "2"}) {
            const std::vector<std::string> expected = referenceOrder(reg, order[0] == '1');
            sortRegister(reg, order);
            EXPECT_EQ(qev::test::codesOf(reg), expected) << order << " rules " << int(rules);
        }
    }
    // Sorting while taking the load gives the register adopt + sort gives.
    Register inFileOrder;
    inFileOrder.adopt(load());
    for (const char* order : {"1", "2"}) {
        Register adopted;
        adoptSorted(adopted, load(), order);
        EXPECT_EQ(qev::test::codesOf(adopted), referenceOrder(inFileOrder, order[0] == '1')) << order;
        Register sorted;
        sorted.adopt(load());
        sortRegister(sorted, order);
        for (std::size_t i = 0; i < adopted.size(); i += 97)
            EXPECT_EQ(adopted.line(i), sorted.line(i));
        // With the grid rows of the start-up: those of the register it makes,
        // under any filter, none passing too.
        for (const char* filter : {"", "2019", "1990"}) {
            Register withRows;
            const GridRows rows = adoptSortedWithRows(withRows, load(), order, filter);
            EXPECT_EQ(qev::test::codesOf(withRows), qev::test::codesOf(adopted)) << order;
            EXPECT_TRUE(rows == buildGridRows(withRows, filter)) << order << " " << filter;
        }
    }
    setTextRules(saved);
}

TEST_F(BigRegister, GridRowsUnderAFilterAreThoseOfRecordByRecord)
{
    Register reg;
    reg.adopt(load());
    for (const char* filter : {"", "2019", "202003", "1990"}) {
        GridRows expected;
        for (std::size_t i = 0; i < reg.size(); ++i)
            if (passesFilter(reg.record(i), filter))
                expected.push_back(gridRowOf(reg.record(i)));
        if (expected.empty())
            expected.push_back(GridRow{});
        EXPECT_TRUE(buildGridRows(reg, filter) == expected) << filter;
    }
}

TEST_F(BigRegister, RecordsOutliveTheirLoadAndChangeOnlyTheirOwnCopy)
{
    Record kept, changed;
    {
        Register reg;
        reg.adopt(load());
        kept = reg.record(5);
        changed = reg.record(5);
        changed.set(2, Value::text("OUTRO NOME"));
        EXPECT_NE(reg.record(5).raw(2), "OUTRO NOME");
        EXPECT_EQ(reg.record(5), kept);
        Record cut = reg.record(5);
        cut.truncate(3);
        EXPECT_EQ(cut.size(), 3);
        EXPECT_EQ(reg.record(5).size(), kRecordValues);
    }
    // The register and its file image are gone; the records still read.
    EXPECT_EQ(kept.encoded(), file_->lines[5]);
    EXPECT_EQ(changed.raw(2), "OUTRO NOME");
    EXPECT_EQ(changed.raw(1), "6");
}
