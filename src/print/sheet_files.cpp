/*
 * Writes a SheetLayout as a spreadsheet file in two formats. For the office suite it builds
 * content.xml by hand, with one automatic style per distinct cell look and one width style per
 * column, then zips it with a manifest in memory. For the spreadsheet program it lets
 * libxlsxwriter write a workbook into a scratch folder and reads the file back. Both use styleKey
 * to group cells that look alike, and both return an empty string on failure.
 */
#include "print/sheet_files.h"

#include "print/file_documents.h"

#include "register/cp1252.h"
#include "register/safe_file.h"

#include <xlsxwriter.h>
#include <zip.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <tuple>

namespace qev {

namespace {

// Library column defaults: 0.889 in in the suite, 8.43 characters in the
// program.
constexpr double kSuiteDefaultWidthPoints = 64;
// The least width any column gets in the workbook, in its character units.
constexpr double kProgramDefaultWidth = 8.43;

// CP1252 text as XML character data in UTF-8.
std::string xmlText(std::string_view cp1252)
{
    // Markup escaping is done on the CP1252 bytes before they are turned into UTF-8.
    return utf8FromCp1252(markupText(cp1252));
}

// A cell's text as the paragraph of an ODF cell: runs of blanks, tabs and
// line breaks as their elements (plain blanks would collapse).
std::string odfParagraph(std::string_view cp1252)
{
    std::string out;
    std::size_t i = 0;
    while (i < cp1252.size()) {
        char c = cp1252[i];
        if (c == ' ') {
            std::size_t n = 0;
            while (i + n < cp1252.size() && cp1252[i + n] == ' ')
                ++n;
            // A single blank between other characters stays a blank; a leading, trailing or
            // repeated blank becomes text:s with a count, so three blanks give text:c="3".
            if (n == 1 && i > 0 && i + 1 < cp1252.size())
                out += ' ';
            else
                out += "<text:s text:c=\"" + std::to_string(n) + "\"/>";
            i += n;
            continue;
        }
        if (c == '\t') {
            out += "<text:tab/>";
        } else if (c == '\r' || c == '\n') {
            // A CR LF pair makes one line break, not two.
            if (c == '\r' && i + 1 < cp1252.size() && cp1252[i + 1] == '\n')
                ++i;
            out += "<text:line-break/>";
        } else {
            // Everything up to the next blank, tab or line end goes out as one escaped run.
            std::size_t j = i;
            while (j < cp1252.size() && cp1252[j] != ' ' && cp1252[j] != '\t' && cp1252[j] != '\r' && cp1252[j] != '\n')
                ++j;
            out += xmlText(cp1252.substr(i, j - i));
            i = j;
            continue;
        }
        ++i;
    }
    return out;
}

std::string number(double v)
{
    char buf[64];
    // %.15g writes at most 15 significant digits and drops trailing zeros, so 64 prints as "64"
    // and 78.5 as "78.5".
    std::snprintf(buf, sizeof buf, "%.15g", v);
    return buf;
}

std::string hexColor(const Color& c)
{
    char buf[8];
    // Each channel is clamped to 0..255 first, so the result is always "#" plus six hex digits and
    // fits buf; {300, 0, 16} gives "#ff0010".
    std::snprintf(buf, sizeof buf, "#%02x%02x%02x", std::clamp(c.r, 0, 255), std::clamp(c.g, 0, 255),
                  std::clamp(c.b, 0, 255));
    return buf;
}

using StyleKey = std::tuple<std::string, double, bool, bool, char, std::string>;

// A missing cell font name or size falls back to the sheet's font, so cells that only inherit it
// compare equal. No colour gives an empty text.
StyleKey styleKey(const SheetCell& c, const SheetFont& font)
{
    return {c.fontName.value_or(font.name), c.fontSize.value_or(font.size), c.bold, c.italic, c.alignment,
            c.color ? hexColor(*c.color) : std::string()};
}

} // namespace

// Example: 10 characters at 12 points give 10 × 12 × 0.6 + 6 = 78 points; sizes under 1 count as
// 1.
double columnWidthPoints(std::size_t characters, double size)
{
    // An average letter is about 0.6 of the font size wide; a little room
    // on both sides.
    return double(characters) * std::max(size, 1.0) * 0.6 + 6;
}

// Example: 78 points are 104 pixels at 96 per inch, or about 14.86 units; the result is capped at
// 255.
double columnWidthCharacters(std::size_t characters, double size)
{
    // The program's unit is one digit of an 11 point font (7 pixels).
    return std::min(255.0, columnWidthPoints(characters, size) * 96.0 / 72.0 / 7.0);
}

std::string odsContent(const SheetLayout& sheet)
{
    const SheetFont& font = sheet.sheetFont();
    // The map drops duplicate looks and keeps them sorted, so the ids ce1, ce2 and so on follow
    // key order and come out the same for the same cells.
    std::map<StyleKey, int> styles;
    for (const SheetCell& c : sheet.cells())
        styles.emplace(styleKey(c, font), 0);
    int n = 0;
    for (auto& [key, id] : styles)
        id = ++n;
    const auto widths = sheet.columnWidths();

    std::string x;
    x += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    x += "<office:document-content"
         " xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\""
         " xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\""
         " xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\""
         " xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\""
         " xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0\""
         " office:version=\"1.2\">\n";
    x += "<office:automatic-styles>\n";
    for (std::size_t i = 0; i < widths.size(); ++i) {
        // A column is never narrower than the suite's default of 64 points.
        const double w = std::max(kSuiteDefaultWidthPoints, columnWidthPoints(widths[i], font.size));
        x += "<style:style style:name=\"co" + std::to_string(i + 1) +
             "\" style:family=\"table-column\"><style:table-column-properties style:column-width=\"" + number(w) +
             "pt\" style:use-optimal-column-width=\"true\"/></style:style>\n";
    }
    for (const auto& [key, id] : styles) {
        const auto& [name, size, bold, italic, align, color] = key;
        x += "<style:style style:name=\"ce" + std::to_string(id) + "\" style:family=\"table-cell\">";
        // Left alignment is the suite's default, so only right ("end") and centre need properties;
        // text-align-source "fix" makes the suite apply this alignment instead of one chosen by
        // value type.
        if (align != 'L')
            x += "<style:table-cell-properties style:text-align-source=\"fix\"/>"
                 "<style:paragraph-properties fo:text-align=\"" +
                 std::string(align == 'R' ? "end" : "center") + "\"/>";
        x += "<style:text-properties fo:font-family=\"" + xmlText(name) + "\" fo:font-size=\"" + number(size) + "pt\"";
        if (bold)
            x += " fo:font-weight=\"bold\"";
        if (italic)
            x += " fo:font-style=\"italic\"";
        if (!color.empty())
            x += " fo:color=\"" + color + "\"";
        x += "/></style:style>\n";
    }
    x += "</office:automatic-styles>\n";
    x += "<office:body><office:spreadsheet>\n";
    x += std::string("<table:table table:name=\"") + kSheetName + "\">\n";
    for (std::size_t i = 0; i < widths.size(); ++i)
        x += "<table:table-column table:style-name=\"co" + std::to_string(i + 1) + "\"/>\n";
    // A table needs at least one column element, even when there are no cells.
    if (widths.empty())
        x += "<table:table-column/>\n";

    std::vector<const SheetCell*> order;
    for (const SheetCell& c : sheet.cells())
        order.push_back(&c);
    // A stable sort by row, then column, keeps cells in the same place in their input order.
    std::stable_sort(order.begin(), order.end(), [](const SheetCell* a, const SheetCell* b) {
        return a->row != b->row ? a->row < b->row : a->column < b->column;
    });
    long row = 0;
    std::size_t i = 0;
    while (i < order.size()) {
        const long at = order[i]->row;
        // Rows with no cells are written as one repeated empty row: after row 0, a next cell on
        // row 3 gives number-rows-repeated="2".
        if (at > row)
            x += "<table:table-row table:number-rows-repeated=\"" + std::to_string(at - row) +
                 "\"><table:table-cell/></table:table-row>\n";
        x += "<table:table-row>";
        long column = 0;
        for (; i < order.size() && order[i]->row == at; ++i) {
            const SheetCell& c = *order[i];
            for (; column < c.column; ++column)
                x += "<table:table-cell/>";
            x += "<table:table-cell table:style-name=\"ce" + std::to_string(styles.at(styleKey(c, font))) + "\"";
            // A cell is a float only when it is marked numeric and its whole text parses as a
            // number; "1,5" stays a string.
            const auto value = c.numeric ? sheetNumber(c.text) : std::nullopt;
            if (value)
                x += " office:value-type=\"float\" office:value=\"" + number(*value) + "\"";
            else
                x += " office:value-type=\"string\"";
            x += "><text:p>" + odfParagraph(c.text) + "</text:p></table:table-cell>";
            ++column;
        }
        x += "</table:table-row>\n";
        row = at + 1;
    }
    // The page gaps after the last text: one row stands for them all.
    if (row < sheet.nlinpag())
        x += "<table:table-row table:number-rows-repeated=\"" + std::to_string(sheet.nlinpag() - row) +
             "\"><table:table-cell/></table:table-row>\n";
    x += "</table:table>\n</office:spreadsheet></office:body>\n</office:document-content>\n";
    return x;
}

std::string odsFile(const SheetLayout& sheet)
{
    static const std::string mimetype = "application/vnd.oasis.opendocument.spreadsheet";
    static const std::string manifest =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<manifest:manifest xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\" "
        "manifest:version=\"1.2\">\n"
        " <manifest:file-entry manifest:full-path=\"/\" manifest:version=\"1.2\" "
        "manifest:media-type=\"application/vnd.oasis.opendocument.spreadsheet\"/>\n"
        " <manifest:file-entry manifest:full-path=\"content.xml\" manifest:media-type=\"text/xml\"/>\n"
        "</manifest:manifest>\n";
    const std::string content = odsContent(sheet);

    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    if (!buffer)
        return {};
    // An extra reference lets the buffer outlive zip_close, which writes the archive into it and
    // drops the archive's own reference.
    zip_source_keep(buffer);
    zip_t* archive = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
    std::string bytes;
    bool ok = archive != nullptr;
    // The mimetype entry comes first and stored, so the type can be read
    // at a fixed place.
    struct Entry {
        const char* name;
        const std::string* data;
        bool store;
    } entries[] = {{"mimetype", &mimetype, true}, {"META-INF/manifest.xml", &manifest, false},
                   {"content.xml", &content, false}};
    for (const Entry& e : entries) {
        if (!ok)
            break;
        // With freep 0 the source points at the strings without owning them; they live until
        // zip_close below.
        zip_source_t* src = zip_source_buffer(archive, e.data->data(), e.data->size(), 0);
        zip_int64_t index = src ? zip_file_add(archive, e.name, src, ZIP_FL_ENC_UTF_8) : -1;
        if (index < 0) {
            // A source that zip_file_add did not take must be freed here.
            if (src)
                zip_source_free(src);
            ok = false;
            break;
        }
        // Stored entries take level 0; the others are deflated at level 6.
        ok = zip_set_file_compression(archive, zip_uint64_t(index), e.store ? ZIP_CM_STORE : ZIP_CM_DEFLATE,
                                      e.store ? 0 : 6) == 0;
    }
    if (archive) {
        if (ok)
            ok = zip_close(archive) == 0;
        else
            zip_discard(archive);
    }
    // The buffer now holds the finished zip; it is opened, sized with zip_source_stat and read in
    // one piece, and a short read gives an empty result.
    if (ok && zip_source_open(buffer) == 0) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_source_stat(buffer, &st) == 0 && (st.valid & ZIP_STAT_SIZE)) {
            bytes.resize(st.size);
            if (zip_source_read(buffer, bytes.data(), st.size) != zip_int64_t(st.size))
                bytes.clear();
        }
        zip_source_close(buffer);
    }
    zip_source_free(buffer);
    zip_error_fini(&error);
    return bytes;
}

std::string xlsxFile(const SheetLayout& sheet, const std::string& scratchFolder)
{
    // The file gets a fixed name inside the given folder and is removed once its bytes are read.
    const std::string path = scratchFolder + "/Print.xlsx";
    lxw_workbook_options options{};
    // A modifiable copy, because the options take a char pointer; it lives to the end of the
    // function, past workbook_close.
    std::string tmpdir = scratchFolder;
    options.tmpdir = tmpdir.data();
    lxw_workbook* book = workbook_new_opt(path.c_str(), &options);
    if (!book)
        return {};
    lxw_worksheet* ws = workbook_add_worksheet(book, kSheetName);
    const SheetFont& font = sheet.sheetFont();
    std::map<StyleKey, lxw_format*> formats;
    // Formats are made once per distinct look and then reused; the workbook owns them, so none is
    // freed here.
    auto formatOf = [&](const SheetCell& c) {
        StyleKey key = styleKey(c, font);
        auto it = formats.find(key);
        if (it != formats.end())
            return it->second;
        lxw_format* f = workbook_add_format(book);
        const auto& [name, size, bold, italic, align, color] = key;
        // An empty name or a size of 0 leaves the workbook's own default.
        if (!name.empty())
            format_set_font_name(f, utf8FromCp1252(name).c_str());
        if (size > 0)
            format_set_font_size(f, size);
        if (bold)
            format_set_bold(f);
        if (italic)
            format_set_italic(f);
        if (align == 'R')
            format_set_align(f, LXW_ALIGN_RIGHT);
        else if (align == 'C')
            format_set_align(f, LXW_ALIGN_CENTER);
        formats.emplace(key, f);
        return f;
    };
    bool ok = ws != nullptr;
    for (const SheetCell& c : sheet.cells()) {
        if (!ok)
            break;
        // One cell outside the workbook's limits fails the whole file rather than being dropped.
        if (c.row < 0 || c.row >= LXW_ROW_MAX || c.column >= LXW_COL_MAX) {
            ok = false;
            break;
        }
        lxw_format* f = formatOf(c);
        const auto value = c.numeric ? sheetNumber(c.text) : std::nullopt;
        lxw_error e = value ? worksheet_write_number(ws, lxw_row_t(c.row), lxw_col_t(c.column), *value, f)
                            : worksheet_write_string(ws, lxw_row_t(c.row), lxw_col_t(c.column),
                                                     utf8FromCp1252(c.text).c_str(), f);
        ok = e == LXW_NO_ERROR;
    }
    const auto widths = sheet.columnWidths();
    // Every column up to the last used one gets a width of at least 8.43 units; columns with no
    // text get exactly 8.43.
    for (std::size_t i = 0; ok && i < widths.size() && i < LXW_COL_MAX; ++i)
        worksheet_set_column(ws, lxw_col_t(i), lxw_col_t(i),
                             std::max(kProgramDefaultWidth, columnWidthCharacters(widths[i], font.size)), nullptr);
    if (ws)
        worksheet_activate(ws);
    // The workbook is closed even after a failure, since closing frees it; only a good close and a
    // full read give bytes.
    const bool closed = workbook_close(book) == LXW_NO_ERROR;
    std::string bytes;
    int err = 0;
    if (!(ok && closed && readWholeFile(path, bytes, err)))
        bytes.clear();
    std::remove(path.c_str());
    return bytes;
}

} // namespace qev
