// libFuzzer target of the data file reader, the line form and the writer.
// Invariants: every record has 160 values; a line read as line form is the
// record's line form; the line form reads back and settles after one round
// (as itself, or with x.00 numbers made whole); what the writer
// would write reads back as the stored lines and the unreadable lines.
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_require.h"
#include "register/data_file.h"
#include "register/register.h"

using namespace qev;
using qev::fuzz::require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    LoadResult loaded = parseDataFile(bytes);
    require(loaded.status == LoadResult::Status::Loaded, "status of a parsed file");

    bool officeLike = false;
    for (const ParsedLine& p : loaded.records) {
        require(p.record.size() == kRecordValues, "160 values per record");
        const std::string form = lineForm(p.record);
        if (p.lineForm)
            require(p.record.encoded() == form, "a line read as line form is the record's line form");
        require(p.record.isLineForm() == (p.record.encoded() == form), "isLineForm tells the truth");

        // The line form reads back, and from the second round on it is its
        // own line form. (The first round can still change a number that
        // rounds to a whole one: 6.0037 is written 6.00, and 6.00 then 6.)
        // A record whose code is no text (never one of the program's) can
        // have a line form that the office rule takes for a statement head;
        // written, it would come back as an unreadable line (kept, not lost).
        if (form.front() != '\'' && form.find('(') == 37) {
            officeLike = true;
            continue;
        }
        ParsedLine again;
        std::string reason;
        require(parseDataLine(form, again, reason), "the line form reads back");
        const std::string second = lineForm(again.record);
        ParsedLine third;
        require(parseDataLine(second, third, reason), "the second line form reads back");
        // A number the first round wrote as x.00 is whole: the second writes x.
        const std::vector<std::string_view> before = again.record.rawValues(), after = third.record.rawValues();
        require(before.size() == after.size(), "a round keeps the number of values");
        for (std::size_t i = 0; i < before.size(); ++i)
            require(before[i] == after[i] ||
                        (again.record.kind(int(i) + 1) == ValueKind::Number && before[i].ends_with(".00") &&
                         after[i] == before[i].substr(0, before[i].size() - 3)),
                    "only x.00 numbers change in a round");
        require(third.lineForm, "the second line form reads back as line form");
        require(third.record.encoded() == second, "the second line form reads back as itself");
    }

    // One output buffer for the whole run: a fresh string grown piece by
    // piece, like a copy of the unreadable lines, costs the address checker
    // more than the parse (each new block is filled and paged in).
    Register reg;
    static std::string written;
    const std::size_t records = loaded.records.size();
    reg.adopt(std::move(loaded));
    written.clear();
    // A register as loaded can always be written.
    require(dataFileBytes(reg, [&](std::string_view piece) { written += piece; }), "a loaded register is writable");
    if (officeLike)
        return 0;
    LoadResult reread = parseDataFile(written);
    require(reread.records.size() == records, "the written file holds the same records");
    for (std::size_t i = 0; i < records; ++i)
        require(reread.records[i].record.encoded() == reg.line(i), "the written lines read back as themselves");
    const std::vector<UnreadableLine>& unreadable = reg.unreadable();
    require(reread.unreadable.size() == unreadable.size(), "the written file keeps the unreadable lines");
    for (std::size_t i = 0; i < unreadable.size(); ++i)
        require(reread.unreadable[i].raw == unreadable[i].raw, "unreadable lines are written back byte-exact");
    return 0;
}
