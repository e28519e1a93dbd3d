#pragma once
// Counts every allocation of the benchmark binary, for figures such as allocations per frame.
// It replaces the global operator new, so exactly one source file of a binary includes it.
#include <atomic>
#include <cstdlib>
#include <new>

namespace bench {
inline std::atomic<long> g_allocations{0};
// The calling thread's own, for a frame's figure while another thread (the solver's worker)
// allocates at the same time.
inline thread_local long t_allocations = 0;
}  // namespace bench

// The counting operator new below hands out malloc'd memory, so freeing it is right; GCC cannot
// see that pairing once the operators are inlined.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size) {
  bench::g_allocations.fetch_add(1, std::memory_order_relaxed);
  ++bench::t_allocations;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
