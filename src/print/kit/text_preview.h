#pragma once
// PRINT_PREVIEW, the plain-text back-end's preview window: the print file's
// text read-only in "Courier New" 10, zoom in and out, print to the printer
// port, search and next search. Modal; the job waits until it is closed.
#include <string>

namespace qev {

class TDOSPRINT;

void showTextPreview(TDOSPRINT& job, const std::string& text);

// The back-ends behind the print factory that live beside the PDF one (text,
// spreadsheets, RTF, CSV, HTML), this preview window for the text back-end
// and lp as the printer port. Start-up calls it once.
void bindTextOutputs();

} // namespace qev
