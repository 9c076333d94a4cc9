#pragma once
// Splitting the work of a big register over the processor's cores.
#include <cstddef>
#include <functional>

namespace qev {

// How many parts `items` units of work make: one per core (at most 8), each
// at least `minPerPart` units, and never fewer than one.
std::size_t partCount(std::size_t items, std::size_t minPerPart);

// The same for work whose parts may take unequal times (a core the host
// holds back, pages slow to come in): several parts a core, taken one at a
// time by whichever thread is free, so no phase waits long on the slowest.
std::size_t balancedPartCount(std::size_t items, std::size_t minPerPart);

// Runs work(0) .. work(parts - 1) on the calling thread and the workers,
// each taking the next part when free; returns when all have ended and then
// rethrows the first part's failure, if any.
void runParts(std::size_t parts, const std::function<void(std::size_t)>& work);

// Cuts `count` units into `parts` ranges of nearly equal size, in order, and
// runs work(part, from, to) for each as runParts does.
void runRanges(std::size_t count, std::size_t parts,
               const std::function<void(std::size_t part, std::size_t from, std::size_t to)>& work);

// Fewer records than this are not worth a thread of their own.
inline constexpr std::size_t kRecordsPerPart = 4096;

} // namespace qev
