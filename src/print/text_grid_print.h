#pragma once
// What the text, spreadsheet and file back-ends share: units that only say
// "MM" or "ROWCOL" plus rows per unit, texts collected as cell records, and
// the boxes and file writing of their output.
#include "print/print_base.h"

#include <string>

namespace qev {

class TextGridPrint : public TPRINTBASE {
public:
    // cunits := "MM" for a name beginning with "MM", else "ROWCOL";
    // cunitslin := rows per unit (1 when absent).
    void SETUNITS(std::optional<std::string> units = {}, std::optional<double> rowsPerUnit = {}) override;
    // Nothing is drawn to scale here: a text stands whole in a sheet cell,
    // a field, a table cell or at its column, so none is set smaller or cut
    // to fit a box (that would lose the end of a long value).
    std::optional<double> TEXTWIDTHX(const std::string&, const std::string&, double, bool, bool) override
    {
        return 0;
    }

protected:
    // Appends the text's cell record to alincelda.
    void collectCell(const PrintDataArgs& a);
    // Writes the file atomically. On failure an exclamation box names it and
    // false comes back (an older file of that name stays as it was).
    bool writeOutput(const std::string& path, const std::string& bytes) const;
    // The exclamation box of a file that could not be written; `displaced`
    // when a file of another user holds its name.
    void reportUnwritten(const std::string& path, bool displaced = false) const;
    // The file's full path in the current folder (UTF-8).
    static std::string inCurrentFolder(const std::string& name);
    // The desktop's program for the file's type; false when none took it.
    static bool openWithDesktop(const std::string& path);
};

} // namespace qev
