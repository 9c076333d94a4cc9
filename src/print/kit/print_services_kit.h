#pragma once
// Binds the print layer's services to the window kit: its message boxes,
// the desktop "open" seam and the window message pump. Start-up calls it
// once; the kit's own preview back-end sets kitPreviewOpen itself.
namespace qev {

void bindPrintServicesToKit();

} // namespace qev
