/*
 * Does the work shared by the three file back-ends: texts are collected as cells, and at ENDDOCX
 * the bytes from finish are written to the fixed file name in the current folder, then opened with
 * the desktop's program.
 */
#include "print/file_print.h"

#include "register/cp1252.h"

#include <ctime>

namespace qev {

FilePrint::FilePrint(std::string selector, std::string fileName, std::string extension)
    : selector_(std::move(selector)), fileName_(std::move(fileName)), extension_(std::move(extension))
{
}

void FilePrint::INITX()
{
    impreview = false;
    cprintlibrary = selector_;
}

void FilePrint::PRINTDATAX(const PrintDataArgs& a)
{
    collectCell(a);
}

std::tm FilePrint::now()
{
    const std::time_t t = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&t, &local);
    return local;
}

bool FilePrint::ENDDOCX()
{
    const std::string path = inCurrentFolder(fileName_);
    if (!writeOutput(path, finish()))
        return false;
    // A file that cannot be opened still counts as success; the box names the extension and the
    // folder where the file was saved.
    if (!openWithDesktop(path))
        showBox(BoxKind::Information, "",
                "No se ha localizado el programa asociado a la extension " + extension_ +
                    "\r\n\r\nEl fichero se ha guardado en:\r\n" + cp1252FromUtf8(path));
    return true;
}

} // namespace qev
