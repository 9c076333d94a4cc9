#pragma once
// A MessageSink that records every box; questions are answered yes.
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
        return kind == BoxKind::Question ? BoxAnswer::Yes : BoxAnswer::Ok;
    }
    std::vector<ShownBox> boxes;
};

} // namespace qev::test
