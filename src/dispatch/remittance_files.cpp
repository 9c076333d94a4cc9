#include "dispatch/remittance_files.h"

#include <algorithm>
#include <set>
#include <sys/stat.h>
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

// The file a path names, to tell one file reached by two names (a file
// system that ignores case, a link) from two files.
struct FileId {
    dev_t dev = 0;
    ino_t ino = 0;
    bool operator<(const FileId& o) const { return dev != o.dev ? dev < o.dev : ino < o.ino; }
    bool operator==(const FileId& o) const = default;
};

bool fileId(const std::string& path, FileId& id)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return false;
    id = {st.st_dev, st.st_ino};
    return true;
}

} // namespace

std::string INVERTE(std::string_view stored)
{
    // dd-mm-yyyy, the empty date as "  -  -    ".
    std::string text = DATA_SQL_NOR_DATE(stored).dmy();
    std::replace(text.begin(), text.end(), '/', '-');
    return text;
}

std::string COMPLE_TA(std::string_view text, std::size_t width)
{
    std::string out(alltrim(text).substr(0, width));
    out.resize(width, ' ');
    return out;
}

bool LISDIR(std::string_view folder)
{
    const std::string path = utf8FromCp1252(folder);
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

std::string withoutTrailingSlash(std::string_view folder)
{
    if (folder.size() > 1 && folder.back() == '/')
        folder.remove_suffix(1);
    return std::string(folder);
}

bool leavesFolder(std::string_view part)
{
    return std::any_of(part.begin(), part.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return c == '/' || c == '\\' || u < 0x20 || u == 0x7F;
    });
}

std::string cadFileName(std::string_view clientNumber, const Record& record)
{
    const std::string_view number = alltrim(clientNumber);
    const std::string_view name = alltrim(record.raw(2));
    if (leavesFolder(number) || leavesFolder(name))
        return {};
    return std::string(number) + "_" + INVERTE(record.raw(3)) + "_" + std::string(name) + ".cad";
}

std::string diskPath(std::string_view folder, std::string_view fileName)
{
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
                  RemittanceLists& lists, MessageSink& sink)
{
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
    st.settings(sink).WRITEINIMYSQ("Geral", "PASTAGRAVAC", folder);

    std::size_t count = 0;
    std::set<std::string> thisPass;
    std::set<FileId> writtenThisPass;
    for (std::size_t n : ticked) {
        if (n < 1 || n > st.MATGERAL.size())
            continue;
        const std::string name = cadFileName(st.EMPRESA_CNPJ, st.MATGERAL.record(n - 1));
        if (name.empty()) {
            sink.show(BoxKind::Information, "", std::string(kCreateError));
            return false;
        }
        const std::string path = diskPath(folder, name);
        // Two employees of one name and admission would overwrite each other.
        FileId id;
        if (!thisPass.insert(path).second || (fileId(path, id) && writtenThisPass.count(id))) {
            sink.show(BoxKind::Information, "",
                      std::string(kCreateError) + "\r\n\r\n" + cp1252FromUtf8(path));
            return false;
        }
        AtomicFileWriter file(path);
        file.write(cadContent(st.MATGERAL.line(n - 1)));
        if (!file.commit()) {
            sink.show(BoxKind::Information, "", std::string(kCreateError));
            return false;
        }
        ++count;
        const bool known = fileId(path, id);
        if (known)
            writtenThisPass.insert(id);
        const auto listed = std::find_if(lists.GLOBALARQ.begin(), lists.GLOBALARQ.end(), [&](const std::string& p) {
            FileId other;
            return p == path || (known && fileId(p, other) && other == id);
        });
        if (listed == lists.GLOBALARQ.end()) {
            lists.GLOBALARQ.push_back(path);
            lists.GLOBALARX.push_back(n);
        } else {
            lists.GLOBALARX[std::size_t(listed - lists.GLOBALARQ.begin())] = n;
        }
    }
    if (count == 0) {
        sink.show(BoxKind::Exclamation, "Resultado", "Nenhum Cadastro gravado \r\n\r\nNao ha itens marcados na grade");
        return false;
    }
    sink.show(BoxKind::Exclamation, "Resultado",
              "Cadastro(s) gravado(s) com sucesso: \r\n\r\nTotal : " + std::to_string(count));
    return true;
}

} // namespace qev::dispatch
