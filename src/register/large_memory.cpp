#include "register/large_memory.h"

#include <cstdint>
#include <sys/mman.h>

#include "register/parallel.h"

namespace qev {

namespace {

#if defined(__SANITIZE_ADDRESS__)
#define QEV_CHECKED_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QEV_CHECKED_HEAP 1
#endif
#endif

constexpr std::size_t kHugePage = std::size_t(2) << 20;
constexpr std::size_t kMappedFrom = std::size_t(256) << 10;

#ifdef QEV_CHECKED_HEAP
// Under the address checker every block comes from the checked heap.
constexpr bool kMapBigBlocks = false;
#else
constexpr bool kMapBigBlocks = true;
#endif

std::size_t mappedSize(std::size_t bytes) { return (bytes + kHugePage - 1) & ~(kHugePage - 1); }

} // namespace

void* allocateLarge(std::size_t bytes)
{
    if (!kMapBigBlocks || bytes < kMappedFrom)
        return ::operator new(bytes);
    const std::size_t size = mappedSize(bytes);
    if (size < bytes || size + kHugePage < size)
        throw std::bad_alloc();
    // Over-map by one huge page and trim, so the block starts on a huge-page
    // boundary and the kernel can back all of it with huge pages.
    void* raw = ::mmap(nullptr, size + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED)
        throw std::bad_alloc();
    const auto start = reinterpret_cast<std::uintptr_t>(raw);
    const std::uintptr_t aligned = (start + kHugePage - 1) & ~(std::uintptr_t(kHugePage) - 1);
    if (aligned > start)
        ::munmap(raw, aligned - start);
    const std::size_t tail = kHugePage - (aligned - start);
    if (tail > 0)
        ::munmap(reinterpret_cast<void*>(aligned + size), tail);
    void* block = reinterpret_cast<void*>(aligned);
    ::madvise(block, size, MADV_HUGEPAGE); // advice only: 4 KiB pages serve as well
    // The pages of a big block are faulted in by several threads at once;
    // whoever fills the block afterwards then finds them all there.
    // One huge page is the unit: the first touch of it fills all of it.
    if (const std::size_t pages = size / kHugePage; pages > 1) {
        try {
            runRanges(pages, partCount(pages, 1), [block](std::size_t, std::size_t from, std::size_t to) {
                volatile char* bytes = static_cast<char*>(block);
                for (std::size_t at = from * kHugePage; at < to * kHugePage; at += 4096)
                    bytes[at] = 0;
            });
        } catch (...) {
            // Only a head start: the pages still come when first touched.
        }
    }
    return block;
}

void freeLarge(void* block, std::size_t bytes) noexcept
{
    if (!block)
        return;
    if (!kMapBigBlocks || bytes < kMappedFrom)
        ::operator delete(block);
    else
        ::munmap(block, mappedSize(bytes));
}

} // namespace qev
