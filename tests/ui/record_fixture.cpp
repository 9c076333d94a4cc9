/*
 * Builds the record form tests' environment and the input helpers they use. start writes the data
 * file and optional ini, loads the program state from the folder, then defines and shows Form_Main
 * in the same order as start-up, without the splash, and ends with the grid focused. The key and
 * typing helpers go to whatever holds the focus or to a named input, so they need start to have
 * run first. TearDown releases every window, flushes deferred deletes and resets the seams and the
 * app state, so each test's start begins from nothing.
 */
#include "ui/record_fixture.h"

#include "register/message_sink.h"
#include "ui/main_window.h"
#include "ui/record_commands.h"
#include "ui/wait_window.h"

namespace qev::test {

std::string employee(int seed, const std::string& code, const std::string& name, const std::string& admission)
{
    // Field 1 gets the quoted code, and fields 25 and 62 get fixed eleven-digit values. Each
    // withValue works on the line returned by the one before.
    std::string line = withValue(employeeLine(seed, name, admission), 1, "'" + code + "'");
    line = withValue(line, 25, "'12345678909'");
    return withValue(line, 62, "'12345678919'");
}

void RecordFormTest::start(const std::vector<std::string>& lines, const std::string& iniText)
{
    folder_.write("QEVCLI.dat", test::dataFile(lines));
    // With an empty iniText no ini is written, and the folder keeps whatever ini it already has.
    if (!iniText.empty())
        folder_.write("QEVCLI.ini", iniText);
    ui::resetApp();
    SilentSink sink;
    // The state is loaded after resetApp so nothing carries over from an earlier test. The sink
    // receives any messages produced while loading.
    prepareProgramState(ui::app().state, folder_.path(), sink);
    // As start-up does it, without the splash.
    ui::installRecordCommands();
    kit::Window& w = *ui::defineMainWindow();
    w.set(QStringLiteral("T_codi"), kit::Prop::Visible, false);
    // Row 1 is selected without a showing only when it holds a real employee. On an empty register
    // the placeholder row stays unselected.
    if (!ui::app().GRID_1->row(1).isPlaceholder())
        ui::setGridRowQuietly(1);
    ui::run(ui::app().commands.showRecord);
    ui::run(ui::app().commands.enterBrowse);
    ui::MENTEMPOR(0);
    w.show();
    w.activateWindow();
    // The wait ends only when this window is the application's active window, so keys sent
    // afterwards reach it.
    ASSERT_TRUE(QTest::qWaitFor([&w] { return QApplication::activeWindow() == &w; }));
    ui::focusGrid();
}

void RecordFormTest::TearDown()
{
    for (const QString& name : kit::windowNames())
        kit::releaseWindow(name);
    // releaseWindow leaves deletion to the event loop. Sending the posted DeferredDelete events
    // destroys the windows before the seams and the state are reset.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    kit::resetSeams();
    ui::resetApp();
}

void RecordFormTest::press(Qt::Key key, Qt::KeyboardModifiers mods)
{
    QWidget* target = QApplication::focusWidget();
    // When nothing has the focus the key goes to the active window. With neither, the assertion
    // fails the test.
    if (!target)
        target = QApplication::activeWindow();
    ASSERT_NE(target, nullptr);
    QTest::keyClick(target, key, mods);
}

void RecordFormTest::addEmployee(const QString& name, const QString& admissionDigits)
{
    press(Qt::Key_F2);
    type(QStringLiteral("T_nome"), name);
    type(QStringLiteral("t_admi"), admissionDigits);
    press(Qt::Key_F7);
}

void RecordFormTest::type(const QString& name, const QString& text)
{
    ui::focusInput(name);
    QWidget* w = control(name);
    if (auto* edit = qobject_cast<QLineEdit*>(w))
        edit->setCursorPosition(0);
    QTest::keyClicks(w, text);
}

void RecordFormTest::retype(const QString& name, const QString& text)
{
    ui::focusInput(name);
    auto* edit = qobject_cast<QLineEdit*>(control(name));
    ASSERT_NE(edit, nullptr);
    // Selecting all and pressing Delete empties the input through the keyboard, as a user would,
    // before the new text is typed.
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    edit->setCursorPosition(0);
    QTest::keyClicks(edit, text);
}

void RecordFormTest::selectRow(int row)
{
    form().set(QStringLiteral("Grid_1"), kit::Prop::CurrentRow, row);
}

std::vector<std::string> RecordFormTest::dataLines() const
{
    std::vector<std::string> out;
    const std::string bytes = dataFile();
    std::size_t from = 0;
    // Splits the file on CRLF. For example, "a\r\nb\r\n" gives "a", "b" and a final empty string,
    // and an empty file gives a single empty string.
    while (from <= bytes.size()) {
        const std::size_t end = bytes.find("\r\n", from);
        out.push_back(bytes.substr(from, end == std::string::npos ? std::string::npos : end - from));
        if (end == std::string::npos)
            break;
        from = end + 2;
    }
    return out;
}

std::vector<QString> RecordFormTest::boxTexts() const
{
    std::vector<QString> out;
    for (const auto& b : boxes())
        out.push_back(b.text);
    return out;
}

void RecordFormTest::whileModal(const QString& window, const std::function<void(kit::Window&)>& drive,
                                const std::function<void()>& open)
{
    bool ran = false;
    // The zero-delay timer fires inside the event loop that open() runs for the modal window. It
    // only sets ran when the window is found there.
    QTimer::singleShot(0, [&] {
        kit::Window* w = kit::findWindow(window);
        if (w) {
            // The window system's activation reaches the application a little later.
            EXPECT_TRUE(QTest::qWaitFor([w] { return QApplication::activeWindow() == w; }));
            ran = true;
            drive(*w);
        }
        // Never leave the test waiting on the window.
        kit::releaseWindow(window);
    });
    // open() blocks while the window is modal, which is why the timer's by-reference captures stay
    // valid.
    open();
    EXPECT_TRUE(ran) << qPrintable(window) << " did not open";
}

} // namespace qev::test
