// Counts every heap allocation of the benchmark program whose one source file includes this, so
// that a benchmark can report the allocations of the work it measures (read `allocations` before
// and after). Include it in one source file of a program only: it replaces the global operator
// new and delete of the whole program.
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

inline std::atomic<long> allocations{0};
// Called after each counted allocation when set (a benchmark that traces where they come from);
// it must not allocate.
inline void (*onAllocation)() = nullptr;

// Kept out of line: inlined into its callers, the malloc and free inside look to GCC like a new
// paired with a free.
[[gnu::noinline]] void* operator new(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (onAllocation) onAllocation();
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
[[gnu::noinline]] void* operator new[](std::size_t size) { return operator new(size); }
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete[](void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
