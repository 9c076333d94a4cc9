#pragma once
// TKITPRINT ("KITPRINT"): draws the document through the kit's own print
// system: its printer list and choice dialog, its printer set-up, print
// jobs on the printer or preview pages (one recorded page file each in a
// private folder) shown in the kit's preview window, from which the user
// prints or saves. Coordinates are millimetres from the paper's corner.
#include "print/print_base.h"

namespace qev {

namespace kit {
struct KitPrintState;
}

class TKITPRINT : public TPRINTBASE {
public:
    TKITPRINT() = default;
    // A preview whose pages were drawn but never shown (the job broke off)
    // leaves no page files behind.
    ~TKITPRINT() override;

    void INITX() override;
    // One of six cases by the dialog flag, the preview flag and the printer
    // name (which the dialog flag overrides): dialog -> the kit's printer
    // choice; no name -> the default printer; a name -> that printer ("" fails).
    void SELPRINTERX(const PrinterChoice& choice) override;
    bool BEGINDOCX(const std::string& title) override;
    bool ENDDOCX() override;
    void BEGINPAGEX(double widthMm, double heightMm) override;
    void ENDPAGEX() override;
    void RELEASEX() override {}
    void PRINTDATAX(const PrintDataArgs& a) override;
    void PRINTIMAGEX(double row, double col, double bottom, double right, const std::string& file) override;
    void PRINTLINEX(double row, double col, double endRow, double endCol, Color color, double pen) override;
    void PRINTRECTANGLEX(double row, double col, double bottom, double right, Color color, double pen,
                         Color fill) override;
    void PRINTROUNDRECTANGLEX(double row, double col, double endRow, double endCol, Color color,
                              double pen) override;
    std::string GETDEFPRINTERX() override;
    std::optional<double> TEXTWIDTHX(const std::string& text, const std::string& face, double size, bool bold,
                                     bool italic) override;
    std::optional<double> TEXTBASELINEX(const std::string& face, double size, bool bold, bool italic) override;

private:
    // The kit's state of this object's job; nullptr when another job owns it.
    kit::KitPrintState* job() const;

    int job_ = 0; // serial of the kit state this object set up
    bool shown_ = false;
    bool pageLost_ = false;
};

} // namespace qev
