#pragma once
// TPDFPRINT ("PDFPRINT"): writes the document into a PDF file with libharu,
// in the standard fonts (Helvetica, Courier, Symbol) with CP1252 text, so no
// font is embedded. Rows and columns are always millimetres from the page's
// top-left corner, turned into points by this system's own factors:
// x = column * 2.87, y = page height - row * 2.97; page sizes in millimetres
// use 2.83 points each.
//
// The file is title + ".pdf" (a folder in the title is kept; control
// characters in the file name become "_"). The title is CP1252 text; the
// file system gets its UTF-8 form. The file is written whole at ENDDOC
// through a temporary file in the same folder, so an older file of that name
// stays untouched until the new one is complete. ENDDOC returns whether the
// file was written; on failure an exclamation box names the file and nothing
// is opened. With the preview flag the written file is opened through
// printServices().openFile.
#include "print/print_base.h"

#include <hpdf.h>
#include <string>
#include <vector>

namespace qev {

class TPDFPRINT : public TPRINTBASE {
public:
    struct Paper {
        std::string name;
        int hpdfSize;    // libharu's page-size number
        int windowsCode; // Windows paper code
    };

    TPDFPRINT() = default;
    ~TPDFPRINT() override;

    HPDF_Doc oPDF = nullptr;
    HPDF_Page oPage = nullptr;
    std::string cDocument;
    std::string cPageSize;  // a name of the paper table
    int cPageOrient = 0;    // 0 portrait, 1 landscape
    int nFontType = 1;
    bool lPreview = false;  // open the file once it is written
    std::vector<Paper> aPaper;

    std::string CPDFNAME;   // output file name (CP1252), set at document start
    double PDFHEIGHT = 0;   // current page, points
    double PDFWIDTH = 0;

    // Output file name for a title: title + ".pdf", folder kept, control
    // characters of the file name replaced by "_".
    static std::string pdfNameFor(const std::string& title);
    // Standard font for a face by the face table ("Arial" bold -> "Helvetica-Bold").
    static const char* standardFont(const std::string& face, bool bold, bool italic);

    void INITX() override;
    void SELPRINTERX(const PrinterChoice& choice) override;
    bool BEGINDOCX(const std::string& title) override;
    bool ENDDOCX() override;
    void BEGINPAGEX(double widthMm, double heightMm) override;
    void PRINTDATAX(const PrintDataArgs& a) override;
    void PRINTIMAGEX(double row, double col, double bottom, double right, const std::string& file) override;
    void PRINTLINEX(double row, double col, double endRow, double endCol, Color color, double pen) override;
    void PRINTRECTANGLEX(double row, double col, double bottom, double right, Color color, double pen,
                         Color fill) override;
    std::optional<double> TEXTWIDTHX(const std::string& text, const std::string& face, double size, bool bold,
                                     bool italic) override;
    std::optional<double> TEXTBASELINEX(const std::string& face, double size, bool bold, bool italic) override;

    // libharu's error callback lands here.
    void libraryError(unsigned long code, unsigned long detail);

protected:
    // The new libharu document (tests make it fail).
    virtual HPDF_Doc createDocument();

private:
    void freeDocument();
    bool writeFile(bool& displaced);
    void fetchFont(const std::string& face, bool bold, bool italic, double size);
    double pageX(double col) const { return col * 2.87; }
    double pageY(double row) const { return PDFHEIGHT - row * 2.97; }

    std::string filePath_;       // UTF-8, absolute
    unsigned long firstError_ = 0;
    bool loadingImage_ = false;  // a failed picture load is not the document's failure
};

} // namespace qev
