#pragma once
// Whether the register still follows the current order and the grid's rows
// are the rows the current filter gives, as right after a sort and a build
// of the rows. While they are, removing an employee removes one entry and
// one row: a sort and a build would change nothing else.
#include <cstddef>
#include <optional>
#include <string_view>

#include "register/register.h"
#include "register/text_rules.h"

namespace qev {

class RowsInStep {
public:
    // After a sort by the current order and a build of the rows.
    void set();
    // Neither is known any more.
    void lose();
    // The record at `at` changed in place and its listed row with it.
    // `keepsStep`: it still stands in order between its neighbours and
    // passes the filter. Otherwise it stays the one exception (its row
    // listed where it was) until it is removed or the register is sorted.
    void changed(std::size_t at, bool keepsStep);

    // In step with no exception: sorting the register changes nothing,
    // and building the rows gives the rows listed.
    bool inStep() const;
    // Removing entry `at` leaves register and rows in step: the 1-based
    // row that lists it (0: not listed). nullopt: not known, sort and build.
    std::optional<std::size_t> rowOfRemoved(const Register& reg, std::size_t at, std::string_view filter) const;

private:
    enum class State { Unknown, InStep, Except };
    bool holds() const { return state_ != State::Unknown && rules_ == currentTextRules(); }

    State state_ = State::Unknown;
    std::size_t except_ = 0;
    TextRuleSet rules_ = TextRuleSet::Plain;
};

// The record at `at` is not out of order with the records beside it (a
// stable sort would leave it where it is when the others are in order).
bool inOrderAt(const Register& reg, std::size_t at, std::string_view order);

} // namespace qev
