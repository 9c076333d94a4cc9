#pragma once
// The values a report hands to PRINTDATA (and keeps in `cargo`): nothing, a
// text, an exact number, a date, a logical, an object, a list or a code
// block that yields one of these. printText() gives the text each kind
// prints as.
#include "register/date.h"
#include "register/decimal.h"

#include <functional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace qev {

// {red, green, blue}, each 0 to 255.
struct Color {
    int r = 0, g = 0, b = 0;
    bool operator==(const Color&) const = default;
};

class PrintValue;

// Stands for any object of the program; prints "< Object >".
struct PrintObject {
    bool operator==(const PrintObject&) const = default;
};
// A list; prints "< Array >".
struct PrintArray {
    std::vector<PrintValue> items;
};
// A callable value; PRINTDATA calls it until it yields a non-block.
using PrintBlock = std::function<PrintValue()>;

class PrintValue {
public:
    using Variant = std::variant<std::monostate, std::string, Decimal, Date, bool, PrintObject, PrintArray, PrintBlock>;

    PrintValue() = default; // nothing
    PrintValue(std::string text) : v_(std::move(text)) {}
    PrintValue(std::string_view text) : v_(std::string(text)) {}
    PrintValue(const char* text) : v_(std::string(text)) {}
    PrintValue(Decimal number) : v_(std::move(number)) {}
    PrintValue(int number) : v_(Decimal::fromInteger(number)) {}
    PrintValue(long number) : v_(Decimal::fromInteger(number)) {}
    PrintValue(long long number) : v_(Decimal::fromInteger(number)) {}
    // Shortest text that reads back as the same double (0.1 -> "0.1", 12.0 -> "12").
    PrintValue(double number);
    PrintValue(Date date) : v_(date) {}
    PrintValue(bool logical) : v_(logical) {}
    PrintValue(PrintObject object) : v_(object) {}
    PrintValue(PrintArray list) : v_(std::move(list)) {}
    PrintValue(PrintBlock block) : v_(std::move(block)) {}

    const Variant& variant() const { return v_; }
    bool isNothing() const { return std::holds_alternative<std::monostate>(v_); }
    bool isText() const { return std::holds_alternative<std::string>(v_); }
    bool isNumber() const { return std::holds_alternative<Decimal>(v_); }
    bool isBlock() const { return std::holds_alternative<PrintBlock>(v_); }
    const std::string* text() const { return std::get_if<std::string>(&v_); }
    const Decimal* number() const { return std::get_if<Decimal>(&v_); }

private:
    Variant v_;
};

// Calls code blocks until the value is not one (an empty block gives nothing).
PrintValue resolveBlocks(PrintValue value);

// The text a value prints as: a text unchanged; a number its decimal digits
// ("12", "1500.50", "-3.5"); a date dd/mm/yyyy ("  /  /    " when empty);
// a logical "T" or "F"; an object "< Object >"; a list "< Array >";
// nothing "". A block is resolved first.
std::string printText(const PrintValue& value);

} // namespace qev
