#include "register/large_memory.h"

#include <cstdint>
#include <mutex>
#include <span>
#include <vector>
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

namespace {

// A block mapped on its own, starting on a huge-page boundary; nothing of
// it faulted in yet.
void* mapBlock(std::size_t size)
{
    if (size + kHugePage < size)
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
    return block;
}

struct Block {
    void* at;
    std::size_t size;
};

// Faults in the pages of the blocks on several threads at once; whoever
// fills a block afterwards then finds them all there. One huge page is the
// unit: the first touch of it fills all of it. Fresh memory comes slowly in
// a virtual machine, and each round of it waits as long as its slowest
// page: all the blocks of a step come in one round.
void faultIn(std::span<const Block> blocks) noexcept
{
    try {
        std::vector<char*> pages;
        for (const Block& b : blocks)
            for (std::size_t at = 0; at < b.size; at += kHugePage)
                pages.push_back(static_cast<char*>(b.at) + at);
        if (pages.size() < 2)
            return;
        runRanges(pages.size(), partCount(pages.size(), 1), [&](std::size_t, std::size_t from, std::size_t to) {
            for (std::size_t p = from; p < to; ++p) {
                volatile char* bytes = pages[p];
                for (std::size_t at = 0; at < kHugePage; at += 4096)
                    bytes[at] = 0;
            }
        });
    } catch (...) {
        // Only a head start: the pages still come when first touched.
    }
}

// Blocks made ready by prepareLarge, for the allocations that follow.
std::mutex preparedMutex;
std::vector<Block> prepared;

void* takePrepared(std::size_t size)
{
    std::lock_guard lock(preparedMutex);
    for (auto it = prepared.begin(); it != prepared.end(); ++it) {
        if (it->size == size) {
            void* block = it->at;
            prepared.erase(it);
            return block;
        }
    }
    return nullptr;
}

void dropPrepared()
{
    std::lock_guard lock(preparedMutex);
    for (const Block& b : prepared)
        ::munmap(b.at, b.size);
    prepared.clear();
}

} // namespace

void* allocateLarge(std::size_t bytes)
{
    if (!kMapBigBlocks || bytes < kMappedFrom)
        return ::operator new(bytes);
    const std::size_t size = mappedSize(bytes);
    if (size < bytes)
        throw std::bad_alloc();
    if (void* ready = takePrepared(size))
        return ready;
    const Block block{mapBlock(size), size};
    faultIn({&block, 1});
    return block.at;
}

void prepareLarge(std::initializer_list<std::size_t> sizes)
{
    dropPrepared();
    if (!kMapBigBlocks)
        return;
    std::vector<Block> blocks;
    try {
        blocks.reserve(sizes.size());
        for (std::size_t bytes : sizes) {
            const std::size_t size = mappedSize(bytes);
            if (bytes >= kMappedFrom && size >= bytes)
                blocks.push_back({mapBlock(size), size});
        }
        faultIn(blocks);
        std::lock_guard lock(preparedMutex);
        prepared.swap(blocks);
    } catch (...) {
        // Only a head start: the allocations map their own blocks.
        for (const Block& b : blocks)
            ::munmap(b.at, b.size);
    }
}

void releasePreparedLarge() { dropPrepared(); }

bool largeBlocksMapped() { return kMapBigBlocks; }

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
