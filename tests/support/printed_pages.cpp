#include "support/printed_pages.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <QTextDocumentFragment>

namespace qev::test {

namespace {

QString run(const QStringList& args)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), args);
    if (!p.waitForFinished(60000))
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

constexpr double kMmPerPoint = 25.4 / 72;

} // namespace

PrintedPages::PrintedPages(const std::string& pdf)
{
    QTemporaryFile file;
    if (!file.open())
        return;
    file.write(pdf.data(), qint64(pdf.size()));
    file.flush();
    const QString path = file.fileName();

    const QString layout = run({QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8"), path,
                                QStringLiteral("-")});
    for (const QString& page : layout.split(QLatin1Char('\f')))
        pages.push_back(page.toStdString());
    if (!pages.empty() && pages.back().find_first_not_of(" \n") == std::string::npos)
        pages.pop_back();

    const QString html = run({QStringLiteral("-bbox"), QStringLiteral("-enc"), QStringLiteral("UTF-8"), path,
                              QStringLiteral("-")});
    static const QRegularExpression tag(QStringLiteral(
        R"re(<page |<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
    int page = 0;
    for (auto it = tag.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        if (m.captured(0).startsWith(QLatin1String("<page"))) {
            ++page;
            continue;
        }
        PrintedWord w;
        w.page = page;
        w.left = m.captured(1).toDouble() * kMmPerPoint;
        w.top = m.captured(2).toDouble() * kMmPerPoint;
        w.right = m.captured(3).toDouble() * kMmPerPoint;
        w.bottom = m.captured(4).toDouble() * kMmPerPoint;
        w.text = QTextDocumentFragment::fromHtml(m.captured(5)).toPlainText().toStdString();
        words.push_back(std::move(w));
    }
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
    for (const PrintedWord& w : words)
        out += (out.empty() ? "" : " ") + w.text;
    return out;
}

} // namespace qev::test
