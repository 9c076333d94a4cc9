/*
 * Tracks whether register order and grid rows still match the last sort and build; a change of
 * text rules since set() makes every query answer unknown.
 */
#include "register/rows_in_step.h"

#include "register/order.h"

namespace qev {

void RowsInStep::set()
{
    state_ = State::InStep;
    rules_ = currentTextRules();
}

void RowsInStep::lose() { state_ = State::Unknown; }

void RowsInStep::changed(std::size_t at, bool keepsStep)
{
    // Only one changed position can be tracked; a change at a second position drops everything.
    if (!holds() || (state_ == State::Except && except_ != at)) {
        lose();
        return;
    }
    // Changing the exception again so that it keeps step clears it.
    state_ = keepsStep ? State::InStep : State::Except;
    except_ = at;
}

bool RowsInStep::inStep() const { return holds() && state_ == State::InStep; }

std::optional<std::size_t> RowsInStep::rowOfRemoved(const Register& reg, std::size_t at,
                                                    std::string_view filter) const
{
    if (!holds() || at >= reg.size() || (state_ == State::Except && except_ != at))
        return std::nullopt;
    // The exception keeps its row whatever the filter says of it now.
    if (state_ == State::InStep && !passesFilter(reg.record(at), filter))
        return 0;
    std::size_t before = at;
    // With a filter, the row counts the earlier records that pass it: two of three passing gives
    // row 3.
    if (!filter.empty()) {
        before = 0;
        for (std::size_t i = 0; i < at; ++i)
            before += passesFilter(reg.record(i), filter);
    }
    return before + 1;
}

bool inOrderAt(const Register& reg, std::size_t at, std::string_view order)
{
    const Record& r = reg.record(at);
    // Equal neighbours count as in order, as a stable sort leaves them in place.
    return (at == 0 || compareInOrder(reg.record(at - 1), r, order) <= 0)
        && (at + 1 >= reg.size() || compareInOrder(r, reg.record(at + 1), order) <= 0);
}

} // namespace qev
