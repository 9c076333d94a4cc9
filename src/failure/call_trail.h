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

    // Marks the line the routine has reached.
    void setLine(int line);

private:
    std::size_t index_;
};

// Innermost routine first. One GUI thread, so one chain.
std::vector<CallLevel> currentCallTrail();

} // namespace qev

// Enters a routine at the current source line.
#define QEV_ROUTINE(name) ::qev::CallScope qevRoutineScope_(name, __LINE__)
