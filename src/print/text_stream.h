#pragma once
// The plain-text print stream: texts reach their print row and column by
// line breaks and blanks, a move back up starts a new sheet (form feed), a
// move back left returns the carriage, bold texts are struck twice.
#include <string>
#include <string_view>

namespace qev {

class TextPrintStream {
public:
    // Bytes written since the last take().
    std::string take();
    const std::string& pending() const { return out_; }

    long row() const { return row_; }
    long column() const { return column_; }
    // Back to row 0, column 0 without writing (a new printer selection).
    void home();

    // Moves the print position (coordinates lose their fraction; places
    // above or left of the sheet count as its first row or column).
    void moveTo(double row, double column);
    void text(double row, double column, std::string_view text, bool bold);
    // A horizontal line of "-"; any other line writes nothing.
    void line(double row, double column, double endRow, double endColumn);
    void pageStart() { moveTo(0, 0); }
    void pageEnd();
    void condensed() { put("\x0f"); }
    void normal() { put("\x12"); }

private:
    void put(std::string_view bytes);

    std::string out_;
    long row_ = 0;
    long column_ = 0;
};

// 1-based position of the first occurrence of term in text at or after
// start; 0 when there is none or the term is empty.
std::size_t positionSearch(std::string_view term, std::string_view text, std::size_t start);
// Occurrences of the trimmed term starting at positions 1 to last, without
// regard to case; an empty term counts every position.
std::size_t countOccurrences(std::string_view term, std::string_view text, std::size_t last);

// State of the preview's search (what the user typed, the text searched and
// where the next search starts).
struct PreviewSearch {
    std::string cString;
    std::string cbusca;
    std::size_t nOccur = 0;

    // A new search over text for what the user typed; false when the answer
    // holds nothing to look for.
    bool start(std::string_view text, std::string_view typed);
    // Position (1-based) of the next match; 0 at the end.
    std::size_t next();
};

} // namespace qev
