#include "failure/memory_reserve.h"

#include <sys/mman.h>

namespace qev {

namespace {

void* g_reserve = nullptr;
std::size_t g_wantedBytes = 0;

} // namespace

bool holdFailureReserve(std::size_t bytes)
{
    if (g_reserve)
        return true;
    // Counted against the address-space limit and the commit charge, like
    // the allocations it stands in for, but no page is ever faulted in.
    void* p = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED)
        return false;
    g_reserve = p;
    g_wantedBytes = bytes;
    return true;
}

void releaseFailureReserve()
{
    if (!g_reserve)
        return;
    ::munmap(g_reserve, g_wantedBytes);
    g_reserve = nullptr;
}

void restoreFailureReserve()
{
    if (g_wantedBytes != 0)
        holdFailureReserve(g_wantedBytes);
}

} // namespace qev
