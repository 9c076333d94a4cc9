/*
 * Each printed text becomes a cell record in alincelda, output files go through an atomic writer,
 * a failed write shows one exclamation box, and a written file can be handed to the desktop's
 * opener.
 */
#include "print/text_grid_print.h"

#include "print/cell_records.h"
#include "register/cp1252.h"
#include "register/safe_file.h"

#include <filesystem>

namespace qev {

void TextGridPrint::SETUNITS(std::optional<std::string> units, std::optional<double> rowsPerUnit)
{
    TPRINTBASE::SETUNITS(std::move(units));
    cunitslin = rowsPerUnit.value_or(1);
}

void TextGridPrint::collectCell(const PrintDataArgs& a)
{
    PrintCell c;
    // The row is converted with cunitslin, so SETUNITS has to run before texts are collected.
    c.row = cellRow(a.row, cunitslin);
    c.col = a.col;
    c.text = cellText(a.text, inMillimetres());
    c.size = a.size;
    c.align = a.align;
    c.face = a.face;
    c.bold = a.bold;
    c.color = a.color;
    c.value = a.value;
    c.italic = a.italic;
    alincelda.push_back(std::move(c));
}

bool TextGridPrint::writeOutput(const std::string& path, const std::string& bytes) const
{
    AtomicFileWriter out(path);
    out.write(bytes);
    if (out.commit())
        return true;
    // displaced() chooses which of the box's two hints is shown.
    reportUnwritten(path, out.displaced());
    return false;
}

void TextGridPrint::reportUnwritten(const std::string& path, bool displaced) const
{
    showBox(BoxKind::Exclamation, "",
            "Erro na criacao do arquivo Temporario (" + cp1252FromUtf8(path) + ")\r\n"
                + (displaced ? kOtherUsersFile : "Verifique se esta aberto e Feche-o."));
}

std::string TextGridPrint::inCurrentFolder(const std::string& name)
{
    // On failure current_path yields an empty path, so the bare name comes back and resolves
    // against the process's folder.
    std::error_code ec;
    std::filesystem::path folder = std::filesystem::current_path(ec);
    return (folder / name).string();
}

bool TextGridPrint::openWithDesktop(const std::string& path)
{
    const auto& open = printServices().openFile;
    // An unset openFile hook counts as not opened.
    return open && open(path);
}

} // namespace qev
