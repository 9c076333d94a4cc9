#include "app/program_state.h"

#include <sys/stat.h>

#include "register/code_tables.h"
#include "register/cp1252.h"
#include "register/safe_file.h"

namespace qev {

std::string programFolderOf(const std::string& programPath)
{
    auto slash = programPath.rfind('/');
    std::string folder = slash == std::string::npos ? "./" : programPath.substr(0, slash + 1);
    return folder;
}

std::string dataFileReadOnlyMessage(const std::string& dataFile)
{
    return cp1252FromUtf8("Não é possível gravar no arquivo de dados ou na sua pasta:\r\n") + dataFile +
           cp1252FromUtf8("\r\nAs alterações não poderão ser salvas nesta execução.");
}

std::string filterCaption(const std::string& filter)
{
    const std::string month = sanitizeFilter(filter);
    if (month.empty())
        return "Nenhum";
    return codeTables().MAT_ESCPER.at(std::size_t(leadingNumber(month.substr(4)) - 1)) + "/" + month.substr(0, 4);
}

void prepareProgramState(ProgramState& st, const std::string& programFolder, MessageSink& sink)
{
    st.EMPRESA_NOME.clear();
    st.ESCRITO_NOME.clear();
    st.EMPRESA_NAOC = cp1252FromUtf8("Não Configurado - Clique aqui para configurar.");
    st.EMPRESA_CNPJ.clear();
    st.PDIREXE = programFolder;
    if (st.PDIREXE.empty() || st.PDIREXE.back() != '/')
        st.PDIREXE += '/';
    st.ARQLEI = st.PDIREXE + "QEVCLI.dat";
    st.CCFGFILE = st.PDIREXE + "QEVCLI.ini";
    st.CDESTINPATH = st.PDIREXE;
    st.ORDEM_ATUAL = "1";
    st.FILTRO_ATUAL.clear();

    // Copies a killed save left behind; the caller holds the instance lock,
    // so no other run of this program is writing them.
    removeStaleTemporaries(st.ARQLEI, Links::FollowOwn);
    removeStaleTemporaries(st.CCFGFILE, Links::FollowOwn);

    Settings settings = st.settings(sink);
    // Defaults only into an existing empty file; a missing one is created
    // empty by the first read and gets them at the next start.
    struct stat sb {};
    if (::stat(st.CCFGFILE.c_str(), &sb) == 0 && S_ISREG(sb.st_mode) && sb.st_size == 0)
        settings.writeDefaults(st.PDIREXE);

    // One reading of the file for all start-up values, each read with the
    // current value as its default.
    const std::vector<std::string> read = settings.readKeys("GERAL", {{"NOMECLIENTE", st.EMPRESA_NOME},
                                                                     {"CNPJCLIENTE", st.EMPRESA_CNPJ},
                                                                     {"NOMESERVIDO", st.ESCRITO_NOME},
                                                                     {"PASTAGRAVAC", st.CDESTINPATH},
                                                                     {"ORDENACAO", st.ORDEM_ATUAL},
                                                                     {"FILTRAGEM", st.FILTRO_ATUAL}});
    st.EMPRESA_NOME = read[0];
    st.EMPRESA_CNPJ = read[1];
    st.ESCRITO_NOME = read[2];
    st.CDESTINPATH = read[3];
    st.ORDEM_ATUAL = read[4];
    // A hand-edited filter that is no yyyymm month means no filter.
    st.FILTRO_ATUAL = sanitizeFilter(read[5]);

    st.FILTRO_ATUAL_LITERAL = filterCaption(st.FILTRO_ATUAL);

    LoadResult loaded = LER_ARQ_IMP(st.ARQLEI, sink);
    st.loadStatus = loaded.status;
    // Said once now rather than at the first save. A file that could not
    // be read has had its message, and no write is tried on it.
    if (st.loadStatus != LoadResult::Status::OpenFailed && replaceError(st.ARQLEI, Links::FollowOwn) != 0)
        sink.show(BoxKind::Information, "", dataFileReadOnlyMessage(st.ARQLEI));
    st.MAT_EMPREGA = adoptSortedWithRows(st.MATGERAL, std::move(loaded), st.ORDEM_ATUAL, st.FILTRO_ATUAL);
    st.TOTALCAD = st.MATGERAL.size();

    (void)codeTables();
    st.LNOVO = 0;
    st.LINHAGRID = 0;
    st.LMOVE = false;
    st.TITJAN = cp1252FromUtf8("QEV - Cadastro de Empregados Morvanel - Módulo Cliente - Versao 3.01");
}

} // namespace qev
