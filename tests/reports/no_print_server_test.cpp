// The printer manager where no print server answers (CUPS_SERVER names a
// socket nobody listens on), in a process of its own: libcups keeps the
// first server it reaches.
#include <QCheckBox>
#include <QComboBox>
#include <QTest>

#include "kit/printer_error.h"
#include "print/kit/printer_backends.h"
#include "reports/printer_manager.h"
#include "reports/report_fixture.h"

using namespace qev;
using namespace qev::test;

namespace {

class NoPrintServerTest : public ReportTest {
protected:
    void SetUp() override
    {
        qputenv("CUPS_SERVER", QByteArray::fromStdString(socketFolder.file("cups.sock")));
        qunsetenv("LPDEST");
        qunsetenv("PRINTER");
        ReportTest::SetUp();
        // The real printer back-end and the print system's own printer list.
        registerPrinterBackends();
        reports::setPrinterSource({});
    }
    void TearDown() override
    {
        kit::resetSeams();
        ReportTest::TearDown();
    }
    TempFolder socketFolder;
};

TEST_F(NoPrintServerTest, F4SaysThereIsNoPrinterWithOrWithoutTheDialogAndTheManagerStays)
{
    startReports({employee(1, "1", "ANA", "2020-01-02")});
    bool dialogShown = false;
    kit::seams().choosePrinter = [&](QPrinter&, QWidget*) { return dialogShown = true; };
    bool previewShown = false;
    kit::seams().runPreview = [&](QDialog&) { previewShown = true; };
    inManager([&](kit::Window& w) {
        EXPECT_EQ(static_cast<QComboBox*>(w.widget(QStringLiteral("C_Impresora")))->count(), 0);
        QTest::keyClick(&w, Qt::Key_F4);
        static_cast<QCheckBox*>(w.widget(QStringLiteral("nImp")))->click();
        QTest::keyClick(&w, Qt::Key_F4);
        EXPECT_TRUE(kit::findWindow(reports::kPrinterManager));
        EXPECT_EQ(QApplication::activeWindow(), &w);
    });
    ASSERT_EQ(boxes().size(), 2u);
    for (const auto& box : boxes()) {
        EXPECT_EQ(box.kind, BoxKind::Stop);
        EXPECT_EQ(box.title, QString::fromLatin1(kPrinterErrorTitle));
        EXPECT_EQ(box.text, QString::fromLatin1(kNoPrinterText));
    }
    EXPECT_FALSE(dialogShown);
    EXPECT_FALSE(previewShown);
}

} // namespace
