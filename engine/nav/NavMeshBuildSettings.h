#pragma once
// How a walkable surface is voxelised and which agent it is built for. Distances are metres, the slope is in
// degrees. The defaults suit a human-sized character: 0.5 wide, 2 tall, stepping over 0.4.
#include <string>

namespace sky {

template <class T>
class FieldTable;

struct NavMeshBuildSettings {
  float agentRadius = 0.5f;
  float agentHeight = 2.0f;
  float agentClimb = 0.4f;   // highest step the agent walks up
  float agentSlope = 45.0f;  // steepest walkable slope
  // Voxel size across and up. A third of the radius keeps narrow passages open without costing much; floors
  // at heights that are multiples of the cell height get a mesh exactly on them (others up to a cell above).
  float cellSize = 1.0f / 6.0f;
  float cellHeight = 0.05f;
  // Walkable patches smaller than this (square metres) are dropped: ledges and tops of props.
  float minRegionArea = 2.0f;

  // Empty when usable, otherwise what is wrong (for the log).
  [[nodiscard]] std::string Validate() const;
  static void Describe(FieldTable<NavMeshBuildSettings>& fields);
};

}  // namespace sky
