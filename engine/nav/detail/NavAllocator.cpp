/*
 * Counts the bytes Recast and Detour hold, and the highest totals reached, by giving both
 * libraries custom allocate and free functions. Each library has its own counter, which its pair
 * of functions updates through shared helpers and the usage queries read. The functions must be
 * installed before a library allocates, because freeing expects the header that allocating writes.
 */
#include "engine/nav/detail/NavAllocator.h"

#include <DetourAlloc.h>
#include <RecastAlloc.h>

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "engine/nav/NavMemory.h"

namespace sky::detail {
namespace {

// The libraries free without a size, so each block carries its size in a header. 16 bytes keep the block
// as aligned as malloc's own.
constexpr size_t HEADER_BYTES = 16;
static_assert(HEADER_BYTES >= sizeof(size_t) && HEADER_BYTES % alignof(std::max_align_t) == 0);

struct Counter {
  std::atomic<int64_t> bytes{0};
  std::atomic<int64_t> peak{0};

  void Add(int64_t delta) {
    const int64_t now = bytes.fetch_add(delta) + delta;
    int64_t seen = peak.load();
    // A failed exchange reloads `seen`, so the loop ends once this total is stored or another
    // thread has stored one at least as high.
    while (now > seen && !peak.compare_exchange_weak(seen, now)) {
    }
  }
};

Counter recastCounter;
Counter detourCounter;

void* CountedAlloc(Counter& counter, size_t size) {
  auto* block = static_cast<unsigned char*>(std::malloc(size + HEADER_BYTES));
  if (!block) return nullptr;
  std::memcpy(block, &size, sizeof(size));
  counter.Add(static_cast<int64_t>(size));
  // A 100-byte request takes 116 bytes from malloc, counts as 100 and returns the address 16 bytes
  // in; CountedFree steps back the same distance.
  return block + HEADER_BYTES;
}

void CountedFree(Counter& counter, void* pointer) {
  if (!pointer) return;
  unsigned char* block = static_cast<unsigned char*>(pointer) - HEADER_BYTES;
  size_t size = 0;
  std::memcpy(&size, block, sizeof(size));
  counter.Add(-static_cast<int64_t>(size));
  std::free(block);
}

void* RecastAllocate(size_t size, rcAllocHint) {
  return CountedAlloc(recastCounter, size);
}
void RecastFree(void* pointer) {
  CountedFree(recastCounter, pointer);
}
void* DetourAllocate(size_t size, dtAllocHint) {
  return CountedAlloc(detourCounter, size);
}
void DetourFree(void* pointer) {
  CountedFree(detourCounter, pointer);
}

}  // namespace

void EnsureNavAllocators() {
  static std::once_flag once;
  std::call_once(once, [] {
    rcAllocSetCustom(&RecastAllocate, &RecastFree);
    dtAllocSetCustom(&DetourAllocate, &DetourFree);
  });
}

}  // namespace sky::detail

namespace sky {

NavMemoryUsage GetNavMemoryUsage() {
  using detail::detourCounter;
  using detail::recastCounter;
  return {recastCounter.bytes.load(), recastCounter.peak.load(), detourCounter.bytes.load(),
          detourCounter.peak.load()};
}

void ResetNavMemoryPeaks() {
  // The peak restarts from the bytes still held, not from zero, as those blocks remain in use.
  detail::recastCounter.peak.store(detail::recastCounter.bytes.load());
  detail::detourCounter.peak.store(detail::detourCounter.bytes.load());
}

}  // namespace sky
