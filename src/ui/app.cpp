#include "ui/app.h"

#include <memory>

#include "ui/record_form.h"

namespace qev::ui {

namespace {
std::unique_ptr<App>& holder()
{
    static std::unique_ptr<App> instance = std::make_unique<App>();
    return instance;
}
} // namespace

App& app() { return *holder(); }

void resetApp() { holder() = std::make_unique<App>(); }

kit::Command commandFor(const QString& name, std::function<void()> Commands::*slot)
{
    return kit::Command(name, [slot] { run(app().commands.*slot); });
}

kit::Command reportCommand(int which)
{
    return kit::Command(QStringLiteral("RELAQEVCLI"), [which] {
        // The complete record prints the form: with nobody listed there is no one to print.
        if (which == 1 && !employeeChosenOnGrid())
            return;
        if (app().commands.report)
            app().commands.report(which);
    });
}

} // namespace qev::ui
