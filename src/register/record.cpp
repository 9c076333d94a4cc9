/*
 * Reads and builds records held as one encoded value list. Each read scans the list from its start
 * to find a position's byte range. A span that begins with a single quote is text, any other
 * non-empty span is a number, and an empty span is missing. Builders append to an owned string,
 * first copying a list that still lies in a file's image. isLineForm tells whether the list is
 * already exactly as the data file writes it, checking numbers with isCanonicalNumberText.
 */
#include "register/record.h"

#include <cassert>

#include "register/text.h"

namespace qev {

// Skips pos-1 values, each step jumping to the value's end plus its comma, so the cost grows with
// pos; in "'a',5,,'b'" pos 2 spans 4-5 and pos 3 spans 6-6, an empty span.
std::pair<std::size_t, std::size_t> Record::span(int pos) const
{
    const std::string_view buf = encoded();
    std::size_t start = 0;
    for (int i = 1; i < pos; ++i)
        start = encodedValueEnd(buf, start) + 1;
    return {start, encodedValueEnd(buf, start)};
}

ValueKind Record::kind(int pos) const
{
    if (pos < 1 || pos > count_)
        return ValueKind::Missing;
    auto [b, e] = span(pos);
    // An empty span, as between the two commas of "5,,6", is a missing value.
    if (b == e)
        return ValueKind::Missing;
    // Only Text, Number or Missing come back: append stores a logical as a number and a date as
    // text, so neither kind is read back as such.
    return encoded()[b] == '\'' ? ValueKind::Text : ValueKind::Number;
}

std::string_view Record::raw(int pos) const
{
    if (pos < 1 || pos > count_)
        return {};
    auto [b, e] = span(pos);
    std::string_view v = encoded().substr(b, e - b);
    // A text's span ends one past its closing quote, so dropping the first and last characters
    // leaves the content alone.
    if (!v.empty() && v.front() == '\'')
        v = v.substr(1, v.size() - 2);
    return v;
}

std::optional<Decimal> Record::number(int pos) const
{
    if (kind(pos) != ValueKind::Number)
        return std::nullopt;
    return Decimal::parse(raw(pos));
}

Value Record::value(int pos) const
{
    switch (kind(pos)) {
    case ValueKind::Text:
        return Value::text(std::string(raw(pos)));
    case ValueKind::Number:
        return Value::number(*number(pos));
    default:
        return Value::missing();
    }
}

std::vector<std::string_view> Record::rawValues() const
{
    // One slot per stored value, so leadingRaws fills every position and none past the end.
    std::vector<std::string_view> out(static_cast<std::size_t>(count_));
    leadingRaws(out);
    return out;
}

void Record::leadingRaws(std::span<std::string_view> out) const
{
    const std::string_view buf = encoded();
    std::size_t start = 0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        // Slots past the record's size read as empty, as raw() gives for a position out of range.
        if (int(i) >= count_) {
            out[i] = {};
            continue;
        }
        const std::size_t end = encodedValueEnd(buf, start);
        std::string_view v = buf.substr(start, end - start);
        if (!v.empty() && v.front() == '\'')
            v = v.substr(1, v.size() - 2);
        out[i] = v;
        start = end + 1;
    }
}

bool isCanonicalNumberText(std::string_view d)
{
    // The line form writes a whole number as its digits (no leading zeros,
    // no "-0") and any other with exactly two decimals. Checked on the
    // characters: this runs for every number of every record at load.
    std::size_t i = 0;
    const bool negative = !d.empty() && d[0] == '-';
    if (negative)
        ++i;
    const std::size_t intStart = i;
    while (i < d.size() && d[i] >= '0' && d[i] <= '9')
        ++i;
    const std::size_t intLen = i - intStart;
    // No digits, or a leading zero on a longer run, is rejected: "007" fails, "0" and "70" pass.
    if (intLen == 0 || (intLen > 1 && d[intStart] == '0'))
        return false;
    // A whole number: "-5" passes, "-0" does not; otherwise exactly ".dd" must follow, so "12.50"
    // passes while "12.5" and "12.00" fail.
    if (i == d.size())
        return !(negative && intLen == 1 && d[intStart] == '0');
    // Two decimals, not both zero (that number is whole).
    return d.size() - i == 3 && d[i] == '.' && d[i + 1] >= '0' && d[i + 1] <= '9' && d[i + 2] >= '0' &&
           d[i + 2] <= '9' && !(d[i + 1] == '0' && d[i + 2] == '0');
}

// Needs exactly kRecordValues values; a text must equal its alltrim result (no outer blanks), a
// number must be canonical, and empty values always pass.
bool Record::isLineForm() const
{
    if (count_ != kRecordValues)
        return false;
    const std::string_view buf = encoded();
    std::size_t start = 0;
    for (int i = 0; i < count_; ++i) {
        const std::size_t end = encodedValueEnd(buf, start);
        const std::string_view v = buf.substr(start, end - start);
        if (!v.empty() && v.front() == '\'') {
            const std::string_view t = v.substr(1, v.size() - 2);
            if (alltrim(t).size() != t.size())
                return false;
        } else if (!v.empty() && !isCanonicalNumberText(v)) {
            return false;
        }
        start = end + 1;
    }
    return true;
}

// After this the record no longer shares the file image, so later edits write only to own_ and
// leave the image as it is.
void Record::own()
{
    if (image_) {
        own_.assign(image_.get(), imageLength_);
        image_.reset();
        imageLength_ = 0;
    }
}

// A comma goes before every value but the first, so a missing value is the separator with nothing
// after it.
void Record::separator()
{
    own();
    if (count_ > 0)
        own_ += ',';
    ++count_;
}

void Record::appendText(std::string_view t)
{
    // The assert holds only in debug builds; a quote inside t would end the text early when the
    // list is scanned.
    assert(t.find('\'') == std::string_view::npos);
    separator();
    own_ += '\'';
    own_ += t;
    own_ += '\'';
}

void Record::appendNumber(const Decimal& d)
{
    separator();
    own_ += d.text();
}

void Record::appendMissing() { separator(); }

void Record::append(const Value& v)
{
    switch (v.kind()) {
    case ValueKind::Missing:
        appendMissing();
        break;
    case ValueKind::Text:
        appendText(std::get<std::string>(v.v));
        break;
    case ValueKind::Number:
        appendNumber(std::get<Decimal>(v.v));
        break;
    // Logical values are stored as the numbers 1 or 0, and dates as text through DTOSQL.
    case ValueKind::Logical:
        appendNumber(Decimal::fromInteger(std::get<bool>(v.v) ? 1 : 0));
        break;
    case ValueKind::Date:
        appendText(DTOSQL(std::get<qev::Date>(v.v)));
        break;
    }
}

// A count at or above size() changes nothing; zero or below empties the record entirely.
void Record::truncate(int count)
{
    if (count >= count_)
        return;
    if (count <= 0) {
        *this = Record();
        return;
    }
    // Cutting at the end of value `count` also drops the comma after it: "'a',5,7" truncated to 2
    // ends at byte 5 and becomes "'a',5"; an image record only shortens its length, with no copy.
    auto [b, e] = span(count);
    (void)b;
    if (image_)
        imageLength_ = std::uint32_t(e);
    else
        own_.resize(e);
    count_ = count;
}

// Rebuilds the whole record with append, padding with missing values when pos is past the end: a
// record of size 3 given set(5, v) holds values 1-3, a missing 4, then v.
void Record::set(int pos, const Value& v)
{
    Record r;
    for (int i = 1; i <= std::max(count_, pos); ++i)
        r.append(i == pos ? v : value(i));
    *this = std::move(r);
}

Record Record::adoptEncoded(std::string encoded, int count)
{
    Record r;
    r.own_ = std::move(encoded);
    r.count_ = count;
    return r;
}

Record Record::viewEncoded(std::shared_ptr<const char> start, std::size_t length, int count)
{
    // imageLength_ is 32 bits, so a longer list is copied into own_ rather than viewed in place.
    if (length > UINT32_MAX)
        return adoptEncoded(std::string(start.get(), length), count);
    Record r;
    r.image_ = std::move(start);
    r.imageLength_ = std::uint32_t(length);
    r.count_ = count;
    return r;
}

} // namespace qev
