#include "register/order.h"

#include <algorithm>
#include <numeric>

#include "register/text_rules.h"

namespace qev {

std::string admissionKey(const Record& record) { return DATA_SQL_NOR_DATE(record.raw(3)).ymd(); }

void sortRegister(Register& reg, std::string_view order)
{
    const bool byName = !order.empty() && order.front() == '1';
    std::vector<std::string> keys(reg.size());
    for (std::size_t i = 0; i < reg.size(); ++i)
        keys[i] = byName ? sortKey(upperText(reg.record(i).raw(2))) : admissionKey(reg.record(i));
    std::vector<std::size_t> idx(reg.size());
    std::iota(idx.begin(), idx.end(), std::size_t{0});
    std::stable_sort(idx.begin(), idx.end(), [&](std::size_t a, std::size_t b) { return keys[a] < keys[b]; });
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
    return d.ymd().compare(0, filter.size(), filter) == 0;
}

GridRow gridRowOf(const Record& record)
{
    return GridRow{0, std::string(record.raw(2)), DATA_SQL_NOR(record.raw(3)), std::string(record.raw(1))};
}

std::vector<GridRow> buildGridRows(const Register& reg, std::string_view filter)
{
    std::vector<GridRow> rows;
    for (std::size_t i = 0; i < reg.size(); ++i) {
        if (passesFilter(reg.record(i), filter))
            rows.push_back(gridRowOf(reg.record(i)));
    }
    if (rows.empty())
        rows.push_back(GridRow{});
    return rows;
}

std::string sanitizeFilter(std::string_view s)
{
    if (s.size() != 6 || !std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return {};
    int month = (s[4] - '0') * 10 + (s[5] - '0');
    return month >= 1 && month <= 12 ? std::string(s) : std::string();
}

} // namespace qev
