#include "register/order.h"

#include <algorithm>
#include <cstdint>
#include <numeric>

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

void sortRegister(Register& reg, std::string_view order)
{
    const bool byName = !order.empty() && order.front() == '1';
    const std::size_t n = reg.size();
    std::vector<std::size_t> idx(n);
    std::iota(idx.begin(), idx.end(), std::size_t{0});
    if (byName) {
        // All keys in one buffer: one allocation instead of two per record.
        std::string keys;
        std::vector<std::size_t> at(n + 1);
        for (std::size_t i = 0; i < n; ++i) {
            at[i] = keys.size();
            appendUpperSortKey(keys, reg.record(i).raw(2));
        }
        at[n] = keys.size();
        auto key = [&](std::size_t i) { return std::string_view(keys).substr(at[i], at[i + 1] - at[i]); };
        std::stable_sort(idx.begin(), idx.end(), [&](std::size_t a, std::size_t b) { return key(a) < key(b); });
    } else {
        std::vector<std::uint32_t> keys(n);
        for (std::size_t i = 0; i < n; ++i)
            keys[i] = admissionNumber(reg.record(i));
        std::stable_sort(idx.begin(), idx.end(), [&](std::size_t a, std::size_t b) { return keys[a] < keys[b]; });
    }
    reg.reorder(idx);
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

std::vector<GridRow> buildGridRows(const Register& reg, std::string_view filter)
{
    std::vector<GridRow> rows;
    if (filter.empty())
        rows.reserve(reg.size());
    for (std::size_t i = 0; i < reg.size(); ++i) {
        if (passesFilter(reg.record(i), filter))
            rows.push_back(gridRowOf(reg.record(i)));
    }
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
