#pragma once
// The CPF and PIS/NIT boxes of the record form: the box tests and the exit
// handlers that keep the focus in a box while its number is wrong.
#include <QString>

namespace qev::ui {

// True when the box's number is empty or correct. With the mode
// "COMMENSAGEM" a wrong number also shows the stop box
// "CPF invalido !!!  Digite novamente" ("PIS/NIT ..."), "Erro de preenchimento".
bool VALCPF(const QString& window, const QString& control, const QString& mode);
bool VALPIS(const QString& window, const QString& control, const QString& mode);

// Lost-focus handlers of t_ncpf and t_npis: a false result shows "Entrada
// invalida" with the message and puts the focus back in the box. Nothing
// while another check shows its message (ISVALIDINPROGRES), and nothing when
// the box lost the focus by being disabled (a mode switch).
void _DOVALIDCPF(bool valid, const QString& message = QStringLiteral("CPF incorreto"));
void _DOVALIDPIS(bool valid, const QString& message = QStringLiteral("PIS/NIT incorreto"));

// Binds the two boxes' lost-focus events on Form_Main.
void installCheckDigitHandlers();

} // namespace qev::ui
