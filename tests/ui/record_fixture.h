#pragma once
// The record form's GUI tests: a program folder with a data file, the
// program state loaded from it, Form_Main with its record form shown and
// active, message boxes scripted. Keys go to the focused control, as a
// user's keys do.
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "app/program_state.h"
#include "kit/kit.h"
#include "kit/message_box.h"
#include "kit/seams.h"
#include "register/cp1252.h"
#include "register/data_file.h"
#include "support/fixture_records.h"
#include "support/temp_folder.h"
#include "ui/app.h"
#include "ui/record_form.h"

namespace qev::test {

// A canonical employee line with its code, name and admission replaced and
// a correct CPF and PIS/NIT.
std::string employee(int seed, const std::string& code, const std::string& name, const std::string& admission);

class RecordFormTest : public ::testing::Test {
protected:
    void TearDown() override;

    // Writes QEVCLI.dat (and QEVCLI.ini when given), loads the program state
    // from the folder, defines Form_Main and starts as the program does:
    // row 1 shown, browse mode, window shown and active.
    void start(const std::vector<std::string>& lines, const std::string& ini = {});

    kit::Window& form() { return ui::mainWindow(); }
    QWidget* control(const QString& name) { return form().widget(name); }
    QVariant value(const QString& name) { return form().get(name, kit::Prop::Value); }
    QString shown(const QString& name) { return form().get(name, kit::Prop::DisplayValue).toString(); }
    QString text(const QString& name) { return static_cast<QLineEdit*>(control(name))->text(); }

    // A key as the user presses it: to the focused control of the active window.
    void press(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier);
    // Focus into the input (on its page) and type.
    void type(const QString& name, const QString& text);
    // F2, the name and the admission (ddmmyyyy) typed in, F7.
    void addEmployee(const QString& name, const QString& admissionDigits);
    // Empties an input and types.
    void retype(const QString& name, const QString& text);
    void selectRow(int row);
    int row() { return ui::selectedRow(); }
    std::string gridName(int row) { return ui::app().GRID_1->row(row).name; }

    std::string dataFile() const { return folder_.read("QEVCLI.dat"); }
    std::vector<std::string> dataLines() const;
    std::string ini() const { return folder_.read("QEVCLI.ini"); }
    const TempFolder& folder() const { return folder_; }

    const std::vector<kit::MessageService::Shown>& boxes() const { return boxes_.shown(); }
    std::vector<QString> boxTexts() const;
    void answer(BoxAnswer a, kit::MessageService::WhileShown whileShown = {}) { boxes_.answer(a, whileShown); }
    void clearBoxes() { kit::MessageService::instance().clearShown(); }

    // Runs `drive` once the modal window is open and active, then closes it
    // if `drive` left it open; `open` is what opens it.
    void whileModal(const QString& window, const std::function<void(kit::Window&)>& drive,
                    const std::function<void()>& open);

private:
    TempFolder folder_;
    kit::ScriptedBoxes boxes_;
};

} // namespace qev::test
