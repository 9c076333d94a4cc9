/*
 * Formats an amount as R$ money text from its fixed two-decimal digits.
 */
#include "reports/money_text.h"

namespace qev::reports {

std::string VTODIN(const Decimal& amount)
{
    const Decimal cents = amount.rounded(2);
    std::string digits = cents.fixed(2); // [-]int.dd
    const bool negative = !digits.empty() && digits.front() == '-';
    if (negative)
        digits.erase(0, 1);
    const std::size_t point = digits.find('.');
    const std::string whole = digits.substr(0, point);
    const std::string frac = point == std::string::npos ? "00" : digits.substr(point + 1);

    std::string out = "R$ ";
    // Keeps the sign off an amount that rounds to zero, so R$ 0,00 never carries a minus.
    if (negative && !cents.isZero())
        out += '-';
    for (std::size_t i = 0; i < whole.size(); ++i) {
        // A dot goes before each digit that has a multiple of three digits after it: 1234567 gives
        // 1.234.567.
        if (i > 0 && (whole.size() - i) % 3 == 0)
            out += '.';
        out += whole[i];
    }
    return out + ',' + frac;
}

} // namespace qev::reports
