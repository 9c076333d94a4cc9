#pragma once
// The program's own date: empty or a valid day of the Gregorian calendar.
#include <string>
#include <string_view>

namespace qev {

class Date {
public:
    Date() = default; // the empty date
    // Empty when the parts do not make a valid date.
    static Date fromParts(int year, int month, int day);
    // dd/mm/yyyy with a four-digit year; two-digit years are 2000-2099.
    static Date fromDmyText(std::string_view text);

    bool isEmpty() const { return year_ == 0; }
    int year() const { return year_; }
    int month() const { return month_; }
    int day() const { return day_; }

    // yyyymmdd, or eight blanks for the empty date.
    std::string ymd() const;
    // dd/mm/yyyy, or "  /  /    " for the empty date.
    std::string dmy() const;

    bool operator==(const Date&) const = default;

private:
    int year_ = 0, month_ = 0, day_ = 0;
};

bool isValidDate(int year, int month, int day);

// The empty date as the data file stores it.
inline constexpr std::string_view kEmptyDateText = "    -  -  ";
// The filler of the office-side date values.
inline constexpr std::string_view kZeroDateText = "0000-00-00";

// yyyy-mm-dd; the empty date gives "    -  -  ".
std::string DTOSQL(const Date& date);
// yyyy-mm-dd text read by position (mode 1): "dd/mm/yyyy" made of its
// characters 9-10, 6-7 and 1-4.
std::string DATA_SQL_NOR(std::string_view dateText);
// The same text read as a date (any other mode): empty when not valid.
Date DATA_SQL_NOR_DATE(std::string_view dateText);

// The empty date in any form a data file holds it: '    -  -  ', the
// trimmed '-  -' that the line form makes of it, '0000-00-00' or nothing.
bool isEmptyDateText(std::string_view dateText);
// A stored date as every window shows it: DATA_SQL_NOR's dd/mm/yyyy, and
// "  /  /    " for the empty date in any of its forms.
std::string shownDateText(std::string_view dateText);

} // namespace qev
