#pragma once
// The laid-out sheet as a file: an OpenDocument spreadsheet (our own
// content.xml in a zip) for the office suite, a workbook (libxlsxwriter) for
// the spreadsheet program. Both name their one sheet "List".
#include "print/sheet_layout.h"

#include <string>

namespace qev {

inline constexpr char kSheetName[] = "List";

// content.xml of the spreadsheet (UTF-8).
std::string odsContent(const SheetLayout& sheet);
// The whole .ods file; empty when the zip could not be made.
std::string odsFile(const SheetLayout& sheet);
// The whole .xlsx file, made in the private folder given; empty on failure.
std::string xlsxFile(const SheetLayout& sheet, const std::string& scratchFolder);

// Column width estimate from a text length in characters and a font size
// in points: in points, and in the spreadsheet program's character units.
double columnWidthPoints(std::size_t characters, double size);
double columnWidthCharacters(std::size_t characters, double size);

} // namespace qev
