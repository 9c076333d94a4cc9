#pragma once
// Every division of program data goes through here: a division by zero
// yields 0 and work goes on, with nothing logged or shown (the handler's
// answer to that failure), so no code relies on a trap or on inf/NaN.
#include <limits>
#include <type_traits>

namespace qev {

template <typename T>
    requires std::is_arithmetic_v<T>
T divide(T dividend, T divisor)
{
    if (divisor == T(0))
        return T(0);
    if constexpr (std::is_integral_v<T> && std::is_signed_v<T>) {
        // The one integer quotient that does not fit; wrap it as the
        // machine would rather than leave it undefined.
        if (divisor == T(-1) && dividend == std::numeric_limits<T>::min())
            return dividend;
    }
    return dividend / divisor;
}

} // namespace qev
