/* bare_list_pdf <rows file> <out.pdf>: the floor of the employee list. The
 * same cells and texts as the list report (title cell, page number, client
 * cell, column heads, 50 rows of four cells a page, continuation note), at
 * the same places and in the same fonts, drawn straight with libharu from
 * tab-separated rows (qev_list_pdf --rows), without the print class. */
#include <hpdf.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static HPDF_Page page;
static HPDF_Font regular, bold;
static float height;

static float X(double mm) { return (float)(mm * 2.87); }
static float Y(double mm) { return (float)(height - mm * 2.97); }

static void text(double row, double col, const char *s, HPDF_Font font, double size, char align)
{
    float x = X(col);
    HPDF_Page_SetRGBFill(page, 0, 0, 0);
    HPDF_Page_SetFontAndSize(page, font, (float)size);
    HPDF_Page_BeginText(page);
    if (align != 'L') {
        float w = HPDF_Page_TextWidth(page, s);
        x -= align == 'C' ? w / 2 : w;
    }
    HPDF_Page_TextOut(page, x, (float)(Y(row) - size / 1.4), s);
    HPDF_Page_EndText(page);
}

static void box(double top, double left, double bottom, double right)
{
    HPDF_Page_SetRGBStroke(page, 0, 0, 0);
    HPDF_Page_SetRGBFill(page, 1, 1, 1);
    HPDF_Page_SetLineWidth(page, 0.1f);
    HPDF_Page_Rectangle(page, X(left), Y(bottom), X(right) - X(left), (float)((bottom - top) * 2.97));
    HPDF_Page_Fill(page);
    HPDF_Page_Rectangle(page, X(left), Y(bottom), X(right) - X(left), (float)((bottom - top) * 2.97));
    HPDF_Page_Stroke(page);
}

/* A one-text cell of height 4 at row lin, as the report draws it in a PDF. */
static void cell(double lin, double col, double width, const char *s, char align, int isBold, double size)
{
    double tc = align == 'C' ? col + width / 2 : align == 'L' ? col + 1 : col + width - 1;
    box(lin - 1, col, lin + 4, col + width);
    text(lin + 0.5, tc, s, isBold ? bold : regular, size, align);
}

static void header(HPDF_Doc pdf, int pag)
{
    char buf[32];
    page = HPDF_AddPage(pdf);
    HPDF_Page_SetSize(page, HPDF_PAGE_SIZE_A4, HPDF_PAGE_PORTRAIT);
    height = HPDF_Page_GetHeight(page);
    cell(5, 10, 196, "LISTAGEM DE EMPREGADOS - QEVCLI", 'C', 1, 7);
    snprintf(buf, sizeof buf, "Pag: %d", pag);
    text(5, 195, buf, regular, 8, 'R');
    box(9, 10, 16, 206);
    text(9.5, 11, "Usuario - Cliente", bold, 7, 'L');
    text(13, 11, "COMERCIAL PAULISTA DE ALIMENTOS LTDA", regular, 8, 'L');
    cell(17, 10, 91, "Nome do empregado", 'C', 1, 8);
    cell(17, 101, 35, "Admissao", 'C', 1, 8);
    cell(17, 136, 35, "No. do CPF", 'C', 1, 8);
    cell(17, 171, 35, "No. do PIS", 'C', 1, 8);
}

int main(int argc, char **argv)
{
    if (argc != 3) {
        fprintf(stderr, "usage: %s <rows file> <out.pdf>\n", argv[0]);
        return 2;
    }
    FILE *in = fopen(argv[1], "rb");
    if (!in)
        return 1;
    HPDF_Doc pdf = HPDF_New(NULL, NULL);
    regular = HPDF_GetFont(pdf, "Helvetica", "CP1252");
    bold = HPDF_GetFont(pdf, "Helvetica-Bold", "CP1252");
    char line[1024];
    int rows = 0, pag = 0;
    while (fgets(line, sizeof line, in)) {
        char *field[4] = {line, "", "", ""};
        for (int i = 1; i < 4; ++i) {
            char *tab = strchr(field[i - 1], '\t');
            if (!tab)
                break;
            *tab = 0;
            field[i] = tab + 1;
        }
        field[3][strcspn(field[3], "\n")] = 0;
        if (rows % 50 == 0) {
            if (pag > 0) {
                char note[32];
                snprintf(note, sizeof note, "Continua na pag.: %d", pag + 1);
                text(271, 118, note, regular, 10, 'C');
            }
            header(pdf, ++pag);
        }
        double lin = 22 + 5 * (rows % 50);
        cell(lin, 10, 91, field[0], 'L', 0, 8);
        cell(lin, 101, 35, field[1], 'C', 0, 8);
        cell(lin, 136, 35, field[2], 'C', 0, 8);
        cell(lin, 171, 35, field[3], 'C', 0, 8);
        ++rows;
    }
    fclose(in);
    if (pag == 0)
        header(pdf, 1);
    int failed = HPDF_SaveToFile(pdf, argv[2]) != HPDF_OK;
    HPDF_Free(pdf);
    return failed;
}
