#pragma once
// The one way the non-GUI libraries tell the user something. The window kit
// binds it to real message boxes; tests record the calls.
#include <string>

namespace qev {

enum class BoxKind { Information, Stop, Exclamation, Question };

// Result of a box: Yes/No for questions, Ok for the others.
enum class BoxAnswer { Ok, Yes, No };

class MessageSink {
public:
    virtual ~MessageSink() = default;
    // title and text are CP1252 bytes; an empty title means the kind's own
    // fixed title ("Informação", "Interrompido", "Alerta", none for questions).
    virtual BoxAnswer show(BoxKind kind, const std::string& title, const std::string& text) = 0;
    // A question whose default button is No: for answers that lose data.
    virtual BoxAnswer askNoByDefault(const std::string& title, const std::string& text)
    {
        return show(BoxKind::Question, title, text);
    }
};

// Swallows every box; for code paths run without a user.
class SilentSink final : public MessageSink {
public:
    BoxAnswer show(BoxKind kind, const std::string&, const std::string&) override
    {
        return kind == BoxKind::Question ? BoxAnswer::Yes : BoxAnswer::Ok;
    }
};

} // namespace qev
