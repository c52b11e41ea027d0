/*
 * Builds a Catmull-Rom path from the configured points and moves the object along it by distance
 * travelled. StartFollowing builds the path and places the object at its start; Update then
 * advances the distance each frame and passes it to Place, which sets the local position and, if
 * asked, the facing. Only StartFollowing builds the path, so edits to points wait for the next
 * run.
 */
#include "engine/tween/SplineFollower.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/data/Registry.h"

namespace sky {

SKY_COMPONENT(SplineFollower, "SplineFollower") {
  fields.Add("points", &SplineFollower::points).Add("speed", &SplineFollower::speed);
  fields.Add("faceAlongPath", &SplineFollower::faceAlongPath);
}

namespace {
// How far ahead the facing direction is measured, in metres.
constexpr float LOOK_AHEAD = 0.05f;
}  // namespace

bool SplineFollower::StartFollowing() {
  following_ = false;
  distance_ = 0;
  if (points.size() < 2) {
    Log::Warning("SplineFollower: a path needs at least two points", this);
    return false;
  }
  const std::vector<Vector3> rest(points.begin() + 1, points.end());
  if (!path_.Build(points.front(), rest, PathType::CatmullRom, false, PATH_RESOLUTION)) return false;
  following_ = true;
  Place(0);
  return true;
}

void SplineFollower::StopFollowing() {
  following_ = false;
}

Vector3 SplineFollower::PointAtDistance(float metres) const {
  const float total = path_.Length();
  return total > 0 ? path_.PointAt(metres / total) : path_.StartPoint();
}

void SplineFollower::Update() {
  if (!following_) return;
  const float total = path_.Length();
  // A negative speed counts as zero, and the cap lands the last step exactly on the end: 9.95 of
  // 10 plus a step of 0.1 gives 10.
  distance_ = std::min(total, distance_ + std::max(0.0f, speed) * Time::deltaTime());
  Place(distance_);
  if (distance_ < total) return;
  // Cleared before the callback, so a StartFollowing called from inside it stays in force.
  following_ = false;
  // Copied first: the callback may replace or clear it.
  if (std::function<void()> callback = onEnd) callback();
}

void SplineFollower::Place(float metres) {
  const Vector3 at = PointAtDistance(metres);
  transform().SetLocalPosition(at);
  if (!faceAlongPath) return;
  const float total = path_.Length();
  Vector3 ahead = PointAtDistance(std::min(total, metres + LOOK_AHEAD)) - at;
  // At the end of the path the point ahead is the current point, so the direction comes from the
  // stretch just behind.
  if (ahead.SqrMagnitude() < 1e-10f) ahead = at - PointAtDistance(std::max(0.0f, metres - LOOK_AHEAD));
  if (ahead.SqrMagnitude() < 1e-10f) return;
  // The direction is in the parent's space, so it turns the local rotation.
  transform().SetLocalRotation(Quaternion::LookRotation(ahead.Normalized(), Vector3::Up()));
}

}  // namespace sky
