#pragma once
// The employee record's 160 positions as one table: short name, kind, how
// the save derives each value, what a new record holds, how the form shows a
// stored value and which control shows it. The record form, the save and the
// reports are all driven by this table.
#include <string>
#include <vector>

namespace qev {

enum class FieldKind { Text, Number, None };

enum class SaveRule {
    Text,        // trimmed control text
    Date,        // yyyy-mm-dd, '    -  -  ' for the empty date
    Position,    // chosen item's position, 0 for none
    Code1,       // first character of the chosen item as a number
    Code2,       // first two characters as a number
    Code2Text,   // first two characters as text
    Whole,       // whole number of a numeric box
    TwoDecimals, // rounded to two decimals
    Fixed,       // the fixed value, on every save
    Derived,     // computed from the category list
};

enum class LoadRule { Text, AsStored, TextOrDigits, Date, Position, Code1, Code2, CodeText, Whole, Money, Choice, NotShown };

enum class NewRule {
    Literal,    // newValue, encoded as in the data file ('' text, 20 number, empty = no value)
    EmptyDate,  // '    -  -  '
    UnusedCode, // a code no record uses
    Admission,  // the admission date text
};

struct FieldDescriptor {
    int position = 0;
    std::string shortName;
    FieldKind kind = FieldKind::Text;
    SaveRule save = SaveRule::Text;
    LoadRule load = LoadRule::Text;
    std::string control; // "" when no control shows the value
    int page = 0;        // 1-5, 0 without a control
    std::string table;   // code table of a list or radio group
    NewRule newRule = NewRule::Literal;
    std::string newValue;   // for NewRule::Literal
    std::string fixedValue; // for SaveRule::Fixed, encoded like newValue
};

// Positions 1..160, at index position-1.
const std::vector<FieldDescriptor>& recordFields();
const FieldDescriptor& recordField(int position);
// By short name or control name, without regard to case; nullptr if none.
const FieldDescriptor* recordFieldByName(const std::string& shortName);
const FieldDescriptor* recordFieldByControl(const std::string& control);

// Values 39, 79 and 82 from the category position p (0 for none) and the
// admission date text.
long long derivedCsef(int categoryPosition);
long long derivedCopf(int categoryPosition);
std::string derivedOpfg(int categoryPosition, const std::string& admissionText);

} // namespace qev
