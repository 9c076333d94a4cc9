// The failure window and its exit button.
#include "failure/window/error_show.h"

#include "failure/mailto.h"
#include "failure/window/failure_mail.h"
#include "failure/window/failure_print.h"
#include "kit/fonts.h"
#include "kit/kit.h"
#include "kit/message_box.h"
#include "register/cp1252.h"

#include <QApplication>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QStandardItemModel>
#include <QStyle>
#include <QTableView>
#include <QTimer>

namespace qev {

namespace {

const kit::Rgb kNavy{0, 0, 128};

// Built from the support fax and phone settings, so the window shows the same numbers as the mail
// header's constants.
QString contactLine()
{
    return QStringLiteral("Contacte o Suporte Talmero clicando em Enviar Email ou, imprima e envie Fax para ")
        + QString::fromUtf8(kSupportFax) + QStringLiteral(" ou informe os dados pelo telefone ")
        + QString::fromUtf8(kSupportPhone) + QStringLiteral(".");
}

// The kit draws no captionless group box; these only frame the controls.
void frame(kit::Window& w, const char* name, kit::Geom at)
{
    // Parented to the window so it goes with it; lower() keeps the frame beneath every control.
    auto* box = new QGroupBox(&w);
    box->setObjectName(QString::fromLatin1(name));
    box->setGeometry(at.col, at.row, at.width, at.height);
    box->lower();
}

// Keeps Edit_1 within its limit whatever way the text came in.
void limitText(QPlainTextEdit* edit)
{
    // Truncates after the change, so pasted text past kObservationsMax is cut too. The blocker
    // keeps setPlainText from re-entering this handler, and the cursor returns to the end.
    QObject::connect(edit, &QPlainTextEdit::textChanged, edit, [edit] {
        const QString text = edit->toPlainText();
        if (text.size() <= kObservationsMax)
            return;
        QSignalBlocker block(edit);
        edit->setPlainText(text.left(kObservationsMax));
        edit->moveCursor(QTextCursor::End);
    });
}

// Nothing of the program may go on acting behind the closing window.
void stopHotKeysAndTimers()
{
    // Releases the hot keys of every named kit window, then stops every timer owned by any
    // top-level widget, not only this window's.
    for (const QString& name : kit::windowNames())
        if (kit::Window* w = kit::findWindow(name))
            w->releaseHotKeys();
    for (QWidget* top : QApplication::topLevelWidgets())
        for (QTimer* t : top->findChildren<QTimer*>())
            t->stop();
}

} // namespace

ErrorShowWindow::ErrorShowWindow(ErrorHandler& handler) : handler_(handler) {}

ErrorShowWindow::~ErrorShowWindow()
{
    // released clears window_, so a window the kit has already deleted is not deleted a second
    // time.
    delete window_.data();
}

void ErrorShowWindow::define()
{
    kit::WindowDef def;
    def.at = {0, 0, 720, 350};
    def.caption = QStringLiteral("Problemas de Operação no Sistema (Encerrando..)");
    def.font = {QStringLiteral("tahoma"), 8};
    def.minimizeBox = false;
    def.maximizeBox = false;
    def.resizable = false;
    def.systemMenu = false;
    kit::Window* w = kit::defineWindow(QString::fromLatin1(kErrorShowName), def);

    frame(*w, "Frame_1", {5, 5, 702, 55});
    frame(*w, "Frame_2", {5, 60, 351, 203});
    frame(*w, "Frame_3", {356, 60, 351, 203});
    frame(*w, "Frame_4", {5, 263, 702, 55});

    // "PARADA" is not among the bound images; the style's stop sign stands in.
    QLabel* image = w->picture(QStringLiteral("Image_1"), {17, 17, 32, 32}, QString());
    image->setPixmap(w->style()->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(32, 32));

    kit::Look title;
    title.font = {QStringLiteral("Ms Sans Serif"), 9, true};
    title.fore = kit::Rgb{255, 0, 0};
    w->label(QStringLiteral("L_s1"), {65, 11, 635, 15},
             QStringLiteral("O programa detectou falha de execução e será encerrado"), title);
    kit::Look small;
    small.font = {QStringLiteral("Tahoma"), 7};
    w->label(QStringLiteral("L_s2"), {65, 28, 635, 11}, contactLine(), small);
    w->label(QStringLiteral("L_s3"), {65, 41, 635, 11},
             QStringLiteral("Preencha informações complementares com dados da operação realizada na hora da "
                            "paralização. "),
             small);

    kit::Look heading;
    heading.fore = kNavy;
    heading.align = Qt::AlignCenter;
    w->label(QStringLiteral("L_obser1"), {10, 64, 280, 15}, QStringLiteral("LINHAS DE INFORMAÇÕES AO SUPORTE."),
             heading);
    w->label(QStringLiteral("L_obser2"), {301, 64, 280, 15}, QStringLiteral("INFORMAÇÕES COMPLEMENTARES."),
             heading);

    auto* model = new QStandardItemModel(0, 2);
    model->setHorizontalHeaderLabels({QStringLiteral("COD"), QStringLiteral("DESCRICAO")});
    kit::GridStyle gridStyle;
    gridStyle.columnWidths = {42, 277};
    // The column widths 42 and 277 give the code and description columns.
    QTableView* grid = w->grid(QStringLiteral("Grid_1"), {10, 81, 341, 177}, model, gridStyle);
    grid->setToolTip(QStringLiteral("Descrição das inconsistências"));
    grid->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);

    auto* edit = new QPlainTextEdit(w);
    edit->setObjectName(QStringLiteral("Edit_1"));
    edit->setGeometry(361, 81, 341, 176);
    limitText(edit);
    edit_ = edit;

    kit::Look buttonLook;
    buttonLook.font = {QStringLiteral("Arial"), 9, true};
    buttonLook.fore = kNavy;
    w->button(QStringLiteral("BUT_1"), {14, 272, 183, 37}, QStringLiteral("&Imprimir"), buttonLook);
    w->button(QStringLiteral("BUT_2"), {204, 272, 183, 37}, QStringLiteral("&Enviar email"), buttonLook);
    w->button(QStringLiteral("BUT_3"), {514, 272, 184, 37}, QStringLiteral("&Sair"), buttonLook);
    w->onClick(QStringLiteral("BUT_1"), kit::Command(QStringLiteral("IMPRI_ERR"), [w] { IMPRI_ERR(w); }));
    // Reads report_ and edit_ at click time, so the mail carries the last filled report and the
    // observations typed so far.
    w->onClick(QStringLiteral("BUT_2"), kit::Command(QStringLiteral("GERAR_EMM"), [this] {
                   GERAR_EMM(report_.mailLines, edit_ ? edit_->toPlainText() : QString());
               }));
    w->onClick(QStringLiteral("BUT_3"), kit::Command(QStringLiteral("ENCERRAJANERR"), [this] { ENCERRAJANERR(); }));

    // A closed window is gone (the kit deletes it); the next failure defines it again.
    QObject::connect(w, &kit::Window::released, w, [this] { window_.clear(); });
    window_ = w;
}

// Needs window_ defined, which show() ensures. Rows are rebuilt and the observations cleared, so
// nothing from an earlier failure is carried over.
void ErrorShowWindow::fill(const FailureReport& report)
{
    report_ = report;
    auto* grid = qobject_cast<QTableView*>(window_->widget(QStringLiteral("Grid_1")));
    auto* model = static_cast<QStandardItemModel*>(grid->model());
    model->setRowCount(0);
    for (const SupportRow& row : report.supportRows) {
        auto* code = new QStandardItem(toQString(row.code));
        code->setTextAlignment(Qt::AlignCenter);
        model->appendRow({code, new QStandardItem(toQString(row.text))});
    }
    if (model->rowCount() > 0)
        grid->selectRow(0);
    if (edit_)
        edit_->clear();
}

void ErrorShowWindow::show(const FailureReport& report)
{
    // A failure handled while the modal window is up only recentres it; the report already shown
    // stays.
    if (open_) {
        if (window_)
            window_->centre();
        return;
    }
    if (!window_)
        define();
    fill(report);
    window_->centre();
    open_ = true;
    // Resets open_ on every way out of showModal, an exception included, so a later failure can
    // open the window again.
    struct Closed {
        bool& open;
        ~Closed() { open = false; }
    } closed{open_};
    window_->showModal();
}

void ErrorShowWindow::ENCERRAJANERR()
{
    // Only the first press stops hot keys and timers and shows the stop box; later presses only
    // set the flag and close.
    if (firstPress_) {
        firstPress_ = false;
        stopHotKeysAndTimers();
        kit::stopBox(toQString(report_.oneLine));
    }
    // Set after the box: a failure handled while it was up clears the flag.
    handler_.setFECHAR(true);
    // The window may already have been released while the stop box was up, hence the check.
    if (window_)
        window_->close();
}

} // namespace qev
