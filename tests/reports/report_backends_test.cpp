// Both reports, from the register and the record form as a user has them,
// through the text, spreadsheet, RTF, CSV and HTML back-ends: the job on a
// private print queue or the file in the program folder handed to the
// desktop, each read back from outside (xmllint, unzip, a CSV and an RTF
// reader of the test's own) for the reports' texts, their CP1252 letters
// and the hostile texts of the fixture employees.
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>

#include "print/dos_print.h"
#include "print/kit/text_preview.h"
#include "print/print_checks.h"
#include "register/cp1252.h"
#include "reports/printer_manager.h"
#include "reports/report_fixture.h"
#include "support/print_server_fixture.h"
#include "ui/record_form.h"

using namespace qev;
using namespace qev::test;

namespace {

// How read() takes a back-end's output apart; Text is the only format read from the print queue
// rather than from a file.
enum class Format { Text, Ods, Xlsx, Rtf, Csv, Html };

struct BackEnd {
    const char* name;
    const char* file; // in the program folder; nullptr: a print job
    Format format;
};

// Each name is passed to REL_INDIV as it stands; only DOSPRINT has no file, so its output is taken
// from the queue kQueue, and the others are read from their file in the program folder.
const BackEnd kBackEnds[] = {
    {"DOSPRINT", nullptr, Format::Text},     {"CALCPRINT", "Print.ods", Format::Ods},
    {"EXCELPRINT", "Print.xlsx", Format::Xlsx}, {"RTFPRINT", "Print.rtf", Format::Rtf},
    {"CSVPRINT", "Print.csv", Format::Csv},  {"HTMLPRINT", "Print.html", Format::Html},
};

// The private queue that SetUp adds and TearDown deletes; the text back-end's jobs are awaited
// there.
const std::string kQueue = "texto";

// The fully filled employee: CP1252 letters in the name, a salary in the
// millions, mark-up, RTF and CSV specials in texts of the record.
const std::string kName = "JOÃO ÇÉSAR € ã";
// Braces and a backslash that an RTF writer must escape; the RTF check looks for them escaped in
// the file.
const std::string kMother = "{\\b} Mãe";
// The street is far wider than its 55 mm cell: a page cuts it, an
// output without boxes keeps it whole.
const std::string kStreet = "Rua ;\"X\" das Acácias Floridas do Jardim Paulista, 1234 - Bloco B";
// Mark-up for HTML, RTF specials, and ';' and '"' for CSV in one text; the HTML check expects no
// raw <script> anywhere in the file.
const std::string kNotes = "<script>alert(1)</script> {\\b} ;\" & fim";
// A listed employee whose name carries the same specials.
const std::string kHostileName = "ZÉ <script>{\\b};\"1\"";
// The client name from the INI: an apostrophe, an ampersand and angle brackets that HTML and XML
// must escape.
const std::string kClient = "D'Ávila & Filhos <Ltda>";
// expectListTexts builds on this: 54 rows dated 15/01/2020, and 56 CPFs, one per row.
constexpr int kOthers = 54; // with the two above: 56 rows, two list pages

// Converts to CP1252 and wraps the result in single quotes, the form the text fields below are
// given to withValue in; the salary goes in unquoted.
std::string quoted(const std::string& utf8) { return "'" + cp1252FromUtf8(utf8) + "'"; }

std::vector<std::string> registerLines()
{
    // Code 7 is the employee SetUp selects in the grid; the name is stored as CP1252 bytes, not
    // UTF-8.
    std::string filled = employee(7, "7", cp1252FromUtf8(kName), "2019-03-15");
    // Field 6 gets the salary that the record report must show as R$ 1.234.567,89.
    filled = withValue(filled, 6, "1234567.89");
    filled = withValue(filled, 48, quoted(kStreet));
    filled = withValue(filled, 78, quoted(kNotes));
    filled = withValue(filled, 88, quoted(kMother));
    // Employee 8 carries the hostile name; its admission date differs from the numbered ones, so
    // the 15/01/2020 count stays at kOthers.
    std::vector<std::string> lines{filled, employee(8, "8", cp1252FromUtf8(kHostileName), "2021-02-01")};
    // The numbered employees take codes 11 to 64, clear of 7 and 8.
    for (int i = 1; i <= kOthers; ++i)
        lines.push_back(employee(i + 10, std::to_string(i + 10), employeeName(i), "2020-01-15"));
    return lines;
}

// The names in UTF-8, as the readers return them, in the order registerLines adds them;
// expectListTexts wants each one exactly once.
std::vector<std::string> listedNames()
{
    std::vector<std::string> names{kName, kHostileName};
    for (int i = 1; i <= kOthers; ++i)
        names.push_back(employeeName(i));
    return names;
}

int count(const std::string& text, const std::string& what)
{
    int n = 0;
    // Counts matches that do not overlap: the search resumes after each match, so "aa" is found
    // twice in "aaaa", not three times.
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size()))
        ++n;
    return n;
}

// Splits on '\n' only, so a CR before it stays in the line; a last line without '\n' is kept, and
// a text ending in '\n' gives no empty last line.
std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> out;
    std::size_t from = 0;
    for (std::size_t at; (at = text.find('\n', from)) != std::string::npos; from = at + 1)
        out.push_back(text.substr(from, at - from));
    if (from < text.size())
        out.push_back(text.substr(from));
    return out;
}

std::string unescaped(std::string text)
{
    // Undoes the entities the writers and xmllint use; "&amp;" comes last so that "&amp;lt;"
    // becomes "&lt;" and not "<".
    for (auto [entity, c] : {std::pair{"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&#39;", "'"},
                             {"&#13;", "\r"}, {"&amp;", "&"}}) {
        // Searches again from the start after each replacement until the entity is gone.
        for (std::size_t at; (at = text.find(entity)) != std::string::npos;)
            text.replace(at, std::string(entity).size(), c);
    }
    return text;
}

// xmllint's text nodes, one a line, with the entities it writes undone.
std::vector<std::string> xmlTexts(const std::string& command)
{
    std::vector<std::string> texts;
    for (const std::string& line : lines(commandOutput(command)))
        texts.push_back(unescaped(line));
    return texts;
}

// The texts of the elements `tag` (as "text:p" or "t") in one serialized
// element, their mark-up dropped and ODF blanks ("<text:s text:c='n'/>")
// counted out.
std::vector<std::string> elementTexts(const std::string& xml, const std::string& tag)
{
    std::vector<std::string> texts;
    const std::string open = "<" + tag, close = "</" + tag + ">";
    for (std::size_t at = xml.find(open); at != std::string::npos; at = xml.find(open, at + 1)) {
        // A match counts only if '>' or a blank follows, so the tag "t" does not take "<text:p
        // ...>".
        const char after = xml[at + open.size()];
        if (after != '>' && after != ' ')
            continue;
        // The inner text runs from the end of the opening tag to the next closing tag of the same
        // name.
        const std::size_t from = xml.find('>', at) + 1, to = xml.find(close, from);
        std::string inner = xml.substr(from, to - from), text;
        // Characters outside tags are kept; each inner element is dropped, except that an ODF
        // blank adds its count of spaces.
        for (std::size_t i = 0; i < inner.size();) {
            if (inner[i] != '<') {
                text += inner[i++];
                continue;
            }
            const std::size_t end = inner.find('>', i);
            const std::string element = inner.substr(i, end - i + 1);
            if (element.starts_with("<text:s")) {
                const std::size_t c = element.find("text:c=\"");
                // "<text:s/>" without text:c stands for one space; "<text:s text:c="3"/>" adds
                // three, stoul reading the digits after the 8 characters of text:c=".
                text.append(c == std::string::npos ? 1 : std::stoul(element.substr(c + 8)), ' ');
            }
            i = end + 1;
        }
        texts.push_back(unescaped(text));
    }
    return texts;
}

// One text per line, each with a trailing '\n', so count() and find() on the result cover all
// cells in their order.
std::string joined(const std::vector<std::string>& texts)
{
    std::string out;
    for (const auto& t : texts)
        out += t + "\n";
    return out;
}

// Fields separated by ";", lines by CR LF, a field in double quotes may
// hold them and doubles its quotes. nullopt for a quote left open or a
// stray one.
using Rows = std::vector<std::vector<std::string>>;

std::optional<Rows> csvRows(const std::string& csv)
{
    // Starts with one empty row; each CR LF closes the row and opens another, so a well-formed
    // file ends with an empty row that is popped at the end.
    Rows rows(1);
    std::string field;
    bool quotedField = false, inQuotes = false;
    auto endField = [&] {
        rows.back().push_back(field);
        field.clear();
        quotedField = false;
    };
    // Example: a;"b""c" followed by CR LF gives one row of two fields, a and b"c; the doubled
    // quote adds one quote, the single one closes the field.
    for (std::size_t i = 0; i < csv.size(); ++i) {
        const char c = csv[i];
        if (inQuotes) {
            if (c != '"')
                field += c;
            else if (i + 1 < csv.size() && csv[i + 1] == '"')
                field += csv[++i];
            else
                inQuotes = false;
        } else if (c == '"') {
            // A quote may only open a field: after other characters, or after a quoted field has
            // closed, it is stray.
            if (!field.empty() || quotedField)
                return std::nullopt;
            inQuotes = quotedField = true;
        } else if (c == ';') {
            endField();
        } else if (c == '\r' && i + 1 < csv.size() && csv[i + 1] == '\n') {
            endField();
            rows.emplace_back();
            ++i;
        } else if (quotedField) {
            return std::nullopt;
        } else {
            field += c;
        }
    }
    // An open quote, text after the last CR LF, or a row begun but not ended fails; an empty input
    // gives zero rows.
    if (inQuotes || !field.empty() || rows.back().size() > 0)
        return std::nullopt; // every line ends in CR LF
    rows.pop_back();
    // Fields are converted from CP1252 only after parsing, so the checks for ';', '"' and CR LF
    // work on the raw bytes.
    for (auto& row : rows)
        for (auto& f : row)
            f = utf8FromCp1252(f);
    return rows;
}

// What an RTF reader shows: the font, colour, style and information groups
// and "\*" destinations skipped, \'hh as CP1252 bytes, \tab as a tab, \par
// and \line as line ends. nullopt when a brace closes what was never opened
// or stays open.
std::optional<std::string> rtfText(const std::string& rtf)
{
    std::string out;
    // One entry per open group, true when its text is dropped; a new group inherits its parent's
    // flag, and the bottom entry is the text outside any group.
    std::vector<bool> skipped{false};
    // True only right after '{', so a table word counts only as a group's first control word, as
    // in {\fonttbl ...}.
    bool groupStart = false;
    for (std::size_t i = 0; i < rtf.size();) {
        const char c = rtf[i];
        if (c == '{' || c == '}') {
            if (c == '{')
                skipped.push_back(skipped.back());
            else if (skipped.size() == 1)
                return std::nullopt;
            else
                skipped.pop_back();
            groupStart = c == '{';
            ++i;
            continue;
        }
        // Line ends in the RTF source are not text; only \par and \line make them.
        if (c == '\r' || c == '\n') {
            ++i;
            continue;
        }
        if (c != '\\') {
            if (!skipped.back())
                out += c;
            groupStart = false;
            ++i;
            continue;
        }
        const char n = i + 1 < rtf.size() ? rtf[i + 1] : '\0';
        // Escaped '\', '{' and '}' are literal, so \{\\b\} in the file shows as {\b}.
        if (n == '\\' || n == '{' || n == '}') {
            if (!skipped.back())
                out += n;
            i += 2;
        } else if (n == '\'') {
            if (!skipped.back())
                out += char(std::stoi(rtf.substr(i + 2, 2), nullptr, 16));
            i += 4;
        } else if (n == '*') {
            // \* marks the current group as skipped, so all of its text and that of its subgroups
            // is dropped.
            skipped.back() = true;
            i += 2;
        } else {
            // A control word is its letters, then an optional '-' or digit parameter, then at most
            // one space delimiter, all consumed: \fs24 Hi yields the word fs and resumes at H.
            std::size_t j = i + 1;
            while (j < rtf.size() && std::isalpha(static_cast<unsigned char>(rtf[j])))
                ++j;
            const std::string word = rtf.substr(i + 1, j - i - 1);
            if (j < rtf.size() && (rtf[j] == '-' || std::isdigit(static_cast<unsigned char>(rtf[j]))))
                for (++j; j < rtf.size() && std::isdigit(static_cast<unsigned char>(rtf[j]));)
                    ++j;
            if (j < rtf.size() && rtf[j] == ' ')
                ++j;
            // Tested before par, line and tab, so a table group's own words add nothing.
            if (groupStart && (word == "fonttbl" || word == "colortbl" || word == "stylesheet" || word == "info"))
                skipped.back() = true;
            if (!skipped.back() && (word == "par" || word == "line"))
                out += '\n';
            if (!skipped.back() && word == "tab")
                out += '\t';
            i = j;
        }
        groupStart = false;
    }
    // A group left open fails like a stray closing brace.
    if (skipped.size() != 1)
        return std::nullopt;
    return utf8FromCp1252(out);
}

// The sheet's cells as the spreadsheet program shows them: cell reference
// and text, in the file's order.
std::vector<std::pair<std::string, std::string>> xlsxCells(const std::string& file)
{
    std::vector<std::string> strings;
    // One line per shared-string item; an item with several <t> runs is joined into the cell's one
    // text.
    for (const std::string& si :
         lines(commandOutput("unzip -p '" + file + "' xl/sharedStrings.xml | xmllint --nonet --xpath \"//*[local-name()='si']\" -"))) {
        std::string whole;
        for (const std::string& t : elementTexts(si, "t"))
            whole += t;
        strings.push_back(whole);
    }
    // Two queries over the same string-typed cells, one for their r attributes and one for their v
    // values; the i-th reference goes with the i-th value.
    const auto refs = lines(commandOutput(
        "unzip -p '" + file + "' xl/worksheets/sheet1.xml | xmllint --nonet --xpath \"//*[local-name()='c'][@t='s']/@r\" -"));
    const auto indexes = lines(commandOutput(
        "unzip -p '" + file + "'" +
        " xl/worksheets/sheet1.xml | xmllint --nonet --xpath \"//*[local-name()='c'][@t='s']/*[local-name()='v']/text()\" -"));
    std::vector<std::pair<std::string, std::string>> cells;
    EXPECT_EQ(refs.size(), indexes.size());
    for (std::size_t i = 0; i < std::min(refs.size(), indexes.size()); ++i) {
        const std::size_t k = std::stoul(indexes[i]);
        // xmllint prints an attribute as r="B12"; the text after the first quote, less the closing
        // one, gives B12.
        std::string ref = refs[i].substr(refs[i].find('"') + 1);
        ref.pop_back();
        // The value is an index into the shared strings; an index out of range shows as "?" rather
        // than throwing.
        cells.emplace_back(ref, k < strings.size() ? strings[k] : "?");
    }
    return cells;
}

// The texts of each row of the OpenDocument sheet.
std::vector<std::vector<std::string>> odsRows(const std::string& file)
{
    std::vector<std::vector<std::string>> rows;
    // One table-row element per line; each text:p paragraph of its cells becomes one of the row's
    // texts.
    for (const std::string& row : lines(commandOutput(
             "unzip -p '" + file + "' content.xml | xmllint --nonet --xpath \"//*[local-name()='table-row']\" -")))
        rows.push_back(elementTexts(row, "text:p"));
    return rows;
}

// The reference from its first digit on: "AB12" gives "12".
std::string rowOf(const std::string& ref) { return ref.substr(ref.find_first_of("0123456789")); }

class ReportBackEndTest : public ReportTest {
protected:
    void SetUp() override
    {
        ReportTest::SetUp();
        // The print server must run before a queue can be added; the text back-end's jobs are read
        // from that queue.
        ASSERT_TRUE(printServer().ok()) << printServer().failure();
        ASSERT_TRUE(printServer().addQueue(kQueue, true)) << printServer().failure();
        // The INI's client name goes in as CP1252 bytes with CR LF line ends; the reports must
        // then show it as kClient.
        startReports(registerLines(), "[GERAL]\r\nNOMECLIENTE=" + cp1252FromUtf8(kClient) + "\r\n");
        // As start-up binds them: the back-ends, the text preview, lp.
        bindTextOutputs();
        // Employee 7 becomes the current record, whose fields the complete record report must
        // show.
        selectRow(ui::gridRowOfCode("7"));
        // Confirms that the form reads the CP1252 register name back as the UTF-8 kName.
        ASSERT_EQ(text(QStringLiteral("T_nome")), QString::fromStdString(kName));
    }
    void TearDown() override
    {
        // The queue may already be gone after the unwritable-output test; the result is not
        // checked.
        printServer().run({"lpadmin", "-x", kQueue});
        std::error_code ec;
        // The error_code keeps remove_all from throwing when the capture folder is missing.
        std::filesystem::remove_all(printServer().captureFolder(kQueue), ec);
        // Unbinds the preview that bindTextOutputs set, before the base fixture ends.
        setTextPreviewer({});
        ReportTest::TearDown();
    }

    // The report's output as the back-end left it, whole, and the texts a
    // reader of its format shows (UTF-8), checking the format's structure
    // on the way.
    struct Output {
        std::string bytes;
        std::string shown;
    };
    // `jobs` is how many jobs the queue should have reached, so the wait is for the latest one;
    // `kind` picks the HTML title to expect.
    Output read(const BackEnd& b, int kind, std::size_t jobs)
    {
        Output o;
        // Empty for the text back-end, which has no file.
        const std::string path = b.file ? file(b.file) : std::string();
        switch (b.format) {
        case Format::Text: {
            const auto job = printServer().waitForJob(kQueue, jobs);
            // A missing job is a failure, but reading goes on with empty bytes.
            EXPECT_TRUE(job) << printServer().errorLog();
            o.bytes = job.value_or("");
            o.shown = utf8FromCp1252(o.bytes);
            break;
        }
        case Format::Ods:
        case Format::Xlsx: {
            o.bytes = folder().read(b.file);
            // unzip -t tests the archive's CRCs; then each listed XML part must parse with no
            // output from xmllint.
            EXPECT_NE(commandOutput("unzip -t '" + path + "'").find("No errors detected"), std::string::npos);
            const bool ods = b.format == Format::Ods;
            for (const char* part : ods ? std::vector<const char*>{"content.xml", "META-INF/manifest.xml"}
                                        : std::vector<const char*>{"xl/sharedStrings.xml", "xl/worksheets/sheet1.xml"})
                EXPECT_EQ(commandOutput("unzip -p '" + path + "' " + part + " | xmllint --nonet --noout - 2>&1"), "")
                    << part;
            if (ods) {
                // An ODS archive must hold exactly this mimetype entry.
                EXPECT_EQ(commandOutput("unzip -p '" + path + "' mimetype"), "application/vnd.oasis.opendocument.spreadsheet");
                std::vector<std::string> texts;
                for (const auto& row : odsRows(path))
                    texts.insert(texts.end(), row.begin(), row.end());
                o.shown = joined(texts);
            } else {
                std::vector<std::string> texts;
                for (const auto& [ref, t] : xlsxCells(path))
                    texts.push_back(t);
                o.shown = joined(texts);
            }
            break;
        }
        case Format::Rtf: {
            o.bytes = folder().read(b.file);
            // The header must declare ANSI code page 1252, which is how rtfText reads the \'hh
            // bytes.
            EXPECT_TRUE(o.bytes.starts_with("{\\rtf1\\ansi\\ansicpg1252"));
            // Every byte must be 7-bit.
            EXPECT_TRUE(std::all_of(o.bytes.begin(), o.bytes.end(), [](char c) { return (unsigned char)c < 128; }))
                << "letters beyond ASCII go as \\'hh";
            const auto shown = rtfText(o.bytes);
            EXPECT_TRUE(shown) << "braces unbalanced";
            o.shown = shown.value_or("");
            break;
        }
        case Format::Csv: {
            o.bytes = folder().read(b.file);
            const auto rows = csvRows(o.bytes);
            EXPECT_TRUE(rows) << "quotes";
            std::vector<std::string> texts;
            for (const auto& row : rows.value_or(Rows{}))
                texts.insert(texts.end(), row.begin(), row.end());
            o.shown = joined(texts);
            break;
        }
        case Format::Html: {
            o.bytes = folder().read(b.file);
            // The HTML must parse as XML without messages, and its title names the report: the
            // record for kind 1, the list for kind 2.
            EXPECT_EQ(commandOutput("xmllint --nonet --noout '" + path + "' 2>&1"), "");
            EXPECT_NE(o.bytes.find("<title>" + std::string(kind == 1 ? "Cadastro de Empregado" : "Listagem de Empregados") +
                                   "</title>"),
                      std::string::npos);
            // Only text inside td cells is read, with xmllint's entities undone.
            o.shown = joined(xmlTexts("xmllint --nonet --xpath \"//*[local-name()='td']//text()\" '" + path + "'"));
            break;
        }
        }
        return o;
    }

    // The texts of the sheet row or CSV line that begins with `first`.
    std::vector<std::string> rowTexts(const BackEnd& b, const std::string& first)
    {
        // The text and HTML back-ends have no rows and give an empty list, as does a row that is
        // absent.
        const std::string path = b.file ? file(b.file) : std::string();
        switch (b.format) {
        case Format::Ods:
            for (const auto& row : odsRows(path))
                if (!row.empty() && row[0] == first)
                    return row;
            return {};
        case Format::Xlsx: {
            // A column-A cell holding `first` picks its row, and every cell with the same row
            // number is gathered in file order.
            const auto cells = xlsxCells(path);
            std::vector<std::string> row;
            for (const auto& [ref, t] : cells)
                if (ref.starts_with("A") && t == first)
                    for (const auto& [r2, t2] : cells)
                        if (rowOf(r2) == rowOf(ref))
                            row.push_back(t2);
            return row;
        }
        case Format::Csv:
            for (const auto& row : csvRows(folder().read(b.file)).value_or(Rows{}))
                if (!row.empty() && row[0] == first)
                    return row;
            return {};
        default:
            return {};
        }
    }

    // The texts each report must show on every back-end.
    static void expectRecordTexts(const BackEnd& b, const std::string& shown)
    {
        // Titles and headings come twice in the text printer's output, so their counts double
        // there.
        const int strikes = b.format == Format::Text ? 2 : 1; // bold struck twice on the text printer
        EXPECT_EQ(count(shown, "FICHA COMPLETA DE EMPREGADO"), strikes);
        EXPECT_EQ(count(shown, "Pag: 1"), 1);
        EXPECT_EQ(count(shown, "Continua"), 0);
        EXPECT_EQ(count(shown, "Usuario - Cliente"), strikes);
        // Each field of the record appears exactly once: not cut, not repeated, and with its
        // specials read back whole.
        for (const std::string& t : {kClient, kName, kMother, kStreet, kNotes, std::string("R$ 1.234.567,89"),
                                     std::string("15/03/2019"), std::string("12345678909"), std::string("12345678919")})
            EXPECT_EQ(count(shown, t), 1) << t;
        // Section titles may recur, so only their presence is checked.
        for (const char* t : {"IDENTIFICACAO", "DOCUMENTACAO", "DADOS FUNCIONAIS", "DEPENDENTES", "Admissão",
                              "Cartório", "Copia de Frequencia escolar - Menores de 7 anos"})
            EXPECT_GE(count(shown, t), 1) << t;
    }

    static void expectListTexts(const BackEnd& b, const std::string& shown)
    {
        const int strikes = b.format == Format::Text ? 2 : 1;
        // Each heading comes once per page, two pages, and twice that on the text printer.
        for (const char* head : {"LISTAGEM DE EMPREGADOS - QEVCLI", "Usuario - Cliente", "Nome do empregado", "Admissao",
                                 "No. do CPF", "No. do PIS"})
            EXPECT_EQ(count(shown, head), 2 * strikes) << head;
        EXPECT_EQ(count(shown, kClient), 2);
        EXPECT_EQ(count(shown, "Pag: 1"), 1);
        EXPECT_EQ(count(shown, "Pag: 2"), 1);
        EXPECT_EQ(count(shown, "Continua na pag.: 2"), 1);
        // The only continuation mark is the one at the end of page one.
        EXPECT_EQ(count(shown, "Continua"), 1);
        // Every employee once: no row lost, none doubled.
        for (const std::string& name : listedNames())
            EXPECT_EQ(count(shown, name), 1) << name;
        // One CPF per row: 54 numbered employees plus the two named ones make 56.
        EXPECT_EQ(count(shown, "12345678909"), kOthers + 2);
        // Only the numbered employees have this admission date.
        EXPECT_EQ(count(shown, "15/01/2020"), kOthers);
        // The second page begins after the fiftieth row.
        EXPECT_LT(shown.find("Continua na pag.: 2"), shown.find("Pag: 2"));
        EXPECT_GT(shown.find("Pag: 2"), shown.find(employeeName(50)));
        EXPECT_LT(shown.find("Pag: 2"), shown.find(employeeName(51)));
    }
};

TEST_F(ReportBackEndTest, BothReportsThroughEveryBackEnd)
{
    // Jobs sent to the queue so far; only the text back-end raises it, and read() waits until the
    // queue holds that many.
    std::size_t jobs = 0;
    for (const BackEnd& b : kBackEnds) {
        for (int kind : {1, 2}) {
            SCOPED_TRACE(std::string(b.name) + (kind == 1 ? " complete record" : " employee list"));
            // Clears the previous run's records so each back-end and report is judged on its own.
            opened.clear();
            clearBoxes();
            // Deletes the previous output so read() cannot find a stale file.
            std::filesystem::remove(file(b.file ? b.file : "none"));
            // Kind 1 is the complete record, kind 2 the employee list; true means the report was
            // written.
            ASSERT_TRUE(reports::REL_INDIV(kind, b.name));
            // A successful run shows no message box; if one did appear, its text is printed.
            EXPECT_TRUE(boxes().empty()) << (boxes().empty() ? "" : qPrintable(boxes()[0].text));
            // Files go to the program folder and to the desktop's program;
            // the text goes to the default printer, nothing is opened.
            if (b.file)
                EXPECT_EQ(opened, std::vector<QString>{QString::fromStdString(file(b.file))});
            else
                EXPECT_TRUE(opened.empty());
            // The text back-end's job number rises with each call; the file back-ends pass 0.
            const Output o = read(b, kind, b.file ? 0 : ++jobs);
            if (kind == 1)
                expectRecordTexts(b, o.shown);
            else
                expectListTexts(b, o.shown);

            // The format's own places and escapes.
            const std::string name1252 = cp1252FromUtf8(kName);
            switch (b.format) {
            case Format::Text:
                // The printer gets the name's CP1252 bytes unconverted.
                EXPECT_NE(o.bytes.find(name1252), std::string::npos) << "CP1252 bytes on the printer";
                if (kind == 2) {
                    EXPECT_EQ(count(o.bytes, "\f"), 2) << "two sheets: the list comes in reading order";
                    // The job ends with the last page's form feed and a CR.
                    EXPECT_TRUE(o.bytes.ends_with("\f\r"));
                }
                break;
            case Format::Html:
                EXPECT_NE(o.bytes.find(name1252), std::string::npos) << "windows-1252 as declared";
                // No raw <script> tag anywhere: both the notes and the hostile name are escaped.
                EXPECT_EQ(o.bytes.find("<script>"), std::string::npos);
                EXPECT_NE(o.bytes.find("&lt;script&gt;"), std::string::npos);
                break;
            case Format::Rtf:
                // Each letter of the name beyond ASCII is one \'hh escape of its CP1252 byte.
                EXPECT_NE(o.bytes.find("JO\\'c3O \\'c7\\'c9SAR \\'80 \\'e3"), std::string::npos);
                EXPECT_NE(o.bytes.find("\\{\\\\b\\}"), std::string::npos);
                break;
            case Format::Csv:
            case Format::Ods:
            case Format::Xlsx:
                if (kind == 1) {
                    const auto named = rowTexts(b, kName);
                    // The record's name row holds four texts, the admission date second.
                    ASSERT_EQ(named.size(), 4u);
                    EXPECT_EQ(named[1], "15/03/2019");
                    const auto street = rowTexts(b, kStreet);
                    EXPECT_EQ(street.size(), 5u) << "one field however many ; and \" it holds";
                    // The notes fill a row on their own.
                    EXPECT_EQ(rowTexts(b, kNotes), std::vector<std::string>{kNotes});
                } else {
                    // The first, the last and the hostile list rows each hold four texts.
                    for (const std::string& name : {employeeName(1), employeeName(kOthers), kHostileName})
                        EXPECT_EQ(rowTexts(b, name).size(), 4u) << name;
                    // Row 50, the last one before the second page, is checked whole.
                    EXPECT_EQ(rowTexts(b, employeeName(50)),
                              (std::vector<std::string>{employeeName(50), "15/01/2020", "12345678909", "12345678919"}));
                }
                break;
            }
        }
    }
}

TEST_F(ReportBackEndTest, TextListInThePrinterManagerGoesToThePreview)
{
    // With the manager open its choices count: "Previsualizar documento"
    // is ticked, so the text comes up in the preview window, not on paper.
    QString shown, caption;
    bool written = false;
    // The lambda runs while the printer manager is modal, so REL_INDIV sees its choices.
    inManager([&](kit::Window&) {
        // The job pumps messages before it ends: wait for the window.
        QTimer poll;
        poll.setInterval(10);
        // Each tick looks for a visible preview; once one is found, polling stops, the caption and
        // text are kept and but_4 is clicked to close it.
        QObject::connect(&poll, &QTimer::timeout, [&] {
            kit::Window* preview = kit::findWindow(QStringLiteral("PRINT_PREVIEW"));
            if (!preview || !preview->isVisible())
                return;
            poll.stop();
            caption = preview->windowTitle();
            shown = static_cast<QPlainTextEdit*>(preview->widget(QStringLiteral("EDIT_P")))->toPlainText();
            QTest::mouseClick(static_cast<QPushButton*>(preview->widget(QStringLiteral("but_4"))), Qt::LeftButton);
        });
        poll.start();
        written = reports::REL_INDIV(2, "DOSPRINT");
        // A timer still running means the preview never appeared during the job.
        EXPECT_FALSE(poll.isActive()) << "no preview";
        // Stopped in either case before the timer leaves scope.
        poll.stop();
    });
    EXPECT_TRUE(written);
    // The caption gives an absolute path after the arrow.
    EXPECT_TRUE(caption.startsWith(QStringLiteral("Preview -----> /")));
    const std::string text = shown.toStdString();
    expectListTexts(kBackEnds[0], text);
    // Two form feeds, one per page, as on paper.
    EXPECT_EQ(count(text, "\f"), 2);
    std::string queued;
    // lpstat with -W all lists every job on the queue, done or not; empty output means the preview
    // sent nothing to it.
    printServer().run({"lpstat", "-W", "all", "-o", kQueue}, &queued);
    EXPECT_EQ(queued, "") << "nothing printed";
    EXPECT_TRUE(boxes().empty());
}

TEST_F(ReportBackEndTest, OutputsThatCannotBeWrittenAreToldAndNotReportedAsWritten)
{
    for (const BackEnd& b : kBackEnds) {
        SCOPED_TRACE(b.name);
        clearBoxes();
        opened.clear();
        if (b.file) {
            // A folder where the file goes.
            std::filesystem::remove_all(file(b.file));
            std::filesystem::create_directory(file(b.file));
        } else {
            // No printer at all.
            printServer().run({"lpadmin", "-x", kQueue});
        }
        // The list report must fail on each back-end.
        EXPECT_FALSE(reports::REL_INDIV(2, b.name));
        // Exactly one message box tells the user.
        ASSERT_EQ(boxes().size(), 1u);
        // A file that cannot be written gives an exclamation box, a missing printer a stop box.
        EXPECT_EQ(boxes()[0].kind, b.file ? BoxKind::Exclamation : BoxKind::Stop);
        // Nothing is handed to the desktop on failure.
        EXPECT_TRUE(opened.empty());
        if (b.file)
            EXPECT_NE(boxes()[0].text.indexOf(QString::fromStdString(file(b.file))), -1) << qPrintable(boxes()[0].text);
        else
            EXPECT_TRUE(boxes()[0].text.startsWith(QStringLiteral("Nenhuma impressora pode ser selecionada\r\n")));
    }
}

} // namespace
