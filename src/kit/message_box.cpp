// Real and scripted message boxes of the kit.
#include "kit/message_box.h"
#include "kit/hot_keys.h"
#include "register/cp1252.h"
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace qev::kit {

// A single service for the whole process, created on first call and shared by the shorthands and
// the non-GUI libraries.
MessageService& MessageService::instance()
{
    static MessageService service;
    return service;
}

// A question gets no fixed title, so an untitled question shows an empty title bar.
QString MessageService::fixedTitle(BoxKind kind)
{
    switch (kind) {
    case BoxKind::Information:
        return QStringLiteral("Informação");
    case BoxKind::Stop:
        return QStringLiteral("Interrompido");
    case BoxKind::Exclamation:
        return QStringLiteral("Alerta");
    case BoxKind::Question:
        break;
    }
    return {};
}

BoxAnswer MessageService::show(BoxKind kind, const std::string& title, const std::string& text)
{
    return show(kind, toQString(title), toQString(text));
}

// Same as a question, but with No as the default. That decides the answer of an unqueued scripted
// box and which button Enter presses on the real one.
BoxAnswer MessageService::askNoByDefault(const std::string& title, const std::string& text)
{
    return present(BoxKind::Question, toQString(title), toQString(text), BoxAnswer::No);
}

BoxAnswer MessageService::show(BoxKind kind, const QString& title, const QString& text)
{
    return present(kind, title, text, kind == BoxKind::Question ? BoxAnswer::Yes : BoxAnswer::Ok);
}

BoxAnswer MessageService::present(BoxKind kind, const QString& title, const QString& text, BoxAnswer byDefault)
{
    // inFront is held for the whole call, so it spans both the scripted whileShown callback and
    // the real box's exec.
    const QString shownTitle = title.isEmpty() ? fixedTitle(kind) : title;
    const bool question = kind == BoxKind::Question;
    ModalScope inFront;
    // Scripted mode records every box and takes the next queued entry. For questions, any queued
    // answer other than No counts as Yes (a queued Ok gives Yes). Other kinds always return
    // byDefault (Ok), but still use up a queue entry.
    if (scripted_) {
        shown_.push_back({kind, shownTitle, text});
        BoxAnswer answer = byDefault;
        if (!queue_.empty()) {
            Queued next = std::move(queue_.front());
            queue_.pop_front();
            if (next.whileShown)
                next.whileShown();
            if (question)
                answer = next.answer == BoxAnswer::No ? BoxAnswer::No : BoxAnswer::Yes;
        }
        return answer;
    }

    QMessageBox::Icon icon = QMessageBox::Information;
    if (kind == BoxKind::Stop)
        icon = QMessageBox::Critical;
    else if (kind == BoxKind::Exclamation)
        icon = QMessageBox::Warning;
    else if (question)
        icon = QMessageBox::Question;
    const ActivationReturn back(QApplication::activeWindow());
    QMessageBox box(icon, shownTitle, QString(), QMessageBox::NoButton, back.owner());
    // Texts quote names and values: never markup.
    box.setTextFormat(Qt::PlainText);
    box.setText(text);
    box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    box.setWindowModality(Qt::ApplicationModal);
    // Escape maps to "Não" for questions and to "OK" otherwise, so closing the box never gives an
    // answer outside its own buttons.
    QPushButton* yes = nullptr;
    if (question) {
        yes = box.addButton(QStringLiteral("Sim"), QMessageBox::YesRole);
        QPushButton* no = box.addButton(QStringLiteral("Não"), QMessageBox::NoRole);
        box.setDefaultButton(byDefault == BoxAnswer::No ? no : yes);
        box.setEscapeButton(no);
    } else {
        QPushButton* ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
        box.setDefaultButton(ok);
        box.setEscapeButton(ok);
    }
    box.exec();
    if (!question)
        return BoxAnswer::Ok;
    // Any close other than clicking "Sim", including Escape, counts as No.
    return box.clickedButton() == yes ? BoxAnswer::Yes : BoxAnswer::No;
}

// The queue and the record are cleared whether scripting is switched on or off, so each scripted
// run starts empty.
void MessageService::setScripted(bool on)
{
    scripted_ = on;
    queue_.clear();
    shown_.clear();
}

void MessageService::queueAnswer(BoxAnswer answer, WhileShown whileShown)
{
    queue_.push_back({answer, std::move(whileShown)});
}

void infoBox(const QString& text, const QString& title)
{
    MessageService::instance().show(BoxKind::Information, title, text);
}

void stopBox(const QString& text, const QString& title)
{
    MessageService::instance().show(BoxKind::Stop, title, text);
}

void alertBox(const QString& text, const QString& title)
{
    MessageService::instance().show(BoxKind::Exclamation, title, text);
}

bool askYesNo(const QString& text, const QString& title)
{
    return MessageService::instance().show(BoxKind::Question, title, text) == BoxAnswer::Yes;
}

} // namespace qev::kit
