/*
 * Implements Decimal on its digit strings: a sign flag, integer digits without leading zeros, and
 * fraction digits exactly as written. Any step that can produce zero clears the sign, so a
 * negative zero never prints as "-0". rounded works on the magnitude's digits with a carry and
 * leaves the sign apart, which is what makes it round half away from zero. Equality ignores
 * trailing zeros in the fraction.
 */
#include "register/decimal.h"

#include <algorithm>

namespace qev {

namespace {

bool allDigits(std::string_view s)
{
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool allZeros(std::string_view s)
{
    return std::all_of(s.begin(), s.end(), [](char c) { return c == '0'; });
}

} // namespace

Decimal Decimal::fromInteger(long long n)
{
    Decimal d;
    d.negative_ = n < 0;
    // Subtracting from 0ULL negates in unsigned arithmetic, so LLONG_MIN gives 9223372036854775808
    // with no signed overflow.
    unsigned long long u = n < 0 ? 0ULL - static_cast<unsigned long long>(n) : static_cast<unsigned long long>(n);
    d.int_ = std::to_string(u);
    if (u == 0)
        d.negative_ = false;
    return d;
}

std::optional<Decimal> Decimal::parse(std::string_view s)
{
    Decimal d;
    if (!s.empty() && (s[0] == '-' || s[0] == '+')) {
        d.negative_ = s[0] == '-';
        s.remove_prefix(1);
    }
    std::string_view intPart = s, fracPart;
    bool hasPoint = false;
    if (auto dot = s.find('.'); dot != std::string_view::npos) {
        intPart = s.substr(0, dot);
        fracPart = s.substr(dot + 1);
        hasPoint = true;
    }
    // "+", ".5" and "5." are all refused, because each part present must hold at least one digit.
    if (!allDigits(intPart) || (hasPoint && !allDigits(fracPart)))
        return std::nullopt;
    // "007.50" keeps int_ "7" and frac_ "50".
    std::size_t lead = intPart.find_first_not_of('0');
    d.int_ = lead == std::string_view::npos ? "0" : std::string(intPart.substr(lead));
    d.frac_ = std::string(fracPart);
    if (d.isZero())
        d.negative_ = false;
    return d;
}

bool Decimal::isZero() const { return int_ == "0" && allZeros(frac_); }

bool Decimal::isWhole() const { return allZeros(frac_); }

std::string Decimal::text() const
{
    std::string out = negative_ ? "-" : "";
    out += int_;
    if (!frac_.empty()) {
        out += '.';
        out += frac_;
    }
    return out;
}

Decimal Decimal::rounded(int places) const
{
    Decimal r = *this;
    if (places < 0)
        places = 0;
    // With no more decimals than asked for, the number is only padded: 12.5 at two places becomes
    // 12.50.
    if (int(frac_.size()) <= places) {
        r.frac_.append(std::size_t(places) - frac_.size(), '0');
        return r;
    }
    // Only the first dropped digit decides. For 1500.505 at two places, digits is "150050", it
    // rounds up to "150051", and the result is 1500.51.
    bool up = frac_[std::size_t(places)] >= '5';
    std::string digits = int_ + frac_.substr(0, std::size_t(places));
    if (up) {
        int i = int(digits.size()) - 1;
        for (; i >= 0; --i) {
            if (digits[std::size_t(i)] == '9') {
                digits[std::size_t(i)] = '0';
            } else {
                ++digits[std::size_t(i)];
                break;
            }
        }
        // A carry past the first digit adds a new one. For 9.96 at one place, "99" becomes "00"
        // and then "100", giving 10.0.
        if (i < 0)
            digits.insert(digits.begin(), '1');
    }
    std::size_t intLen = digits.size() - std::size_t(places);
    r.int_ = digits.substr(0, intLen);
    r.frac_ = digits.substr(intLen);
    std::size_t lead = r.int_.find_first_not_of('0');
    r.int_ = lead == std::string::npos ? "0" : r.int_.substr(lead);
    if (r.isZero())
        r.negative_ = false;
    return r;
}

std::string Decimal::fixed(int places) const { return rounded(places).text(); }

std::string Decimal::integerText() const
{
    // int_ is already the truncated magnitude. The check keeps -0.7 from giving "-0".
    if (int_ == "0")
        return "0";
    return (negative_ ? "-" : "") + int_;
}

std::optional<long long> Decimal::toInteger() const
{
    // Eighteen digits always fit in long long, so stoll cannot fail on range here.
    if (int_.size() > 18)
        return std::nullopt;
    long long v = std::stoll(int_);
    return negative_ ? -v : v;
}

bool Decimal::operator==(const Decimal& o) const
{
    // Zeros are equal whatever their decimals, and 1.5 equals 1.50 because missing fraction digits
    // count as '0'.
    if (isZero() && o.isZero())
        return true;
    if (negative_ != o.negative_ || int_ != o.int_)
        return false;
    std::size_t n = std::max(frac_.size(), o.frac_.size());
    for (std::size_t i = 0; i < n; ++i) {
        char a = i < frac_.size() ? frac_[i] : '0';
        char b = i < o.frac_.size() ? o.frac_[i] : '0';
        if (a != b)
            return false;
    }
    return true;
}

} // namespace qev
