/*
 * Collects each page's cells, lays them out on one sheet at page end, and at document end writes
 * the sheet file into the current folder and opens it with the desktop. TCALCPRINT and TEXCELPRINT
 * differ in row base, colours, file name, message, library name and how fileBytes builds the
 * bytes.
 */
#include "print/sheet_print.h"

#include "print/private_folder.h"
#include "print/sheet_files.h"
#include "register/cp1252.h"

namespace qev {

SheetPrint::SheetPrint(SheetLayout::RowBase base, bool colours, std::string fileName, std::string notFound)
    : sheet_(base, colours), fileName_(std::move(fileName)), notFound_(std::move(notFound))
{
}

bool SheetPrint::BEGINDOCX(const std::string&)
{
    sheet_.setSheetFont({cfontname, nfontsize});
    return true;
}

void SheetPrint::PRINTDATAX(const PrintDataArgs& a)
{
    collectCell(a);
}

void SheetPrint::ENDPAGEX()
{
    SheetFont font{cfontname, nfontsize};
    sheet_.addPage(std::move(alincelda), font);
    // The first page may take its font from its first text, so the font is written back to the
    // object.
    cfontname = font.name;
    nfontsize = font.size;
    nlinpag = double(sheet_.nlinpag());
    // A moved-from vector is in an unspecified state; clearing it makes the next page start empty.
    alincelda.clear();
}

bool SheetPrint::ENDDOCX()
{
    const std::string path = inCurrentFolder(fileName_);
    const std::string bytes = fileBytes();
    if (bytes.empty()) {
        reportUnwritten(path);
        return false;
    }
    if (!writeOutput(path, bytes))
        return false;
    // The sheet stays written; the box says where.
    if (!openWithDesktop(path))
        showBox(BoxKind::Stop, "error", notFound_ + "\r\n\r\n" + cp1252FromUtf8(path));
    return true;
}

TCALCPRINT::TCALCPRINT() : SheetPrint(SheetLayout::RowBase::Zero, true, "Print.ods", "OpenOffice Calc no encontrado") {}

void TCALCPRINT::INITX()
{
    impreview = false;
    cprintlibrary = "CALCPRINT";
}

std::string TCALCPRINT::fileBytes() const
{
    return odsFile(sheet());
}

TEXCELPRINT::TEXCELPRINT() : SheetPrint(SheetLayout::RowBase::One, false, "Print.xlsx", "Excel not found") {}

void TEXCELPRINT::INITX()
{
    impreview = false;
    cprintlibrary = "EXCELPRINT";
}

std::string TEXCELPRINT::fileBytes() const
{
    // The scratch folder and the workbook file in it exist only during this call and are removed
    // with the folder.
    PrivateFolder scratch;
    return scratch.ok() ? xlsxFile(sheet(), scratch.path()) : std::string();
}

} // namespace qev
