#pragma once
// Counts the heap allocations of the calling thread, which the benchmarks read around the work
// they measure: the budgets are the main thread's, and service threads may allocate. Include it
// in one file of a benchmark program only: it replaces the global operator new.
#include <cstdint>
#include <cstdlib>
#include <new>

namespace bench {
inline thread_local std::uint64_t tAllocations = 0;
inline std::uint64_t Allocations() { return tAllocations; }
}  // namespace bench

// Kept out of line: inlined, GCC pairs the new-expressions with free() and warns of a mismatch.
[[gnu::noinline]] void* operator new(std::size_t n) {
    ++bench::tAllocations;
    if (void* p = std::malloc(n == 0 ? 1 : n)) return p;
    throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { std::free(p); }
