#include "register/order.h"

#include <algorithm>
#include <cstdint>
#include <functional>

#include "register/large_memory.h"
#include "register/parallel.h"
#include "register/text_rules.h"

namespace qev {

std::string admissionKey(const Record& record) { return DATA_SQL_NOR_DATE(record.raw(3)).ymd(); }

namespace {

// yyyymmdd as a number, 0 for the empty date: orders as admissionKey does
// (eight blanks sort before any digits).
std::uint32_t admissionNumber(const Record& record)
{
    Date d = DATA_SQL_NOR_DATE(record.raw(3));
    return d.isEmpty() ? 0 : std::uint32_t(d.year() * 10000 + d.month() * 100 + d.day());
}

bool byName(std::string_view order) { return !order.empty() && order.front() == '1'; }

template <class T>
using Table = std::vector<T, LargeAllocator<T>>;

// Sorts `items` on several threads: each part is sorted on its own, then
// pairs of sorted parts are merged, round after round.
template <class T, class Less>
void sortInParts(Table<T>& items, Less less)
{
    const std::size_t n = items.size();
    const std::size_t parts = partCount(n, kRecordsPerPart);
    runRanges(n, parts, [&](std::size_t, std::size_t from, std::size_t to) {
        std::sort(items.begin() + long(from), items.begin() + long(to), less);
    });
    if (parts == 1)
        return;
    std::vector<std::size_t> bounds;
    for (std::size_t p = 0; p <= parts; ++p)
        bounds.push_back(n * p / parts);
    Table<T> merged(n);
    while (bounds.size() > 2) {
        const std::size_t runs = bounds.size() - 1;
        runParts((runs + 1) / 2, [&](std::size_t k) {
            const auto at = [&](std::size_t b) { return items.begin() + long(bounds[std::min(b, runs)]); };
            std::merge(at(2 * k), at(2 * k + 1), at(2 * k + 1), at(2 * k + 2), merged.begin() + long(bounds[2 * k]),
                       less);
        });
        std::vector<std::size_t> next;
        for (std::size_t b = 0; b < runs; b += 2)
            next.push_back(bounds[b]);
        next.push_back(n);
        bounds = std::move(next);
        items.swap(merged);
    }
}

// A name's upper-case sort key: its first 32 key bytes packed into four
// numbers, so nearly every comparison ends on them (many names share their
// first sixteen bytes, few go past 32). Shorter keys are padded with zero
// bytes, which keeps the numbers' order the key's order. 40 bytes: the
// table of a 100k register takes two huge pages, not three.
struct NameKey {
    std::uint64_t head[4];
    std::uint32_t length;
    std::uint32_t index;
};
constexpr std::size_t kHeadBytes = 32;

// How many records ahead a pass over a big register asks for the next
// lines: they lie far apart in the file's image, in no cache.
constexpr std::size_t kAhead = 8;

// Two names' upper-case sort keys from byte `from` on, up to the shorter
// one's end: <0, 0, >0.
int compareNameKeys(std::string_view x, std::string_view y, std::size_t from,
                    const std::array<unsigned char, 256>& keyByte)
{
    for (std::size_t k = from; k < std::min(x.size(), y.size()); ++k) {
        const unsigned char kx = keyByte[static_cast<unsigned char>(x[k])];
        const unsigned char ky = keyByte[static_cast<unsigned char>(y[k])];
        if (kx != ky)
            return kx < ky ? -1 : 1;
    }
    return 0;
}

// Record at position i of what is sorted.
using RecordAt = std::function<const Record&(std::size_t)>;

Table<std::size_t> orderByName(std::size_t n, const RecordAt& recordAt)
{
    const std::array<unsigned char, 256>& keyByte = upperSortKeyTable();
    Table<NameKey> table(n);
    runRanges(n, balancedPartCount(n, kRecordsPerPart), [&](std::size_t, std::size_t from, std::size_t to) {
        for (std::size_t i = from; i < to; ++i) {
            if (i + kAhead < to)
                __builtin_prefetch(recordAt(i + kAhead).encoded().data());
            const std::string_view name = recordAt(i).raw(2);
            NameKey& key = table[i];
            for (std::size_t h = 0; h < 4; ++h) {
                std::uint64_t head = 0;
                for (std::size_t k = h * 8; k < h * 8 + 8; ++k)
                    head = head << 8 | (k < name.size() ? keyByte[static_cast<unsigned char>(name[k])] : 0u);
                key.head[h] = head;
            }
            key.length = std::uint32_t(name.size());
            key.index = std::uint32_t(i);
        }
    });
    // Key bytes past the packed ones, compared as they would be built.
    auto tailCompare = [&](const NameKey& a, const NameKey& b) {
        return compareNameKeys(recordAt(a.index).raw(2), recordAt(b.index).raw(2), kHeadBytes, keyByte);
    };
    // Equal keys keep the register's order, as a stable sort would.
    sortInParts(table, [&](const NameKey& a, const NameKey& b) {
        for (std::size_t h = 0; h < 4; ++h)
            if (a.head[h] != b.head[h])
                return a.head[h] < b.head[h];
        if (a.length > kHeadBytes && b.length > kHeadBytes)
            if (const int c = tailCompare(a, b); c != 0)
                return c < 0;
        // Equal up to the shorter one's end: the shorter comes first.
        if (a.length != b.length)
            return a.length < b.length;
        return a.index < b.index;
    });
    Table<std::size_t> order(n);
    for (std::size_t i = 0; i < n; ++i)
        order[i] = table[i].index;
    return order;
}

Table<std::size_t> orderByAdmission(std::size_t n, const RecordAt& recordAt)
{
    // The date above, the position below: equal dates keep their order.
    Table<std::uint64_t> table(n);
    runRanges(n, partCount(n, kRecordsPerPart), [&](std::size_t, std::size_t from, std::size_t to) {
        for (std::size_t i = from; i < to; ++i)
            table[i] = std::uint64_t(admissionNumber(recordAt(i))) << 32 | i;
    });
    sortInParts(table, std::less<std::uint64_t>());
    Table<std::size_t> order(n);
    for (std::size_t i = 0; i < n; ++i)
        order[i] = std::size_t(table[i] & 0xffffffffu);
    return order;
}

Table<std::size_t> orderOf(std::size_t n, const RecordAt& recordAt, std::string_view order)
{
    return byName(order) ? orderByName(n, recordAt) : orderByAdmission(n, recordAt);
}

} // namespace

int compareInOrder(const Record& a, const Record& b, std::string_view order)
{
    if (!byName(order)) {
        const std::uint32_t x = admissionNumber(a), y = admissionNumber(b);
        return x < y ? -1 : x > y ? 1 : 0;
    }
    const std::string_view x = a.raw(2), y = b.raw(2);
    if (const int c = compareNameKeys(x, y, 0, upperSortKeyTable()); c != 0)
        return c;
    // Equal up to the shorter one's end: the shorter comes first.
    return x.size() < y.size() ? -1 : x.size() > y.size() ? 1 : 0;
}

Positions sortRegister(Register& reg, std::string_view order)
{
    Positions applied = orderOf(reg.size(), [&](std::size_t i) -> const Record& { return reg.record(i); }, order);
    reg.reorder(applied);
    return applied;
}

void undoReorder(Register& reg, const Positions& applied)
{
    Positions back(applied.size());
    for (std::size_t i = 0; i < applied.size(); ++i)
        back[applied[i]] = i;
    reg.reorder(back);
}

namespace {

// Makes the fresh memory of a start-up's sort (keys, their merge, the
// order) and of `rows` grid rows ready in one round; what is not taken is
// given back when it ends.
class StartupTables {
public:
    StartupTables(std::size_t n, std::string_view order, std::size_t rows)
    {
        const std::size_t key = byName(order) ? sizeof(NameKey) : sizeof(std::uint64_t);
        prepareLarge({n * key, n * key, n * sizeof(std::size_t), rows * sizeof(GridRow)});
    }
    ~StartupTables() { releasePreparedLarge(); }
    StartupTables(const StartupTables&) = delete;
    StartupTables& operator=(const StartupTables&) = delete;
};

void adoptInOrder(Register& reg, LoadResult&& loaded, std::string_view order)
{
    const auto& records = loaded.records;
    const Table<std::size_t> sorted =
        orderOf(records.size(), [&](std::size_t i) -> const Record& { return records[i].record; }, order);
    reg.adopt(std::move(loaded), sorted);
}

} // namespace

void adoptSorted(Register& reg, LoadResult&& loaded, std::string_view order)
{
    const StartupTables tables(loaded.records.size(), order, 0);
    adoptInOrder(reg, std::move(loaded), order);
}

GridRows adoptSortedWithRows(Register& reg, LoadResult&& loaded, std::string_view order, std::string_view filter)
{
    const StartupTables tables(loaded.records.size(), order, loaded.records.size());
    adoptInOrder(reg, std::move(loaded), order);
    return buildGridRows(reg, filter);
}

bool passesFilter(const Record& record, std::string_view filter)
{
    if (filter.empty())
        return true;
    if (filter.size() > 6)
        return false;
    Date d = DATA_SQL_NOR_DATE(record.raw(3));
    if (d.isEmpty())
        return false;
    // The date's yyyymmdd begins with the filter.
    char ymd[8];
    int parts[3] = {d.year(), d.month(), d.day()};
    int widths[3] = {4, 2, 2};
    for (int p = 0, at = 0; p < 3; at += widths[p], ++p)
        for (int k = widths[p] - 1, v = parts[p]; k >= 0; --k, v /= 10)
            ymd[at + k] = char('0' + v % 10);
    return std::string_view(ymd, 8).compare(0, filter.size(), filter) == 0;
}

GridRow gridRowOf(const Record& record)
{
    return GridRow{0, std::string(record.raw(2)), shownDateText(record.raw(3)), std::string(record.raw(1))};
}

GridRows buildGridRows(const Register& reg, std::string_view filter)
{
    // Parts of the register on several threads: first which records pass,
    // then each part's rows in their own slots, in register order.
    const std::size_t n = reg.size();
    const std::size_t parts = balancedPartCount(n, kRecordsPerPart);
    std::vector<std::uint8_t> passes(filter.empty() ? 0 : n);
    std::vector<std::size_t> firstRow(parts + 1, 0);
    runRanges(n, parts, [&](std::size_t p, std::size_t from, std::size_t to) {
        std::size_t count = to - from;
        if (!filter.empty()) {
            count = 0;
            for (std::size_t i = from; i < to; ++i)
                count += passes[i] = passesFilter(reg.record(i), filter);
        }
        firstRow[p + 1] = count;
    });
    for (std::size_t p = 0; p < parts; ++p)
        firstRow[p + 1] += firstRow[p];

    GridRows rows(firstRow[parts]);
    runRanges(n, parts, [&](std::size_t p, std::size_t from, std::size_t to) {
        std::size_t at = firstRow[p];
        // The records' lines lie all over a big file's image: each is asked
        // for a few rows ahead.
        for (std::size_t i = from; i < to; ++i) {
            if (i + kAhead < to)
                __builtin_prefetch(reg.record(i + kAhead).encoded().data());
            if (filter.empty() || passes[i])
                rows[at++] = gridRowOf(reg.record(i));
        }
    });
    if (rows.empty())
        rows.push_back(GridRow{});
    return rows;
}

int leadingNumber(std::string_view text)
{
    int n = 0;
    for (char c : text) {
        if (c < '0' || c > '9' || n > 1000)
            break;
        n = n * 10 + (c - '0');
    }
    return n;
}

std::string sanitizeFilter(std::string_view s)
{
    if (s.size() != 6 || !std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return {};
    int month = (s[4] - '0') * 10 + (s[5] - '0');
    return month >= 1 && month <= 12 ? std::string(s) : std::string();
}

} // namespace qev
