#pragma once
// The failure window `_ErrorShow`: the support rows of the failure, a box
// for the user's own account and the print, mail and exit buttons. Modal;
// a failure raised while it is open only centres it again.
#include "failure/error_handler.h"

#include "kit/window.h"

#include <QPointer>
#include <QString>

class QPlainTextEdit;

namespace qev {

inline constexpr char kErrorShowName[] = "_ErrorShow";
// Longest account the user can type into Edit_1.
inline constexpr int kObservationsMax = 64738;

class ErrorShowWindow final : public FailureWindow {
public:
    explicit ErrorShowWindow(ErrorHandler& handler);
    ~ErrorShowWindow() override;
    ErrorShowWindow(const ErrorShowWindow&) = delete;
    ErrorShowWindow& operator=(const ErrorShowWindow&) = delete;

    // SHOWERROR once the main window has been activated: fills the window
    // with this failure and runs it modal; when it is already open, centres
    // it and returns at once.
    void show(const FailureReport& report) override;

    // Action of BUT_3: sets FECHAR, and the handler then ends the process
    // with exit code 0.
    void ENCERRAJANERR();


private:
    void define();
    void fill(const FailureReport& report);

    ErrorHandler& handler_;
    QPointer<kit::Window> window_;
    QPointer<QPlainTextEdit> edit_;
    FailureReport report_;
    bool open_ = false;
    bool firstPress_ = true;
};

} // namespace qev
