#pragma once
// The printer back-ends behind the print factory: GDIPRINTER (also the
// factory's choice for an unknown name) and KITPRINT, with the kit's preview
// as the one INIT refuses to start under. Start-up calls it once.
namespace qev {

void registerPrinterBackends();

} // namespace qev
