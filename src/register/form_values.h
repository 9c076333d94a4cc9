#pragma once
// The record form without widgets: what each input shows for a stored record
// (the load rules), what it shows for a new record, and the record and save
// text that the save builds from what the inputs hold (the save rules).
#include <functional>
#include <string>

#include "register/date.h"
#include "register/decimal.h"
#include "register/record.h"
#include "register/record_fields.h"

namespace qev {

// What one input is to show.
struct ShownValue {
    enum class Kind {
        Text,   // a text box's text
        Date,   // a date box's date (possibly empty)
        Item,   // a list or radio group's chosen item, -1 for none
        Number, // a numeric or money box's number
        Keep,   // a radio group stays as it was
    };
    Kind kind = Kind::Text;
    std::string text;
    Date date;
    int item = -1;
    Decimal number;
};

// What one input holds when the save reads it.
struct InputReading {
    std::string text; // text, digit, numeric and money boxes: the box's text
    Date date;        // date boxes
    int item = -1;    // lists and radio groups, -1 for none
    Decimal number;   // money boxes: the number
};

ShownValue shownValue(const FieldDescriptor& field, const Record& record);
// The values SETAVAZ puts on the form (the code box is set by the caller).
ShownValue newRecordShown(const FieldDescriptor& field);

// Value of a numeric box's text: the integer part of the number at its start
// (a comma ends the number); 0 when none.
long long numericBoxValue(std::string_view text);

struct SavedRecord {
    Record record;
    std::string saveText; // the line the changed record keeps until the next rebuild
};

// Collects all 160 values by the save rules. `read` gives the reading of a
// field's input; it is called only for fields that have one.
SavedRecord collectRecord(const std::function<InputReading(const FieldDescriptor&)>& read);

// Texts or controls that cannot reach the data file: a quote, CR, LF, NUL.
bool isStorableText(std::string_view text);

} // namespace qev
