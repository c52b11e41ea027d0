#pragma once
// A capsule moved by code, not by forces: Move(motion) sweeps it through the world, sliding along what it
// hits, stepping up ledges no higher than stepOffset and treating slopes steeper than slopeLimit as walls.
// It is an upright capsule (local y axis, `height` tip to tip, `radius`, around `center`), takes the object's
// position but ignores its rotation, and scales with the object's largest horizontal scale (radius) and its
// vertical scale (height). Other bodies collide with it and triggers see it. Disabled (or on an inactive
// object), it neither moves nor collides. Setting the transform teleports it.
#include <cstdint>

#include "engine/physics/Collider.h"

namespace sky {

enum class CollisionFlags : uint8_t { None = 0, Sides = 1, Above = 2, Below = 4 };
[[nodiscard]] constexpr CollisionFlags operator|(CollisionFlags a, CollisionFlags b) {
  return static_cast<CollisionFlags>(static_cast<uint8_t>(a) | static_cast<uint8_t>(b));
}
[[nodiscard]] constexpr CollisionFlags operator&(CollisionFlags a, CollisionFlags b) {
  return static_cast<CollisionFlags>(static_cast<uint8_t>(a) & static_cast<uint8_t>(b));
}
constexpr CollisionFlags& operator|=(CollisionFlags& a, CollisionFlags b) {
  return a = a | b;
}
[[nodiscard]] constexpr bool HasFlag(CollisionFlags flags, CollisionFlags flag) {
  return (flags & flag) != CollisionFlags::None;
}

class CharacterController final : public Collider {
 public:
  static void Describe(FieldTable<CharacterController>& fields);
  [[nodiscard]] ColliderKind kind() const override { return ColliderKind::CharacterController; }

  [[nodiscard]] float radius() const { return radius_; }
  void SetRadius(float radius);
  [[nodiscard]] float height() const { return height_; }
  void SetHeight(float height);
  // Highest ledge climbed without jumping; clamped to the capsule's height.
  [[nodiscard]] float stepOffset() const { return stepOffset_; }
  void SetStepOffset(float offset);
  // Steepest walkable slope, degrees from horizontal.
  [[nodiscard]] float slopeLimit() const { return slopeLimit_; }
  void SetSlopeLimit(float degrees);
  // Gap kept between the capsule and what it touches, so sweeps start clear of surfaces.
  [[nodiscard]] float skinWidth() const { return skinWidth_; }
  void SetSkinWidth(float width);
  // Moves shorter than this are ignored (the flags of the last move stay).
  [[nodiscard]] float minMoveDistance() const { return minMoveDistance_; }
  void SetMinMoveDistance(float distance) { minMoveDistance_ = distance < 0 ? 0 : distance; }

  // Moves by `motion` (world units) against the solid colliders the object's layer collides with, and moves
  // the transform. Returns which sides touched something during the move; does nothing (returns None) while
  // disabled, without a physics world, or for a motion that is not finite (logged).
  CollisionFlags Move(Vector3 motion);

  [[nodiscard]] bool isGrounded() const { return HasFlag(collisionFlags_, CollisionFlags::Below); }
  [[nodiscard]] CollisionFlags collisionFlags() const { return collisionFlags_; }
  // Actual displacement of the last Move divided by the fixed step (or the frame time outside one).
  [[nodiscard]] Vector3 velocity() const { return velocity_; }

  // World centre of the capsule and its scaled dimensions.
  [[nodiscard]] Vector3 WorldCenter() const;
  [[nodiscard]] float WorldRadius() const;
  [[nodiscard]] float WorldHeight() const;

  void AppendWorldTriangles(std::vector<Vector3>& vertices, std::vector<int>& indices) const override;
  void AppendOutline(std::vector<LineSegment>& lines) const override;

 private:
  float radius_ = 0.5f;
  float height_ = 2.0f;
  float stepOffset_ = 0.3f;
  float slopeLimit_ = 45.0f;
  float skinWidth_ = 0.08f;
  float minMoveDistance_ = 0.001f;
  CollisionFlags collisionFlags_ = CollisionFlags::None;
  Vector3 velocity_{};
};

}  // namespace sky
