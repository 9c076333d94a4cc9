#pragma once
// Binds the remittance (F8, "F8 - Gerar/Enviar") and the settings window
// ("Configuração", a click on the client name) into the main window's
// command slots. The program calls it before start-up.
namespace qev::dispatch {

void installDispatchCommands();

} // namespace qev::dispatch
