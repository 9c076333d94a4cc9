#pragma once
// Browse and edit modes of Form_Main: their hot keys, which controls each
// enables, and the commands that start or end an edit without saving.
#include <QKeyCombination>
#include <QList>

namespace qev::ui {

// Browse mode: F2-F6, F8, F10; toolbar commands, grid and Filtrar enabled,
// inputs disabled; LNOVO := 0.
void INIBE();
void BOTOES_MOSTRA();
// Edit mode: F7, F9, Esc; only save and cancel enabled, inputs open.
void DESINIBE();
void BOTOES_ESCONDE();

void BUTTONNEWCLICK();    // F2
void BROWSEEDIT();        // F3
void BUTTONCANCELCLICK(); // F9
void CONFIRMAPERDA();     // Esc in edit mode
// The abandon question of Esc; true for Yes.
bool abandonConfirmed();
// The main window's close box: in edit mode the abandon question first, Yes
// discarding the edit; false keeps the window and the edit.
bool mainWindowMayClose();

} // namespace qev::ui
