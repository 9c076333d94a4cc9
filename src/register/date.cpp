/*
 * Parses, validates and formats the program's dates. Dates are built only through fromParts, so a
 * text that is not a real calendar day always gives the empty date. DATA_SQL_NOR moves the
 * characters of a stored yyyy-mm-dd text into dd/mm/yyyy by position and checks nothing.
 * DATA_SQL_NOR_DATE reads the same text as digits and checks it against the calendar.
 * isEmptyDateText decides which stored texts mean the empty date, and shownDateText uses it to
 * pick the empty dd/mm/yyyy form over the positional one.
 */
#include "register/date.h"

#include <cstdio>

namespace qev {

namespace {

// Takes plain ASCII digits only, with no sign or blanks, and an empty view fails; "07" gives 7.
bool readDigits(std::string_view s, int& out)
{
    if (s.empty())
        return false;
    int v = 0;
    for (char c : s) {
        if (c < '0' || c > '9')
            return false;
        v = v * 10 + (c - '0');
    }
    out = v;
    return true;
}

// Gives an empty view when `from` is past the end, where substr would throw, so the size checks
// below catch short texts.
std::string_view slice(std::string_view s, std::size_t from, std::size_t len)
{
    if (from >= s.size())
        return {};
    return s.substr(from, len);
}

} // namespace

bool isValidDate(int y, int m, int d)
{
    // The year range keeps every valid year at four digits in ymd. The leap rule makes 2000 a leap
    // year and 1900 not one.
    if (y < 1 || y > 9999 || m < 1 || m > 12 || d < 1)
        return false;
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    int limit = days[m - 1];
    if (m == 2 && ((y % 4 == 0 && y % 100 != 0) || y % 400 == 0))
        limit = 29;
    return d <= limit;
}

Date Date::fromParts(int year, int month, int day)
{
    Date d;
    if (isValidDate(year, month, day)) {
        d.year_ = year;
        d.month_ = month;
        d.day_ = day;
    }
    return d;
}

Date Date::fromDmyText(std::string_view t)
{
    // dd/mm/yyyy or dd/mm/yy
    if (t.size() != 10 && t.size() != 8)
        return {};
    if (t[2] != '/' || t[5] != '/')
        return {};
    int d, m, y;
    // For the eight-character form, substr(6) holds two digits, so "05/03/24" gives day 5, month 3
    // and year 24, which becomes 2024.
    if (!readDigits(t.substr(0, 2), d) || !readDigits(t.substr(3, 2), m) || !readDigits(t.substr(6), y))
        return {};
    if (t.size() == 8)
        y += 2000;
    return fromParts(y, m, d);
}

std::string Date::ymd() const
{
    if (isEmpty())
        return std::string(8, ' ');
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d%02d%02d", year_, month_, day_);
    return buf;
}

std::string Date::dmy() const
{
    if (isEmpty())
        return "  /  /    ";
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d/%02d/%04d", day_, month_, year_);
    return buf;
}

std::string DTOSQL(const Date& date)
{
    if (date.isEmpty())
        return std::string(kEmptyDateText);
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", date.year(), date.month(), date.day());
    return buf;
}

std::string DATA_SQL_NOR(std::string_view t)
{
    // Characters 9-10, 6-7 and 1-4 by position, blanks where the text is short.
    std::string out = "  /  /    ";
    auto put = [&](std::size_t to, std::size_t from, std::size_t len) {
        for (std::size_t k = 0; k < len && from + k < t.size(); ++k)
            out[to + k] = t[from + k];
    };
    // "2024-03-05" gives "05/03/2024". The short text "2024-03" gives "  /03/2024", because the
    // day characters are missing and stay blank.
    put(0, 8, 2);
    put(3, 5, 2);
    put(6, 0, 4);
    return out;
}

Date DATA_SQL_NOR_DATE(std::string_view t)
{
    int y, m, d;
    // slice may return fewer characters than asked for, so the size is checked too. With
    // "2024-03-5", slice(8, 2) is just "5", so the result is empty.
    if (!readDigits(slice(t, 0, 4), y) || slice(t, 0, 4).size() != 4)
        return {};
    if (!readDigits(slice(t, 5, 2), m) || slice(t, 5, 2).size() != 2)
        return {};
    if (!readDigits(slice(t, 8, 2), d) || slice(t, 8, 2).size() != 2)
        return {};
    return Date::fromParts(y, m, d);
}

bool isEmptyDateText(std::string_view t)
{
    // The text without its blanks: nothing, "--" or "0000-00-00".
    char packed[10];
    std::size_t n = 0;
    // Blanks are dropped before the compare, so "    -  -  " packs to "--". Once more than ten
    // other characters appear, the text is not empty, and the early return keeps `packed` in
    // bounds.
    for (char c : t) {
        if (c == ' ')
            continue;
        if (n == sizeof packed)
            return false;
        packed[n++] = c;
    }
    const std::string_view kept(packed, n);
    return kept.empty() || kept == "--" || kept == kZeroDateText;
}

std::string shownDateText(std::string_view t) { return isEmptyDateText(t) ? Date().dmy() : DATA_SQL_NOR(t); }

} // namespace qev
