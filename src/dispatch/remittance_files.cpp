/*
 * Writes one ".cad" file per ticked employee into a chosen folder and keeps the window's list of
 * written files, so that a file is listed only once even when reached under another name.
 * GERACADASTRO checks or creates the folder and stores it, then for each ticked position builds
 * the name with cadFileName and diskPath, writes the file through AtomicFileWriter and records it
 * through ListedFiles::written or add. ListedFiles indexes its entries by path and by the FileId
 * each last gave, and setId keeps byId_ in step with ids_. The folder is synced once, at the end
 * of the pass or when a stop ends it.
 */
#include "dispatch/remittance_files.h"

#include <algorithm>
#include <sys/stat.h>
#include <unordered_set>
#include <unistd.h>

#include "app/program_state.h"
#include "register/cp1252.h"
#include "register/date.h"
#include "register/record.h"
#include "register/safe_file.h"
#include "register/text.h"

namespace qev::dispatch {

namespace {

constexpr std::string_view kCreateError = "Erro na criacao do arquivo de cadastro";

} // namespace

// stat follows links, so a link and its target give the same identity; any failure, a missing file
// included, gives none.
std::optional<FileId> statIdentity(const std::string& path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return std::nullopt;
    return FileId{st.st_dev, st.st_ino};
}

std::optional<std::size_t> ListedFiles::written(const std::vector<std::string>& listed, const std::string& path,
                                                const std::optional<FileId>& before,
                                                const std::optional<FileId>& after, FileIdentity identify)
{
    // A listed path names the written file now only if it named the file
    // the write replaced: the same path, or one that gave `before`.
    std::vector<std::size_t> candidates;
    // Sorting and removing duplicates makes an entry found both by path and by `before` asked
    // once, in index order: with candidates 2 and 0, entry 0 is asked first and wins if it now
    // gives `after`.
    if (const auto same = byPath_.find(path); same != byPath_.end())
        candidates.push_back(same->second);
    if (before) {
        if (const auto it = byId_.find(*before); it != byId_.end())
            candidates.insert(candidates.end(), it->second.begin(), it->second.end());
    }
    std::sort(candidates.begin(), candidates.end());
    candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
    std::optional<std::size_t> found;
    for (std::size_t entry : candidates) {
        // A hard link that gave `before` still names the old file.
        const bool samePath = listed[entry] == path;
        // The entry listed under the written path takes `after` without another stat.
        const std::optional<FileId> now = samePath ? after : identify(listed[entry]);
        // Every candidate keeps its new identity, even after a match is found.
        setId(entry, now);
        if (!found && (samePath || (after && now == after)))
            found = entry;
    }
    return found;
}

void ListedFiles::add(const std::string& path, const std::optional<FileId>& id)
{
    // Entries are numbered in the order of add, which GERACADASTRO calls in step with its pushes,
    // so an entry is also the index into GLOBALARQ. emplace keeps an earlier entry of the same
    // path.
    const std::size_t entry = ids_.size();
    ids_.emplace_back();
    byPath_.emplace(path, entry);
    setId(entry, id);
}

void ListedFiles::setId(std::size_t entry, const std::optional<FileId>& id)
{
    std::optional<FileId>& held = ids_[entry];
    if (held == id)
        return;
    if (held) {
        std::vector<std::size_t>& entries = byId_[*held];
        // The entry is always in the vector of its held identity because setId alone fills byId_;
        // an identity left with no entry is dropped.
        entries.erase(std::find(entries.begin(), entries.end(), entry));
        if (entries.empty())
            byId_.erase(*held);
    }
    held = id;
    if (held)
        byId_[*held].push_back(entry);
}

std::string INVERTE(std::string_view stored)
{
    // dd-mm-yyyy, the empty date as "  -  -    ".
    std::string text = DATA_SQL_NOR_DATE(stored).dmy();
    // The date goes into a file name, where "/" would separate folders.
    std::replace(text.begin(), text.end(), '/', '-');
    return text;
}

std::string COMPLE_TA(std::string_view text, std::size_t width)
{
    // Trimmed first, then cut, then filled with blanks, so "  AB " to width 4 gives "AB  ".
    std::string out(alltrim(text).substr(0, width));
    out.resize(width, ' ');
    return out;
}

bool LISDIR(std::string_view folder)
{
    const std::string path = utf8FromCp1252(folder);
    struct stat st {};
    // X_OK is the search right on the folder; the path is the UTF-8 form used on disk.
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

std::string withoutTrailingSlash(std::string_view folder)
{
    // Only one slash goes, so "a//" becomes "a/".
    if (folder.size() > 1 && folder.back() == '/')
        folder.remove_suffix(1);
    return std::string(folder);
}

bool leavesFolder(std::string_view part)
{
    return std::any_of(part.begin(), part.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        // Bytes from 0x80 up, the CP1252 letters, stay allowed.
        return c == '/' || c == '\\' || u < 0x20 || u == 0x7F;
    });
}

std::string cadFileName(std::string_view clientNumber, const Record& record)
{
    const std::string_view number = alltrim(clientNumber);
    // Field 2 gives the name and field 3 the date; number "123", date "2020-01-31" and name "ANA"
    // give "123_31-01-2020_ANA.cad".
    const std::string_view name = alltrim(record.raw(2));
    if (leavesFolder(number) || leavesFolder(name))
        return {};
    return std::string(number) + "_" + INVERTE(record.raw(3)) + "_" + std::string(name) + ".cad";
}

std::string diskPath(std::string_view folder, std::string_view fileName)
{
    // A "/" is added only when the folder does not end in one.
    std::string path = utf8FromCp1252(folder);
    if (path.empty() || path.back() != '/')
        path += '/';
    return path + utf8FromCp1252(fileName);
}

std::string cadContent(std::string_view storedLine)
{
    return alltrimmed(storedLine);
}

bool GERACADASTRO(ProgramState& st, std::string_view typedFolder, const std::vector<std::size_t>& ticked,
                  RemittanceLists& lists, MessageSink& sink, FileIdentity identify)
{
    // CDESTINPATH is set before any check, so it keeps the typed folder even when the pass fails.
    st.CDESTINPATH = alltrimmed(typedFolder);
    if (st.CDESTINPATH.empty()) {
        sink.show(BoxKind::Stop, "", "A pasta destino nao foi informada");
        return false;
    }
    st.CDESTINPATH = withoutTrailingSlash(st.CDESTINPATH);
    const std::string folder = st.CDESTINPATH;
    if (!LISDIR(folder)) {
        if (sink.show(BoxKind::Question, "Criar pasta?", "A pasta " + folder + " nao existe. Deseja cria-la? ")
            != BoxAnswer::Yes)
            return false;
        // One level; a failure shows up as a file that cannot be created.
        ::mkdir(utf8FromCp1252(folder).c_str(), 0777);
    }
    // Stored before any file is written, so the folder is kept even when the pass stops.
    st.settings(sink).WRITEINIMYSQ("Geral", "PASTAGRAVAC", folder);

    // Each file is synced before its rename; the folder, which holds the
    // renames, once for the pass, also when it ends early.
    std::size_t count = 0;
    // With nothing written no rename reached the folder, so there is nothing to sync and 0 stands
    // for success.
    const auto syncWritten = [&] { return count == 0 ? 0 : syncFolder(utf8FromCp1252(folder)); };
    const auto stop = [&](const std::string& text) {
        syncWritten();
        sink.show(BoxKind::Information, "", text);
        return false;
    };
    std::unordered_set<std::string> thisPass;
    std::unordered_set<FileId, FileIdHash> writtenThisPass;
    for (std::size_t n : ticked) {
        // Positions outside the register are skipped; if all are, the pass ends with the "Nenhum
        // Cadastro gravado" box.
        if (n < 1 || n > st.MATGERAL.size())
            continue;
        const std::string name = cadFileName(st.EMPRESA_CNPJ, st.MATGERAL.record(n - 1));
        // An unusable name ends the whole pass, not only this employee.
        if (name.empty())
            return stop(std::string(kCreateError));
        const std::string path = diskPath(folder, name);
        // Two employees of one name and admission would overwrite each other.
        std::optional<FileId> before;
        // The path is stat'ed only when new in the pass; a file system that ignores case makes
        // "A.cad" after "a.cad" give the identity written first. `before` is kept for the list.
        if (!thisPass.insert(path).second || ((before = identify(path)) && writtenThisPass.count(*before)))
            return stop(std::string(kCreateError) + "\r\n\r\n" + cp1252FromUtf8(path));
        AtomicFileWriter file(path);
        // One folder sync at the end replaces one per file.
        file.leaveFolderUnsynced();
        file.write(cadContent(st.MATGERAL.line(n - 1)));
        if (!file.commit())
            return stop(std::string(kCreateError) + "\r\n\r\n" + cp1252FromUtf8(path)
                        + (file.displaced() ? std::string("\r\n") + kOtherUsersFile : ""));
        ++count;
        // Taken after the commit, so it is the identity of the file now under the path.
        const std::optional<FileId> after = identify(path);
        if (after)
            writtenThisPass.insert(*after);
        // A file already listed keeps its index and takes the new position; otherwise the path,
        // the position and the identity are appended together, keeping the indexes aligned.
        if (const auto listed = lists.listed.written(lists.GLOBALARQ, path, before, after, identify)) {
            lists.GLOBALARX[*listed] = n;
        } else {
            lists.GLOBALARQ.push_back(path);
            lists.GLOBALARX.push_back(n);
            lists.listed.add(path, after);
        }
    }
    if (count == 0) {
        sink.show(BoxKind::Exclamation, "Resultado", "Nenhum Cadastro gravado \r\n\r\nNao ha itens marcados na grade");
        return false;
    }
    // Told as a file that could not be created: the files may be lost.
    if (const int error = syncWritten(); error != 0) {
        // The files are already listed; only the result turns false.
        sink.show(BoxKind::Information, "",
                  std::string(kCreateError) + "\r\n\r\nOs arquivos gravados em " + folder +
                      " podem nao ter chegado ao disco (erro " + std::to_string(error) + " ao sincronizar a pasta).");
        return false;
    }
    sink.show(BoxKind::Exclamation, "Resultado",
              "Cadastro(s) gravado(s) com sucesso: \r\n\r\nTotal : " + std::to_string(count));
    return true;
}

} // namespace qev::dispatch
