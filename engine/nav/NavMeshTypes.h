#pragma once
// Plain results of navigation queries and the data an off-mesh link is built from.
#include <cstdint>
#include <limits>
#include <vector>

#include "engine/core/Vector.h"
#include "engine/physics/Collider.h"  // LineSegment

namespace sky {

// Result of SamplePosition and Raycast.
struct NavMeshHit {
  bool hit = false;
  Vector3 position{};
  Vector3 normal{};  // Raycast: the wall that stopped the ray, horizontal
  float distance = std::numeric_limits<float>::infinity();
};

enum class NavMeshPathStatus : uint8_t {
  Complete,  // reaches the target
  Partial,   // ends at the reachable point closest to the target
  Invalid,   // no path: the start or the target is not on the mesh
};

struct NavMeshPath {
  std::vector<Vector3> corners;  // start first, then every turn (link ends included), then the end
  NavMeshPathStatus status = NavMeshPathStatus::Invalid;

  [[nodiscard]] float Length() const {
    float length = 0;
    for (size_t i = 1; i < corners.size(); ++i)
      length += Vector3::Distance(corners[i - 1], corners[i]);
    return length;
  }
};

// How hard agents work at steering around each other and around obstacles.
enum class ObstacleAvoidanceType : uint8_t { None, Low, Medium, Good, High };

// One off-mesh connection, in world space.
struct NavMeshLinkData {
  Vector3 start{};
  Vector3 end{};
  float width = 0;  // widens how far from each end the mesh may lie
  bool bidirectional = true;
  float costModifier = -1;  // multiplies the link's length in path costs; <= 0 means 1
};

// The mesh as lines, for the renderer's debug overlay.
struct NavMeshDebugLines {
  std::vector<LineSegment> boundaryEdges;  // polygon edges with no walkable neighbour
  std::vector<LineSegment> interiorEdges;  // edges shared by two polygons
  std::vector<LineSegment> links;          // off-mesh connections, start to end
};

struct NavMeshStats {
  int polygons = 0;
  int vertices = 0;
  int links = 0;               // off-mesh connections that touch the mesh
  int bakes = 0;               // voxel bakes since the module started
  int agents = 0;              // agents on the mesh
  int obstacles = 0;           // obstacles in the crowd
  float bakeMilliseconds = 0;  // the last bake
};

}  // namespace sky
