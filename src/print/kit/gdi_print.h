#pragma once
// TGDIPRINTER ("GDIPRINTER"): prints a document on a CUPS printer, directly
// or through a page preview from which the user prints, by driving the
// kit's printer object (QPrinter, QPainter, QPrintPreviewDialog).
//
// Positions are millimetres 8 mm below and 2 mm right of the paper's
// top-left corner (rows and columns turned into millimetres by the unit
// factors); a text's baseline lies one ascent of the base font below its
// row. Pen widths are printer dots: the reports' 0.1 gives one dot. A
// named printer the print system no longer has, or a job it refuses, shows
// the "Erro de impressora" box with its reason; BEGINDOC or ENDDOC answer
// false.
#include "print/print_base.h"

#include <memory>

namespace qev {

namespace kit {
class PrinterObject;
}

class TGDIPRINTER : public TPRINTBASE {
public:
    TGDIPRINTER();
    ~TGDIPRINTER() override;

    // The printer object of the job, from INIT to RELEASE (nullptr outside).
    kit::PrinterObject* GDIPRN() const { return prn_.get(); }

    void INITX() override;
    void SELPRINTERX(const PrinterChoice& choice) override;
    bool BEGINDOCX(const std::string& title) override;
    bool ENDDOCX() override;
    void BEGINPAGEX(double widthMm, double heightMm) override;
    void ENDPAGEX() override;
    void RELEASEX() override;
    void PRINTDATAX(const PrintDataArgs& a) override;
    void PRINTIMAGEX(double row, double col, double bottom, double right, const std::string& file) override;
    void PRINTLINEX(double row, double col, double endRow, double endCol, Color color, double pen) override;
    void PRINTRECTANGLEX(double row, double col, double bottom, double right, Color color, double pen,
                         Color fill) override;
    void PRINTROUNDRECTANGLEX(double row, double col, double endRow, double endCol, Color color,
                              double pen) override;
    std::string GETDEFPRINTERX() override;
    void SETCOLORX() override;
    void SETFONTX() override {}
    void SETPREVIEWSIZEX(double scale) override;
    std::optional<double> TEXTWIDTHX(const std::string& text, const std::string& face, double size, bool bold,
                                     bool italic) override;
    std::optional<double> TEXTBASELINEX(const std::string& face, double size, bool bold, bool italic) override;

private:
    void setPen(Color color, double pen);

    std::unique_ptr<kit::PrinterObject> prn_;
};

} // namespace qev
