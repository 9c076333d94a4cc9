/*
 * Builds the text of RTF, CSV and HTML documents from the cells printed on each page. Every
 * addPage sorts its cells by place, then walks them with a line counter starting at 0, using
 * nextLine to decide how many empty lines, paragraphs or table rows come before each text. RTF
 * keeps wordOpen_ to know whether the last line ends in a control word, and size_ so that a font
 * group is written only when the size changes. finish closes each format's structure and joins the
 * lines with CR LF; CSV quotes its fields only at that point.
 */
#include "print/file_documents.h"

#include "register/text.h"

#include <cmath>
#include <cstdio>

namespace qev {

namespace {

// Written verbatim, one entry per output line, at the start of every RTF document.
const char* const kRtfHead[] = {
    R"rtf({\rtf1\ansi\ansicpg1252\uc1 \deff0\deflang3082\deflangfe3082{\fonttbl{\f0\froman\fcharset0\fprq2{\*\panose 02020603050405020304}Times New Roman;}{\f2\fmodern\fcharset0\fprq1{\*\panose 02070309020205020404}Courier New;})rtf",
    R"rtf({\f106\froman\fcharset238\fprq2 Times New Roman CE;}{\f107\froman\fcharset204\fprq2 Times New Roman Cyr;}{\f109\froman\fcharset161\fprq2 Times New Roman Greek;}{\f110\froman\fcharset162\fprq2 Times New Roman Tur;})rtf",
    R"rtf({\f111\froman\fcharset177\fprq2 Times New Roman (Hebrew);}{\f112\froman\fcharset178\fprq2 Times New Roman (Arabic);}{\f113\froman\fcharset186\fprq2 Times New Roman Baltic;}{\f122\fmodern\fcharset238\fprq1 Courier New CE;})rtf",
    R"rtf({\f123\fmodern\fcharset204\fprq1 Courier New Cyr;}{\f125\fmodern\fcharset161\fprq1 Courier New Greek;}{\f126\fmodern\fcharset162\fprq1 Courier New Tur;}{\f127\fmodern\fcharset177\fprq1 Courier New (Hebrew);})rtf",
    R"rtf({\f128\fmodern\fcharset178\fprq1 Courier New (Arabic);}{\f129\fmodern\fcharset186\fprq1 Courier New Baltic;}}{\colortbl;\red0\green0\blue0;\red0\green0\blue255;\red0\green255\blue255;\red0\green255\blue0;\red255\green0\blue255;\red255\green0\blue0;)rtf",
    R"rtf(\red255\green255\blue0;\red255\green255\blue255;\red0\green0\blue128;\red0\green128\blue128;\red0\green128\blue0;\red128\green0\blue128;\red128\green0\blue0;\red128\green128\blue0;\red128\green128\blue128;\red192\green192\blue192;}{\stylesheet{)rtf",
    R"rtf(\ql \li0\ri0\widctlpar\faauto\adjustright\rin0\lin0\itap0 \fs20\lang3082\langfe3082\cgrid\langnp3082\langfenp3082 \snext0 Normal;}{\*\cs10 \additive Default Paragraph Font;}})rtf",
};

// Written verbatim after the paper line; begin then adds the first text group after it.
const char* const kRtfSection[] = {
    R"rtf(\jcompress\viewkind1\viewscale80\nolnhtadjtbl \fet0\sectd \psz9\linex0\headery851\footery851\colsx709\sectdefaultcl {\*\pnseclvl1\pnucrm\pnstart1\pnindent720\pnhang{\pntxta .}}{\*\pnseclvl2\pnucltr\pnstart1\pnindent720\pnhang{\pntxta .}}{\*\pnseclvl3)rtf",
    R"rtf(\pndec\pnstart1\pnindent720\pnhang{\pntxta .}}{\*\pnseclvl4\pnlcltr\pnstart1\pnindent720\pnhang{\pntxta )}}{\*\pnseclvl5\pndec\pnstart1\pnindent720\pnhang{\pntxtb (}{\pntxta )}}{\*\pnseclvl6\pnlcltr\pnstart1\pnindent720\pnhang{\pntxtb (}{\pntxta )}})rtf",
    R"rtf({\*\pnseclvl7\pnlcrm\pnstart1\pnindent720\pnhang{\pntxtb (}{\pntxta )}}{\*\pnseclvl8\pnlcltr\pnstart1\pnindent720\pnhang{\pntxtb (}{\pntxta )}}{\*\pnseclvl9\pnlcrm\pnstart1\pnindent720\pnhang{\pntxtb (}{\pntxta )}}\pard\plain )rtf",
    R"rtf(\qj \li0\ri0\nowidctlpar\faauto\adjustright\rin0\lin0\itap0 \fs20\lang3082\langfe3082\cgrid\langnp3082\langfenp3082)rtf",
};

// Zero-padded to at least two digits for the creation time: 3 gives "03", while 123 stays "123".
std::string twoDigits(int n)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d", n);
    return buf;
}

// Bold in face 0 in millimetre units and face 2 otherwise; sizeWord is empty for the default size,
// and grid0 appends 0 to \cgrid. The result always ends in a control word, which is why callers
// set wordOpen_ after it.
std::string fontGroup(bool millimetres, const char* sizeWord, bool grid0)
{
    std::string g = millimetres ? "\\b\\f0" : "\\b\\f2";
    g += sizeWord;
    g += "\\lang1034\\langfe3082\\cgrid";
    g += grid0 ? "0" : "";
    g += "\\langnp1034";
    return g;
}

bool startsWith(std::string_view text, char c)
{
    return !text.empty() && text.front() == c;
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

} // namespace

std::string joinLines(const std::vector<std::string>& lines)
{
    // The exact size is summed first so the output is allocated once; an empty list gives an empty
    // string.
    std::size_t total = 0;
    for (const auto& l : lines)
        total += l.size() + 2;
    std::string out;
    out.reserve(total);
    for (const auto& l : lines) {
        out += l;
        out += "\r\n";
    }
    return out;
}

// ---- RTF

std::string rtfEscape(std::string_view text)
{
    static const char hex[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    // Example: "a{b\r\nc\xe9" becomes "a\{b\line c\'e9"; a CR LF pair yields one \line, while a
    // lone CR or LF yields one each.
    for (std::size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '\\' || c == '{' || c == '}') {
            out += '\\';
            out += char(c);
        } else if (c == '\r' || c == '\n') {
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            out += "\\line ";
        } else if (c > 127) {
            out += "\\'";
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += char(c);
        }
    }
    return out;
}

void RtfDocument::begin(std::string_view title, bool millimetres, const std::tm& now)
{
    for (const char* l : kRtfHead)
        lines_.emplace_back(l);
    // The title is escaped so braces in it cannot close the info group; tm_year is offset by 1900,
    // tm_mon by 1, and day, hour and minute are zero-padded.
    lines_.push_back("{\\info{\\title " + rtfEscape(title) + "}{\\creatim\\yr" + std::to_string(now.tm_year + 1900) +
                     "\\mo" + twoDigits(now.tm_mon + 1) + "\\dy" + twoDigits(now.tm_mday) + "\\hr" +
                     twoDigits(now.tm_hour) + "\\min" + twoDigits(now.tm_min) +
                     "}{\\version10}{\\edmins16}{\\nofpages1}{\\nofwords167}{\\nofchars954}{\\nofcharsws0}{\\vern8249}}");
    // Only landscape_, fixed at construction, swaps the paper width and height.
    lines_.push_back(std::string(landscape_ ? "\\landscape\\paperw16840\\paperh11907" : "\\paperw11907\\paperh16840") +
                     "\\margl567\\margr567\\margt851\\margb851"
                     " \\widowctrl\\ftnbj\\aenddoc\\hyphhotz425\\noxlattoyen\\expshrtn\\noultrlspc\\dntblnsbdb"
                     "\\nospaceforul\\hyphcaps0\\horzdoc\\dghspace120\\dgvspace120\\dghorigin1701\\dgvorigin1984"
                     "\\dghshow0\\dgvshow3");
    for (const char* l : kRtfSection)
        lines_.emplace_back(l);
    // Opens the first text group and leaves it open for addPage; its trailing control word makes
    // appendText guard the first text.
    lines_.push_back("{" + fontGroup(millimetres, "", true));
    wordOpen_ = true;
}

void RtfDocument::appendText(std::string_view escaped)
{
    // Right after a group's last control word a digit would lengthen its
    // number and a blank would be taken as its end: give the word its own
    // blank then.
    if (wordOpen_ && !escaped.empty() && (isDigit(escaped.front()) || escaped.front() == ' '))
        lines_.back() += ' ';
    lines_.back() += escaped;
    // Any non-empty text ends the control word, so only an empty text keeps the flag set.
    wordOpen_ = wordOpen_ && escaped.empty();
}

void RtfDocument::addPage(std::vector<PrintCell> cells, bool millimetres)
{
    // A page added without a prior begin still needs a last line to append to.
    if (lines_.empty())
        lines_.emplace_back();
    sortCells(cells);
    // The line counter restarts at 0 on every page, after the previous page's break.
    long r = 0;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const PrintCell& cell = cells[i];
        const long to = nextLine(r, cell.row);
        if (to > r) {
            for (; r < to; ++r)
                lines_.emplace_back("\\par ");
            wordOpen_ = false;
            // In millimetre units the text group is closed, and the new paragraph gets one tab
            // stop per cell whose row equals this cell's exactly, in sorted order; then a new
            // group is opened.
            if (millimetres) {
                std::string& last = lines_.back();
                last += "}\\pard \\qj \\li0\\ri0\\nowidctlpar";
                for (const PrintCell& same : cells) {
                    if (same.row != cell.row)
                        continue;
                    last += startsWith(same.align, 'R')   ? "\\tqr"
                            : startsWith(same.align, 'C') ? "\\tqc"
                                                              : "\\tql";
                    // Stops are measured from column 10, so column 30 gives \tx1134, and a column
                    // below 10 gives a negative stop.
                    last += "\\tx" + std::to_string(long(std::round((same.col - 10) * 56.7)));
                }
                last += "\\faauto\\adjustright\\rin0\\lin0\\itap0 {";
            }
        }
        // size_ starts at 10 and is kept across pages, so a group is written only when the size
        // changes.
        if (cell.size != size_) {
            size_ = cell.size;
            const char* group = nullptr;
            // The ranges are up to 8, 9 to 10, 11 to 12, and 13 or more. A size between them, such
            // as 8.5, picks none, so no group is written even though size_ still takes the new
            // value.
            if (cell.size <= 8)
                group = "\\fs16";
            else if (cell.size >= 9 && cell.size <= 10)
                group = "";
            else if (cell.size >= 11 && cell.size <= 12)
                group = "\\fs24";
            else if (cell.size >= 13)
                group = "\\fs28";
            if (group) {
                // The current group is closed and a bold group of the chosen size is opened; sizes
                // up to 10 also get \cgrid0.
                lines_.back() += "}{" + fontGroup(millimetres, group, cell.size <= 10);
                wordOpen_ = true;
            }
        }
        if (millimetres) {
            // Each text moves to the next tab stop of its paragraph; the trailing blank ends the
            // control word, so no guard is needed.
            lines_.back() += "\\tab ";
            wordOpen_ = false;
        }
        appendText(rtfEscape(cell.text));
    }
    // Each page ends with a page break on its last line; finish takes the final one off.
    lines_.back() += " \\page";
}

std::string RtfDocument::finish()
{
    if (!lines_.empty()) {
        std::string& last = lines_.back();
        constexpr std::string_view page = " \\page";
        // Only a trailing " \page" is cut, so the document does not end on an empty page.
        if (last.size() >= page.size() && last.compare(last.size() - page.size(), page.size(), page) == 0)
            last.erase(last.size() - page.size());
    }
    // Closes the last paragraph and the groups still open.
    lines_.emplace_back("\\par }}");
    return joinLines(lines_);
}

// ---- CSV

std::string csvField(std::string_view text)
{
    // Text without ";", a quote, CR or LF is written as it is; otherwise quotes are doubled and
    // the field is enclosed, so a"b becomes "a""b".
    if (text.find_first_of(";\"\r\n") == std::string_view::npos)
        return std::string(text);
    std::string out = "\"";
    for (char c : text) {
        if (c == '"')
            out += '"';
        out += c;
    }
    out += '"';
    return out;
}

void CsvDocument::addPage(std::vector<PrintCell> cells, bool)
{
    // lines_ carries over from earlier pages while r restarts at 0, so each page's rows are added
    // after the lines already there.
    sortCells(cells);
    long r = 0;
    for (const PrintCell& cell : cells) {
        // Example: cells at rows 1 and 3 add one line, then two more, leaving an empty line
        // between them.
        for (const long to = nextLine(r, cell.row); r < to; ++r)
            lines_.emplace_back();
        // A text before the document's first line opens it.
        if (lines_.empty())
            lines_.emplace_back();
        // On a later page, a text at row 0 or above adds no line and so joins the last line of the
        // page before.
        lines_.back().push_back(cell.text);
    }
}

std::string CsvDocument::finish() const
{
    std::string out;
    for (const auto& fields : lines_) {
        // Fields of a line are separated by ";" and each line ends in CR LF, so an empty row is
        // written as a bare CR LF.
        for (std::size_t i = 0; i < fields.size(); ++i) {
            if (i > 0)
                out += ';';
            out += csvField(fields[i]);
        }
        out += "\r\n";
    }
    return out;
}

// ---- HTML

std::string markupText(std::string_view text)
{
    // htmlEscape runs first so the "&#...;" references added below are not escaped again; each
    // byte is then checked on its own.
    const std::string escaped = htmlEscape(text);
    std::string out;
    out.reserve(escaped.size());
    for (char ch : escaped) {
        const unsigned char c = static_cast<unsigned char>(ch);
        // Example: CR becomes "&#13;" and byte 0x9D becomes "&#157;"; tab is the only control
        // character kept as it is.
        if (c == '\r' || c == '\n' || c == 0x81 || c == 0x8D || c == 0x8F || c == 0x90 || c == 0x9D)
            // Line breaks kept off the file's lines; the bytes windows-1252
            // leaves undefined as their C1 code points.
            out += "&#" + std::to_string(c) + ";";
        else if ((c < 0x20 && c != '\t') || c == 0x7F)
            out += '?'; // no other control character is allowed in XML
        else
            out += ch;
    }
    return out;
}

void HtmlDocument::begin(std::string_view title, bool, const std::tm&)
{
    // Units and time are not used; the declared encoding is the CP1252 of the texts.
    lines_.emplace_back("<?xml version='1.0' encoding='windows-1252'?>");
    lines_.emplace_back("<!DOCTYPE html PUBLIC '-//W3C//DTD XHTML 1.0 Transitional//EN'");
    lines_.emplace_back("'http://www.w3.org/TR/xhtml1/DTD/xhtml1-transitional.dtd'>");
    lines_.emplace_back("<html xmlns='http://www.w3.org/1999/xhtml'>");
    lines_.emplace_back("<head>");
    lines_.emplace_back("<meta http-equiv='Content-Type' content='text/html; charset=windows-1252' />");
    lines_.push_back("<title>" + markupText(title) + "</title>");
    lines_.emplace_back("</head>");
    lines_.emplace_back("<body>");
}

void HtmlDocument::addPage(std::vector<PrintCell> cells, bool)
{
    sortCells(cells);
    // Each page opens with an empty line, a break and a new table, so the pages follow one another
    // in one body.
    lines_.emplace_back("");
    lines_.emplace_back("<br />");
    lines_.emplace_back("");
    lines_.emplace_back("<table align='center' border='0'>");
    long r = 0;
    // rowOpen tracks a <tr> not yet closed, which must be closed before blank rows are added or
    // the table ends.
    bool rowOpen = false;
    for (const PrintCell& cell : cells) {
        const long to = nextLine(r, cell.row);
        if (to > r) {
            if (rowOpen)
                lines_.emplace_back("</tr>");
            for (; r < to; ++r)
                lines_.emplace_back("<tr><td></td></tr>");
            rowOpen = false;
        }
        // Texts of row 0 or above get a row of their own too.
        if (!rowOpen) {
            lines_.emplace_back("<tr>");
            rowOpen = true;
        }
        lines_.emplace_back("<td>");
        // Closing tags are prepended so they nest in reverse: a centred bold text gives <div
        // align='center'><strong>text</strong></div>.
        std::string open, close;
        if (startsWith(cell.align, 'C')) {
            open += "<div align='center'>";
            close = "</div>" + close;
        } else if (startsWith(cell.align, 'R')) {
            open += "<div align='right'>";
            close = "</div>" + close;
        }
        if (cell.bold) {
            open += "<strong>";
            close = "</strong>" + close;
        }
        // Any face whose first seven letters are COURIER, in any case, such as "Courier New", gets
        // a monospace font; shorter faces are compared as they are.
        if (upperAscii(cell.face.substr(0, 7)) == "COURIER") {
            open += "<font face='Courier New, Courier, monospace'>";
            close = "</font>" + close;
        }
        lines_.push_back(open + markupText(cell.text) + close);
        lines_.emplace_back("</td>");
    }
    if (rowOpen)
        lines_.emplace_back("</tr>");
    lines_.emplace_back("");
    lines_.emplace_back("</table>");
    lines_.emplace_back("");
}

std::string HtmlDocument::finish()
{
    lines_.emplace_back("");
    lines_.emplace_back("</body>");
    lines_.emplace_back("</html>");
    return joinLines(lines_);
}

} // namespace qev
