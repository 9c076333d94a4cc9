/*
 * Builds print values from doubles and turns any value into the text it prints as, first calling
 * code blocks until a plain value remains.
 */
#include "print/print_value.h"

#include <charconv>
#include <cmath>

namespace qev {

PrintValue::PrintValue(double number)
{
    char buf[400];
    // Without a precision, to_chars gives the shortest fixed-notation digits that read back as the
    // same double; the largest finite double needs 309 integer digits, which fits in 400 bytes.
    auto res = std::to_chars(buf, buf + sizeof buf, number, std::chars_format::fixed);
    std::string_view digits(buf, res.ptr - buf);
    if (res.ec == std::errc() && std::isfinite(number)) {
        if (auto d = Decimal::parse(digits)) {
            v_ = *d;
            return;
        }
    }
    // Infinity and NaN have no decimal form; they print as the C library writes them.
    v_ = std::string(digits);
}

PrintValue resolveBlocks(PrintValue value)
{
    while (value.isBlock()) {
        const auto& block = std::get<PrintBlock>(value.variant());
        // An empty function yields nothing, which ends the loop; a block that returns another
        // block is called again.
        value = block ? block() : PrintValue();
    }
    return value;
}

std::string printText(const PrintValue& raw)
{
    PrintValue value = resolveBlocks(raw);
    struct Visitor {
        std::string operator()(std::monostate) const { return {}; }
        std::string operator()(const std::string& s) const { return s; }
        std::string operator()(const Decimal& d) const { return d.text(); }
        std::string operator()(const Date& d) const { return d.dmy(); }
        std::string operator()(bool b) const { return b ? "T" : "F"; }
        std::string operator()(const PrintObject&) const { return "< Object >"; }
        std::string operator()(const PrintArray&) const { return "< Array >"; }
        // Never reached after resolveBlocks, but std::visit needs every alternative of the variant
        // handled.
        std::string operator()(const PrintBlock&) const { return {}; }
    };
    return std::visit(Visitor{}, value.variant());
}

} // namespace qev
