/*
 * A static vector holds the routine chain: each CallScope extends it on entry and truncates it on
 * exit, the chain is copied once while an exception unwinds, and a TrailOverride can stand in for
 * it in failure reports.
 */
#include "register/call_trail.h"

#include <exception>
#include <optional>
#include <utility>

namespace qev {

namespace {

// Outermost first; scopes are strictly nested, so each pops its own entry.
std::vector<CallLevel>& chain()
{
    static std::vector<CallLevel> levels;
    return levels;
}

std::vector<CallLevel>& unwound()
{
    static std::vector<CallLevel> levels;
    return levels;
}

std::optional<std::vector<CallLevel>>& overridden()
{
    static std::optional<std::vector<CallLevel>> trail;
    return trail;
}

} // namespace

CallScope::CallScope(std::string name, int line)
    : index_(chain().size()), uncaught_(std::uncaught_exceptions())
{
    chain().push_back({std::move(name), line});
}

CallScope::~CallScope()
{
    // More uncaught exceptions than at entry means this exit is unwinding; only the first exiting
    // scope copies, while the chain still holds every level.
    if (std::uncaught_exceptions() > uncaught_ && unwound().empty())
        unwound() = currentCallTrail();
    chain().resize(index_);
}

std::vector<CallLevel> currentCallTrail()
{
    const auto& levels = chain();
    return {levels.rbegin(), levels.rend()};
}

std::vector<CallLevel> takeUnwoundTrail()
{
    return std::exchange(unwound(), {});
}

// An empty trail installs nothing, so its destructor leaves any other override in place.
TrailOverride::TrailOverride(std::vector<CallLevel> trail) : active_(!trail.empty())
{
    if (active_)
        overridden() = std::move(trail);
}

TrailOverride::~TrailOverride()
{
    if (active_)
        overridden().reset();
}

std::vector<CallLevel> failureCallTrail()
{
    return overridden() ? *overridden() : currentCallTrail();
}

} // namespace qev
