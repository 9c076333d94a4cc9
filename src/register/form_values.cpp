/*
 * Converts between a stored Record and what the form's controls show or give. shownValue reads one
 * field by its load rule into a ShownValue, and newRecordShown does the same for a record built
 * from each field's new value. collectRecord goes the other way: it reads every field that has a
 * control, turns each reading into stored text by the save rule, then builds the Record and the
 * save line together. Both loops index by position minus one, so positions must run from 1 to the
 * field count.
 */
#include "register/form_values.h"

#include <vector>

#include "register/code_tables.h"
#include "register/data_file.h"
#include "register/text.h"

namespace qev {

namespace {

// Empty when the value is not a number or its integer part is longer than 18 digits; 3.9 gives 3.
std::optional<long long> storedInteger(const Record& r, int pos)
{
    auto n = r.number(pos);
    if (!n)
        return std::nullopt;
    return n->toInteger();
}

const CodeItems& tableOf(const FieldDescriptor& f) { return *codeTableByName(f.table); }

// One code digit when either rule says Code1, two otherwise.
int codeDigits(const FieldDescriptor& f) { return f.save == SaveRule::Code1 || f.load == LoadRule::Code1 ? 1 : 2; }

ShownValue text(std::string t)
{
    ShownValue v;
    v.kind = ShownValue::Kind::Text;
    v.text = std::move(t);
    return v;
}

ShownValue item(int i)
{
    ShownValue v;
    v.kind = ShownValue::Kind::Item;
    v.item = i;
    return v;
}

ShownValue number(Decimal d)
{
    ShownValue v;
    v.kind = ShownValue::Kind::Number;
    v.number = std::move(d);
    return v;
}

ShownValue date(Date d)
{
    ShownValue v;
    v.kind = ShownValue::Kind::Date;
    v.date = d;
    return v;
}

} // namespace

ShownValue shownValue(const FieldDescriptor& f, const Record& r)
{
    const int p = f.position;
    switch (f.load) {
    case LoadRule::AsStored:
        // Leading blanks are kept; only trailing ones go.
        return text(std::string(trimRight(r.raw(p))));
    case LoadRule::Text:
    case LoadRule::TextOrDigits:
        return text(alltrimmed(r.raw(p)));
    case LoadRule::Date:
        // A number or missing value shows the empty date, as does a text that is not a valid
        // yyyy-mm-dd day.
        return date(r.kind(p) == ValueKind::Text ? DATA_SQL_NOR_DATE(r.raw(p)) : Date());
    case LoadRule::Position:
        return item(selectByPosition(tableOf(f), storedInteger(r, p)));
    case LoadRule::Code1:
    case LoadRule::Code2:
        return item(selectByLeadingCode(tableOf(f), codeDigits(f), storedInteger(r, p)));
    case LoadRule::CodeText:
        return item(selectByKinship(tableOf(f), r.raw(p))); // a text as stored, a number's digits as written
    case LoadRule::Whole: {
        auto n = r.number(p);
        // Reparsing integerText drops the decimals: 12.7 shows 12 and -0.5 shows 0. The parse
        // cannot fail on those digits.
        return number(n ? *Decimal::parse(n->integerText()) : Decimal());
    }
    case LoadRule::Money: {
        auto n = r.number(p);
        return number(n ? *n : Decimal());
    }
    case LoadRule::Choice: {
        // Above 2 is judged on the number as stored: 2.5 is no "Nao".
        const auto stored = r.number(p);
        const auto n = stored ? stored->toInteger() : std::nullopt;
        if (!n || *n > 2 || (*n == 2 && !stored->isWhole())) {
            ShownValue keep;
            keep.kind = ShownValue::Kind::Keep;
            return keep;
        }
        // Stored 1 selects item 0 and 2 selects item 1; zero or less selects -1. 1.5 truncates to
        // 1 and selects item 0.
        return item(*n >= 1 ? int(*n - 1) : -1);
    }
    case LoadRule::NotShown:
        break;
    }
    // NotShown ends here as an empty text.
    return text("");
}

namespace {

// A new employee as the record table's new values make it.
const Record& newRecord()
{
    // Built once, on first use. Empty-date fields get the stored empty text in quotes, and every
    // other field its newValue as written. The commas assume recordFields runs in position order.
    static const Record record = [] {
        std::string encoded;
        for (const FieldDescriptor& f : recordFields()) {
            if (f.position > 1)
                encoded += ',';
            if (f.newRule == NewRule::EmptyDate)
                encoded += "'" + std::string(kEmptyDateText) + "'";
            else
                encoded += f.newValue;
        }
        return Record::adoptEncoded(std::move(encoded), kRecordValues);
    }();
    return record;
}

} // namespace

ShownValue newRecordShown(const FieldDescriptor& f) { return shownValue(f, newRecord()); }

// Leading blanks and one '-' are taken, then digits up to the first other character. Once the
// value reaches 15 digits, further digits are dropped. "  -12a3" gives -12, and no digits give 0.
long long numericBoxValue(std::string_view t)
{
    t = trimLeft(t);
    bool negative = !t.empty() && t.front() == '-';
    if (negative)
        t.remove_prefix(1);
    long long v = 0;
    for (char c : t) {
        if (c < '0' || c > '9')
            break;
        if (v > 99999999999999LL)
            break;
        v = v * 10 + (c - '0');
    }
    return negative ? -v : v;
}

bool isStorableText(std::string_view text)
{
    // The view is given length 4 so the NUL is one of the characters searched for; the bare
    // literal would end before it.
    return text.find_first_of(std::string_view("'\r\n\0", 4)) == std::string_view::npos;
}

SavedRecord collectRecord(const std::function<InputReading(const FieldDescriptor&)>& read)
{
    const auto& fields = recordFields();
    std::vector<std::string> collected(fields.size());
    std::vector<InputReading> readings(fields.size());
    // Fields without a control keep a default-constructed reading.
    for (const FieldDescriptor& f : fields)
        if (!f.control.empty())
            readings[std::size_t(f.position - 1)] = read(f);

    const int category = readings[std::size_t(recordFieldByName("cres")->position - 1)].item + 1;
    for (const FieldDescriptor& f : fields) {
        const InputReading& in = readings[std::size_t(f.position - 1)];
        std::string& out = collected[std::size_t(f.position - 1)];
        switch (f.save) {
        case SaveRule::Text:
            out = alltrimmed(in.text);
            break;
        case SaveRule::Date:
            out = DTOSQL(in.date);
            break;
        case SaveRule::Position:
            out = std::to_string(positionValue(in.item));
            break;
        case SaveRule::Code1:
        case SaveRule::Code2:
            // Without a code for the item, the stored text stays empty.
            if (auto code = leadingCodeValue(tableOf(f), in.item, codeDigits(f)))
                out = std::to_string(*code);
            break;
        case SaveRule::Code2Text:
            out = kinshipValue(tableOf(f), in.item);
            break;
        case SaveRule::Whole:
            out = std::to_string(numericBoxValue(in.text));
            break;
        case SaveRule::TwoDecimals: {
            // Numeric boxes give their integer part, money boxes their number.
            Decimal d = f.load == LoadRule::Money ? in.number : Decimal::fromInteger(numericBoxValue(in.text));
            out = NTO2(d);
            break;
        }
        case SaveRule::Fixed:
            // A quoted fixed value loses its outer quotes, since text fields are quoted again
            // below; "'N'" is stored as N.
            out = f.fixedValue.size() >= 2 && f.fixedValue.front() == '\''
                      ? f.fixedValue.substr(1, f.fixedValue.size() - 2)
                      : f.fixedValue;
            break;
        // The last branch reads collected[2], the value at position 3. That value must already be
        // filled, which the loop's position order provides.
        case SaveRule::Derived:
            if (f.shortName == "csef")
                out = std::to_string(derivedCsef(category));
            else if (f.shortName == "copf")
                out = std::to_string(derivedCopf(category));
            else
                out = derivedOpfg(category, collected[2]);
            break;
        }
    }

    SavedRecord saved;
    for (const FieldDescriptor& f : fields) {
        const std::string& c = collected[std::size_t(f.position - 1)];
        if (f.position > 1)
            saved.saveText += ',';
        if (f.kind == FieldKind::Text) {
            saved.record.appendText(c);
            saved.saveText += "'" + c + "'";
        } else {
            // A numeric field whose text does not parse, such as an empty code, becomes a missing
            // value and writes two blanks in the save line.
            auto d = Decimal::parse(c);
            if (d)
                saved.record.appendNumber(*d);
            else
                saved.record.appendMissing();
            saved.saveText += " " + c + " ";
        }
    }
    return saved;
}

} // namespace qev
