/*
 * Builds the modal PRINT_PREVIEW window for a TDOSPRINT job's text: a read-only, unwrapped
 * monospace memo that nearly fills the screen, with a column of six buttons at its right. The
 * buttons close the window, zoom by two points, print through the job, search and search again.
 * The search buttons pass a PreviewView, through which the job moves the caret, enables the Next
 * button and asks for a search string. bindTextOutputs registers the text back-ends and this
 * previewer, and sets a printer port that sends a file to the kit's default printer.
 */
#include "print/kit/text_preview.h"

#include "kit/fonts.h"
#include "kit/inputs.h"
#include "kit/kit.h"
#include "kit/print_canvas.h"
#include "kit/seams.h"
#include "print/dos_print.h"
#include "print/print_factory.h"
#include "print/printer_port.h"
#include "print/text_grid_backends.h"
#include "register/cp1252.h"

#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>

namespace qev {

namespace {

const QString kPreview = QStringLiteral("PRINT_PREVIEW");
const QString kText = QStringLiteral("EDIT_P");
// Must match the name of the Next Search button below, so that setNextEnabled reaches it.
const QString kNext = QStringLiteral("but_6");
constexpr int kStartSize = 10;

class PreviewView final : public TextPreviewView {
public:
    explicit PreviewView(kit::Window& w) : w_(w) {}
    QPlainTextEdit* edit() const { return static_cast<QPlainTextEdit*>(w_.widget(kText)); }
    void setNextEnabled(bool enabled) override { w_.set(kNext, kit::Prop::Enabled, enabled); }
    void placeCaret(std::size_t index) override
    {
        QPlainTextEdit* e = edit();
        QTextCursor c = e->textCursor();
        // QTextDocument counts a final paragraph separator, so characterCount()-1 is the position
        // after the last character. An index past the end puts the caret there instead.
        c.setPosition(int(std::min<std::size_t>(index, std::size_t(e->document()->characterCount() - 1))));
        e->setTextCursor(c);
        e->ensureCursorVisible();
        e->viewport()->update();
    }
    void focusText() override { edit()->setFocus(); }
    std::string askSearchText() override
    {
        return fromQString(kit::inputLine(&w_, QStringLiteral("Text: "), QStringLiteral("Search String")));
    }

private:
    kit::Window& w_;
};

// The current size lives in the qevPoints property, not in the font. Starting from 10, the size
// grows 12, 14 ... up to 26 and shrinks to 8 and then 6, where it stops.
void zoom(QPlainTextEdit* e, int step)
{
    int size = e->property("qevPoints").toInt();
    if (step > 0 && size <= 24)
        size += 2;
    else if (step < 0 && size > 7)
        size -= 2;
    else
        return;
    e->setProperty("qevPoints", size);
    e->setFont(kit::makeFont({QStringLiteral("Courier New"), size}));
}

} // namespace

void showTextPreview(TDOSPRINT& job, const std::string& text)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Without a primary screen, an 800x600 layout is assumed.
    const QSize s = screen ? screen->geometry().size() : QSize(800, 600);
    const int width = s.width(), height = s.height();
    kit::WindowDef def;
    // The window is 70 pixels shorter than the screen, and the memo 110. The right 50 pixels hold
    // the buttons at width-40.
    def.at = {0, 0, width, height - 70};
    def.caption = QStringLiteral("Preview -----> ") + toQString(job.tempfile);
    def.minimizeBox = false;
    kit::Window* w = kit::defineWindow(kPreview, def);

    kit::Look mono;
    mono.font = {QStringLiteral("Courier New"), kStartSize};
    mono.back = kit::Rgb{255, 255, 255};
    kit::MemoBox* edit = w->memoBox(kText, {0, 0, width - 50, height - 110}, mono);
    edit->setReadOnly(true);
    // Read-only text still shows and moves its caret.
    edit->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    edit->setLineWrapMode(QPlainTextEdit::NoWrap);
    edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    edit->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // A carriage return alone (a struck-over row) starts a line too.
    edit->setValue(toQString(text));
    edit->setProperty("qevPoints", kStartSize);

    struct Button {
        const char* name;
        int row;
        const char* caption;
        const char* tip;
    };
    // Buttons sit 80 pixels apart from y = 10, each 30 by 28.
    const Button buttons[] = {{"but_4", 10, "X", "close"},        {"but_1", 90, "+ +", "zoom +"},
                              {"but_2", 170, "- -", "zoom -"},    {"but_3", 250, "P", "Print DOS mode"},
                              {"but_5", 330, "S", "Search"},      {"but_6", 410, "N", "Next Search"}};
    for (const Button& b : buttons)
        w->button(QString::fromLatin1(b.name), {width - 40, b.row, 30, 28}, QString::fromLatin1(b.caption))
            ->setToolTip(QString::fromLatin1(b.tip));

    // view is shared by both search handlers so it lives as long as the window keeps their
    // lambdas.
    auto view = std::make_shared<PreviewView>(*w);
    w->onClick(QStringLiteral("but_4"), [w] { w->release(); });
    w->onClick(QStringLiteral("but_1"), [edit] { zoom(edit, +1); });
    w->onClick(QStringLiteral("but_2"), [edit] { zoom(edit, -1); });
    // job is captured by reference; showModal keeps this call, and so the caller's job, alive
    // while the buttons can fire.
    w->onClick(QStringLiteral("but_3"), [&job] { job.PRINTDOS(); });
    // The edit's own text, one character per position, so a match's
    // position is the caret's.
    w->onClick(QStringLiteral("but_5"),
               [&job, view, edit] { job.SEARCHSTRING(*view, fromQString(edit->toPlainText())); });
    w->onClick(QStringLiteral("but_6"), [&job, view] { job.NEXTSEARCH(*view); });
    w->centre();
    w->showModal();
}

void bindTextOutputs()
{
    registerTextGridBackends();
    setTextPreviewer(showTextPreview);
    // Fills printer with the kit's default printer name and why with the port's reason, and
    // returns whether the send succeeded.
    printServices().printerPort = [](const std::string& file, std::string& printer, std::string& why) {
        printer = fromQString(kit::defaultPrinter());
        PortResult r = sendToPrinterPort(file, printer);
        why = r.why;
        return r.ok;
    };
}

} // namespace qev
