#pragma once
// Moves its object along a smooth path at a set speed and says when it gets to the end. The path is a
// Catmull-Rom spline through `points`, given in the space of the object's parent so that the path travels
// with whatever holds it; the first point is where a run begins. Runs in game time, one step per frame.
//
//   { "type": "SplineFollower", "points": [[0, 3, 0], [0, 1.5, 4], [0, 0, 10]], "speed": 6 }
//   follower->onEnd = [this] { OnComplete(); };
//   follower->StartFollowing();
//
// (The run is started by StartFollowing, not Start, which is the component's own start-up call.)
#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Vector.h"
#include "engine/tween/TweenPath.h"

namespace sky {

template <class T>
class FieldTable;

class SplineFollower : public Component {
 public:
  // Curve samples per segment: enough for a constant speed on gentle bends.
  static constexpr int PATH_RESOLUTION = 16;

  std::vector<Vector3> points;  // in the parent's space; at least two make a path
  float speed = 5;              // metres per second along the path
  bool faceAlongPath = true;    // turn the object to look where it is going
  // Called once when a run reaches the end of the path (the follower has stopped by then).
  std::function<void()> onEnd;

  // Puts the object at the first point and sets off. Returns false (and stays put) when there is no path.
  bool StartFollowing();
  // Stops where it is; no end notification.
  void StopFollowing();

  [[nodiscard]] bool isFollowing() const { return following_; }
  // Metres travelled in the current (or last) run, and the path's length in the parent's units.
  [[nodiscard]] float distance() const { return distance_; }
  [[nodiscard]] float length() const { return path_.Length(); }
  // The point `metres` along the path, in the parent's space.
  [[nodiscard]] Vector3 PointAtDistance(float metres) const;

  static void Describe(FieldTable<SplineFollower>& fields);

 protected:
  void Update() override;

 private:
  void Place(float metres);

  TweenPath path_;
  float distance_ = 0;
  bool following_ = false;
};

}  // namespace sky
