#pragma once
// Print jobs shaped like the program's two reports (millimetre units, frame
// rectangles and lines, a picture, heads, rows of names, dates and money,
// page numbers), for the back-ends that no report selects.
#include "print/print_base.h"

#include <string>

namespace qev::test {

// The reports' start: millimetres, no dialog; false (object released) when
// the printer choice failed.
inline bool startJob(TPRINTBASE& p, bool preview)
{
    p.INIT();
    p.SETUNITS("MM");
    p.SELPRINTER(false, preview);
    if (!p.lprerror)
        return true;
    p.RELEASE();
    return false;
}

// The employee list: `pages` pages of up to 50 rows.
inline bool runListJob(TPRINTBASE& p, bool preview, int pages = 2)
{
    if (!startJob(p, preview))
        return false;
    p.BEGINDOC("Listagem de Empregados");
    p.SETPREVIEWSIZE(2.8);
    int n = 0;
    for (int page = 1; page <= pages; ++page) {
        p.BEGINPAGE();
        p.PRINTRECTANGLE(10, 5, 287, 206, Color{0, 0, 0}, 0.5, Color{255, 255, 255});
        p.PRINTIMAGE(12, 8, 30, 40, "fundo.png");
        p.PRINTDATA(15, 105, "Rela\xe7\xe3o de Empregados", "Arial", 14, true, Color{0, 0, 128}, "C");
        p.PRINTDATA(22, 10, "C\xf3" "digo", "Arial", 9, true);
        p.PRINTDATA(22, 30, "Nome", "Arial", 9, true);
        p.PRINTDATA(22, 150, "Admiss\xe3o", "Arial", 9, true);
        p.PRINTDATA(22, 200, "Sal\xe1rio", "Arial", 9, true, {}, "R");
        p.PRINTLINE(24, 5, 24, 206);
        for (int row = 0; row < 50 && n < 60; ++row, ++n) {
            const double at = 28 + row * 5;
            p.PRINTDATA(at, 10, std::to_string(1000 + n), "Arial", 8);
            p.PRINTDATA(at, 30, n % 7 == 0 ? "Jos\xe9 <Ant\xf4nio> {Filho}; \"Jr\"" : "Maria da Concei\xe7\xe3o " + std::to_string(n),
                        "Arial", 8);
            p.PRINTDATA(at, 150, "0" + std::to_string(1 + n % 9) + "/03/2020", "Arial", 8);
            p.PRINTDATA(at, 200, PrintValue(1500.5 + n), "Arial", 8, {}, {}, "R");
        }
        p.PRINTDATA(282, 200, "Pag: " + std::to_string(page), "Arial", 8, {}, {}, "R");
        if (page < pages)
            p.PRINTDATA(278, 10, "Continua na pag.: " + std::to_string(page + 1), "Arial", 8);
        p.ENDPAGE();
    }
    const bool written = p.ENDDOC();
    p.RELEASE();
    return written;
}

// The complete record of one employee: one page of labelled fields.
inline bool runRecordJob(TPRINTBASE& p, bool preview)
{
    if (!startJob(p, preview))
        return false;
    p.BEGINDOC("Ficha Completa");
    p.BEGINPAGE();
    p.PRINTRECTANGLE(10, 5, 287, 206);
    p.PRINTROUNDRECTANGLE(12, 6, 20, 205);
    p.PRINTDATA(15, 105, "FICHA DE REGISTRO DE EMPREGADO", "Arial", 12, true, {}, "C");
    const char* labels[] = {"Nome",  "CPF",  "PIS",        "Admiss\xe3o", "Sal\xe1rio",
                            "Sexo",  "Ra\xe7" "a", "Vale Transporte", "Dependente", "Observa\xe7\xf5" "es"};
    const char* values[] = {"Jo\xe3o da Silva", "123.456.789-09", "120.12345.67-8", "01/02/2020", "R$ 1.234.567,89",
                            "M-Masculino",      "SIM",            "",               "01-Filho",   "a;b\r\nc"};
    for (int i = 0; i < 10; ++i) {
        p.PRINTDATA(30 + i * 8, 10, labels[i], "Arial", 8, true);
        p.PRINTDATA(30 + i * 8, 60, values[i], "Courier New", 9);
        p.PRINTLINE(32 + i * 8, 10, 32 + i * 8, 200, Color{192, 192, 192}, 0.1);
    }
    p.PRINTDATA(120, 60, PrintValue(true));
    p.PRINTDATA(128, 60, PrintValue());
    p.ENDPAGE();
    const bool written = p.ENDDOC();
    p.RELEASE();
    return written;
}

} // namespace qev::test
