/*
 * Runs poppler's command-line tools on a PDF file and turns their output into data. runTool starts
 * a program and returns its standard output. pdfPages and pdfWords parse pdftotext's layout and
 * bounding-box output, and findPhrase and findAll search the word list for a phrase on one page.
 */
#include "support/pdf_probe.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <sstream>
#include <stdexcept>

namespace qev::test {

std::string runTool(const std::vector<std::string>& argv)
{
    // argv[0] is the program, and the rest are passed as they are. Only standard output is
    // returned. It throws when the program cannot start or has not finished within 60 seconds.
    QStringList args;
    for (std::size_t i = 1; i < argv.size(); ++i)
        args << QString::fromStdString(argv[i]);
    QProcess p;
    p.start(QString::fromStdString(argv.at(0)), args);
    if (!p.waitForStarted() || !p.waitForFinished(60000))
        throw std::runtime_error("cannot run " + argv.at(0));
    return p.readAllStandardOutput().toStdString();
}

std::vector<std::string> pdfPages(const std::string& pdf)
{
    const std::string all = runTool({"pdftotext", "-layout", "-enc", "UTF-8", pdf, "-"});
    std::vector<std::string> pages;
    std::size_t from = 0;
    // pdftotext ends every page with a form feed, so each piece before one is a page. "A\fB\f"
    // gives {"A", "B"}, and text after the last form feed is dropped.
    while (true) {
        const std::size_t ff = all.find('\f', from);
        if (ff == std::string::npos)
            break;
        pages.push_back(all.substr(from, ff - from));
        from = ff + 1;
    }
    return pages;
}

std::vector<PdfWord> pdfWords(const std::string& pdf)
{
    const QString html = QString::fromStdString(runTool({"pdftotext", "-bbox", "-enc", "UTF-8", pdf, "-"}));
    // One pattern matches either a page tag or a word element, so walking the matches in order
    // counts pages and gives each word its 1-based page.
    static const QRegularExpression tag(QStringLiteral(
        R"re(<page |<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
    std::vector<PdfWord> words;
    int page = 0;
    for (auto it = tag.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        if (m.captured(0).startsWith(QStringLiteral("<page"))) {
            ++page;
            continue;
        }
        QString text = m.captured(5);
        // &amp; is decoded last, so "&amp;lt;" becomes "&lt;" and not "<".
        text.replace(QStringLiteral("&lt;"), QStringLiteral("<"))
            .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
            .replace(QStringLiteral("&quot;"), QStringLiteral("\""))
            .replace(QStringLiteral("&apos;"), QStringLiteral("'"))
            .replace(QStringLiteral("&amp;"), QStringLiteral("&"));
        words.push_back({page, m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3).toDouble(),
                         m.captured(4).toDouble(), text.toStdString()});
    }
    return words;
}

std::string pdfInfo(const std::string& pdf) { return runTool({"pdfinfo", pdf}); }
std::string pdfFonts(const std::string& pdf) { return runTool({"pdffonts", pdf}); }

namespace {
std::vector<std::string> split(const std::string& phrase)
{
    std::vector<std::string> out;
    std::istringstream in(phrase);
    for (std::string w; in >> w;)
        out.push_back(w);
    return out;
}

std::vector<PdfWord> phraseAt(const std::vector<PdfWord>& words, std::size_t i, int page,
                              const std::vector<std::string>& parts)
{
    std::vector<PdfWord> hit;
    for (std::size_t k = 0; k < parts.size(); ++k) {
        // A run that passes the end of the list, crosses onto another page or differs in any word
        // is no match.
        if (i + k >= words.size() || words[i + k].page != page || words[i + k].text != parts[k])
            return {};
        hit.push_back(words[i + k]);
    }
    return hit;
}
} // namespace

std::vector<PdfWord> findPhrase(const std::vector<PdfWord>& words, int page, const std::string& phrase,
                                std::size_t from)
{
    // Blanks of any length separate the words. An empty phrase never matches, so the result is
    // empty.
    const auto parts = split(phrase);
    for (std::size_t i = from; i < words.size(); ++i)
        if (auto hit = phraseAt(words, i, page, parts); !hit.empty())
            return hit;
    return {};
}

std::vector<std::vector<PdfWord>> findAll(const std::vector<PdfWord>& words, int page, const std::string& phrase)
{
    std::vector<std::vector<PdfWord>> all;
    const auto parts = split(phrase);
    // Matches may overlap: "a a" is found twice in the words "a a a".
    for (std::size_t i = 0; i < words.size(); ++i)
        if (auto hit = phraseAt(words, i, page, parts); !hit.empty())
            all.push_back(std::move(hit));
    return all;
}

} // namespace qev::test
