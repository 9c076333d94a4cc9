#include "ui/save_delete.h"

#include "register/call_trail.h"

#include <algorithm>

#include "kit/kit.h"
#include "kit/message_box.h"
#include "register/cp1252.h"
#include "register/data_file.h"
#include "register/order.h"
#include "register/text.h"
#include "register/text_rules.h"
#include "ui/app.h"
#include "ui/check_digit_handlers.h"
#include "ui/modes.h"
#include "ui/record_form.h"
#include "ui/record_layout.h"

namespace qev::ui {

namespace {

bool writeRegister()
{
    auto& st = app().state;
    return writeDataFile(st.ARQLEI, st.MATGERAL, kit::MessageService::instance());
}

// The tests of the save, in their order; false when one refused the record
// (its message shown, the focus on its input).
bool recordPassesTests()
{
    const QString form = kMainWindow;
    if (!takeEditedAmounts())
        return false;
    if (!VALCPF(form, QStringLiteral("t_ncpf"), QStringLiteral("COMMENSAGEM"))) {
        focusInput(QStringLiteral("t_ncpf"));
        return false;
    }
    if (!VALPIS(form, QStringLiteral("t_npis"), QStringLiteral("COMMENSAGEM"))) {
        focusInput(QStringLiteral("t_npis"));
        return false;
    }
    // Never stored as an empty date without a word.
    if (auto bad = invalidDateInput()) {
        kit::stopBox(QStringLiteral("Data invalida no campo \"%1\"").arg(inputTitle(*recordInput(*bad))),
                     QStringLiteral("Erro de preenchimento"));
        focusInput(*bad);
        return false;
    }
    if (readInput(recordField(3)).date.isEmpty()) {
        kit::infoBox(QStringLiteral("A data de Admissao nao pode ser vazia"));
        focusInput(QStringLiteral("t_admi"));
        return false;
    }
    if (alltrim(readInput(recordField(2)).text).empty()) {
        kit::infoBox(QStringLiteral("O Nome nao pode ser vazio"));
        focusInput(QStringLiteral("T_nome"));
        return false;
    }
    // The data file has no escape: such a value would spoil its line.
    if (auto bad = unstorableInput()) {
        kit::stopBox(QStringLiteral("O campo \"%1\" contem caractere nao permitido (aspas simples, quebra de "
                                    "linha ou caractere especial). Corrija antes de gravar.")
                         .arg(inputTitle(*recordInput(*bad))),
                     QStringLiteral("Erro de preenchimento"));
        focusInput(*bad);
        return false;
    }
    return true;
}

// Only for a new record: the first registered employee of the same name.
bool duplicateTestPasses(const SavedRecord& saved)
{
    const Register& reg = app().state.MATGERAL;
    const std::string name = upperText(alltrim(saved.record.raw(2)));
    for (std::size_t i = 0; i < reg.size(); ++i) {
        const Record& r = reg.record(i);
        if (upperText(alltrim(r.raw(2))) != name)
            continue;
        const std::string admission = r.kind(3) == ValueKind::Text ? DTOSQL(DATA_SQL_NOR_DATE(r.raw(3)))
                                                                    : std::string(kEmptyDateText);
        if (admission == saved.record.raw(3)) {
            kit::infoBox(QStringLiteral("Esse nome com essa admissao ja consta no cadastro."));
            focusInput(QStringLiteral("T_nome"));
            return false;
        }
        const QString text = QStringLiteral("Esse nome ja esta cadastrado com outra admissao: ")
                           + toQString(shownDateText(r.raw(3))) + QStringLiteral("\r\nDeseja cadastrar mesmo assim?");
        if (!kit::askYesNo(text, QStringLiteral("Confirmacao"))) {
            focusInput(QStringLiteral("T_nome"));
            return false;
        }
        return true;
    }
    return true;
}

// The change of an existing record: in place, no re-sort. False when the
// command ends in edit mode; a failed write leaves the register and the grid
// as they were.
bool saveChange(const SavedRecord& saved)
{
    auto& st = app().state;
    const long at = st.MATGERAL.findByCode(saved.record.raw(1));
    if (at < 0) {
        // The record under edit is gone: never store the values over
        // another employee.
        recordNotFound();
        return true;
    }
    const std::size_t i = std::size_t(at);
    Register::Entry before = st.MATGERAL.entry(i);
    st.MATGERAL.replace(i, saved.record, saved.saveText);
    if (!writeRegister()) {
        st.MATGERAL.restore(i, std::move(before));
        return false;
    }
    if (const int row = gridRowOfCode(saved.record.raw(1))) {
        app().GRID_1->updateRow(row, gridRowOf(saved.record));
        app().rowsInStep.changed(i, passesFilter(saved.record, st.FILTRO_ATUAL)
                                        && inOrderAt(st.MATGERAL, i, st.ORDEM_ATUAL));
    } else {
        app().rowsInStep.lose();
    }
    return true;
}

// A new record: appended, sorted in, every line rebuilt. False when the
// command ends in edit mode; a failed write leaves the register, the grid
// and the count as they were.
bool saveNew(const SavedRecord& saved)
{
    auto& st = app().state;
    const bool wasInStep = app().rowsInStep.inStep();
    st.MATGERAL.append(saved.record, saved.saveText);
    const Positions applied = sortRegister(st.MATGERAL, st.ORDEM_ATUAL);
    std::vector<std::pair<std::size_t, Register::Entry>> replaced;
    st.MATGERAL.rebuildLines(&replaced);
    if (!writeRegister()) {
        for (auto& [i, entry] : replaced)
            st.MATGERAL.restore(i, std::move(entry));
        undoReorder(st.MATGERAL, applied);
        st.MATGERAL.remove(st.MATGERAL.size() - 1);
        return false;
    }
    st.TOTALCAD = st.MATGERAL.size();
    GridRows rows = buildGridRows(st.MATGERAL, st.FILTRO_ATUAL);
    const std::string name = alltrimmed(saved.record.raw(2));
    int found = 0;
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (!rows[i].isPlaceholder() && alltrim(rows[i].name) == name)
            found = int(i) + 1;
    if (found > 0) {
        gridTakeRows(std::move(rows), found);
        app().rowsInStep.set();
        showSelectedRow(); // still in edit mode: the change event shows nothing
    } else {
        // The rows kept are those a build gives only if they were in step:
        // the sort put the unlisted employee among the others.
        if (!wasInStep)
            app().rowsInStep.lose();
        kit::infoBox(QStringLiteral("A adição não irá para a grade por não pertencer ao filtro atual"));
        // The form shows the grid's employee again, never one the grid does not list.
        if (employeeRow() > 0)
            showSelectedRow();
        else
            clearRecordForm();
    }
    setTotcad(st.MATGERAL.size());
    return true;
}

} // namespace

void BUTTONSAVECLICK()
{
    QEV_ROUTINE("BUTTONSAVECLICK");
    auto& st = app().state;
    if (st.LNOVO != 1 && st.LNOVO != 2)
        return;
    if (!recordPassesTests())
        return;
    if (st.LNOVO == 1)
        renewTakenCode();
    const SavedRecord saved = collectForm();
    if (st.LNOVO == 1 && !duplicateTestPasses(saved))
        return;
    const bool isNew = st.LNOVO == 1;
    if (!(isNew ? saveNew(saved) : saveChange(saved)))
        return;
    INIBE();
    if (!isNew) {
        // An order change during the edit may have moved the grid to
        // another employee: the grid goes back to the one just saved, and
        // the form shows the record as stored.
        const int row = gridRowOfCode(saved.record.raw(1));
        if (row > 0 && row != selectedRow())
            mainWindow().set(QStringLiteral("Grid_1"), kit::Prop::CurrentRow, row);
        else
            showSelectedRow();
    }
    focusGrid();
    st.LNOVO = 0;
}

void BUTTONDELETECLICK()
{
    QEV_ROUTINE("BUTTONDELETECLICK");
    auto& st = app().state;
    const int row = employeeRow();
    if (row == 0)
        return;
    const long at = recordOfRow(row);
    if (at < 0) {
        recordNotFound();
        return;
    }
    const QString name = toQString(alltrim(st.MATGERAL.record(std::size_t(at)).raw(2)));
    if (!kit::askYesNo(QStringLiteral("Confirma a exclusão do Registro ?\r\n") + name
                           + QStringLiteral("\r\nA exclusão e irreverssível"),
                       QStringLiteral("Exclusão de Registro"))) {
        kit::infoBox(QStringLiteral("Exclusao abandonada pelo usuario"), QStringLiteral("Exclusao de Registro"));
        return;
    }
    int landing = std::max(1, row - 1);
    // Rows in step, with this employee on the row chosen, lose that one
    // row: no sort, no build.
    const bool dropOne = app().rowsInStep.rowOfRemoved(st.MATGERAL, std::size_t(at), st.FILTRO_ATUAL)
                          == std::size_t(row);
    // A failed write puts the employee back where it was.
    Register::Entry removed = st.MATGERAL.entry(std::size_t(at));
    st.MATGERAL.remove(std::size_t(at));
    if (!writeRegister()) {
        st.MATGERAL.insert(std::size_t(at), std::move(removed));
        return;
    }
    st.TOTALCAD = st.MATGERAL.size();
    GridRows rows;
    if (!dropOne) {
        sortRegister(st.MATGERAL, st.ORDEM_ATUAL);
        rows = buildGridRows(st.MATGERAL, st.FILTRO_ATUAL);
    }
    const bool none = dropOne ? app().GRID_1->rows().size() == 1 : listsNobody(rows);
    if (none) {
        landing = 1;
        kit::infoBox(QStringLiteral("Nenhum trabalhador localizado conforme Cadastro/Filtro"));
    }
    if (dropOne)
        gridDropRow(row, landing);
    else
        gridTakeRows(std::move(rows), landing);
    app().rowsInStep.set();
    focusGrid();
    setTotcad(st.MATGERAL.size());
    kit::infoBox(QStringLiteral("Registro Excluido com sucesso!!"));
}

} // namespace qev::ui
