#include "register/register.h"

#include <cassert>

#include "register/text.h"

namespace qev {

ParsedLine Register::makeEntry(Record record, std::string line)
{
    ParsedLine e;
    e.record = std::move(record);
    // A line equal to the record's own encoding needs no second copy.
    if (line == e.record.encoded())
        e.lineForm = true;
    else
        e.ownLine = std::make_shared<const std::string>(std::move(line));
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
    const ParsedLine& e = entries_[i];
    if (e.ownLine)
        out += *e.ownLine;
    else if (e.lineForm)
        out += e.record.encoded();
    else
        appendLineForm(e.record, out);
}

void Register::adopt(LoadResult&& loaded, std::span<const std::size_t> order)
{
    assert(order.empty() || order.size() == loaded.records.size());
    // Everything that can fail comes first, so a failure leaves the
    // register as it was.
    std::vector<bool> placed(order.size(), false);
    entries_ = std::move(loaded.records);
    if (!order.empty())
        permute(order, placed);
    unreadable_ = std::move(loaded.unreadable);
    writeBlocked_ = loaded.status == LoadResult::Status::OpenFailed;
    fileState_ = loaded.state;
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

Register::Entry Register::entry(std::size_t i) const
{
    Entry e;
    e.stored = entries_[i];
    return e;
}

void Register::restore(std::size_t i, Entry entry) { entries_[i] = std::move(entry.stored); }

void Register::insert(std::size_t i, Entry entry)
{
    entries_.insert(entries_.begin() + long(i), std::move(entry.stored));
}

void Register::rebuildLines(std::vector<std::pair<std::size_t, Entry>>* replaced)
{
    // Only save texts are stored; every other line already is the line form.
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        ParsedLine& e = entries_[i];
        if (e.ownLine) {
            if (replaced) {
                Entry before;
                before.stored = e;
                replaced->emplace_back(i, std::move(before));
            }
            e.ownLine.reset();
            e.lineForm = e.record.isLineForm();
        }
    }
}

void Register::reorder(std::span<const std::size_t> order)
{
    assert(order.size() == entries_.size());
    std::vector<bool> placed(order.size(), false);
    permute(order, placed);
}

void Register::permute(std::span<const std::size_t> order, std::vector<bool>& placed) noexcept
{
    // In place, cycle by cycle: no second table of a big register (fresh
    // memory costs more than the moves).
    const std::size_t n = entries_.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (placed[i])
            continue;
        ParsedLine held = std::move(entries_[i]);
        std::size_t j = i;
        // The entries of a cycle lie all over the table: the one a few
        // moves ahead is asked for now.
        std::size_t ahead = i;
        for (int k = 0; k < 4; ++k)
            ahead = order[ahead];
        while (order[j] != i) {
            ahead = order[ahead];
            __builtin_prefetch(&entries_[ahead]);
            entries_[j] = std::move(entries_[order[j]]);
            placed[j] = true;
            j = order[j];
        }
        entries_[j] = std::move(held);
        placed[j] = true;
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
    for (const ParsedLine& e : entries_) {
        std::string_view c = alltrim(e.record.raw(1));
        if (auto d = Decimal::parse(c); d && d->isWhole() && !d->isNegative()) {
            if (auto n = d->toInteger(); n && *n > highest)
                highest = *n;
        }
    }
    return std::to_string(highest + 1);
}

} // namespace qev
