#include "engine/tween/TweenPath.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"

namespace sky {

// Resolution beyond this adds nothing visible and only costs memory.
constexpr int MAX_PATH_RESOLUTION = 256;

bool TweenPath::Build(Vector3 start, const std::vector<Vector3>& points, PathType type, bool closed,
                      int resolution) {
  type_ = type;
  closed_ = closed && type != PathType::CubicBezier;
  if (closed && type == PathType::CubicBezier)
    Log::Warning("A Bezier path closes by its own points; ignoring closed");
  resolution_ = type == PathType::Linear ? 1 : std::clamp(resolution, 1, MAX_PATH_RESOLUTION);
  nodes_.assign(1, start);
  controls_.clear();
  cumulative_.clear();

  if (type == PathType::CubicBezier) {
    if (points.size() % 3 != 0)
      Log::Warning("A Bezier path needs its points in threes (waypoint, two controls); dropping the rest");
    for (size_t i = 0; i + 2 < points.size(); i += 3) {
      nodes_.push_back(points[i]);
      controls_.push_back(points[i + 1]);
      controls_.push_back(points[i + 2]);
    }
  } else {
    nodes_.insert(nodes_.end(), points.begin(), points.end());
    if (closed_ && nodes_.size() > 1) nodes_.push_back(start);
  }
  if (nodes_.size() < 2) {
    cumulative_.assign(1, 0.0f);
    return false;
  }

  const int samples = SegmentCount() * resolution_;
  cumulative_.reserve(static_cast<size_t>(samples) + 1);
  cumulative_.push_back(0);
  Vector3 previous = start;
  for (int i = 1; i <= samples; ++i) {
    Vector3 p =
        SegmentPoint((i - 1) / resolution_, static_cast<float>((i - 1) % resolution_ + 1) / resolution_);
    cumulative_.push_back(cumulative_.back() + Vector3::Distance(previous, p));
    previous = p;
  }
  return true;
}

Vector3 TweenPath::Node(int index) const {
  const int last = static_cast<int>(nodes_.size()) - 1;
  if (index >= 0 && index <= last) return nodes_[static_cast<size_t>(index)];
  if (closed_) {
    // The end node repeats the start, so the neighbours wrap around the distinct nodes.
    return index < 0 ? nodes_[static_cast<size_t>(last - 1)] : nodes_[1];
  }
  // Open ends: mirror the neighbour so the curve leaves and enters along its first and last segments.
  return index < 0 ? nodes_[0] * 2 - nodes_[1] : nodes_[static_cast<size_t>(last)] * 2 - nodes_[last - 1];
}

Vector3 TweenPath::SegmentPoint(int segment, float s) const {
  segment = std::clamp(segment, 0, std::max(0, SegmentCount() - 1));
  if (nodes_.size() < 2) return StartPoint();
  const Vector3 a = nodes_[static_cast<size_t>(segment)];
  const Vector3 b = nodes_[static_cast<size_t>(segment) + 1];
  switch (type_) {
    case PathType::Linear:
      return Vector3::LerpUnclamped(a, b, s);
    case PathType::CatmullRom: {
      // Uniform Catmull-Rom through p1 and p2 with neighbours p0 and p3:
      //   q(s) = 1/2 [ 2 p1 + (p2 - p0) s + (2 p0 - 5 p1 + 4 p2 - p3) s^2 + (3 p1 - p0 - 3 p2 + p3) s^3 ]
      const Vector3 p0 = Node(segment - 1), p3 = Node(segment + 2);
      const float s2 = s * s, s3 = s2 * s;
      return (a * 2 + (b - p0) * s + (p0 * 2 - a * 5 + b * 4 - p3) * s2 + (a * 3 - p0 - b * 3 + p3) * s3) *
             0.5f;
    }
    case PathType::CubicBezier: {
      // B(s) = (1-s)^3 a + 3 (1-s)^2 s c1 + 3 (1-s) s^2 c2 + s^3 b
      const Vector3 c1 = controls_[static_cast<size_t>(segment) * 2];
      const Vector3 c2 = controls_[static_cast<size_t>(segment) * 2 + 1];
      const float u = 1 - s;
      return a * (u * u * u) + c1 * (3 * u * u * s) + c2 * (3 * u * s * s) + b * (s * s * s);
    }
  }
  return a;
}

Vector3 TweenPath::PointAt(float fraction) const {
  if (nodes_.size() < 2) return StartPoint();
  if (!(fraction > 0)) return nodes_.front();
  if (fraction >= 1) return nodes_.back();
  const float total = Length();
  if (total <= 0) return nodes_.front();
  const float distance = fraction * total;
  // First sample at or beyond the distance; the point lies between it and the one before.
  auto it = std::lower_bound(cumulative_.begin(), cumulative_.end(), distance);
  size_t sample = static_cast<size_t>(std::clamp<std::ptrdiff_t>(
      it - cumulative_.begin(), 1, static_cast<std::ptrdiff_t>(cumulative_.size()) - 1));
  const float before = cumulative_[sample - 1], after = cumulative_[sample];
  const float within = after > before ? (distance - before) / (after - before) : 0;
  const int index = static_cast<int>(sample) - 1;
  const int segment = index / resolution_;
  const float s = (static_cast<float>(index % resolution_) + within) / resolution_;
  return SegmentPoint(segment, s);
}

}  // namespace sky
