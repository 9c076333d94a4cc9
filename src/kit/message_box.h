#pragma once
// The program's four message boxes (information "Informação", stop
// "Interrompido", exclamation "Alerta", question with "Sim"/"Não" and Yes
// as default unless asked otherwise), always on top, through one service.
// Tests script it: no real box is shown, every box is recorded and answered
// from a queue.
#include "register/message_sink.h"
#include <QString>
#include <deque>
#include <functional>
#include <vector>

namespace qev::kit {

using qev::BoxAnswer;
using qev::BoxKind;

class MessageService final : public MessageSink {
public:
    static MessageService& instance();

    // CP1252 side, for the non-GUI libraries.
    BoxAnswer show(BoxKind kind, const std::string& title, const std::string& text) override;
    BoxAnswer askNoByDefault(const std::string& title, const std::string& text) override;
    // Widget side. An empty title means the kind's fixed title.
    BoxAnswer show(BoxKind kind, const QString& title, const QString& text);

    static QString fixedTitle(BoxKind kind); // empty for questions

    // --- test seam
    struct Shown {
        BoxKind kind;
        QString title; // as shown (the fixed title when none was given)
        QString text;
    };
    // Runs while the scripted box is "in front": hot keys are off meanwhile.
    using WhileShown = std::function<void()>;

    void setScripted(bool on); // off also drops the queue and the record
    bool scripted() const { return scripted_; }
    // The next box answers this (a box with no queued answer takes its
    // default button: Yes for questions, unless asked with No as default,
    // Ok for the others).
    void queueAnswer(BoxAnswer answer, WhileShown whileShown = {});
    const std::vector<Shown>& shown() const { return shown_; }
    void clearShown() { shown_.clear(); }

private:
    MessageService() = default;
    BoxAnswer present(BoxKind kind, const QString& title, const QString& text, BoxAnswer byDefault);
    struct Queued {
        BoxAnswer answer;
        WhileShown whileShown;
    };
    bool scripted_ = false;
    std::deque<Queued> queue_;
    std::vector<Shown> shown_;
};

// Scripts the service for as long as it lives (tests).
class ScriptedBoxes {
public:
    ScriptedBoxes() { MessageService::instance().setScripted(true); }
    ~ScriptedBoxes() { MessageService::instance().setScripted(false); }
    ScriptedBoxes(const ScriptedBoxes&) = delete;
    ScriptedBoxes& operator=(const ScriptedBoxes&) = delete;
    void answer(BoxAnswer a, MessageService::WhileShown whileShown = {})
    {
        MessageService::instance().queueAnswer(a, std::move(whileShown));
    }
    const std::vector<MessageService::Shown>& shown() const { return MessageService::instance().shown(); }
};

// Shorthands of the windows.
void infoBox(const QString& text, const QString& title = {});
void stopBox(const QString& text, const QString& title = {});
void alertBox(const QString& text, const QString& title = {});
bool askYesNo(const QString& text, const QString& title = {});

} // namespace qev::kit
