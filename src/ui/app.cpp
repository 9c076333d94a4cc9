#include "ui/app.h"

#include <memory>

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

} // namespace qev::ui
