// The call trail a failure report lists, also for exceptions that unwound
// their routines before the handler ran.
#include <gtest/gtest.h>

#include <stdexcept>

#include "register/call_trail.h"

using namespace qev;

namespace {

std::vector<std::string> names(const std::vector<CallLevel>& trail)
{
    std::vector<std::string> out;
    for (const CallLevel& l : trail)
        out.push_back(l.name);
    return out;
}

void inner()
{
    QEV_ROUTINE("SETAVAL");
    throw std::runtime_error("boom");
}

void outer()
{
    QEV_ROUTINE("BUTTONSAVECLICK");
    inner();
}

} // namespace

TEST(CallTrail, KeepsTheRoutinesAnExceptionUnwound)
{
    (void)takeUnwoundTrail();
    QEV_ROUTINE("MAIN");
    try {
        outer();
    } catch (const std::exception&) {
        // The live chain has lost the two inner routines by now.
        EXPECT_EQ(names(currentCallTrail()), (std::vector<std::string>{"MAIN"}));
        std::vector<CallLevel> trail = takeUnwoundTrail();
        EXPECT_EQ(names(trail), (std::vector<std::string>{"SETAVAL", "BUTTONSAVECLICK", "MAIN"}));
        EXPECT_GT(trail[0].line, 0);
        EXPECT_TRUE(takeUnwoundTrail().empty());

        TrailOverride override(trail);
        EXPECT_EQ(names(failureCallTrail()), names(trail));
    }
    EXPECT_EQ(names(failureCallTrail()), (std::vector<std::string>{"MAIN"}));
}
