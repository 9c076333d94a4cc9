#pragma once
// Remittance files: one ".cad" per ticked employee in the output folder,
// named after the client number, the admission date and the name, holding
// the employee's stored line. Texts are CP1252; names on disk are their
// UTF-8 form.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <unordered_map>
#include <vector>

#include "register/message_sink.h"

namespace qev {
struct ProgramState;
class Record;
} // namespace qev

namespace qev::dispatch {

// The file a path names, to tell one file reached by two names (a folder
// under another name, a link, a file system that ignores case) from two.
struct FileId {
    dev_t dev = 0;
    ino_t ino = 0;
    bool operator==(const FileId&) const = default;
};

struct FileIdHash {
    std::size_t operator()(const FileId& id) const noexcept
    {
        return std::size_t(id.ino) * 0x9E3779B97F4A7C15ull ^ std::size_t(id.dev);
    }
};

// The file a path names now (following links), or none.
using FileIdentity = std::optional<FileId> (*)(const std::string& path);
std::optional<FileId> statIdentity(const std::string& path);

// The files listed so far, found by path and by the identity each one's
// path gave when last asked, so that a write asks again only for the
// entries that can be the file it wrote.
class ListedFiles {
public:
    // The entry of the file just written at `path` (the first listed under
    // that path, or under another name that now gives the identity `after`
    // of the written file), else none. Only the entries listed under `path`
    // or with the identity `before` the path gave before the write can name
    // it now; they alone are asked again and keep what they give.
    std::optional<std::size_t> written(const std::vector<std::string>& listed, const std::string& path,
                                       const std::optional<FileId>& before, const std::optional<FileId>& after,
                                       FileIdentity identify);
    void add(const std::string& path, const std::optional<FileId>& id);

private:
    void setId(std::size_t entry, const std::optional<FileId>& id);

    std::unordered_map<std::string, std::size_t> byPath_;
    std::unordered_map<FileId, std::vector<std::size_t>, FileIdHash> byId_;
    std::vector<std::optional<FileId>> ids_;
};

// What one opening of the remittance window has written: the paths of the
// files (as on disk, UTF-8) and, at the same index, the 1-based register
// position of each file's employee. The send path reads both; only the
// generation pass adds to them.
struct RemittanceLists {
    std::vector<std::string> GLOBALARQ;
    std::vector<std::size_t> GLOBALARX;
    ListedFiles listed;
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
// (the same name, or one the file system takes for it) ends the pass. Every
// outcome is told through the sink. True when at least one file was written
// and the pass ended with its success box: the window then goes to its
// generated state. Files are told apart by `identify`.
bool GERACADASTRO(ProgramState& state, std::string_view typedFolder, const std::vector<std::size_t>& ticked,
                  RemittanceLists& lists, MessageSink& sink, FileIdentity identify = statIdentity);

} // namespace qev::dispatch
