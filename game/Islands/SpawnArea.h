#pragma once
// Marks the rectangle of a stage in which loose blocks are laid out. Its first child holds three point
// markers: point 0 gives the minimum x, the minimum z and the height of the block grid; point 1 the maximum
// x; point 2 the maximum z.
#include "engine/core/Component.h"

namespace sky {
template <class T>
class FieldTable;

struct SpawnGridBounds {
  float minX = 0, maxX = 0, minZ = 0, maxZ = 0, y = 0;
};

class SpawnArea : public sky::Component {
 public:
  // False (and a logged error) when the markers are missing.
  [[nodiscard]] bool GetGridBounds(SpawnGridBounds& out) const;

  static void Describe(sky::FieldTable<SpawnArea>& fields);
};

}  // namespace sky
