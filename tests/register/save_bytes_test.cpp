// What a save writes, byte for byte, for a register read from our own file
// form and from the office's: the start-up save, a changed employee, a
// delete, a new employee and an order change, each against the bytes the
// program has always written for them (tests/data/register/saves).
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "register/data_file.h"
#include "register/order.h"
#include "register/register.h"
#include "register/text.h"
#include "support/fixture_records.h"
#include "support/recording_sink.h"
#include "support/temp_folder.h"

using namespace qev;
using qev::test::canonicalLine;
using qev::test::withValue;

namespace {

// Value positions of the fixture line used below.
constexpr int kJob = 5, kSalary = 6, kTrialDays = 8, kWorkplace = 14, kWeekHours = 15, kAdvance13 = 21,
              kBirth = 30, kMealBase = 92, kCtpsDate = 99;

// The office's statement head: the "(" is the 38th character.
std::string officeWrapped(const std::string& list)
{
    return "INSERT INTO FUNCIONARIOS_EMPRESA VAL (" + list + ");";
}

// As the office writes an employee: empty dates with their blanks, money
// with two decimals.
std::string officeList(int seed)
{
    std::string line = withValue(canonicalLine(seed), kBirth, "'    -  -  '");
    line = withValue(line, kCtpsDate, "'    -  -  '");
    line = withValue(line, kSalary, std::to_string(1000 + seed) + ".00");
    line = withValue(line, kAdvance13, "0.00");
    return withValue(line, kMealBase, "12222.00");
}

// The save text the record form writes for a record: texts trimmed, numbers
// with a blank on each side, missing values as two blanks.
std::string saveTextOf(const Record& r)
{
    std::string out;
    for (int p = 1; p <= kRecordValues; ++p) {
        if (p > 1)
            out += ',';
        if (r.kind(p) == ValueKind::Text)
            out += "'" + alltrimmed(r.raw(p)) + "'";
        else
            out += " " + std::string(r.raw(p)) + " ";
    }
    return out;
}

std::string oursFile()
{
    std::string savedText = withValue(canonicalLine(5), kBirth, "'    -  -  '");
    savedText = saveTextOf(qev::test::recordOf(savedText));
    std::string numbers = withValue(canonicalLine(11), kJob, "NULL");
    numbers = withValue(numbers, kTrialDays, "+007");
    numbers = withValue(numbers, kWeekHours, "-0");
    numbers = withValue(numbers, kSalary, "0012.50");
    numbers = withValue(numbers, kAdvance13, "-0.00");
    std::string paren = canonicalLine(2);
    paren.replace(paren.find("'EMPREGADO"), 1, "'" + std::string(32, 'X') + "(");
    std::string tabbed = canonicalLine(13);
    tabbed.replace(tabbed.find("V9 cpro"), 1, "\t");
    std::string soft = canonicalLine(14);
    soft.replace(soft.find("V10 seri"), 1, "A\x8d\nB");
    const std::string shortLine = canonicalLine(15).substr(0, 400);
    return qev::test::dataFile({
               canonicalLine(3),
               qev::test::employeeLine(7, "\xc1GUEDA MARIA", "2001-02-03"),
               savedText,
               qev::test::oldLayoutLine(9),
               canonicalLine(10) + ",'EXTRA',99",
               numbers,
               shortLine,
               "  " + withValue(canonicalLine(12), kWorkplace, "'  SEDE  '") + "  ",
               "", // a blank line: skipped, never written back
               paren,
               tabbed,
               soft,
               qev::test::employeeLine(16, "ana maria", "    -  -  "),
           }) +
           "\x1a";
}

std::string officeFile()
{
    std::string oldLayout = qev::test::oldLayoutLine(29);
    oldLayout = withValue(oldLayout, kBirth, "'    -  -  '");
    std::string blanks = officeList(27);
    for (std::size_t at = 0; (at = blanks.find(",1,", at)) != std::string::npos; at += 4)
        blanks.replace(at, 3, ", 1 ,");
    return qev::test::dataFile({
        officeWrapped(officeList(21)),
        officeWrapped(withValue(officeList(22), 2, "'  ANA  '")),
        officeWrapped(withValue(officeList(23), 3, "'    -  -  '")),
        officeWrapped(withValue(officeList(24), kSalary, "-5.50")),
        "   " + officeWrapped(officeList(25)),
        officeWrapped(oldLayout),
        officeWrapped("'26','SEM FIM"),
        officeWrapped(withValue(officeList(28), kJob, "NULL")),
        officeWrapped(blanks),
        officeWrapped(withValue(officeList(30), 2, "'BEATRIZ'") + ",'A MAIS'"),
    });
}

std::string golden(const std::string& name)
{
    std::ifstream in(std::string(QEV_TEST_DATA_DIR) + "/register/saves/" + name, std::ios::binary);
    EXPECT_TRUE(in) << name;
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The first line where two files differ, for a readable failure.
std::string firstDifference(const std::string& a, const std::string& b)
{
    std::size_t at = 0;
    while (at < a.size() && at < b.size() && a[at] == b[at])
        ++at;
    const std::size_t line = std::size_t(std::count(a.begin(), a.begin() + long(at), '\n')) + 1;
    return "first difference at byte " + std::to_string(at) + " (line " + std::to_string(line) + ")";
}

} // namespace

TEST(SaveBytes, EveryCommandWritesWhatItAlwaysWrote)
{
    const struct {
        const char* form;
        std::string bytes;
    } forms[] = {{"ours", oursFile()}, {"office", officeFile()}};
    for (const auto& form : forms) {
        qev::test::TempFolder dir;
        const std::string path = dir.file("QEVCLI.dat");
        dir.write("QEVCLI.dat", form.bytes);
        qev::test::RecordingSink sink;
        Register reg;
        adoptSorted(reg, LER_ARQ_IMP(path, sink), "1");
        ASSERT_GE(reg.size(), 8u) << form.form;

        int step = 0;
        auto saveAndCompare = [&](const char* command) {
            ++step;
            ASSERT_TRUE(writeDataFile(path, reg, sink, {false})) << form.form << " " << command;
            const std::string name = std::string(form.form) + "_" + std::to_string(step) + ".dat";
            const std::string written = dir.read("QEVCLI.dat"), expected = golden(name);
            EXPECT_TRUE(written == expected) << name << " (" << command << "): " << firstDifference(written, expected);
        };
        saveAndCompare("start-up save");

        // A changed employee keeps its save text until the lines are rebuilt.
        Record changed = reg.record(2);
        changed.set(2, Value::text("NOME ALTERADO"));
        changed.set(kBirth, Value::text(std::string(kEmptyDateText)));
        reg.replace(2, changed, saveTextOf(changed));
        saveAndCompare("change");

        reg.remove(0);
        saveAndCompare("delete");

        Record added = qev::test::recordOf(qev::test::employeeLine(99, "NOVO EMPREGADO", "2024-05-06"));
        added.set(kCtpsDate, Value::text(std::string(kEmptyDateText)));
        reg.append(added, saveTextOf(added));
        sortRegister(reg, "1");
        reg.rebuildLines();
        saveAndCompare("new employee");

        sortRegister(reg, "2");
        reg.rebuildLines();
        saveAndCompare("order change");
    }
}
