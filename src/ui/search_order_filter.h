#pragma once
// The order list of the main window's bar, the admission filter dialog
// Chamador and the name search window Form_m.
#include <QString>

namespace qev::ui {

// Change of ordena: re-sorts the register by the chosen order.
void ACIONAORDEM();

// Filtrar: the modal filter dialog; returns when it is closed.
void XMAFILTRO();
// Defines Chamador with its start values (shown by XMAFILTRO).
void defineFilterDialog();
// 1 "Aplicar filtro", 2 "Nao filtrar - Mostrar todos ".
void SETA_E_SAI(int choice);

// F5: the modal search window; returns when it is closed.
void PESQUISANOME();
void defineSearchWindow();
// Every change of Acha: the first grid row whose name begins with the text.
void PESQ();

} // namespace qev::ui
