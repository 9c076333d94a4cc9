#include "register/register.h"

#include <cassert>

#include "register/parallel.h"
#include "register/text.h"

namespace qev {

Register::Entry Register::makeEntry(Record record, std::string line)
{
    Entry e;
    e.record = std::move(record);
    e.ownLine = std::move(line);
    e.lineKind = LineKind::Own;
    // A line equal to the record's own encoding needs no second copy.
    if (e.ownLine == e.record.encoded()) {
        e.ownLine = std::string();
        e.lineKind = LineKind::Encoded;
    }
    return e;
}

std::string Register::line(std::size_t i) const
{
    std::string out;
    appendLine(i, out);
    return out;
}

void Register::appendLine(std::size_t i, std::string& out) const
{
    const Entry& e = entries_[i];
    switch (e.lineKind) {
    case LineKind::Encoded:
        out += e.record.encoded();
        break;
    case LineKind::Derived:
        appendLineForm(e.record, out);
        break;
    case LineKind::Own:
        out += e.ownLine;
        break;
    }
}

void Register::adopt(LoadResult&& loaded, std::span<const std::size_t> order)
{
    const std::size_t n = loaded.records.size();
    assert(order.empty() || order.size() == n);
    // Built aside, so a failure leaves the register as it was.
    std::vector<Entry, LargeAllocator<Entry>> entries(n);
    runRanges(n, partCount(n, kRecordsPerPart), [&](std::size_t, std::size_t from, std::size_t to) {
        for (std::size_t i = from; i < to; ++i) {
            ParsedLine& p = loaded.records[order.empty() ? i : order[i]];
            entries[i].lineKind = p.lineForm ? LineKind::Encoded : LineKind::Derived;
            entries[i].record = std::move(p.record);
        }
    });
    entries_ = std::move(entries);
    unreadable_ = std::move(loaded.unreadable);
    writeBlocked_ = loaded.status == LoadResult::Status::OpenFailed;
    loaded.records.clear();
}

void Register::append(Record record, std::string line)
{
    entries_.push_back(makeEntry(std::move(record), std::move(line)));
}

void Register::replace(std::size_t i, Record record, std::string line)
{
    entries_[i] = makeEntry(std::move(record), std::move(line));
}

void Register::remove(std::size_t i) { entries_.erase(entries_.begin() + long(i)); }

Register::Entry Register::entry(std::size_t i) const { return entries_[i]; }

void Register::restore(std::size_t i, Entry entry) { entries_[i] = std::move(entry); }

void Register::insert(std::size_t i, Entry entry) { entries_.insert(entries_.begin() + long(i), std::move(entry)); }

void Register::rebuildLines(std::vector<std::pair<std::size_t, Entry>>* replaced)
{
    // Only save texts are stored; every other line already is the line form.
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        Entry& e = entries_[i];
        if (e.lineKind == LineKind::Own) {
            if (replaced)
                replaced->emplace_back(i, e);
            e.ownLine = std::string();
            e.lineKind = e.record.isLineForm() ? LineKind::Encoded : LineKind::Derived;
        }
    }
}

void Register::reorder(std::span<const std::size_t> order)
{
    const std::size_t n = entries_.size();
    assert(order.size() == n);
    // In place, cycle by cycle: no second table of a big register (fresh
    // memory costs more than the moves).
    std::vector<bool> done(n, false);
    for (std::size_t i = 0; i < n; ++i) {
        if (done[i])
            continue;
        Entry held = std::move(entries_[i]);
        std::size_t j = i;
        while (order[j] != i) {
            entries_[j] = std::move(entries_[order[j]]);
            done[j] = true;
            j = order[j];
        }
        entries_[j] = std::move(held);
        done[j] = true;
    }
}

long Register::findByCode(std::string_view code) const
{
    std::string_view wanted = alltrim(code);
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        if (alltrim(entries_[i].record.raw(1)) == wanted)
            return long(i);
    }
    return -1;
}

std::string Register::unusedCode() const
{
    long long highest = -1;
    for (const Entry& e : entries_) {
        std::string_view c = alltrim(e.record.raw(1));
        if (auto d = Decimal::parse(c); d && d->isWhole() && !d->isNegative()) {
            if (auto n = d->toInteger(); n && *n > highest)
                highest = *n;
        }
    }
    return std::to_string(highest + 1);
}

} // namespace qev
