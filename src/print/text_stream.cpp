/*
 * Builds a plain-text printer's bytes while tracking the head's row and column, so every target is
 * reached by moving forward: line breaks down, blanks right, a form feed to go back up. It also
 * holds the preview's case-blind search with 1-based positions.
 */
#include "print/text_stream.h"

#include "print/cell_records.h"
#include "register/text.h"
#include "register/text_rules.h"

#include <algorithm>

namespace qev {

std::string TextPrintStream::take()
{
    std::string bytes;
    // Swapping leaves out_ empty, so the next take() returns only newer bytes; row and column are
    // kept.
    bytes.swap(out_);
    return bytes;
}

void TextPrintStream::home()
{
    row_ = 0;
    column_ = 0;
}

void TextPrintStream::put(std::string_view bytes)
{
    out_.append(bytes);
    // Every byte counts as one column, control bytes such as the condensed switch included.
    column_ += long(bytes.size());
}

void TextPrintStream::moveTo(double row, double column)
{
    // A negative target would never be reached by counting up.
    const long r = std::max(0L, wholeCoordinate(row));
    const long c = std::max(0L, wholeCoordinate(column));
    if (r == row_ && c == column_)
        return;
    if (r != row_) {
        // Going up: form feed and carriage return land on row 0 of a new sheet, and the loop
        // counts down from there; from row 2 to row 1 this writes "\f\r" and one "\r\n".
        if (r < row_) {
            out_ += "\f\r";
            row_ = 0;
        } else {
            out_ += "\r\n";
            ++row_;
        }
        while (row_ < r) {
            out_ += "\r\n";
            ++row_;
        }
        column_ = 0;
    } else if (c < column_) {
        out_ += '\r';
        column_ = 0;
    }
    if (c > column_) {
        out_.append(std::size_t(c - column_), ' ');
        column_ = c;
    }
}

void TextPrintStream::text(double row, double column, std::string_view text, bool bold)
{
    moveTo(row, column);
    put(text);
    if (bold) {
        moveTo(row, column);
        put(text);
    }
}

void TextPrintStream::line(double row, double column, double endRow, double endColumn)
{
    if (wholeCoordinate(row) != wholeCoordinate(endRow))
        return;
    // Both ends count: columns 5 to 7 give "---".
    const long count = wholeCoordinate(endColumn) - wholeCoordinate(column) + 1;
    if (count < 1)
        return;
    moveTo(row, column);
    put(std::string(std::size_t(count), '-'));
}

void TextPrintStream::pageEnd()
{
    out_ += "\f\r";
    home();
}

std::size_t positionSearch(std::string_view term, std::string_view text, std::size_t start)
{
    if (term.empty() || start == 0 || start > text.size())
        return 0;
    // start is 1-based, so find begins at start - 1 and the result is shifted back up; "B" in
    // "ABAB" from 3 gives 4.
    auto at = text.find(term, start - 1);
    return at == std::string_view::npos ? 0 : at + 1;
}

std::size_t countOccurrences(std::string_view term, std::string_view text, std::size_t last)
{
    const std::string wanted = upperText(alltrim(term));
    const std::string within = upperText(text);
    last = std::min(last, within.size());
    if (wanted.empty())
        return last;
    std::size_t count = 0;
    // Every position is tested, so overlapping matches count: "AA" in "AAA" up to 3 gives 2.
    for (std::size_t p = 1; p <= last; ++p)
        if (within.compare(p - 1, wanted.size(), wanted) == 0)
            ++count;
    return count;
}

bool PreviewSearch::start(std::string_view text, std::string_view typed)
{
    nOccur = 1;
    cbusca = text;
    cString = typed;
    return !trimRight(trimLeft(typed)).empty();
}

std::size_t PreviewSearch::next()
{
    const std::string term = upperText(alltrim(cString));
    const std::size_t p = positionSearch(term, upperText(cbusca), nOccur);
    // nOccur moves one past the match, so repeated calls step through the matches; after a miss it
    // is 1 again and the search starts over.
    nOccur = p + 1;
    return p;
}

} // namespace qev
