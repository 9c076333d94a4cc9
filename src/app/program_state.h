#pragma once
// The program-wide values every routine sees, under their established names.
// Start-up creates one; tests create their own on a temporary folder.
#include <array>
#include <string>
#include <vector>

#include "app/settings.h"
#include "register/order.h"
#include "register/register.h"

namespace qev {

using Rgb = std::array<int, 3>;

struct ProgramState {
    // Public values.
    std::string PDIREXE;  // program folder, always ending in "/"
    std::string ARQLEI;   // data file
    std::string CCFGFILE; // settings file
    std::string EMPRESA_NOME;
    std::string EMPRESA_CNPJ;
    std::string ESCRITO_NOME;
    std::string CDESTINPATH;
    std::string EMPRESA_NAOC;
    std::string ORDEM_ATUAL = "1";
    std::string FILTRO_ATUAL;
    Rgb CORFUNDO{176, 194, 219};
    bool ISVALIDINPROGRES = false;

    // Start-up values.
    std::string FILTRO_ATUAL_LITERAL;
    Register MATGERAL; // records and, with each, its stored line (MATTEXTO)
    std::size_t TOTALCAD = 0;
    GridRows MAT_EMPREGA;
    int LNOVO = 0;
    int LINHAGRID = 0;
    bool LMOVE = false;
    std::string TITJAN;
    int LARJAN = 967, ALTJAN = 650, LARTAB = 543, LARGRI = 400, AUTUGRI = 466, AUTUTAB = 466;

    // Outcome of the load, for start-up to report.
    LoadResult::Status loadStatus = LoadResult::Status::Missing;

    Settings settings(MessageSink& sink) const { return Settings(CCFGFILE, sink); }
};

// Folder of a program file, ending in "/".
std::string programFolderOf(const std::string& programPath);

// The start-up notice that the data file (or its folder) cannot be written
// in this run.
std::string dataFileReadOnlyMessage(const std::string& dataFile);

// Caption of a filter: "03-Marco/2000" for "200003"; "Nenhum" for none.
std::string filterCaption(const std::string& filter);

// Start-up without windows: public values, settings defaults and reads,
// load, sort, stored lines and grid rows, in the program's order. The
// caller holds the instance lock of the program folder's program.
void prepareProgramState(ProgramState& state, const std::string& programFolder, MessageSink& sink);

} // namespace qev
