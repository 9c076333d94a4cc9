// QEVCLI: the error handler first, the single-instance test, the toolkit,
// then MAIN.
#include <climits>
#include <string>
#include <unistd.h>

#include "failure/window/failure_reporting.h"
#include "ui/startup.h"

namespace {

// The running program file.
std::string programFile(const char* argv0)
{
    char self[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    return n > 0 ? std::string(self, std::size_t(n)) : std::string(argv0 ? argv0 : "qevcli");
}

} // namespace

int main(int argc, char** argv)
{
    qev::installFailureReporting();
    const std::string program = programFile(argc > 0 ? argv[0] : nullptr);
    const qev::ui::InstanceLock lock(program);
    qev::FailureAwareApplication application(argc, argv);

    qev::ui::StartupHooks hooks;
    hooks.conventionsSet = [] { qev::installFailureReporting().setDayMonthYearDates(); };
    hooks.unreadableLines = qev::reportUnreadableLines;
    hooks.mainWindowActivated = qev::markMainWindowActivated;
    return qev::ui::MAIN(program, lock.anotherInstance(), hooks);
}
