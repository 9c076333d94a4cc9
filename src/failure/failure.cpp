#include "failure/failure.h"

#include "register/cp1252.h"

#include <map>

namespace qev {

std::string genCodeDescription(int gencode)
{
    // Built on the first call only, and converted to CP1252 then, since every failure text is
    // CP1252; later calls only look up.
    static const std::map<int, std::string> table = [] {
        const std::map<int, const char*> utf8 = {
            {0, "Erro desconhecido"},
            {1, "Erro nos parâmetros"},
            {2, "Erro de limite"},
            {3, "Overflow de string"},
            {4, "Overflow numérico"},
            {5, "Divisão por zero"},
            {6, "Erro numérico"},
            {7, "Erro de sintaxe"},
            {8, "Operação muito complexa"},
            {11, "Memória insuficiente"},
            {12, "Função indefinida"},
            {13, "Método não exportado"},
            {14, "Variável não existe"},
            {15, "Alias não existe"},
            {16, "Nenhuma variável exportada"},
            {17, "Nome de alias incorreto"},
            {18, "Nome de alias duplicado"},
            {20, "Erro de criação"},
            {21, "Erro de abertura"},
            {22, "Erro ao fechar"},
            {23, "Erro de leitura"},
            {24, "Erro de escrita"},
            {25, "Erro de impressão"},
            {30, "Operação não suportada"},
            {31, "Limite excedido"},
            {32, "Detectado índice corrompido"},
            {33, "Tipo incorreto de dado"},
            {34, "Tamanho do dado muito longo"},
            {35, "Workarea não está em uso"},
            {36, "Workarea não indexada"},
            {37, "Uso exclusivo requerido"},
            {38, "Travamento requerido"},
            {39, "Escrita não permitida"},
            {40, "Falha no travamento do Append"},
            {41, "Falha no travamento"},
        };
        std::map<int, std::string> out;
        for (const auto& [code, text] : utf8)
            out.emplace(code, cp1252FromUtf8(text));
        return out;
    }();
    // A code with no entry, such as 9 or 19, yields an empty string.
    auto it = table.find(gencode);
    return it == table.end() ? std::string() : it->second;
}

ERROR baseFailure(int gencode, long subcode, std::string operation)
{
    // SEVERITY 2 and SUBSYSTEM "BASE" come from the struct's defaults, and the three can-flags
    // stay false unless the caller sets them.
    ERROR e;
    e.GENCODE = gencode;
    e.SUBCODE = subcode;
    // An unknown code stores a present but empty DESCRIPTION, so ERRORMESSAGE still adds its
    // blank: "Error BASE/0 : op".
    e.DESCRIPTION = genCodeDescription(gencode);
    e.OPERATION = std::move(operation);
    return e;
}

std::string ERRORMESSAGE(const ERROR& e)
{
    // SEVERITY 2 or more reads "Error"; 1 or less reads "Warning".
    std::string m = e.SEVERITY > 1 ? "Error " : "Warning ";
    m += e.SUBSYSTEM ? *e.SUBSYSTEM : std::string("???");
    m += e.SUBCODE ? "/" + std::to_string(*e.SUBCODE) : std::string("/???");
    if (e.DESCRIPTION)
        m += " " + *e.DESCRIPTION;
    // FILENAME takes precedence; OPERATION shows only when there is no file name.
    if (!e.FILENAME.empty())
        m += ": " + e.FILENAME;
    else if (!e.OPERATION.empty())
        m += ": " + e.OPERATION;
    return m;
}

} // namespace qev
