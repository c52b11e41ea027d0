#pragma once
// Heap allocations made by the process so far, for benchmarks that check their steady-state frames allocate
// nothing. Link bench/support/AllocationCounter.cpp into the benchmark to count.
namespace sky::bench {

[[nodiscard]] long long AllocationCount();

}  // namespace sky::bench
