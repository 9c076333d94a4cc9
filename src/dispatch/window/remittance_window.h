#pragma once
// Form_m as the remittance window: the employees of the register with a
// check box each, the output folder, "Gerar cadastro" writing one .cad file
// per ticked employee and "Enviar cadastro via email" handing the files
// written to the send path.
#include <QString>
#include <functional>

#include "dispatch/remittance_files.h"

namespace qev::dispatch {

inline const QString kRemittanceWindow = QStringLiteral("Form_m");

// Opens the window modally (after "Falta CNPJ" when the client has no
// number, instead of it) and returns once it is closed.
void GERAREMESSA();

// 1 ticks every row, anything else unticks every row.
void MARCASELE(int n);
// The folder dialog into the folder box; a cancelled dialog empties it.
void EPASTA();
// "Gerar cadastro" on the open window.
void GERACADASTRO();

// GLOBALARQ and GLOBALARX of the open window; nullptr while it is closed.
const RemittanceLists* openRemittance();

// What "Enviar cadastro via email" runs with the open window's lists
// (ENVIA_EMAIL of the send window); the button does nothing until one is set.
using SendAction = std::function<void(const RemittanceLists&)>;
void setSendAction(SendAction action);

} // namespace qev::dispatch
