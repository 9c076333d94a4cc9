#pragma once
// TDOSPRINT ("DOSPRINT"): the report as plain text in a print file, texts
// reached by line breaks and blanks, pages ended by form feeds. At the end
// the file is shown in the text preview window or sent to the printer port,
// then erased. The print file is made fresh for the job (mkstemp) in a
// private folder of its own, removed with it.
#include "print/private_folder.h"
#include "print/text_grid_print.h"
#include "print/text_stream.h"

#include <functional>
#include <memory>

namespace qev {

class TDOSPRINT;

// What the search of the preview window asks of the window.
class TextPreviewView {
public:
    virtual ~TextPreviewView() = default;
    virtual void setNextEnabled(bool enabled) = 0;
    // Caret at a character index counted from 0, scrolled into view.
    virtual void placeCaret(std::size_t index) = 0;
    virtual void focusText() = 0;
    // The one-line input box "Text: " titled "Search String"; "" on Cancel.
    virtual std::string askSearchText() = 0;
};

// Shows the preview window of a job's text and returns once it is closed.
// The window's library binds it; unbound, no window is shown.
using TextPreviewer = std::function<void(TDOSPRINT& job, const std::string& text)>;
void setTextPreviewer(TextPreviewer previewer);

class TDOSPRINT : public TextGridPrint {
public:
    TDOSPRINT() = default;
    ~TDOSPRINT() override;

    void INITX() override;
    void SELPRINTERX(const PrinterChoice& choice) override;
    bool BEGINDOCX(const std::string& title) override;
    void BEGINPAGEX(double widthMm, double heightMm) override;
    void ENDPAGEX() override;
    void PRINTDATAX(const PrintDataArgs& a) override;
    void PRINTLINEX(double row, double col, double endRow, double endCol, Color color, double pen) override;
    bool ENDDOCX() override;
    void CONDENDOSX() override;
    void NORMALDOSX() override;
    // Pictures are not printed; none of the base's work runs either.
    void PRINTIMAGE(std::optional<double>, std::optional<double>, std::optional<double>, std::optional<double>,
                    std::optional<std::string>) override
    {
    }

    // The preview's search over the text it shows.
    void SEARCHSTRING(TextPreviewView& view, const std::string& text);
    void NEXTSEARCH(TextPreviewView& view);
    const PreviewSearch& search() const { return search_; }

private:
    void flush();
    void closeFile();

    TextPrintStream stream_;
    PreviewSearch search_;
    std::unique_ptr<PrivateFolder> folder_;
    int fd_ = -1;
    int writeError_ = 0;
};

} // namespace qev
