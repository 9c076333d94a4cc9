#pragma once
// The running program: its program-wide state, the grid rows behind
// Grid_1 (GRID_1) and the commands the main window's buttons, menu and
// hot keys start. The record form binds its commands here, so the main
// window needs no knowledge of how they work.
#include <functional>

#include "app/program_state.h"
#include "kit/dispatch.h"
#include "register/rows_in_step.h"
#include "ui/grid_model.h"

namespace qev::ui {

struct Commands {
    std::function<void()> newRecord;    // F2 BUTTONNEWCLICK
    std::function<void()> editRecord;   // F3
    std::function<void()> deleteRecord; // F4 BUTTONDELETECLICK
    std::function<void()> search;       // F5
    std::function<void(int)> report;    // RELAQEVCLI(1 complete record, 2 list); F6 is report(1)
    std::function<void()> save;         // F7 BUTTONSAVECLICK
    std::function<void()> remittance;   // F8
    std::function<void()> cancel;       // F9 / Esc
    std::function<void()> exit;         // F10 SAIRGERAL
    std::function<bool()> mayClose;     // close box of Form_Main: false keeps it open
    std::function<void()> settings;     // Configuração, click on Envolve
    std::function<void()> filter;       // Filtrar
    std::function<void()> orderChanged; // change of ordena
    std::function<void()> showRecord;   // SETAVAL: change of Grid_1's current row
    std::function<void()> enterBrowse;  // browse mode: its controls and hot keys (start-up calls it)
    std::function<void()> defineRecordForm; // the inputs on Tab1's pages, while Form_Main is defined
};

struct App {
    ProgramState state;
    GridModel* GRID_1 = nullptr; // rows of Grid_1, owned by the grid's window
    RowsInStep rowsInStep;       // GRID_1's rows and MATGERAL's order, for a delete
    Commands commands;
};

// The one program instance; tests reset it with resetApp().
App& app();
void resetApp();

// Runs a command if it is bound.
inline void run(const std::function<void()>& command)
{
    if (command)
        command();
}

// A button's or hot key's command: it looks up its slot when it runs, so
// slots bound after the window was defined still act, and it shares its
// guard, by name, with every other starter of the same routine.
kit::Command commandFor(const QString& name, std::function<void()> Commands::*slot);
// RELAQEVCLI(which): 1 the complete record, 2 the list.
kit::Command reportCommand(int which);

} // namespace qev::ui
