#pragma once
// What a print job put on paper, read back from its PDF with poppler's
// pdftotext: the text of each page and every word with its box in
// millimetres from the page's top-left corner.
#include <string>
#include <vector>

namespace qev::test {

struct PrintedWord {
    int page = 0; // 1-based
    double left = 0, top = 0, right = 0, bottom = 0; // mm
    std::string text; // UTF-8
};

struct PrintedPages {
    // Reads the PDF bytes of a job through the PDF probe.
    explicit PrintedPages(const std::string& pdf);

    int count() const { return int(pages.size()); }
    // The first word of a page that equals `text`; nullptr when absent.
    const PrintedWord* word(int page, const std::string& text) const;
    // Every word of every page in reading order, joined by blanks.
    std::string allText() const;

    std::vector<std::string> pages; // text of each page, layout mode
    std::vector<PrintedWord> words;
};

} // namespace qev::test
