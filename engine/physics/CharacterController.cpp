#include "engine/physics/CharacterController.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/internal/BulletMath.h"
#include "engine/physics/internal/ColliderGeometry.h"
#include "engine/physics/internal/PhysicsWorld.h"

namespace sky {
namespace {

constexpr int MAX_SLIDE_ITERATIONS = 5;
constexpr int MAX_DEPENETRATION_ITERATIONS = 4;
constexpr float MIN_SKIN = 1e-3f;
constexpr float TINY_MOTION = 1e-5f;
// Grazing hits would back off by skin / cos(angle) along the motion; past this the backing off is capped.
constexpr float MIN_APPROACH_COSINE = 0.1f;

using detail::ColliderSlot;
using detail::PhysicsWorld;
using detail::SweepHit;
using detail::ToBt;

// One Move in progress: the capsule's centre and what it touched.
struct MoveState {
  PhysicsWorld* world;
  const btConvexShape* shape;
  detail::QueryFilter filter;
  Vector3 centre;
  float radius;
  float halfSegment;  // centre to the centre of either end sphere
  float skin;
  float minWalkableNormalY;
  CollisionFlags flags = CollisionFlags::None;

  SweepHit SweepTo(Vector3 target) const {
    btTransform from(btQuaternion::getIdentity(), ToBt(centre));
    btTransform to(btQuaternion::getIdentity(), ToBt(target));
    return world->Sweep(*shape, from, to, filter);
  }

  // Which part of the capsule a contact point lies on.
  CollisionFlags Classify(Vector3 point) const {
    float height = point.y - centre.y;
    if (height <= -halfSegment + 1e-3f) return CollisionFlags::Below;
    if (height >= halfSegment - 1e-3f) return CollisionFlags::Above;
    return CollisionFlags::Sides;
  }

  // Moves the capsule along `motion` until it hits something, stopping `skin` short of the surface
  // (measured along its normal). Returns the hit, or an empty hit after moving all the way; `travelled` is
  // the distance actually moved.
  SweepHit MoveUntilHit(Vector3 motion, float& travelled) {
    travelled = 0;
    float length = motion.Magnitude();
    if (length < TINY_MOTION) return {};
    Vector3 direction = motion / length;
    SweepHit hit = SweepTo(centre + motion);
    if (!hit.hit) {
      centre += motion;
      travelled = length;
      return hit;
    }
    float approach = std::max(-Vector3::Dot(direction, hit.normal), MIN_APPROACH_COSINE);
    travelled = std::max(0.0f, hit.fraction * length - skin / approach);
    centre += direction * travelled;
    return hit;
  }
};

// Removes from `motion` the part that points into the plane with this normal.
Vector3 ClipAgainst(Vector3 motion, Vector3 normal) {
  float into = Vector3::Dot(motion, normal);
  return into < 0 ? motion - normal * into : motion;
}

}  // namespace

void CharacterController::SetRadius(float radius) {
  radius = std::max(radius, 0.0f);
  if (radius_ == radius) return;
  radius_ = radius;
  MarkShapeChanged();
}

void CharacterController::SetHeight(float height) {
  height = std::max(height, 0.0f);
  if (height_ == height) return;
  height_ = height;
  MarkShapeChanged();
}

void CharacterController::SetStepOffset(float offset) {
  stepOffset_ = Mathf::Clamp(offset, 0.0f, std::max(height_, 2 * radius_));
}

void CharacterController::SetSlopeLimit(float degrees) {
  slopeLimit_ = Mathf::Clamp(degrees, 0.0f, 180.0f);
}

void CharacterController::SetSkinWidth(float width) {
  skinWidth_ = std::max(width, MIN_SKIN);
}

Vector3 CharacterController::WorldCenter() const {
  return transform().position() + Vector3::Scale(center(), transform().lossyScale());
}

float CharacterController::WorldRadius() const {
  Vector3 scale = transform().lossyScale();
  return radius_ * std::max(std::fabs(scale.x), std::fabs(scale.z));
}

float CharacterController::WorldHeight() const {
  return std::max(height_ * std::fabs(transform().lossyScale().y), 2 * WorldRadius());
}

// Collide and slide on convex sweeps of the capsule, in three phases, the usual way for character capsules:
//
//   0. Depenetrate: if the capsule starts inside a solid (a platform moved into it, a teleport), push it out
//      along the deepest contact's normal, at most MAX_DEPENETRATION_ITERATIONS times.
//   1. Up: when grounded and moving sideways, lift by stepOffset (plus any upward part of the motion),
//      stopping under a ceiling. Lifted, the capsule passes over ledges up to stepOffset high.
//   2. Sides: sweep the horizontal motion; on a hit, stop skinWidth short of the surface and slide the rest
//      of the motion along it, at most MAX_SLIDE_ITERATIONS times. A surface steeper than slopeLimit, or
//      touched higher than stepOffset above the feet, slides as a vertical wall (its normal flattened), so
//      steep slopes and ledge edges cannot be climbed by sliding; a second hit against a different plane
//      slides along the crease of the two.
//   3. Down: sweep down by the lift plus any downward part of the motion, landing skinWidth above what is
//      hit. Landing higher than the start on a surface steeper than slopeLimit cancels the step: the move is
//      redone once without lifting.
//
// Flags come from where hits touch the capsule: below the lower sphere's centre Below, above the upper
// sphere's centre Above, Sides otherwise.
CollisionFlags CharacterController::Move(Vector3 motion) {
  if (!IsInWorld() || !isActiveAndEnabled()) return CollisionFlags::None;
  ColliderSlot& slot = *this->slot();
  PhysicsWorld& world = *slot.world;
  if (slot.shapeDirty || !slot.object) world.UpdateControllerObject(slot);
  if (!slot.shape || !slot.object) return CollisionFlags::None;
  if (!std::isfinite(motion.x) || !std::isfinite(motion.y) || !std::isfinite(motion.z)) {
    Log::Error("CharacterController.Move: the motion is not a finite vector", this);
    return CollisionFlags::None;
  }
  if (motion.Magnitude() < minMoveDistance_) return collisionFlags_;

  MoveState state{&world,
                  static_cast<const btConvexShape*>(slot.shape.get()),
                  {},
                  WorldCenter(),
                  WorldRadius(),
                  std::max(0.0f, WorldHeight() * 0.5f - WorldRadius()),
                  skinWidth_,
                  std::cos(slopeLimit_ * Mathf::DEG_TO_RAD)};
  state.filter.mask = PhysicsLayers::CollisionMask(layer());
  state.filter.triggers = QueryTriggerInteraction::Ignore;
  state.filter.ignoreObject = slot.object.get();
  const Vector3 start = state.centre;

  // 0. Depenetrate.
  for (int i = 0; i < MAX_DEPENETRATION_ITERATIONS; ++i) {
    slot.object->setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(state.centre)));
    Vector3 push;
    if (!world.FindPenetration(*slot.object, state.filter, push)) break;
    state.centre += push + push.Normalized() * 1e-3f;
  }
  const Vector3 afterDepenetration = state.centre;
  const float feetY = afterDepenetration.y - state.halfSegment - state.radius;

  const Vector3 up = Vector3::Up();
  const float vertical = motion.y;
  const Vector3 horizontal{motion.x, 0, motion.z};
  const bool wasGrounded = isGrounded();
  bool allowStep = wasGrounded && stepOffset_ > 0 && horizontal.Magnitude() > TINY_MOTION;

  for (int attempt = 0; attempt < 2; ++attempt) {
    state.centre = afterDepenetration;
    state.flags = CollisionFlags::None;

    // 1. Up.
    const float lift = allowStep ? stepOffset_ : 0.0f;
    const float upward = std::max(vertical, 0.0f);
    float lifted = 0;
    if (lift + upward > TINY_MOTION) {
      SweepHit hit = state.MoveUntilHit(up * (lift + upward), lifted);
      if (hit.hit && upward > 0) state.flags |= CollisionFlags::Above;
    }
    const float stepLifted = std::max(0.0f, lifted - upward);

    // 2. Sides.
    Vector3 remaining = horizontal;
    Vector3 previousNormal{};
    bool hasPrevious = false;
    for (int i = 0; i < MAX_SLIDE_ITERATIONS && remaining.Magnitude() > TINY_MOTION; ++i) {
      float travelled;
      SweepHit hit = state.MoveUntilHit(remaining, travelled);
      if (!hit.hit) break;
      state.flags |= state.Classify(hit.point);
      // The part given up to the skin is slid too, so grazing a wall loses no progress along it.
      Vector3 rest = remaining.Normalized() * std::max(0.0f, remaining.Magnitude() - travelled);
      Vector3 normal = hit.normal;
      // A walkable slope is slid up, but only where it starts below the step height: the rounded bottom
      // of the capsule meets a ledge's edge at a slant that looks walkable, and that edge is a wall.
      const bool walkable =
          normal.y >= state.minWalkableNormalY && hit.point.y <= feetY + stepOffset_ + 1e-3f;
      if (!walkable) {
        Vector3 flat{normal.x, 0, normal.z};
        if (flat.Magnitude() > 1e-4f) normal = flat.Normalized();
      }
      Vector3 slid = ClipAgainst(rest, normal);
      if (hasPrevious && Vector3::Dot(slid, previousNormal) < -1e-5f) {
        Vector3 crease = Vector3::Cross(previousNormal, normal).Normalized();
        slid = crease * Vector3::Dot(slid, crease);
      }
      previousNormal = normal;
      hasPrevious = true;
      remaining = slid;
    }

    // 3. Down.
    const float downward = stepLifted + std::max(-vertical, 0.0f);
    bool steepLanding = false;
    if (downward > TINY_MOTION) {
      float travelled;
      SweepHit hit = state.MoveUntilHit(-up * downward, travelled);
      if (hit.hit) {
        CollisionFlags where = state.Classify(hit.point);
        state.flags |= where;
        steepLanding = where == CollisionFlags::Below && hit.normal.y < state.minWalkableNormalY;
      }
    }
    if (allowStep && steepLanding && state.centre.y > afterDepenetration.y + 1e-3f) {
      allowStep = false;  // the step climbed onto something too steep to stand on
      continue;
    }
    break;
  }

  Vector3 displacement = state.centre - start;
  transform().SetPosition(transform().position() + displacement);
  world.UpdateControllerObject(slot);
  collisionFlags_ = state.flags;
  float dt = Time::inFixedTimeStep() ? Time::fixedDeltaTime() : Time::deltaTime();
  velocity_ = dt > 0 ? displacement / dt : Vector3::Zero();
  return state.flags;
}

void CharacterController::AppendWorldTriangles(std::vector<Vector3>& vertices,
                                               std::vector<int>& indices) const {
  Vector3 c = WorldCenter();
  float r = WorldRadius();
  float half = std::max(0.0f, WorldHeight() * 0.5f - r);
  detail::AppendCapsuleTriangles(c - Vector3::Up() * half, c + Vector3::Up() * half, r, vertices, indices);
}

void CharacterController::AppendOutline(std::vector<LineSegment>& lines) const {
  Vector3 c = WorldCenter();
  float r = WorldRadius();
  float half = std::max(0.0f, WorldHeight() * 0.5f - r);
  detail::AppendCapsuleOutline(c - Vector3::Up() * half, c + Vector3::Up() * half, r, lines);
}

}  // namespace sky
