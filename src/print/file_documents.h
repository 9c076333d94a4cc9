#pragma once
// The documents of the RTF, CSV and HTML back-ends: a list of lines built
// page by page from the collected texts, written with CR LF after each line.
// Texts are CP1252; each format escapes what would change its structure.
// All three take the same calls: made at printer selection (landscape or
// not), begin (title, units, time), one addPage per page, finish.
#include "print/cell_records.h"

#include <ctime>
#include <string>
#include <string_view>
#include <vector>

namespace qev {

// The lines joined, each followed by CR LF.
std::string joinLines(const std::vector<std::string>& lines);

class RtfDocument {
public:
    explicit RtfDocument(bool landscape) : landscape_(landscape) {}
    // The head: fonts, colours, title and date, paper, the first text group.
    void begin(std::string_view title, bool millimetres, const std::tm& now);
    // One page: a paragraph per print row; in millimetre units each row's
    // texts sit at tab stops of their columns.
    void addPage(std::vector<PrintCell> cells, bool millimetres);
    std::string finish();
    const std::vector<std::string>& lines() const { return lines_; }

private:
    void appendText(std::string_view escaped);

    std::vector<std::string> lines_;
    double size_ = 10;
    bool landscape_;
    bool wordOpen_ = false; // the last line ends in a control word
};

// Text as RTF: "\", "{" and "}" escaped, bytes above 127 as \'hh, line
// breaks as \line.
std::string rtfEscape(std::string_view text);

class CsvDocument {
public:
    explicit CsvDocument(bool /*landscape*/ = false) {}
    void begin(std::string_view, bool, const std::tm&) {}
    // One line per print row, its texts joined by ";" in column order.
    void addPage(std::vector<PrintCell> cells, bool millimetres = false);
    std::string finish() const;

private:
    std::vector<std::vector<std::string>> lines_;
};

// A field quoted with doubled quotes when it holds ";", a quote, CR or LF.
std::string csvField(std::string_view text);

class HtmlDocument {
public:
    explicit HtmlDocument(bool /*landscape*/ = false) {}
    void begin(std::string_view title, bool = false, const std::tm& = {});
    // One centred table per page, one table row per print row.
    void addPage(std::vector<PrintCell> cells, bool millimetres = false);
    std::string finish();
    const std::vector<std::string>& lines() const { return lines_; }

private:
    std::vector<std::string> lines_;
};

// Text as HTML or XML (CP1252): the five mark-up characters as entities, CR,
// LF and the bytes windows-1252 leaves undefined as character references,
// other control characters as "?".
std::string markupText(std::string_view text);

} // namespace qev
