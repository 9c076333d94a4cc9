#pragma once
// Exact decimal numbers as the data file writes them: the digits are kept as
// text, so any length is exact and the count of decimals is remembered
// (12.5 shows "12.5", 1500.50 shows "1500.50"). Rounding works on the digits,
// half away from zero, never through a double.
#include <optional>
#include <string>
#include <string_view>

namespace qev {

class Decimal {
public:
    Decimal() = default;
    static Decimal fromInteger(long long n);
    // [+-]?digits(.digits)? and nothing else; nullopt otherwise.
    static std::optional<Decimal> parse(std::string_view text);

    bool isNegative() const { return negative_; }
    bool isZero() const;
    // Equal to its integer part (no decimals, or only zero decimals).
    bool isWhole() const;

    // Decimal digits as written, with "-" when negative (12.5 -> "12.5").
    std::string text() const;
    // Rounded to `places` decimals, half away from zero, with exactly that many.
    std::string fixed(int places) const;
    Decimal rounded(int places) const;
    // Integer part, truncated toward zero, as digits ("-12" for -12.7).
    std::string integerText() const;
    // Integer part when it fits; nullopt for huge numbers.
    std::optional<long long> toInteger() const;

    bool operator==(const Decimal& o) const;

private:
    bool negative_ = false;
    std::string int_ = "0"; // no leading zeros, at least one digit
    std::string frac_;      // as written
};

} // namespace qev
