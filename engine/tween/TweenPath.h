#pragma once
// Geometry of a path tween: a curve through waypoints, walked at constant speed. The curve is sampled once
// (`resolution` samples per segment) into a table of arc lengths; a point at a fraction of the length is
// found in that table and then evaluated on the exact curve.
#include <cstdint>
#include <vector>

#include "engine/core/Vector.h"

namespace sky {

enum class PathType : uint8_t {
  Linear,      // straight segments between waypoints
  CatmullRom,  // smooth curve through every waypoint
  // Cubic Bezier segments. Points come in threes: the waypoint, the control point leaving the previous
  // waypoint, the control point arriving at this waypoint.
  CubicBezier,
};

class TweenPath {
 public:
  // `start` is where the path begins (the object's position when the tween starts); `points` follow it.
  // `closed` joins the last waypoint back to the start (Linear and CatmullRom). Returns false, leaving a
  // path that stays at `start`, when there is nothing to walk.
  bool Build(Vector3 start, const std::vector<Vector3>& points, PathType type, bool closed, int resolution);

  // Point at `fraction` (0..1, clamped) of the path's length.
  [[nodiscard]] Vector3 PointAt(float fraction) const;
  // Point at parameter s (0..1) of one segment, before arc-length correction.
  [[nodiscard]] Vector3 SegmentPoint(int segment, float s) const;
  [[nodiscard]] float Length() const { return cumulative_.empty() ? 0 : cumulative_.back(); }
  [[nodiscard]] int SegmentCount() const { return static_cast<int>(nodes_.size()) - 1; }
  [[nodiscard]] Vector3 StartPoint() const { return nodes_.empty() ? Vector3{} : nodes_.front(); }
  [[nodiscard]] Vector3 EndPoint() const { return nodes_.empty() ? Vector3{} : nodes_.back(); }
  [[nodiscard]] bool Closed() const { return closed_; }

 private:
  [[nodiscard]] Vector3 Node(int index) const;  // Catmull-Rom neighbours, extended past both ends

  PathType type_ = PathType::Linear;
  bool closed_ = false;
  int resolution_ = 1;
  std::vector<Vector3> nodes_;     // waypoints, start first; a closed path repeats the start at the end
  std::vector<Vector3> controls_;  // Bezier: two per segment
  std::vector<float> cumulative_;  // arc length at each sample, SegmentCount() * resolution_ + 1 entries
};

}  // namespace sky
