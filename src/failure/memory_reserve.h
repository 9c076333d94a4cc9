#pragma once
// Address space held back from start-up for the failure handling: when
// memory runs out, the handler gives it back first, so that the logs, the
// failure window and its boxes still find room.
#include <cstddef>

namespace qev {

inline constexpr std::size_t kFailureReserveBytes = std::size_t(48) << 20;

// Maps `bytes` of address space (never touched, so it costs no memory) as
// the reserve, unless one is already held. false when it cannot be mapped.
bool holdFailureReserve(std::size_t bytes = kFailureReserveBytes);
// Unmaps the reserve; does nothing when none is held.
void releaseFailureReserve();
// Maps the reserve again after a handling that work goes on from, when one
// was held before (best effort: without room, work goes on without it).
void restoreFailureReserve();

} // namespace qev
