#pragma once
// A MessageSink that records every box; questions are answered `answer`.
#include <string>
#include <vector>

#include "register/message_sink.h"

namespace qev::test {

struct ShownBox {
    BoxKind kind;
    std::string title;
    std::string text;
};

class RecordingSink : public MessageSink {
public:
    BoxAnswer show(BoxKind kind, const std::string& title, const std::string& text) override
    {
        boxes.push_back({kind, title, text});
        return kind == BoxKind::Question ? answer : BoxAnswer::Ok;
    }
    BoxAnswer askNoByDefault(const std::string& title, const std::string& text) override
    {
        questionsDefaultNo = true;
        return show(BoxKind::Question, title, text);
    }
    std::vector<ShownBox> boxes;
    BoxAnswer answer = BoxAnswer::Yes;
    bool questionsDefaultNo = false; // a question was asked with No as its default
};

} // namespace qev::test
