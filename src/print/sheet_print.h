#pragma once
// TCALCPRINT ("CALCPRINT") and TEXCELPRINT ("EXCELPRINT"): each page's texts
// go into one sheet, a sheet row per print row and consecutive columns per
// row, pages one below the other. Without an automation server the sheet is
// written as Print.ods (an OpenDocument spreadsheet of our own making) or
// Print.xlsx (libxlsxwriter) in the current folder, atomically, and opened
// with the desktop's program for the type.
#include "print/sheet_layout.h"
#include "print/text_grid_print.h"

namespace qev {

class SheetPrint : public TextGridPrint {
public:
    bool BEGINDOCX(const std::string& title) override;
    void PRINTDATAX(const PrintDataArgs& a) override;
    void ENDPAGEX() override;
    bool ENDDOCX() override;
    const SheetLayout& sheet() const { return sheet_; }

protected:
    SheetPrint(SheetLayout::RowBase base, bool colours, std::string fileName, std::string notFound);
    // The file's bytes; empty when they could not be made.
    virtual std::string fileBytes() const = 0;

private:
    SheetLayout sheet_;
    std::string fileName_;
    std::string notFound_;
};

class TCALCPRINT : public SheetPrint {
public:
    TCALCPRINT();
    void INITX() override;
    // Pictures are not placed; none of the base's work runs either.
    void PRINTIMAGE(std::optional<double>, std::optional<double>, std::optional<double>, std::optional<double>,
                    std::optional<std::string>) override
    {
    }

protected:
    std::string fileBytes() const override;
};

class TEXCELPRINT : public SheetPrint {
public:
    TEXCELPRINT();
    void INITX() override;

protected:
    std::string fileBytes() const override;
};

} // namespace qev
