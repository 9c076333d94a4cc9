#pragma once
// TRTFPRINT ("RTFPRINT"), TCSVPRINT ("CSVPRINT") and THTMLPRINT
// ("HTMLPRINT"): each page's texts laid out as RTF paragraphs, CSV lines or
// an HTML table, written at the end as Print.rtf, Print.csv or Print.html in
// the current folder (atomically) and opened with the desktop's program.
// Each object keeps its own document, so several may be built at once.
#include "print/file_documents.h"
#include "print/text_grid_print.h"

#include <memory>

namespace qev {

class FilePrint : public TextGridPrint {
public:
    void INITX() override;
    void PRINTDATAX(const PrintDataArgs& a) override;
    bool ENDDOCX() override;
    // Pictures are not placed; none of the base's work runs either.
    void PRINTIMAGE(std::optional<double>, std::optional<double>, std::optional<double>, std::optional<double>,
                    std::optional<std::string>) override
    {
    }

protected:
    FilePrint(std::string selector, std::string fileName, std::string extension);
    // The finished file's bytes.
    virtual std::string finish() = 0;
    // The current time for a document's head.
    static std::tm now();

private:
    std::string selector_;
    std::string fileName_;
    std::string extension_;
};

// One of the three formats: the document is made at printer selection,
// gets its head at BEGINDOC ("List" when no title is given) and a page at
// each ENDPAGE; texts printed after the last ENDPAGE never reach it.
template <class Document>
class DocumentPrint : public FilePrint {
public:
    void SELPRINTERX(const PrinterChoice& choice) override { doc_ = std::make_unique<Document>(choice.landscape); }
    bool BEGINDOCX(const std::string& title) override
    {
        doc().begin(title.empty() ? "List" : title, inMillimetres(), now());
        return true;
    }
    void ENDPAGEX() override
    {
        std::vector<PrintCell> page;
        page.swap(alincelda);
        doc().addPage(std::move(page), inMillimetres());
    }

protected:
    using FilePrint::FilePrint;
    std::string finish() override
    {
        std::string bytes = doc().finish();
        doc_.reset();
        return bytes;
    }

private:
    Document& doc()
    {
        if (!doc_)
            doc_ = std::make_unique<Document>(false);
        return *doc_;
    }
    std::unique_ptr<Document> doc_;
};

class TRTFPRINT : public DocumentPrint<RtfDocument> {
public:
    TRTFPRINT() : DocumentPrint("RTFPRINT", "Print.rtf", "RTF") {}
};

class TCSVPRINT : public DocumentPrint<CsvDocument> {
public:
    TCSVPRINT() : DocumentPrint("CSVPRINT", "Print.csv", "CSV") {}
};

class THTMLPRINT : public DocumentPrint<HtmlDocument> {
public:
    THTMLPRINT() : DocumentPrint("HTMLPRINT", "Print.html", "HTML") {}
};

} // namespace qev
