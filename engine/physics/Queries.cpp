// Overlap, ray and sweep queries. Bodies are compounds of several colliders, each with its own layer and
// trigger flag; the callbacks below test a body's children one by one (Bullet's per-object tests) so every
// hit is known by its collider and filtered by it.
#include <algorithm>
#include <cmath>

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Physics.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/internal/BulletMath.h"
#include "engine/physics/internal/PhysicsWorld.h"

namespace sky::detail {
namespace {

// Bullet can report contact points for shapes that are merely close, with a positive distance.
// Overlap queries keep a point only at or below this value, so exact touching counts and a gap
// does not.
constexpr float TOUCH_DISTANCE = 0.0f;
// Contacts shallower than this depth are not reported as penetration, so a body resting on a
// surface is not pushed over rounding noise.
constexpr float PENETRATION_SLOP = 1e-4f;

// Finds the collider behind a contact by climbing from the leaf shape through its parents until a
// shape carries a user pointer. That pointer is taken to be a ColliderSlot without checking
// slotKind, so shapes must be tagged with nothing else. The cast goes through SlotTag because that
// is the type stored. Returns null if no shape in the chain is tagged.
ColliderSlot* SlotOfShape(const btCollisionObjectWrapper* wrapper) {
  for (const btCollisionObjectWrapper* w = wrapper; w != nullptr; w = w->m_parent)
    if (void* tag = w->getCollisionShape()->getUserPointer())
      return static_cast<ColliderSlot*>(static_cast<SlotTag*>(tag));
  return nullptr;
}

// The tag tells standalone colliders from bodies through slotKind. It is null for objects without
// a user pointer, which the callbacks below reject.
SlotTag* TagOf(const btBroadphaseProxy* proxy) {
  return static_cast<SlotTag*>(static_cast<btCollisionObject*>(proxy->m_clientObject)->getUserPointer());
}

// Projects p on the segment and clamps to its ends. With a = (0,0,0), b = (0,2,0), p = (1,3,0), t
// is 6 / 4 = 1.5, clamped to 1, so the distance is measured to b: about 1.41. A segment of almost
// no length uses t = 0 to avoid dividing by zero.
float SegmentDistance(Vector3 p, Vector3 a, Vector3 b) {
  Vector3 ab = b - a;
  float len2 = ab.SqrMagnitude();
  float t = len2 > 1e-12f ? Mathf::Clamp01(Vector3::Dot(p - a, ab) / len2) : 0.0f;
  return Vector3::Distance(p, a + ab * t);
}

// Whether a point lies inside a convex collider (meshes have no inside).
bool ContainsPoint(const ColliderSlot& slot, Vector3 point) {
  const Collider& collider = *slot.collider;
  switch (collider.kind()) {
    case ColliderKind::Box: {
      // Moving the point into the box's own space leaves three axis-aligned comparisons, whatever
      // the box's pose. They are strict, so a point exactly on a face is outside.
      Vector3 local = collider.ShapeToWorldMatrix().Inverse().MultiplyPoint3x4(point);
      Vector3 half = static_cast<const BoxCollider&>(collider).size() * 0.5f;
      return std::fabs(local.x) < half.x && std::fabs(local.y) < half.y && std::fabs(local.z) < half.z;
    }
    case ColliderKind::Sphere: {
      Vector3 centre = collider.ShapeToWorldMatrix().MultiplyPoint3x4(Vector3::Zero());
      return Vector3::Distance(point, centre) < static_cast<const SphereCollider&>(collider).WorldRadius();
    }
    case ColliderKind::Capsule: {
      Vector3 a, b;
      float r;
      static_cast<const CapsuleCollider&>(collider).WorldSegment(a, b, r);
      return SegmentDistance(point, a, b) < r;
    }
    case ColliderKind::CharacterController: {
      const auto& controller = static_cast<const CharacterController&>(collider);
      float r = controller.WorldRadius();
      // Half the distance between the two cap centres: height 2 and radius 0.5 give 0.5. A height
      // below the diameter clamps to 0, which leaves a sphere. The axis is world up, not the
      // object's rotation.
      float half = std::max(0.0f, controller.WorldHeight() * 0.5f - r);
      Vector3 c = controller.WorldCenter();
      return SegmentDistance(point, c - Vector3::Up() * half, c + Vector3::Up() * half) < r;
    }
    case ColliderKind::Mesh:
      return false;
  }
  return false;
}

// Hands each accepted collider to visit at most once, until visit returns false. The pointers are
// borrowed from the caller and must stay valid for the whole contactTest.
struct OverlapCallback final : btCollisionWorld::ContactResultCallback {
  const btCollisionObject* probe = nullptr;
  const QueryFilter* filter = nullptr;
  const std::function<bool(ColliderSlot&)>* visit = nullptr;
  // Ids already handed out; one pair of shapes can produce several contact points.
  std::vector<uint32_t> seen;
  bool stopped = false;

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    // Once visit has asked to stop, the remaining objects are turned away here, before any
    // narrow-phase work.
    if (stopped) return false;
    SlotTag* tag = TagOf(proxy);
    if (!tag) return false;
    if (tag->slotKind == SlotKind::Body) return true;  // children are filtered one by one
    return filter->Accepts(*static_cast<ColliderSlot*>(tag));
  }
  btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* wrapper0, int, int,
                           const btCollisionObjectWrapper* wrapper1, int, int) override {
    if (stopped || point.getDistance() > TOUCH_DISTANCE) return 0;
    // Bullet may pass the pair in either order, so the probe is recognised by address.
    const btCollisionObjectWrapper* other = wrapper0->getCollisionObject() == probe ? wrapper1 : wrapper0;
    ColliderSlot* slot = SlotOfShape(other);
    // A body passed needsCollision as a whole, so this is where its children meet the filter.
    if (!slot || !filter->Accepts(*slot)) return 0;
    if (std::find(seen.begin(), seen.end(), slot->id) != seen.end()) return 0;
    seen.push_back(slot->id);
    if (!(*visit)(*slot)) stopped = true;
    return 0;
  }
};

// One raw hit: fraction runs from 0 at the start of the ray to 1 at its end, and the normal is not
// yet normalised or turned toward the ray.
struct RayHitRecord {
  float fraction;
  Vector3 normal;
  ColliderSlot* slot;
};

// Collects every accepted hit, unsorted. Compound bodies are handled inside needsCollision, which
// ray tests each child itself and then returns false so that Bullet does not test the compound a
// second time. That method is const in Bullet, hence the mutable members and the const_cast.
struct RayCallback final : btCollisionWorld::RayResultCallback {
  const QueryFilter* filter = nullptr;
  btTransform from, to;
  mutable ColliderSlot* current = nullptr;  // child being tested by hand
  mutable std::vector<RayHitRecord> hits;

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    SlotTag* tag = TagOf(proxy);
    if (!tag) return false;
    if (tag->slotKind == SlotKind::Collider) return filter->Accepts(*static_cast<ColliderSlot*>(tag));
    auto* body = static_cast<BodySlot*>(tag);
    for (ColliderSlot* child : body->colliders) {
      if (child->childIndex < 0 || !filter->Accepts(*child)) continue;
      // rayTestSingle reports the body's collision object, whose user pointer leads to the body,
      // so the child has to be remembered here. It is cleared afterwards, or a later hit on a
      // standalone collider would be credited to this child.
      current = child;
      btCollisionWorld::rayTestSingle(from, to, body->body.get(), child->shape.get(),
                                      AttachedPose(*body, *child), const_cast<RayCallback&>(*this));
      current = nullptr;
    }
    return false;
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override {
    ColliderSlot* slot = current;
    // With no current child the hit came from Bullet's own traversal, which only standalone
    // colliders are let into, so the user pointer is a ColliderSlot.
    if (!slot)
      slot = static_cast<ColliderSlot*>(static_cast<SlotTag*>(result.m_collisionObject->getUserPointer()));
    btVector3 normal = normalInWorldSpace ? result.m_hitNormalLocal
                                          : result.m_collisionObject->getWorldTransform().getBasis() *
                                                result.m_hitNormalLocal;
    hits.push_back({result.m_hitFraction, FromBt(normal), slot});
    return m_closestHitFraction;  // keep looking: hits are sorted and filtered afterwards
  }
};

// Keeps the nearest surface that blocks the motion. Bodies are tested child by child as in
// RayCallback, and triggers do not block, whatever the filter says.
struct SweepCallback final : btCollisionWorld::ConvexResultCallback {
  const QueryFilter* filter = nullptr;
  const btConvexShape* shape = nullptr;
  btTransform from, to;
  Vector3 direction;
  mutable ColliderSlot* current = nullptr;
  SweepHit best;

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    SlotTag* tag = TagOf(proxy);
    if (!tag) return false;
    if (tag->slotKind == SlotKind::Collider) {
      auto* slot = static_cast<ColliderSlot*>(tag);
      return !slot->trigger && filter->Accepts(*slot);
    }
    auto* body = static_cast<BodySlot*>(tag);
    for (ColliderSlot* child : body->colliders) {
      if (child->childIndex < 0 || child->trigger || !filter->Accepts(*child)) continue;
      current = child;
      btCollisionWorld::objectQuerySingle(shape, from, to, body->body.get(), child->shape.get(),
                                          AttachedPose(*body, *child), const_cast<SweepCallback&>(*this), 0);
      current = nullptr;
    }
    return false;
  }
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool normalInWorldSpace) override {
    btVector3 normal = normalInWorldSpace ? result.m_hitNormalLocal
                                          : result.m_hitCollisionObject->getWorldTransform().getBasis() *
                                                result.m_hitNormalLocal;
    // Normalised so that the dot product below is a cosine. Moving along (1,0,0), a wall with
    // normal (-1,0,0) gives -1 and blocks, while a floor with normal (0,1,0) gives 0 and is passed
    // over without shortening the sweep.
    Vector3 n = FromBt(normal).Normalized();
    // Surfaces the motion moves away from (or along) do not stop it; this lets a capsule resting against a
    // wall slide along it or leave it.
    if (Vector3::Dot(n, direction) > -1e-3f) return m_closestHitFraction;
    if (result.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
    ColliderSlot* slot = current;
    if (!slot)
      slot = static_cast<ColliderSlot*>(static_cast<SlotTag*>(result.m_hitCollisionObject->getUserPointer()));
    // Lowering the fraction lets Bullet skip anything farther away. It carries over between
    // children and objects, so best ends up as the nearest over all of them.
    m_closestHitFraction = result.m_hitFraction;
    best = {true, result.m_hitFraction, FromBt(result.m_hitPointLocal), n, slot};
    return result.m_hitFraction;
  }
};

// Finds the single deepest contact between self and the accepted solid colliders, and the
// translation that undoes it.
struct PenetrationCallback final : btCollisionWorld::ContactResultCallback {
  const btCollisionObject* self = nullptr;
  const QueryFilter* filter = nullptr;
  // Distances are negative inside a shape, so deeper means smaller. Starting at the slop rather
  // than 0 filters out mere touching.
  float deepest = -PENETRATION_SLOP;
  Vector3 push{};
  bool found = false;

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    SlotTag* tag = TagOf(proxy);
    if (!tag) return false;
    if (tag->slotKind == SlotKind::Body) return true;
    auto* slot = static_cast<ColliderSlot*>(tag);
    return !slot->trigger && filter->Accepts(*slot);
  }
  btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* wrapper0, int, int,
                           const btCollisionObjectWrapper* wrapper1, int, int) override {
    float distance = point.getDistance();
    if (distance >= deepest) return 0;
    const bool selfIsFirst = wrapper0->getCollisionObject() == self;
    ColliderSlot* other = SlotOfShape(selfIsFirst ? wrapper1 : wrapper0);
    if (!other || other->trigger || !filter->Accepts(*other)) return 0;
    // The normal points from the second object to the first: along it the first object gets out.
    Vector3 normal = FromBt(point.m_normalWorldOnB);
    // Updated only after the filter has passed, so a deep contact with a rejected collider cannot
    // hide a shallower accepted one.
    deepest = distance;
    // A distance of -0.05 with normal (0,1,0) gives a push of (0,0.05,0) when self is first, and
    // (0,-0.05,0) when it is second.
    push = (selfIsFirst ? normal : -normal) * -distance;
    found = true;
    return 0;
  }
};

}  // namespace

// The probe is a temporary object that is not added to the world. visit runs inside contactTest,
// while Bullet is still walking its objects.
void PhysicsWorld::Overlap(const btConvexShape& shape, const btTransform& pose, const QueryFilter& filter,
                           const std::function<bool(ColliderSlot&)>& visit) {
  btCollisionObject probe;
  probe.setCollisionShape(const_cast<btConvexShape*>(&shape));
  probe.setWorldTransform(pose);
  OverlapCallback callback;
  callback.probe = &probe;
  callback.filter = &filter;
  callback.visit = &visit;
  dynamics_->contactTest(&probe, callback);
}

// Fills hits from nearest to farthest, at most one per collider, replacing the old contents. from
// and to must differ, because the ray is divided by its length.
void PhysicsWorld::Raycast(Vector3 from, Vector3 to, const QueryFilter& filter, std::vector<RaycastHit>& hits,
                           bool firstOnly) {
  hits.clear();
  RayCallback callback;
  callback.m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;  // exact on round shapes
  callback.filter = &filter;
  callback.from = btTransform(btQuaternion::getIdentity(), ToBt(from));
  callback.to = btTransform(btQuaternion::getIdentity(), ToBt(to));
  dynamics_->rayTest(ToBt(from), ToBt(to), callback);

  const Vector3 ray = to - from;
  const float length = ray.Magnitude();
  const Vector3 direction = ray / length;
  // Bullet reports hits in traversal order. Sorting first means the duplicate check below keeps
  // the nearest hit on each collider, for example when a ray crosses several triangles of a mesh.
  std::sort(callback.hits.begin(), callback.hits.end(),
            [](const RayHitRecord& a, const RayHitRecord& b) { return a.fraction < b.fraction; });
  std::vector<uint32_t> seen;
  for (const RayHitRecord& record : callback.hits) {
    if (!record.slot) continue;
    if (std::find(seen.begin(), seen.end(), record.slot->id) != seen.end()) continue;
    seen.push_back(record.slot->id);
    if (ContainsPoint(*record.slot, from)) continue;  // rays leave the shapes they start in unseen
    Vector3 normal = record.normal.Normalized();
    if (Vector3::Dot(normal, direction) > 0) normal = -normal;  // mesh back faces
    // The fraction applies to the full ray, not the unit direction: 0.25 of a ray 20 long is a hit
    // at distance 5.
    hits.push_back({from + ray * record.fraction, normal, record.fraction * length, record.slot->collider});
    // Checked after the skips above, so a collider around the start does not use up the one hit.
    if (firstOnly) return;
  }
}

SweepHit PhysicsWorld::Sweep(const btConvexShape& shape, const btTransform& from, const btTransform& to,
                             const QueryFilter& filter) {
  SweepCallback callback;
  callback.filter = &filter;
  callback.shape = &shape;
  callback.from = from;
  callback.to = to;
  callback.direction = FromBt(to.getOrigin() - from.getOrigin()).Normalized();
  // Without translation there is no direction to compare normals with, so the result is the
  // default SweepHit, even if the two rotations differ.
  if (callback.direction == Vector3::Zero()) return {};
  dynamics_->convexSweepTest(&shape, from, to, callback, 0);
  return callback.best;
}

// push is overwritten in any case and is zero when nothing is found. It resolves only the deepest
// contact; others may remain after the object is moved by it.
bool PhysicsWorld::FindPenetration(btCollisionObject& object, const QueryFilter& filter, Vector3& push) {
  PenetrationCallback callback;
  callback.self = &object;
  callback.filter = &filter;
  dynamics_->contactTest(&object, callback);
  push = callback.push;
  return callback.found;
}

}  // namespace sky::detail

namespace sky {
namespace {

// Null while no physics module is current; the public functions below then return an empty or
// default result, or do nothing.
detail::PhysicsWorld* CurrentWorld() {
  PhysicsModule* module = PhysicsModule::Current();
  return module ? &module->world() : nullptr;
}

detail::QueryFilter MakeFilter(LayerMask mask, QueryTriggerInteraction triggers) {
  detail::QueryFilter filter;
  filter.mask = mask;
  filter.triggers = triggers;
  return filter;
}

// Rejects NaN, infinities and negative values. Zero is accepted, and raised to a tiny radius when
// the capsule is built.
bool ValidRadius(float radius) {
  return std::isfinite(radius) && radius >= 0;
}

// Shared base of the sphere and capsule queries. With no world or an invalid radius visit is not
// called, so callers report nothing found.
void OverlapCapsuleWith(Vector3 point0, Vector3 point1, float radius, LayerMask mask,
                        QueryTriggerInteraction triggers,
                        const std::function<bool(detail::ColliderSlot&)>& visit) {
  detail::PhysicsWorld* world = CurrentWorld();
  if (!world || !ValidRadius(radius)) return;
  Vector3 axis = point1 - point0;
  float length = axis.Magnitude();
  Quaternion rotation =
      length > 1e-6f ? Quaternion::FromToRotation(Vector3::Up(), axis / length) : Quaternion{};
  // Bullet's capsule lies along its local Y axis, and its height excludes the caps. Points (0,0,0)
  // and (0,2,0) with radius 0.5 give a height of 2, 3 tip to tip, centred at (0,1,0). Equal points
  // give height 0, a sphere, which the sphere queries rely on.
  btCapsuleShape shape(std::max(radius, 1e-4f), length);
  world->Overlap(shape, detail::ToBt((point0 + point1) * 0.5f, rotation), MakeFilter(mask, triggers), visit);
}

}  // namespace

bool Physics::CheckSphere(Vector3 center, float radius, LayerMask mask, QueryTriggerInteraction triggers) {
  return CheckCapsule(center, center, radius, mask, triggers);
}

std::vector<Collider*> Physics::OverlapSphere(Vector3 center, float radius, LayerMask mask,
                                              QueryTriggerInteraction triggers) {
  return OverlapCapsule(center, center, radius, mask, triggers);
}

bool Physics::CheckCapsule(Vector3 point0, Vector3 point1, float radius, LayerMask mask,
                           QueryTriggerInteraction triggers) {
  bool found = false;
  OverlapCapsuleWith(point0, point1, radius, mask, triggers, [&](detail::ColliderSlot&) {
    found = true;
    // One collider answers the question, so the query stops here.
    return false;
  });
  return found;
}

std::vector<Collider*> Physics::OverlapCapsule(Vector3 point0, Vector3 point1, float radius, LayerMask mask,
                                               QueryTriggerInteraction triggers) {
  std::vector<Collider*> found;
  OverlapCapsuleWith(point0, point1, radius, mask, triggers, [&](detail::ColliderSlot& slot) {
    found.push_back(slot.collider);
    return true;
  });
  return found;
}

// direction need not be unit length, and maxDistance is measured in world units. hit is written
// only when the result is true.
bool Physics::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance, LayerMask mask,
                      QueryTriggerInteraction triggers) {
  detail::PhysicsWorld* world = CurrentWorld();
  Vector3 unit = direction.Normalized();
  // Written as a negated comparison so that a NaN distance is rejected too.
  if (!world || unit == Vector3::Zero() || !(maxDistance > 0)) return false;
  std::vector<RaycastHit> hits;
  // The cap keeps the end point finite when maxDistance is infinite.
  world->Raycast(origin, origin + unit * std::min(maxDistance, MAX_DISTANCE), MakeFilter(mask, triggers),
                 hits, true);
  if (hits.empty()) return false;
  hit = hits.front();
  return true;
}

bool Physics::Raycast(Vector3 origin, Vector3 direction, float maxDistance, LayerMask mask,
                      QueryTriggerInteraction triggers) {
  RaycastHit hit;
  return Raycast(origin, direction, hit, maxDistance, mask, triggers);
}

// Returns one hit per collider, nearest first, and an empty list for a zero direction or a
// distance that is not positive.
std::vector<RaycastHit> Physics::RaycastAll(Vector3 origin, Vector3 direction, float maxDistance,
                                            LayerMask mask, QueryTriggerInteraction triggers) {
  std::vector<RaycastHit> hits;
  detail::PhysicsWorld* world = CurrentWorld();
  Vector3 unit = direction.Normalized();
  if (!world || unit == Vector3::Zero() || !(maxDistance > 0)) return hits;
  world->Raycast(origin, origin + unit * std::min(maxDistance, MAX_DISTANCE), MakeFilter(mask, triggers),
                 hits, false);
  return hits;
}

Vector3 Physics::gravity() {
  detail::PhysicsWorld* world = CurrentWorld();
  return world ? world->gravity() : Vector3{0, -9.81f, 0};
}

// Without a current world the value is dropped, not stored for a later one.
void Physics::SetGravity(Vector3 gravity) {
  if (detail::PhysicsWorld* world = CurrentWorld()) world->SetGravity(gravity);
}

void Physics::SyncTransforms() {
  if (detail::PhysicsWorld* world = CurrentWorld()) world->SyncTransforms();
}

}  // namespace sky
