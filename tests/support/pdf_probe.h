#pragma once
// Reads generated PDFs from outside with poppler's tools: the text by page
// (pdftotext -layout), every word with its box in points from the page's
// top-left corner (pdftotext -bbox), pdfinfo and pdffonts output.
#include <string>
#include <vector>

namespace qev::test {

struct PdfWord {
    int page = 0; // 1-based
    double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    std::string text; // UTF-8
};

// Output of a command line run without a shell; throws when it cannot start.
std::string runTool(const std::vector<std::string>& argv);

// Text of each page, UTF-8, in layout mode.
std::vector<std::string> pdfPages(const std::string& pdf);
std::vector<PdfWord> pdfWords(const std::string& pdf);
std::string pdfInfo(const std::string& pdf);
std::string pdfFonts(const std::string& pdf);

// The words of a page from `first` on that spell `phrase` (words separated by
// single blanks), in reading order; empty when the page does not hold it.
std::vector<PdfWord> findPhrase(const std::vector<PdfWord>& words, int page, const std::string& phrase,
                                std::size_t from = 0);
// Every place a phrase starts on a page.
std::vector<std::vector<PdfWord>> findAll(const std::vector<PdfWord>& words, int page, const std::string& phrase);

} // namespace qev::test
