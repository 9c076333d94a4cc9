#pragma once
// One employee: a sequence of values addressed by position 1..n (160 for
// every record the register holds). Stored compactly as its value list text
// ('text',12.5,,...) so a register of 100k employees stays small and a
// record already in line form needs no second copy of its line. A record
// read in line form keeps pointing at its line in the file's image.
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "register/date.h"
#include "register/decimal.h"

namespace qev {

inline constexpr int kRecordValues = 160;
inline constexpr int kOldLayoutValues = 103;

enum class ValueKind { Missing, Text, Number, Logical, Date };

// A free-standing value, for building records and for ANYTOCHAR.
struct Value {
    std::variant<std::monostate, std::string, Decimal, bool, qev::Date> v;

    Value() = default;
    static Value missing() { return {}; }
    static Value text(std::string t) { Value x; x.v = std::move(t); return x; }
    static Value number(Decimal d) { Value x; x.v = std::move(d); return x; }
    static Value integer(long long n) { return number(Decimal::fromInteger(n)); }
    static Value logical(bool b) { Value x; x.v = b; return x; }
    static Value date(qev::Date d) { Value x; x.v = d; return x; }

    ValueKind kind() const { return ValueKind(v.index()); }
};

class Record {
public:
    Record() = default;

    int size() const { return count_; }
    // Position 1..size(); anything else reads as a missing value.
    ValueKind kind(int pos) const;
    // Content of a text value (without quotes), or the digits of a number as
    // written; "" for a missing value.
    std::string_view raw(int pos) const;
    std::string_view text(int pos) const { return kind(pos) == ValueKind::Text ? raw(pos) : std::string_view{}; }
    std::optional<Decimal> number(int pos) const;
    Value value(int pos) const;

    // All values' raw spans at once, for callers that read many positions.
    std::vector<std::string_view> rawValues() const;
    // raw(1) .. raw(out.size()) in one scan.
    void leadingRaws(std::span<std::string_view> out) const;

    // The encoded value list: texts quoted, numbers as written, missing
    // values empty, joined by ",". Equal to the line form when
    // isLineForm() holds.
    std::string_view encoded() const { return image_ ? std::string_view(image_.get(), imageLength_) : own_; }
    // True when encoded() is exactly how the data file writes this record.
    bool isLineForm() const;

    // Builders. Texts must hold no single quote (the format has no escape).
    void appendText(std::string_view t);
    void appendNumber(const Decimal& d);
    void appendMissing();
    void append(const Value& v);
    void truncate(int count);
    void set(int pos, const Value& v);

    // Adopts an encoded list that the data file reader has already validated.
    static Record adoptEncoded(std::string encoded, int count);
    // The same for a list that stays where it is: `start` points at it and
    // keeps alive what holds it.
    static Record viewEncoded(std::shared_ptr<const char> start, std::size_t length, int count);

    bool operator==(const Record& o) const { return count_ == o.count_ && encoded() == o.encoded(); }

private:
    // Byte range of the value at pos (1-based); scanning respects quotes.
    std::pair<std::size_t, std::size_t> span(int pos) const;
    void separator();
    // Before a change: the record gets a copy of its own.
    void own();

    std::shared_ptr<const char> image_; // set: the list lies in a file's image
    std::string own_;
    std::uint32_t imageLength_ = 0; // a longer list is copied into own_
    int count_ = 0;
};

// A number's digits exactly as the line form writes them.
bool isCanonicalNumberText(std::string_view digits);

// End of the encoded value that begins at `start`: one past a text's closing
// quote, else the next comma (or the end). Quotes make the scan skip commas.
inline std::size_t encodedValueEnd(std::string_view encoded, std::size_t start)
{
    const char* data = encoded.data();
    const std::size_t n = encoded.size();
    if (start < n && data[start] == '\'') {
        const void* q = std::memchr(data + start + 1, '\'', n - start - 1);
        return q ? std::size_t(static_cast<const char*>(q) - data) + 1 : n;
    }
    const void* c = start < n ? std::memchr(data + start, ',', n - start) : nullptr;
    return c ? std::size_t(static_cast<const char*>(c) - data) : n;
}

} // namespace qev
