#pragma once
// IMPRI_ERR: prints the latest-failure log LogInst.Htm of the current
// folder through the print dialog. TESTE_IMPRI_ERR: a test printout of the
// support rows through the kit's print system with a page preview.
#include "failure/error_handler.h"

#include <vector>

class QWidget;

namespace qev {

inline constexpr char kPrintStartFailed[] = "Erro ao criar una instancia para explorer";

// A log that cannot be read, a printer that cannot start or a file that
// cannot be written gives the "Alerta" box; a print the print system
// refuses the "Erro de impressora" box with its reason; a cancelled print
// dialog prints nothing and says nothing.
void IMPRI_ERR(QWidget* parent = nullptr);

// The rows under four title lines ("Nome da Empresa", "Empresa de
// Software", "Nome do Sistema", "Descricao dos Erros"), one row every 5 mm
// (further pages when they run past the paper), a closing rule, on the
// default printer through the kit's preview. Without a printer to select:
// the stop box "Erro de impressora". No operation calls it.
void TESTE_IMPRI_ERR(const std::vector<SupportRow>& rows, QWidget* parent = nullptr);

} // namespace qev
