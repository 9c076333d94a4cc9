/*
 * Writes the document as a PDF through libharu. BEGINDOCX makes a fresh document and fixes an
 * absolute target path. Each BEGINPAGEX adds a page sized from the chosen paper or from the given
 * millimetres, and the drawing calls paint on that page with standard fonts in CP1252. Library
 * errors reach libraryError, which keeps the first one raised outside picture loading; a recorded
 * error stops ENDDOCX from writing. ENDDOCX saves through an AtomicFileWriter so an older file is
 * replaced only by a finished one, frees the document and, for a preview, opens the file through
 * the desktop.
 */
#include "print/pdf_print.h"

#include "register/cp1252.h"
#include "register/safe_file.h"
#include "register/text.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <numbers>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace qev {

namespace {

// Every font is fetched with this encoding, so text bytes go to the page as the program's CP1252
// strings.
constexpr const char* kEncoding = "CP1252";

// Points from a text's row down to its baseline.
double baselineDrop(double size) { return size / 1.4; }

// self is the TPDFPRINT that createDocument passed to HPDF_New, so each document's errors reach
// its own object.
void HPDF_STDCALL onLibraryError(HPDF_STATUS code, HPDF_STATUS detail, void* self)
{
    static_cast<TPDFPRINT*>(self)->libraryError(code, detail);
}

bool endsWithNoCase(const std::string& s, std::string_view tail)
{
    // Upper-cases only the tail of s, so tail must itself be given in upper case.
    return s.size() >= tail.size() && upperAscii(s.substr(s.size() - tail.size())) == tail;
}

// PDF text strings without an encoder are PDFDocEncoding, which agrees with
// CP1252 except at 0x80-0x9F (and puts the euro at 0xA0).
std::string pdfDocEncoded(const std::string& cp1252)
{
    static constexpr unsigned char high[32] = {
        0xA0, '?',  0x91, 0x86, 0x8C, 0x83, 0x81, 0x82, 0x1A, 0x8B, 0x97, 0x88, 0x96, '?',  0x99, '?',
        '?',  0x8F, 0x90, 0x8D, 0x8E, 0x80, 0x85, 0x84, 0x1F, 0x92, 0x9D, 0x89, 0x9C, '?',  0x9E, 0x98,
    };
    std::string out;
    out.reserve(cp1252.size());
    // A byte from 0x80 to 0x9F is looked up in the table by its offset from 0x80. The no-break
    // space 0xA0 becomes a plain space, and every other byte is kept.
    for (unsigned char c : cp1252) {
        if (c >= 0x80 && c <= 0x9F)
            out += char(high[c - 0x80]);
        else if (c == 0xA0)
            out += ' ';
        else
            out += char(c);
    }
    return out;
}

std::string currentFolder()
{
    std::string buf(4096, '\0');
    // Starts at 4096 bytes and doubles while getcwd reports ERANGE. Any other failure returns ".",
    // so the path stays relative.
    while (::getcwd(buf.data(), buf.size()) == nullptr) {
        if (errno != ERANGE)
            return ".";
        buf.resize(buf.size() * 2);
    }
    // Cut at the terminating NUL that getcwd wrote.
    buf.resize(std::char_traits<char>::length(buf.c_str()));
    return buf;
}

bool isRegularFile(const std::string& path)
{
    struct stat st {};
    // Only an existing regular file passes; directories and missing paths never reach libharu.
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

enum class PictureKind { None, Jpeg, Png, Raw };

// .JPEG is tested before the rule that treats a name without a dot four characters from the end as
// JPEG. For example, "logo.gif" has its dot there and gives None, while "logo" gives Jpeg.
PictureKind pictureKind(const std::string& name)
{
    if (endsWithNoCase(name, ".JPG") || endsWithNoCase(name, ".JPEG"))
        return PictureKind::Jpeg;
    // No three-letter extension (as in "figtemp"): taken as JPEG.
    if (name.size() < 4 || name[name.size() - 4] != '.')
        return PictureKind::Jpeg;
    if (endsWithNoCase(name, ".PNG"))
        return PictureKind::Png;
    if (endsWithNoCase(name, ".RAW"))
        return PictureKind::Raw;
    return PictureKind::None;
}

} // namespace

TPDFPRINT::~TPDFPRINT() { freeDocument(); }

void TPDFPRINT::libraryError(unsigned long code, unsigned long)
{
    // Errors raised while a picture loads are ignored, because PRINTIMAGEX clears them itself.
    // Otherwise only the first code is kept, until BEGINDOCX resets it.
    if (loadingImage_ || firstError_ != 0)
        return;
    firstError_ = code;
}

// HPDF_Free also frees the document's pages, so oPage is cleared too and the drawing calls do
// nothing until the next BEGINDOCX and BEGINPAGEX.
void TPDFPRINT::freeDocument()
{
    if (oPDF)
        HPDF_Free(oPDF);
    oPDF = nullptr;
    oPage = nullptr;
}

HPDF_Doc TPDFPRINT::createDocument() { return HPDF_New(&onLibraryError, this); }

// Control characters after the last slash become underscores, while the folder part stays as given
// and ".pdf" is appended. For example, "rel/a\tb" gives "rel/a_b.pdf".
std::string TPDFPRINT::pdfNameFor(const std::string& title)
{
    const auto slash = title.rfind('/');
    const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    std::string name = title;
    for (std::size_t i = nameStart; i < name.size(); ++i)
        if (static_cast<unsigned char>(name[i]) < 0x20 || name[i] == 0x7F)
            name[i] = '_';
    return name + ".pdf";
}

// The style index adds 1 for bold and 2 for italic, so bold italic picks entry 3. Faces are
// matched by case-blind substring in the order Helvetica, Courier, Symbol. Symbol ignores style,
// and any other face becomes Helvetica.
const char* TPDFPRINT::standardFont(const std::string& face, bool bold, bool italic)
{
    static const char* const helvetica[4] = {"Helvetica", "Helvetica-Bold", "Helvetica-Oblique",
                                             "Helvetica-BoldOblique"};
    static const char* const courier[4] = {"Courier", "Courier-Bold", "Courier-Oblique", "Courier-BoldOblique"};
    const std::string upper = upperAscii(face);
    const int style = (bold ? 1 : 0) + (italic ? 2 : 0);
    if (upper.find("HELVETICA") != std::string::npos)
        return helvetica[style];
    if (upper.find("COURIER") != std::string::npos)
        return courier[style];
    if (upper.find("SYMBOL") != std::string::npos)
        return "Symbol";
    return helvetica[style];
}

void TPDFPRINT::INITX()
{
    static const std::vector<Paper> table = {
        {"LETTER", 0, 1}, {"LEGAL", 1, 5},     {"A3", 2, 8},     {"A4", 3, 9},     {"A5", 4, 11},
        {"B4", 5, 12},    {"B5", 6, 13},       {"EXECUTIVE", 7, 7}, {"US4x6", 8, 9}, {"US4x8", 9, 9},
        {"US5x7", 10, 9}, {"COMM10", 11, 9},   {"EOF", 12, 9},
    };
    // SELPRINTERX finds papers by windowsCode and BEGINPAGEX by name for hpdfSize. Both take the
    // first match.
    aPaper.insert(aPaper.end(), table.begin(), table.end());
    cprintlibrary = "PDFPRINT";
}

void TPDFPRINT::SELPRINTERX(const PrinterChoice& choice)
{
    // cPageOrient 1 for landscape is used as libharu's HPDF_PageDirection in BEGINPAGEX, where 1
    // is landscape.
    lPreview = choice.preview.value_or(false);
    cPageOrient = choice.landscape ? 1 : 0;
    // Without a paper code, code 3 is looked up. A code absent from the table leaves "A4".
    const int code = choice.paper.value_or(3);
    cPageSize = "A4";
    for (const Paper& p : aPaper) {
        if (p.windowsCode == code) {
            cPageSize = p.name;
            break;
        }
    }
}

bool TPDFPRINT::BEGINDOCX(const std::string& title)
{
    // Any unfinished document is dropped and the error record cleared, so a new job does not
    // inherit the old one's first error.
    freeDocument();
    firstError_ = 0;
    CPDFNAME = pdfNameFor(title);
    // CPDFNAME keeps the CP1252 name. The disk path is converted to UTF-8 and, when relative, made
    // absolute against the current folder, so a later change of folder does not move the file.
    filePath_ = utf8FromCp1252(CPDFNAME);
    if (filePath_.empty() || filePath_[0] != '/')
        filePath_ = currentFolder() + "/" + filePath_;
    oPDF = createDocument();
    if (!oPDF) {
        showBox(BoxKind::Exclamation, "Erro", "Pdf nao foi criado");
        return false;
    }
    // The old file stays until the new one is complete (ENDDOCX).
    HPDF_SetInfoAttr(oPDF, HPDF_INFO_TITLE, pdfDocEncoded(title).c_str());
    return true;
}

void TPDFPRINT::BEGINPAGEX(double widthMm, double heightMm)
{
    if (!oPDF)
        return;
    oPage = HPDF_AddPage(oPDF);
    if (!oPage)
        return;
    // Both sizes zero selects the named paper in cPageOrient's direction. If cPageSize is not in
    // aPaper, the page keeps the size HPDF_AddPage gave it.
    if (widthMm == 0 && heightMm == 0) {
        for (const Paper& p : aPaper) {
            if (p.name == cPageSize) {
                HPDF_Page_SetSize(oPage, HPDF_PageSizes(p.hpdfSize), HPDF_PageDirection(cPageOrient));
                break;
            }
        }
    } else {
        // Millimetres become points at 2.83 per mm; for example, 210 mm gives 594.3 points.
        HPDF_Page_SetWidth(oPage, HPDF_REAL(widthMm * 2.83));
        HPDF_Page_SetHeight(oPage, HPDF_REAL(heightMm * 2.83));
    }
    // Read back from the page, so they hold the size actually set by either branch.
    PDFHEIGHT = HPDF_Page_GetHeight(oPage);
    PDFWIDTH = HPDF_Page_GetWidth(oPage);
}

void TPDFPRINT::fetchFont(const std::string& face, bool bold, bool italic, double size)
{
    // Needs both oPDF and oPage; callers check oPage first.
    HPDF_Font font = HPDF_GetFont(oPDF, standardFont(face, bold, italic), kEncoding);
    HPDF_Page_SetFontAndSize(oPage, font, HPDF_REAL(size));
}

void TPDFPRINT::PRINTDATAX(const PrintDataArgs& a)
{
    if (!oPage)
        return;
    // Text is painted with the fill colour, so the colour is set before the text object begins.
    HPDF_Page_SetRGBFill(oPage, HPDF_REAL(a.color.r / 255.0), HPDF_REAL(a.color.g / 255.0),
                         HPDF_REAL(a.color.b / 255.0));
    fetchFont(a.face, a.bold, a.italic, a.size);
    HPDF_Page_BeginText(oPage);
    // Offsets from the anchor (column, row) along the text's own axes: the
    // alignment shift and the baseline size/1.4 below the row.
    double dx = 0;
    if (!a.align.empty() && (a.align[0] == 'C' || a.align[0] == 'R')) {
        // Measured after fetchFont, in the current font and size. Centred text shifts left by half
        // this width and right-aligned text by all of it.
        const double width = HPDF_Page_TextWidth(oPage, a.text.c_str());
        dx = a.align[0] == 'C' ? -width / 2 : -width;
    }
    const double dy = -baselineDrop(a.size);
    const double ax = pageX(a.col), ay = pageY(a.row);
    if (a.angle == 0) {
        HPDF_Page_TextOut(oPage, HPDF_REAL(ax + dx), HPDF_REAL(ay + dy), a.text.c_str());
    } else {
        // Turned about the anchor, so the text stands where the unturned one would.
        const double rad = a.angle / 180 * std::numbers::pi;
        const double c = std::cos(rad), s = std::sin(rad);
        const double ox = ax + dx * c - dy * s, oy = ay + dx * s + dy * c;
        HPDF_Page_SetTextMatrix(oPage, HPDF_REAL(c), HPDF_REAL(s), HPDF_REAL(-s), HPDF_REAL(c), HPDF_REAL(ox),
                                HPDF_REAL(oy));
        HPDF_Page_ShowText(oPage, a.text.c_str());
    }
    HPDF_Page_EndText(oPage);
}

void TPDFPRINT::PRINTLINEX(double row, double col, double endRow, double endCol, Color color, double pen)
{
    if (!oPage)
        return;
    HPDF_Page_SetRGBStroke(oPage, HPDF_REAL(color.r / 255.0), HPDF_REAL(color.g / 255.0),
                           HPDF_REAL(color.b / 255.0));
    // The pen is taken directly as a line width in points.
    HPDF_Page_SetLineWidth(oPage, HPDF_REAL(pen));
    HPDF_Page_MoveTo(oPage, HPDF_REAL(pageX(col)), HPDF_REAL(pageY(row)));
    HPDF_Page_LineTo(oPage, HPDF_REAL(pageX(endCol)), HPDF_REAL(pageY(endRow)));
    HPDF_Page_Stroke(oPage);
}

void TPDFPRINT::PRINTRECTANGLEX(double row, double col, double bottom, double right, Color color, double pen,
                                Color fill)
{
    if (!oPage)
        return;
    HPDF_Page_SetRGBStroke(oPage, HPDF_REAL(color.r / 255.0), HPDF_REAL(color.g / 255.0),
                           HPDF_REAL(color.b / 255.0));
    HPDF_Page_SetRGBFill(oPage, HPDF_REAL(fill.r / 255.0), HPDF_REAL(fill.g / 255.0), HPDF_REAL(fill.b / 255.0));
    HPDF_Page_SetLineWidth(oPage, HPDF_REAL(pen));
    // libharu rectangles grow up and right from their lower-left corner, so the anchor is the
    // bottom row. The height is (bottom - row) * 2.97 and the width (right - col) * 2.87.
    const auto x = HPDF_REAL(pageX(col)), y = HPDF_REAL(pageY(bottom));
    const auto w = HPDF_REAL((right - col) * 2.87), h = HPDF_REAL((bottom - row) * 2.97);
    // Filled first, then outlined, so the outline lies over the filling.
    HPDF_Page_Rectangle(oPage, x, y, w, h);
    HPDF_Page_Fill(oPage);
    HPDF_Page_Rectangle(oPage, x, y, w, h);
    HPDF_Page_Stroke(oPage);
}

void TPDFPRINT::PRINTIMAGEX(double row, double col, double bottom, double right, const std::string& file)
{
    if (!oPage)
        return;
    // The disk path is the UTF-8 form, but the picture kind is judged on the name as given.
    const std::string path = utf8FromCp1252(file);
    if (!isRegularFile(path))
        return;
    HPDF_Image image = nullptr;
    // While this is set, libraryError records nothing, so a load failure is handled below instead
    // of blocking the save.
    loadingImage_ = true;
    switch (pictureKind(file)) {
    case PictureKind::Jpeg:
        image = HPDF_LoadJpegImageFromFile(oPDF, path.c_str());
        break;
    case PictureKind::Png:
        image = HPDF_LoadPngImageFromFile(oPDF, path.c_str());
        break;
    case PictureKind::Raw:
        // No caller gives a raw picture's size or colours: the library refuses it.
        image = HPDF_LoadRawImageFromFile(oPDF, path.c_str(), 0, 0, HPDF_CS_DEVICE_GRAY);
        break;
    case PictureKind::None:
        break;
    }
    loadingImage_ = false;
    if (!image) {
        // A picture the library cannot read leaves its error set; clear it
        // so the rest of the document still draws and saves.
        HPDF_ResetError(oPDF);
        return;
    }
    // Placed like PRINTRECTANGLEX: the lower-left corner sits at the bottom row and the picture is
    // stretched to the box.
    HPDF_Page_DrawImage(oPage, image, HPDF_REAL(pageX(col)), HPDF_REAL(pageY(bottom)),
                        HPDF_REAL((right - col) * 2.87), HPDF_REAL((bottom - row) * 2.97));
}

std::optional<double> TPDFPRINT::TEXTWIDTHX(const std::string& text, const std::string& face, double size,
                                            bool bold, bool italic)
{
    // Needs only a document, not a page, so text can be measured before the first page.
    if (!oPDF)
        return std::nullopt;
    HPDF_Font font = HPDF_GetFont(oPDF, standardFont(face, bold, italic), kEncoding);
    if (!font)
        return std::nullopt;
    const HPDF_TextWidth tw = HPDF_Font_TextWidth(font, reinterpret_cast<const HPDF_BYTE*>(text.data()),
                                                  HPDF_UINT(text.size()));
    // libharu widths are in thousandths of the font size. For example, a width of 500 at 12 points
    // is 6 points, which is divided by 2.87, the factor PRINTRECTANGLEX applies to widths.
    return tw.width * size / 1000.0 / 2.87;
}

std::optional<double> TPDFPRINT::TEXTBASELINEX(const std::string&, double size, bool, bool)
{
    // The same drop PRINTDATAX uses, divided by 2.97. For example, 14 points gives 10/2.97, about
    // 3.37.
    return baselineDrop(size) / 2.97;
}

bool TPDFPRINT::writeFile(bool& displaced)
{
    // libharu saves into its own memory stream, never to a file by name:
    // the bytes reach the disk only through the writer's own descriptor.
    AtomicFileWriter out(filePath_);
    // If the writer failed to open, the save failed or an error was raised while saving, nothing
    // is copied.
    bool ok = out.error() == 0 && HPDF_SaveToStream(oPDF) == HPDF_OK && firstError_ == 0;
    if (ok) {
        // Rewinds the memory stream, then copies it in 64 KiB chunks. The read that returns
        // HPDF_STREAM_EOF is still written with the byte count it reports.
        HPDF_ResetStream(oPDF);
        std::string chunk(1 << 16, '\0');
        HPDF_STATUS status = HPDF_OK;
        while (ok && status != HPDF_STREAM_EOF) {
            HPDF_UINT32 size = HPDF_UINT32(chunk.size());
            status = HPDF_ReadFromStream(oPDF, reinterpret_cast<HPDF_BYTE*>(chunk.data()), &size);
            ok = status == HPDF_OK || status == HPDF_STREAM_EOF;
            if (ok)
                out.write(std::string_view(chunk.data(), size));
        }
    }
    // An unwritten temporary goes with the writer.
    ok = ok && firstError_ == 0 && out.commit();
    // displaced is reported whether or not the write succeeded; ENDDOCX then adds kOtherUsersFile
    // to its message.
    displaced = out.displaced();
    return ok;
}

bool TPDFPRINT::ENDDOCX()
{
    if (!oPDF)
        return false; // no document: BEGINDOCX has told the user
    bool displaced = false;
    // A drawing error skips writing altogether. The document is freed either way, so a second
    // ENDDOCX answers false.
    const bool written = firstError_ == 0 && writeFile(displaced);
    freeDocument();
    const std::string shownName = cp1252FromUtf8(filePath_);
    if (!written) {
        showBox(BoxKind::Exclamation, "Erro",
                "Pdf nao foi gravado :\r\n" + shownName + (displaced ? std::string("\r\n") + kOtherUsersFile : ""));
        return false;
    }
    // The preview is the saved file opened through the desktop. With no opener, or a failed one, a
    // box names the saved file and true is still returned.
    if (lPreview) {
        const auto& open = printServices().openFile;
        if (!open || !open(filePath_))
            showBox(BoxKind::Information, "",
                    "Nao ha programa associado a PDF\r\n\r\nArquivo Gravado como :\r\n" + shownName);
    }
    return true;
}

} // namespace qev
