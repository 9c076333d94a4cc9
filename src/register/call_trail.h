#pragma once
// The chain of active routines that a failure report lists. Routines push
// their name on entry with a CallScope and update the line as they go; the
// handler reads the chain from the point of failure outward.
#include <string>
#include <vector>

namespace qev {

struct CallLevel {
    std::string name; // upper case; "(b)NAME" for a closure, "CLASS:METHOD"
    int line = 0;     // source line where the routine stands; 0 if none
};

class CallScope {
public:
    CallScope(std::string name, int line);
    ~CallScope();
    CallScope(const CallScope&) = delete;
    CallScope& operator=(const CallScope&) = delete;

private:
    std::size_t index_;
    int uncaught_; // exceptions in flight when the routine was entered
};

// Innermost routine first. One GUI thread, so one chain.
std::vector<CallLevel> currentCallTrail();

// An exception unwinds its routines before any handler sees it; the chain
// as it stood at the throw is kept when the first of them leaves. Taking it
// clears it.
std::vector<CallLevel> takeUnwoundTrail();

// While alive, failure reports list `trail` instead of the live chain.
class TrailOverride {
public:
    explicit TrailOverride(std::vector<CallLevel> trail);
    ~TrailOverride();
    TrailOverride(const TrailOverride&) = delete;
    TrailOverride& operator=(const TrailOverride&) = delete;

private:
    bool active_;
};

// The chain a failure report lists.
std::vector<CallLevel> failureCallTrail();

} // namespace qev

// Enters a routine at the current source line.
#define QEV_ROUTINE(name) ::qev::CallScope qevRoutineScope_(name, __LINE__)
