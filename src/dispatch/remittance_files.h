#pragma once
// Remittance files: one ".cad" per ticked employee in the output folder,
// named after the client number, the admission date and the name, holding
// the employee's stored line. Texts are CP1252; names on disk are their
// UTF-8 form.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "register/message_sink.h"

namespace qev {
struct ProgramState;
class Record;
} // namespace qev

namespace qev::dispatch {

// What one opening of the remittance window has written: the paths of the
// files (as on disk, UTF-8) and, at the same index, the 1-based register
// position of each file's employee. The send path reads both.
struct RemittanceLists {
    std::vector<std::string> GLOBALARQ;
    std::vector<std::size_t> GLOBALARX;
};

// Stored admission yyyy-mm-dd as dd-mm-yyyy; "  -  -    " when it is no date.
std::string INVERTE(std::string_view stored);

// The text trimmed, then cut or filled with blanks to `width`.
std::string COMPLE_TA(std::string_view text, std::size_t width);

// True when the folder (CP1252) is a folder the process could change to;
// the current folder is never changed.
bool LISDIR(std::string_view folder);

// The folder without one trailing "/"; the root "/" stays.
std::string withoutTrailingSlash(std::string_view folder);

// True when a part of a file name holds a path separator, NUL or any other
// control character, which would put the file outside its folder.
bool leavesFolder(std::string_view part);

// "<number>_<dd-mm-yyyy>_<name>.cad" (CP1252) from the trimmed client number
// and the record; empty when the number or the name holds a path separator,
// NUL or any other control character, which would leave the folder.
std::string cadFileName(std::string_view clientNumber, const Record& record);

// The folder and a file name joined, converted to the UTF-8 path on disk.
std::string diskPath(std::string_view folder, std::string_view fileName);

// The file's content: the stored line trimmed, with no line end.
std::string cadContent(std::string_view storedLine);

// The generation pass (GERACADASTRO) over the typed folder and the ticked
// 1-based register positions, in order. Sets CDESTINPATH, asks before
// creating a missing folder, stores PASTAGRAVAC, writes every file
// atomically and appends it to the lists (a file already listed by an
// earlier pass, under this name or another, keeps its single entry). A
// second employee whose file would be one already written in the pass
// (the same name, or one the file system takes for it) ends the pass. Every outcome is told through the
// sink. True when at least one file was written and the pass ended with its
// success box: the window then goes to its generated state.
bool GERACADASTRO(ProgramState& state, std::string_view typedFolder, const std::vector<std::size_t>& ticked,
                  RemittanceLists& lists, MessageSink& sink);

} // namespace qev::dispatch
