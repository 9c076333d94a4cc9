#pragma once
// Registers the text, spreadsheet, RTF, CSV and HTML back-ends with the print
// factory (DOSPRINT, CALCPRINT, EXCELPRINT, RTFPRINT, CSVPRINT, HTMLPRINT).
namespace qev {

void registerTextGridBackends();

} // namespace qev
