/*
 * Turns a job's PDF bytes into pages and words in millimetres through the PDF probe, then looks
 * words up.
 */
#include "support/printed_pages.h"

#include <QTemporaryFile>

#include "support/pdf_probe.h"

namespace qev::test {

namespace {
// 72 points make 25.4 mm.
constexpr double kMmPerPoint = 25.4 / 72;
} // namespace

PrintedPages::PrintedPages(const std::string& pdf)
{
    QTemporaryFile file;
    // When no temporary file opens, pages and words stay empty. The bytes are flushed so pdftotext
    // reads the whole PDF.
    if (!file.open())
        return;
    file.write(pdf.data(), qint64(pdf.size()));
    file.flush();
    const std::string path = file.fileName().toStdString();
    pages = pdfPages(path);
    for (const PdfWord& w : pdfWords(path))
        words.push_back({w.page, w.xMin * kMmPerPoint, w.yMin * kMmPerPoint, w.xMax * kMmPerPoint,
                         w.yMax * kMmPerPoint, w.text});
}

const PrintedWord* PrintedPages::word(int page, const std::string& text) const
{
    for (const PrintedWord& w : words)
        if (w.page == page && w.text == text)
            return &w;
    return nullptr;
}

std::string PrintedPages::allText() const
{
    std::string out;
    // No words give an empty string.
    for (const PrintedWord& w : words)
        out += (out.empty() ? "" : " ") + w.text;
    return out;
}

} // namespace qev::test
