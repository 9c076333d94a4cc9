#include "register/order.h"

#include <algorithm>
#include <cstdint>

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

} // namespace

namespace {

template <class T>
using Table = std::vector<T, LargeAllocator<T>>;

// Sorts `items` on several threads: each part is sorted on its own, then
// pairs of sorted parts are merged, round after round.
template <class T, class Less>
void sortInParts(Table<T>& items, Less less)
{
    const std::size_t n = items.size();
    const std::size_t parts = partCount(n, 4096);
    std::vector<std::size_t> bounds;
    for (std::size_t p = 0; p <= parts; ++p)
        bounds.push_back(n * p / parts);
    runParts(parts, [&](std::size_t p) {
        std::sort(items.begin() + long(bounds[p]), items.begin() + long(bounds[p + 1]), less);
    });
    if (parts == 1)
        return;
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

// A name's upper-case sort key begins with its first sixteen key bytes
// packed into a number, so nearly every comparison ends on the number (many
// names share their first eight bytes). Shorter keys are padded with zero
// bytes, which keeps the number's order the key's order.
struct NameKey {
    unsigned __int128 head;
    std::uint32_t index;
};

std::vector<std::size_t> orderByName(const Register& reg)
{
    const std::size_t n = reg.size();
    const std::size_t parts = partCount(n, 4096);
    const std::array<unsigned char, 256>& keyByte = upperSortKeyTable();
    Table<std::string_view> names(n);
    Table<NameKey> table(n);
    runParts(parts, [&](std::size_t p) {
        for (std::size_t i = n * p / parts; i < n * (p + 1) / parts; ++i) {
            const std::string_view name = reg.record(i).raw(2);
            unsigned __int128 head = 0;
            for (std::size_t k = 0; k < 16; ++k)
                head = head << 8 | (k < name.size() ? keyByte[static_cast<unsigned char>(name[k])] : 0u);
            names[i] = name;
            table[i] = NameKey{head, std::uint32_t(i)};
        }
    });
    // The rest of two keys, byte by byte as they would be built.
    auto tailLess = [&](std::string_view a, std::string_view b) {
        const std::size_t common = std::min(a.size(), b.size());
        for (std::size_t k = 16; k < common; ++k) {
            const unsigned char x = keyByte[static_cast<unsigned char>(a[k])];
            const unsigned char y = keyByte[static_cast<unsigned char>(b[k])];
            if (x != y)
                return x < y ? -1 : 1;
        }
        return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
    };
    // Equal keys keep the register's order, as a stable sort would.
    sortInParts(table, [&](const NameKey& a, const NameKey& b) {
        if (a.head != b.head)
            return a.head < b.head;
        if (const int c = tailLess(names[a.index], names[b.index]); c != 0)
            return c < 0;
        return a.index < b.index;
    });
    std::vector<std::size_t> order(n);
    for (std::size_t i = 0; i < n; ++i)
        order[i] = table[i].index;
    return order;
}

std::vector<std::size_t> orderByAdmission(const Register& reg)
{
    // The date above, the position below: equal dates keep their order.
    const std::size_t n = reg.size();
    const std::size_t parts = partCount(n, 4096);
    Table<std::uint64_t> table(n);
    runParts(parts, [&](std::size_t p) {
        for (std::size_t i = n * p / parts; i < n * (p + 1) / parts; ++i)
            table[i] = std::uint64_t(admissionNumber(reg.record(i))) << 32 | i;
    });
    sortInParts(table, std::less<std::uint64_t>());
    std::vector<std::size_t> order(n);
    for (std::size_t i = 0; i < n; ++i)
        order[i] = std::size_t(table[i] & 0xffffffffu);
    return order;
}

} // namespace

void sortRegister(Register& reg, std::string_view order)
{
    const bool byName = !order.empty() && order.front() == '1';
    reg.reorder(byName ? orderByName(reg) : orderByAdmission(reg));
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
    return GridRow{0, std::string(record.raw(2)), DATA_SQL_NOR(record.raw(3)), std::string(record.raw(1))};
}

GridRows buildGridRows(const Register& reg, std::string_view filter)
{
    // Parts of the register on several threads: first which records pass,
    // then each part's rows in their own slots, in register order.
    const std::size_t n = reg.size();
    const std::size_t parts = partCount(n, 4096);
    auto partBegin = [&](std::size_t p) { return n * p / parts; };
    std::vector<std::uint8_t> passes(filter.empty() ? 0 : n);
    std::vector<std::size_t> firstRow(parts + 1, 0);
    runParts(parts, [&](std::size_t p) {
        std::size_t count = partBegin(p + 1) - partBegin(p);
        if (!filter.empty()) {
            count = 0;
            for (std::size_t i = partBegin(p); i < partBegin(p + 1); ++i)
                count += passes[i] = passesFilter(reg.record(i), filter);
        }
        firstRow[p + 1] = count;
    });
    for (std::size_t p = 0; p < parts; ++p)
        firstRow[p + 1] += firstRow[p];

    GridRows rows(firstRow[parts]);
    runParts(parts, [&](std::size_t p) {
        std::size_t at = firstRow[p];
        for (std::size_t i = partBegin(p); i < partBegin(p + 1); ++i)
            if (filter.empty() || passes[i])
                rows[at++] = gridRowOf(reg.record(i));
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
