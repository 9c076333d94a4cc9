#pragma once
// IMPRI_ERR: prints the latest-failure log LogInst.Htm of the current
// folder through the print dialog.
class QWidget;

namespace qev {

inline constexpr char kPrintStartFailed[] = "Erro ao criar una instancia para explorer";

// A log that cannot be read or a printer that cannot start gives the
// "Alerta" box; a cancelled print dialog prints nothing and says nothing.
void IMPRI_ERR(QWidget* parent = nullptr);

} // namespace qev
