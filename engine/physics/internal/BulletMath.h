#pragma once
// Conversions between the engine's maths types and Bullet's. Internal to the physics library.
#include <LinearMath/btQuaternion.h>
#include <LinearMath/btTransform.h>
#include <LinearMath/btVector3.h>

#include "engine/core/Quaternion.h"
#include "engine/core/Vector.h"

namespace sky::detail {

[[nodiscard]] inline btVector3 ToBt(Vector3 v) {
  return {v.x, v.y, v.z};
}
[[nodiscard]] inline btQuaternion ToBt(Quaternion q) {
  return {q.x, q.y, q.z, q.w};
}
[[nodiscard]] inline Vector3 FromBt(const btVector3& v) {
  return {v.x(), v.y(), v.z()};
}
[[nodiscard]] inline Quaternion FromBt(const btQuaternion& q) {
  return {q.x(), q.y(), q.z(), q.w()};
}
// Only this overload normalises the rotation; the plain quaternion conversion passes its length
// through unchanged. The resulting pose carries no scale.
[[nodiscard]] inline btTransform ToBt(Vector3 position, Quaternion rotation) {
  return btTransform(ToBt(rotation.Normalized()), ToBt(position));
}

}  // namespace sky::detail
