#include "failure/call_trail.h"

#include <utility>

namespace qev {

namespace {

// Outermost first; scopes are strictly nested, so each pops its own entry.
std::vector<CallLevel>& chain()
{
    static std::vector<CallLevel> levels;
    return levels;
}

} // namespace

CallScope::CallScope(std::string name, int line)
    : index_(chain().size())
{
    chain().push_back({std::move(name), line});
}

CallScope::~CallScope()
{
    chain().resize(index_);
}

void CallScope::setLine(int line)
{
    chain()[index_].line = line;
}

std::vector<CallLevel> currentCallTrail()
{
    const auto& levels = chain();
    return {levels.rbegin(), levels.rend()};
}

} // namespace qev
