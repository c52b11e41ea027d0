#pragma once
// Bytes held by the navigation libraries, counted by the allocator they are given. Lets tests prove that a
// rebuilt world frees the mesh it replaces, and benchmarks report what a level costs.
#include <cstdint>

namespace sky {

struct NavMemoryUsage {
  int64_t bakeBytes = 0;  // voxel and polygon building (Recast)
  int64_t bakePeakBytes = 0;
  int64_t meshBytes = 0;  // meshes, queries and crowds (Detour)
  int64_t meshPeakBytes = 0;
};

[[nodiscard]] NavMemoryUsage GetNavMemoryUsage();
// Starts the peaks again from what is held now.
void ResetNavMemoryPeaks();

}  // namespace sky
