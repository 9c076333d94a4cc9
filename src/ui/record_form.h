#pragma once
// The record form: the 134 inputs on the five pages of Form_Main's Tab1,
// SETAVAL (the selected row's employee), SETAVAZ (a new employee), and the
// reading of the inputs by the save rules.
#include <QString>
#include <QStringList>
#include <optional>

#include "register/form_values.h"
#include "register/order.h"
#include "ui/main_window.h"

namespace qev::ui {

kit::Window& mainWindow();

// The items of a code table, for a list.
QStringList itemsOf(const QString& table);

// Places the inputs (and page 5's document labels) on Tab1 of an existing
// Form_Main, over the page pictures the window already holds.
void defineRecordForm();

// The inputs that the modes enable and disable: all but T_codi (133).
const QStringList& editableInputs();

// Shows the record of Grid_1's current row; the blank form when the grid
// holds only the placeholder row. In edit mode it does nothing: a change of
// the grid's row then never overwrites what is being typed.
void SETAVAL();
// The same without the edit-mode guard (cancel and save call it once the
// edit is over, or to show the row the save selected).
void showSelectedRow();
// Fills the form from a record as SETAVAL does, leaving the grid alone
// (an employee the admission filter keeps out of the grid).
void showRecordOnForm(const Record& record);
// Puts a new employee's values on the form with an unused code; LNOVO := 1.
void SETAVAZ();
// A code that no record and no grid row carries (after a write that failed
// the grid may still list a removed employee's code).
std::string newRecordCode();
// A new employee's code in T_codi that a record took meanwhile (its earlier
// save failed to write) is replaced by a fresh one.
void renewTakenCode();
// A blank form without a code (no item chosen in the lists): shown when
// the grid lists nobody, or instead of a stale employee when a row's code
// has no record.
void clearRecordForm();
// A command found the employee it works on gone from the register (only
// after a write that failed): the blank form and "Registro nao localizado
// no cadastro".
void recordNotFound();
// The grid's current row holds an employee; otherwise the user is told
// "Nenhum trabalhador escolhido na grade" (F3, and F6's complete record).
bool employeeChosenOnGrid();

// What an input holds, read as the save reads it.
InputReading readInput(const FieldDescriptor& field);
SavedRecord collectForm();
// The first input whose text cannot reach the data file (a quote, CR, LF,
// NUL or a character CP1252 cannot hold); nullopt when all can.
std::optional<QString> unstorableInput();

// The money box being edited takes what it holds; false when that is no
// amount (the box has said so and shows its previous value again).
bool takeEditedAmounts();

// The first date box holding digits that make no date (31/02/2020,
// 12/  /2020); nullopt when every date box holds a date or nothing.
std::optional<QString> invalidDateInput();

// Focus to an input, on its page (the page is brought to the front first).
void focusInput(const QString& name);
// Focus to Grid_1.
void focusGrid();

// The selected row of Grid_1 (1-based, 0 none).
int selectedRow();
// The selected row when it lists an employee; 0 for none or the placeholder row.
int employeeRow();
// The record position of the row's code, -1 when no record has it.
long recordOfRow(int row);
// The grid row that carries the code (trimmed, exact), 0 when none.
int gridRowOfCode(std::string_view code);
// Grid_1 takes the rows and goes to the row given (row 1 when it holds
// fewer); the change of row shows its employee, as any change does.
void gridTakeRows(GridRows rows, int row);
// Grid_1 loses one row (1-based) and goes to the row given, as
// gridTakeRows does.
void gridDropRow(int number, int row);
// Totcad after a save or delete: " Cadastrados : " and the count.
void setTotcad(std::size_t count);

} // namespace qev::ui
