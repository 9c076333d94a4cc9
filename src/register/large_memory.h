#pragma once
// Memory for the big blocks a large register needs (the file's bytes, the
// record and row tables). Blocks of a quarter megabyte and more are mapped
// on their own and asked for in huge pages: touching fresh memory 4 KiB at a
// time is what costs most when a register of 100 MB loads in a virtual
// machine (a 100k-entry order table took 200 faults, 2.5 ms).
#include <cstddef>
#include <initializer_list>
#include <limits>
#include <new>

namespace qev {

// Throws std::bad_alloc when no memory is left.
void* allocateLarge(std::size_t bytes);
void freeLarge(void* block, std::size_t bytes) noexcept;

// Makes blocks of these sizes ready, their pages faulted in all in one
// round, for the next allocateLarge calls of the same sizes: a step that
// knows its tables pays for fresh memory once instead of once a table.
// Blocks made ready before and not taken are given back first.
void prepareLarge(std::initializer_list<std::size_t> sizes);
// Gives back the blocks made ready and not taken.
void releasePreparedLarge();
// False where every block comes from the checked heap (sanitizer builds):
// then nothing is mapped or made ready.
bool largeBlocksMapped();

template <class T>
struct LargeAllocator {
    using value_type = T;

    LargeAllocator() = default;
    template <class U>
    LargeAllocator(const LargeAllocator<U>&) noexcept
    {
    }

    T* allocate(std::size_t n)
    {
        if (n > std::numeric_limits<std::size_t>::max() / sizeof(T))
            throw std::bad_array_new_length();
        return static_cast<T*>(allocateLarge(n * sizeof(T)));
    }
    void deallocate(T* p, std::size_t n) noexcept { freeLarge(p, n * sizeof(T)); }

    friend bool operator==(const LargeAllocator&, const LargeAllocator&) { return true; }
};

} // namespace qev
