#pragma once
// Check digits of the Brazilian registration numbers the program takes:
// CPF and PIS/NIT of an employee, CEI or CNPJ of the client company.
// Pure functions of CP1252 text; only VALCGC with a sink shows a box.
#include <string>
#include <string_view>

namespace qev {

class MessageSink;

// Digit character of a whole number 0 to 9.
char INTCH(int n);

// Mod-11 check digit of a text of digits, weights 2, 3, 4, ... from the right;
// characters are taken by their code minus '0', so other characters count too.
char DVMOD11PARACPF(std::string_view digits);

// The two CPF check digits of the first nine characters of `v`.
std::string DVCPF(std::string_view v);

// CPF, trimmed: correct only as exactly eleven digits whose last two are the
// check digits. An empty text is not a correct number (false); the box test
// treats an empty box as correct before it gets here.
bool VALIDACPF(std::string_view v);

// PIS/NIT check digit of the first ten characters of `v` (a non-digit or a
// missing character counts 0), as a one-character text.
std::string DVPIS(std::string_view v);

// PIS/NIT, trimmed: correct only as exactly eleven digits with the right last
// digit. An empty text gives false, as for VALIDACPF.
bool VALIDAPIS(std::string_view v);

// CEI, untrimmed: correct only as exactly twelve digits; shows no message.
bool VALCEI(std::string_view n);

// CNPJ, trimmed: correct only as exactly fourteen digits; an empty text is
// correct. No message.
bool VALCGC(std::string_view v);
// The same; when wrong and `sink` is given, shows the stop box
// "CNPJ incorreto, digite novamente !!!" titled "Erro de preenchimento".
bool VALCGC(std::string_view v, MessageSink* sink);

} // namespace qev
