#pragma once
// Report tests: the record form's fixture with the reports bound, the
// current folder set to the program folder (where the printer manager's
// PDFs go), a fixed printer list, the desktop's "open" recorded, and a
// printer back-end that records what a job asks of it.
#include <QDir>
#include <QUrl>
#include <memory>
#include <string>
#include <vector>

#include "print/print_base.h"
#include "register/text_rules.h"
#include "ui/record_fixture.h"

namespace qev::test {

// Stands in for the printer back-end: remembers the printer choice and the
// texts of every job, and can refuse the choice like a cancelled dialog.
struct PrinterLog {
    int jobs = 0;       // documents begun
    int released = 0;
    std::vector<PrinterChoice> choices;
    std::vector<std::string> texts;
    bool cancel = false;
};

// "EMPREGADO 001" and on: the name of the i-th numbered employee.
std::string employeeName(int i);
// `count` numbered employees admitted on 2020-01-15, codes 1 and on.
std::vector<std::string> employees(int count);

class ReportTest : public RecordFormTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // start() and the reports' commands bound.
    void startReports(const std::vector<std::string>& lines, const std::string& ini = {});
    // A file of the program folder (the current folder).
    std::string file(const std::string& name) const { return folder().file(name); }

    // Runs `drive` inside the printer manager opened by `open` (F6 by default).
    void inManager(const std::function<void(kit::Window&)>& drive, const std::function<void()>& open = {});

    std::vector<QString> opened;  // files handed to the desktop's "open"
    std::shared_ptr<PrinterLog> printer = std::make_shared<PrinterLog>();

private:
    QString previousFolder_;
    TextRuleSet previousRules_ = TextRuleSet::Plain;
};

} // namespace qev::test
