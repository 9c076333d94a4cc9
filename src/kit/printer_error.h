#pragma once
// The "Erro de impressora" stop boxes: a print that does not reach the
// printer names the printer and the print system's reason. CP1252 texts
// without Qt, so the print classes build them too.
#include <string>

namespace qev {

inline constexpr char kPrinterErrorTitle[] = "Erro de impressora";
inline constexpr char kNoPrinterText[] = "Nenhuma impressora pode ser selecionada";
inline constexpr char kNotPrintedText[] = "Documento nao foi impresso na impressora :";

// kNotPrintedText, the printer and the reason, one a line (no reason line
// when the print system gave none); without a printer kNoPrinterText
// takes the first two lines' place.
inline std::string printerErrorText(const std::string& printer, const std::string& reason)
{
    std::string text = printer.empty() ? std::string(kNoPrinterText) : kNotPrintedText + ("\r\n" + printer);
    if (!reason.empty())
        text += "\r\n" + reason;
    return text;
}

} // namespace qev
