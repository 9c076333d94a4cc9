#pragma once
// The failure object that every raiser fills and the handler only reads,
// and its one-line text.
#include <optional>
#include <string>

namespace qev {

// General codes that the handler tests itself.
inline constexpr int kGenZeroDiv = 5;
inline constexpr int kGenOpen = 21;
inline constexpr int kGenAppendLock = 40;
// Operating-system code of a sharing violation (file held by another process).
inline constexpr int kOsSharingViolation = 32;

// One failure. Texts are CP1252. SUBSYSTEM, SUBCODE and DESCRIPTION may be
// absent ("not a text" / "not a number"), which the one-line text shows.
struct ERROR {
    int SEVERITY = 2; // above 1 an error, 1 or less a warning
    int GENCODE = 0;
    std::optional<std::string> SUBSYSTEM = std::string("BASE");
    std::optional<long> SUBCODE = 0L;
    std::optional<std::string> DESCRIPTION;
    std::string OPERATION;
    std::string FILENAME;
    int OSCODE = 0;
    bool CANDEFAULT = false;
    bool CANRETRY = false;
    bool CANSUBSTITUTE = false;
};

// The platform's description of a general code (CP1252); empty for codes
// without one.
std::string genCodeDescription(int gencode);

// A failure of the platform's own operations ("BASE"), severity 2, with the
// general code's description.
ERROR baseFailure(int gencode, long subcode, std::string operation = {});

// "Error BASE/1132 Erro de limite: acesso de array".
std::string ERRORMESSAGE(const ERROR& e);

} // namespace qev
