// The world: the registry of colliders and their own Bullet objects, the sync of transforms into Bullet and
// the step. Bodies and joints are in PhysicsBodies.cpp, trigger contacts in TriggerContacts.cpp, queries in
// Queries.cpp.
#include "engine/physics/internal/PhysicsWorld.h"

#include <BulletCollision/CollisionShapes/btScaledBvhTriangleMeshShape.h>

#include <algorithm>
#include <cassert>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/internal/BulletMath.h"
#include "engine/physics/internal/ColliderGeometry.h"

namespace sky::detail {
namespace {

constexpr float MESH_MARGIN = 0.0f;
constexpr float SECONDS_BEFORE_SLEEP = 0.6f;
constexpr int SOLVER_ITERATIONS = 20;  // ragdolls need more than Bullet's 10 to settle
// Rest stabilisation (see StabiliseResting): a touching body slower than this is stopped.
constexpr float REST_LINEAR = 0.1f;   // m/s
constexpr float REST_ANGULAR = 0.3f;  // rad/s
constexpr float REST_DAMPING = 0.005f;
constexpr int MAX_JOINT_CHAIN = 8;
constexpr int KINEMATIC_IDLE_SYNCS = 3;

// The result depends on the order of the calls as well as on the values, so the same transforms
// chained in another order give another hash.
uint64_t Mix(uint64_t hash, uint64_t value) {
  hash ^= value + 0x9e3779b97f4a7c15ull + (hash << 6) + (hash >> 2);
  return hash;
}

// An object without a user pointer counts as not moving. A Rigidbody's object counts as moving
// even while it is kinematic; a collider's own object answers for itself.
bool IsMovingObject(const btCollisionObject* object) {
  const auto* tag = static_cast<const SlotTag*>(object->getUserPointer());
  if (!tag) return false;
  if (tag->slotKind == SlotKind::Body) return true;
  return static_cast<const ColliderSlot*>(tag)->IsMoving();
}

// Broadphase pairs: the layer matrix (carried in the proxies' group and mask), and only pairs where at least
// one side can move. Static-against-static pairs never matter, for contacts or for triggers.
class PairFilter final : public btOverlapFilterCallback {
 public:
  bool needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const override {
    // Both sides must accept the other, so a layer pair switched off in just one of the two masks
    // is still rejected.
    if (!(proxy0->m_collisionFilterGroup & proxy1->m_collisionFilterMask)) return false;
    if (!(proxy1->m_collisionFilterGroup & proxy0->m_collisionFilterMask)) return false;
    return IsMovingObject(static_cast<const btCollisionObject*>(proxy0->m_clientObject)) ||
           IsMovingObject(static_cast<const btCollisionObject*>(proxy1->m_clientObject));
  }
};

// Contact generation in the step: triggers are left to the trigger pass, pairs of static or kinematic objects
// need no contacts and sleeping pairs keep theirs. This lives in the near callback, not in needsCollision:
// Bullet's pair algorithms ask needsCollision too when the trigger pass and the queries test pairs directly,
// and must then always answer (two sleeping objects still overlap).
void FilteringNearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                           const btDispatcherInfo& info) {
  auto* body0 = static_cast<btCollisionObject*>(pair.m_pProxy0->m_clientObject);
  auto* body1 = static_cast<btCollisionObject*>(pair.m_pProxy1->m_clientObject);
  // CF_NO_CONTACT_RESPONSE, which UpdateOwnObject sets on triggers, makes hasContactResponse
  // false.
  if (!body0->hasContactResponse() || !body1->hasContactResponse()) return;
  if (body0->isStaticOrKinematicObject() && body1->isStaticOrKinematicObject()) return;
  if (!body0->isActive() && !body1->isActive()) return;
  btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
}

class FilteringDispatcher final : public btCollisionDispatcher {
 public:
  using btCollisionDispatcher::btCollisionDispatcher;
  // Bullet's default version also turns down pairs in which both objects are inactive. This one
  // looks at the ignore lists alone, which addConstraint fills when joined bodies should not
  // collide.
  bool needsCollision(const btCollisionObject* body0, const btCollisionObject* body1) override {
    return body0->checkCollideWith(body1) && body1->checkCollideWith(body0);  // joined bodies may ignore
  }
};

Vector3 AbsVector(Vector3 v) {
  return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)};
}

}  // namespace

// World pose of a collider's shape: the transform's position plus the scaled centre, and its rotation.
void ShapePose(const Collider& collider, Vector3 scale, Vector3& position, Quaternion& rotation) {
  const Transform& t = collider.transform();
  rotation = t.rotation();
  position = t.position() + rotation * Vector3::Scale(collider.center(), scale);
}

// Fingerprints the path from a transform up to the root, or up to but not including stopAt. The
// structure hash takes addresses alone and so changes on reparenting; the pose hash also takes
// change counts and so changes when a transform on the path is altered. Comparing keys lets a sync
// spot changes without working out world poses.
ChainKey ComputeChainKey(const Transform& transform, const Transform* stopAt) {
  ChainKey key;
  key.pose = 1469598103934665603ull;
  key.structure = 1469598103934665603ull;
  for (const Transform* t = &transform; t != nullptr; t = t->parent()) {
    // The stop transform is left out of both hashes. A collider keyed up to its body therefore
    // keeps its key when the body itself moves, and the compound needs no rebuild. With a null
    // stopAt the walk runs to the root and reachedStop is not set here.
    if (t == stopAt) {
      key.reachedStop = true;
      break;
    }
    auto address = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(t));
    key.structure = Mix(key.structure, address);
    key.pose = Mix(Mix(key.pose, address), t->ChangeCount());
  }
  return key;
}

ChainKey WorldPoseKey(const Transform& transform) {
  ChainKey key;
  key.pose = transform.WorldPoseVersion();
  key.structure = transform.HierarchyVersion();
  return key;
}

// Decides whether a query may report this collider. The ignoreObject test can match just a
// collider with an object of its own, since one inside a compound has a null object.
bool QueryFilter::Accepts(const ColliderSlot& slot) const {
  if (slot.object && slot.object.get() == ignoreObject) return false;
  if (slot.trigger && triggers == QueryTriggerInteraction::Ignore) return false;
  if (!slot.shape || slot.unsupported) return false;
  return mask.Contains(slot.collider->layer());
}

PhysicsWorld::PhysicsWorld() {
  configuration_ = std::make_unique<btDefaultCollisionConfiguration>();
  dispatcher_ = std::make_unique<FilteringDispatcher>(configuration_.get());
  dispatcher_->setNearCallback(FilteringNearCallback);
  broadphase_ = std::make_unique<btDbvtBroadphase>();
  pairFilter_ = std::make_unique<PairFilter>();
  // The pair cache keeps this raw pointer, so the filter is a member that has to live as long as
  // the broadphase uses it.
  broadphase_->getOverlappingPairCache()->setOverlapFilterCallback(pairFilter_.get());
  solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
  dynamics_ = std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(),
                                                        configuration_.get());
  dynamics_->setGravity(btVector3(0, -9.81f, 0));
  // Static objects are kept asleep and their boxes updated only when they move (see UpdateOwnObject).
  dynamics_->setForceUpdateAllAabbs(false);
  dynamics_->getSolverInfo().m_numIterations = SOLVER_ITERATIONS;
  // This is a global variable of Bullet, so the value applies to other Bullet worlds in the
  // process too.
  gDeactivationTime = SECONDS_BEFORE_SLEEP;
  // Remembers the layer settings in force now, so that the first sync does not re-add everything
  // for nothing.
  layersVersion_ = PhysicsLayers::Version();
}

PhysicsWorld::~PhysicsWorld() {
  // Components may outlive the module (a module torn down on its own): cut their links without callbacks.
  for (auto& joint : joints_) {
    DestroyJointConstraint(*joint);
    joint->joint->slot_ = nullptr;
  }
  CompactColliders();
  for (auto& collider : colliders_) {
    if (collider->object && collider->objectInWorld) dynamics_->removeCollisionObject(collider->object.get());
    collider->collider->slot_ = nullptr;
  }
  for (auto& body : bodies_) {
    if (body->inWorld) dynamics_->removeRigidBody(body->body.get());
    body->rb->slot_ = nullptr;
  }
}

// ---------------------------------------------------------------------------------------------------------
// Registry

ColliderSlot* PhysicsWorld::NewColliderSlot(Collider& collider) {
  auto slot = std::make_unique<ColliderSlot>();
  slot->slotKind = SlotKind::Collider;
  slot->id = nextId_++;
  slot->collider = &collider;
  slot->sceneObject = &collider.gameObject();
  slot->world = this;
  slot->controller = collider.kind() == ColliderKind::CharacterController;
  slot->layer = collider.layer();
  ColliderSlot* raw = slot.get();
  collider.slot_ = raw;
  slot->listIndex = colliders_.size();
  colliders_.push_back(std::move(slot));
  return raw;
}

void PhysicsWorld::CompactColliders() {
  if (colliderHoles_ == 0) return;
  std::erase(colliders_, nullptr);
  colliderHoles_ = 0;
  for (size_t i = 0; i < colliders_.size(); ++i)
    colliders_[i]->listIndex = i;
}

// Does nothing for a collider that is already registered. Otherwise the nearest Rigidbody decides
// whether it becomes part of a body or stands alone.
void PhysicsWorld::AddCollider(Collider& collider) {
  if (collider.slot_) return;
  ColliderSlot* slot = NewColliderSlot(collider);
  AttachCollider(*slot, FindBodyFor(collider));
}

void PhysicsWorld::RemoveCollider(Collider& collider, bool deliverExits) {
  ColliderSlot* slot = collider.slot_;
  if (!slot) return;
  EndContactsOf(*slot, deliverExits);
  DetachCollider(*slot);
  collider.slot_ = nullptr;
  assert(slot->listIndex < colliders_.size() && colliders_[slot->listIndex].get() == slot);
  colliders_[slot->listIndex].reset();
  ++colliderHoles_;
  DeliverPendingExits();
}

// The nearest Rigidbody, on the object itself or above it, settles the matter. If that one has no
// slot the result is null; the search does not go on to a body further up.
BodySlot* PhysicsWorld::FindBodyFor(const Collider& collider) const {
  for (const Transform* t = &collider.transform(); t != nullptr; t = t->parent())
    if (Rigidbody* rb = t->gameObject().GetComponent<Rigidbody>()) return rb->slot_;
  return nullptr;
}

// Takes a detached slot and reads its trigger flag and layer afresh from the component.
// HasOwnObject has to hold when body is null, because the other branch dereferences it. Resetting
// shapeDirty to true makes the following update or rebuild create the shape.
void PhysicsWorld::AttachCollider(ColliderSlot& slot, BodySlot* body) {
  Collider& collider = *slot.collider;
  slot.body = body;
  slot.trigger = collider.isTrigger();
  slot.layer = collider.layer();
  slot.shapeDirty = true;
  slot.unsupported = false;
  slot.childIndex = -1;
  ++slot.version;
  if (body) body->colliders.push_back(&slot);
  if (slot.HasOwnObject()) {
    UpdateOwnObject(slot, true);
  } else {
    RebuildCompound(*body);
  }
}

// Undoes AttachCollider but keeps the shape. The slot must still hold the trigger flag it was
// attached with.
void PhysicsWorld::DetachCollider(ColliderSlot& slot) {
  RemoveOwnObject(slot);
  BodySlot* body = slot.body;
  slot.body = nullptr;
  slot.childIndex = -1;
  if (!body) return;
  std::erase(body->colliders, &slot);
  // The stored flag tells whether the collider was in the compound; triggers are left out of it,
  // so their removal changes nothing there.
  if (!slot.trigger) RebuildCompound(*body);
}

void PhysicsWorld::RemoveOwnObject(ColliderSlot& slot) {
  // The Bullet world holds a raw pointer to the object, so it is taken out before being freed.
  if (slot.object && slot.objectInWorld) dynamics_->removeCollisionObject(slot.object.get());
  slot.objectInWorld = false;
  slot.object.reset();
}

// Creates the Bullet shape at the given world scale and works out its volume, which
// RebuildCompound uses as the weight for the centre of mass. A mesh without triangles leaves the
// shape null, and callers have to cope with that.
void PhysicsWorld::BuildShape(ColliderSlot& slot, Vector3 scale) {
  Collider& collider = *slot.collider;
  // Released from the outside in: the scaled shape refers to the mesh shape, which refers to the
  // index array, which points into the two vectors.
  slot.shape.reset();
  slot.meshShape.reset();
  slot.meshArray.reset();
  slot.meshVertices.clear();
  slot.meshIndices.clear();
  slot.volume = 0;
  Vector3 absScale = AbsVector(scale);
  switch (collider.kind()) {
    case ColliderKind::Box: {
      Vector3 size = Vector3::Scale(static_cast<BoxCollider&>(collider).size(), absScale);
      // Bullet boxes take half-sizes. A size of (2, 1, 1) at scale 1 gives halves (1, 0.5, 0.5)
      // and a volume of 8 * 0.25 = 2.
      btVector3 half(std::max(size.x * 0.5f, MIN_EXTENT), std::max(size.y * 0.5f, MIN_EXTENT),
                     std::max(size.z * 0.5f, MIN_EXTENT));
      slot.shape = std::make_unique<btBoxShape>(half);
      slot.volume = 8 * half.x() * half.y() * half.z();
      break;
    }
    case ColliderKind::Sphere: {
      // A Bullet sphere cannot be stretched, so under uneven scale the largest component sets the
      // radius.
      float r = std::max(static_cast<SphereCollider&>(collider).radius() * MaxAbs(absScale), MIN_EXTENT);
      slot.shape = std::make_unique<btSphereShape>(r);
      slot.volume = 4.0f / 3.0f * Mathf::PI * r * r * r;
      break;
    }
    case ColliderKind::Capsule: {
      auto& capsule = static_cast<CapsuleCollider&>(collider);
      int axis = capsule.direction();
      // The radius follows the larger scale of the two axes across the capsule. For direction 1
      // (y) those are axes 2 and 0.
      float r = std::max(capsule.radius() * std::max(absScale[(axis + 1) % 3], absScale[(axis + 2) % 3]),
                         MIN_EXTENT);
      // Bullet wants the length between the cap centres, without the caps. Height 2 with radius
      // 0.5 gives 1; a height below twice the radius gives 0, which is a plain sphere.
      float cylinder = std::max(0.0f, capsule.height() * absScale[axis] - 2 * r);
      if (axis == 0) slot.shape = std::make_unique<btCapsuleShapeX>(r, cylinder);
      if (axis == 1) slot.shape = std::make_unique<btCapsuleShape>(r, cylinder);
      if (axis == 2) slot.shape = std::make_unique<btCapsuleShapeZ>(r, cylinder);
      slot.volume = Mathf::PI * r * r * cylinder + 4.0f / 3.0f * Mathf::PI * r * r * r;
      break;
    }
    case ColliderKind::CharacterController: {
      auto& controller = static_cast<CharacterController&>(collider);
      float r = std::max(controller.WorldRadius(), MIN_EXTENT);
      // The world radius and height come from the controller, so scale is not applied here. The
      // volume stays 0.
      slot.shape = std::make_unique<btCapsuleShape>(r, std::max(0.0f, controller.WorldHeight() - 2 * r));
      break;
    }
    case ColliderKind::Mesh: {
      auto& mesh = static_cast<MeshCollider&>(collider);
      if (mesh.triangleCount() == 0) break;
      slot.meshVertices.reserve(mesh.vertices().size() * 3);
      // Bullet's index array keeps pointers to this data instead of copying it. The slot holds its
      // own copies, and the vectors must not be resized while the mesh shape exists.
      for (Vector3 v : mesh.vertices())
        slot.meshVertices.insert(slot.meshVertices.end(), {v.x, v.y, v.z});
      slot.meshIndices = mesh.indices();
      slot.meshArray = std::make_unique<btTriangleIndexVertexArray>(
          mesh.triangleCount(), slot.meshIndices.data(), static_cast<int>(3 * sizeof(int)),
          static_cast<int>(mesh.vertices().size()), slot.meshVertices.data(),
          static_cast<int>(3 * sizeof(float)));
      slot.meshShape = std::make_unique<btBvhTriangleMeshShape>(slot.meshArray.get(), true);
      slot.meshShape->setMargin(MESH_MARGIN);
      // The mesh takes the signed scale, unlike the other shapes, so a mirrored object gets a
      // mirrored collision mesh.
      slot.shape = std::make_unique<btScaledBvhTriangleMeshShape>(slot.meshShape.get(), ToBt(scale));
      break;
    }
  }
  // The cast to SlotTag matters: the pointer is stored as void* and read back as a SlotTag*, so it
  // has to be the address of that base.
  if (slot.shape) slot.shape->setUserPointer(static_cast<SlotTag*>(&slot));
  slot.builtScale = scale;
  slot.shapeDirty = false;
  ++slot.version;
}

void PhysicsWorld::UpdateOwnObject(ColliderSlot& slot, bool force, const ChainKey* knownKey) {
  Collider& collider = *slot.collider;
  const Transform& transform = collider.transform();
  ChainKey key = knownKey ? *knownKey : WorldPoseKey(transform);
  if (!force && key == slot.chain && !slot.shapeDirty) return;
  const bool moved = !(key == slot.chain);
  slot.chain = key;

  Vector3 scale = transform.lossyScale();
  bool rebuilt = false;
  if (slot.shapeDirty || !slot.shape || !(scale == slot.builtScale) || force) {
    BuildShape(slot, scale);
    rebuilt = true;
  }
  if (!slot.shape) {
    RemoveOwnObject(slot);
    return;
  }
  if (!slot.object) {
    slot.object = std::make_unique<btCollisionObject>();
    slot.object->setUserPointer(static_cast<SlotTag*>(&slot));
  }
  btCollisionObject& object = *slot.object;
  if (rebuilt) {
    // A new shape needs a fresh broadphase proxy, so take the object out and put it back.
    if (slot.objectInWorld) dynamics_->removeCollisionObject(&object);
    slot.objectInWorld = false;
    object.setCollisionShape(slot.shape.get());
    int flags = 0;
    if (slot.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    flags |= slot.controller ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    object.setCollisionFlags(flags);
  }

  Vector3 position;
  Quaternion rotation;
  if (slot.controller) {
    position = static_cast<CharacterController&>(collider).WorldCenter();
    rotation = Quaternion::Identity();
  } else {
    ShapePose(collider, scale, position, rotation);
  }
  btTransform pose = ToBt(position, rotation);
  // What rested on a moved static collider must wake, where it was as well as where it is now.
  const bool wakeNeighbours = moved && !slot.trigger && !slot.controller && slot.objectInWorld;
  if (wakeNeighbours) WakeBodiesNear(object);
  object.setWorldTransform(pose);
  object.setInterpolationWorldTransform(pose);

  if (!slot.objectInWorld) {
    int group = 1 << slot.layer;
    int mask = static_cast<int>(PhysicsLayers::CollisionMask(slot.layer).value);
    dynamics_->addCollisionObject(&object, group, mask);
    slot.objectInWorld = true;
    // Controllers stay awake so that sleeping bodies they walk into wake up; everything else sleeps and is
    // updated by hand.
    object.forceActivationState(slot.controller ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
  } else {
    dynamics_->updateSingleAabb(&object);
  }
  ++slot.version;
  if (wakeNeighbours) WakeBodiesNear(object);
}

void PhysicsWorld::UpdateControllerObject(ColliderSlot& slot) {
  if (!slot.object || !slot.objectInWorld) {
    UpdateOwnObject(slot, true);
    return;
  }
  btTransform pose(btQuaternion::getIdentity(),
                   ToBt(static_cast<CharacterController*>(slot.collider)->WorldCenter()));
  slot.object->setWorldTransform(pose);
  slot.object->setInterpolationWorldTransform(pose);
  dynamics_->updateSingleAabb(slot.object.get());
  slot.chain = WorldPoseKey(slot.collider->transform());
  ++slot.version;
}

// Wakes the dynamic bodies whose broadphase boxes overlap the object's box at its current Bullet
// pose. A caller that moves the object has to call it before and after to cover both places.
void PhysicsWorld::WakeBodiesNear(const btCollisionObject& object) {
  struct Waker final : btBroadphaseAabbCallback {
    bool process(const btBroadphaseProxy* proxy) override {
      auto* other = static_cast<btCollisionObject*>(proxy->m_clientObject);
      if (auto* body = btRigidBody::upcast(other); body && !body->isStaticOrKinematicObject())
        body->activate();
      return true;
    }
  } waker;
  btVector3 low, high;
  object.getCollisionShape()->getAabb(object.getWorldTransform(), low, high);
  // Widens the box by 0.05 on each side, so bodies resting with a small gap are found too.
  btVector3 slack(0.05f, 0.05f, 0.05f);
  broadphase_->aabbTest(low - slack, high + slack, waker);
}

// ---------------------------------------------------------------------------------------------------------
// Sync and step

void PhysicsWorld::AdoptExistingComponents() {
  Engine* engine = Engine::CurrentOrNull();
  if (!engine) return;
  engine->VisitAllObjects(false, [&](GameObject& object) {
    for (Rigidbody* rb : object.GetComponents<Rigidbody>())
      if (rb->isActiveAndEnabled()) AddBody(*rb);
  });
  engine->VisitAllObjects(false, [&](GameObject& object) {
    for (Collider* collider : object.GetComponents<Collider>())
      if (collider->isActiveAndEnabled()) AddCollider(*collider);
    for (Joint* joint : object.GetComponents<Joint>())
      if (joint->isActiveAndEnabled()) AddJoint(*joint);
  });
}

void PhysicsWorld::RefreshFilters() {
  layersVersion_ = PhysicsLayers::Version();
  CompactColliders();
  for (auto& collider : colliders_)
    if (collider->objectInWorld) {
      dynamics_->removeCollisionObject(collider->object.get());
      collider->objectInWorld = false;
      UpdateOwnObject(*collider, true);
    }
  for (auto& body : bodies_)
    if (body->inWorld) {
      RemoveBodyFromWorld(*body);
      AddBodyToWorld(*body);
    }
}

void PhysicsWorld::SyncTransforms() {
  if (PhysicsLayers::Version() != layersVersion_) RefreshFilters();
  CompactColliders();

  for (size_t i = 0; i < colliders_.size(); ++i) {
    // Reads the scene object through the slot's own pointers: the collider itself is only touched when a
    // setter marked the shape changed (this loop runs over every collider twice a frame).
    ColliderSlot& slot = *colliders_[i];
    const int layer = slot.sceneObject->layer();
    if ((slot.shapeDirty && slot.trigger != slot.collider->isTrigger()) || layer != slot.layer) {
      // Moving between a body's compound and an object of its own, or to another layer: rebuild.
      BodySlot* body = slot.body;
      DetachCollider(slot);
      AttachCollider(slot, body);
      continue;
    }
    if (slot.HasOwnObject()) {
      ChainKey key = WorldPoseKey(slot.sceneObject->transform());
      if (key.structure != slot.chain.structure) {
        BodySlot* body = FindBodyFor(*slot.collider);
        if (body != slot.body) {
          DetachCollider(slot);
          AttachCollider(slot, body);
          continue;
        }
      }
      UpdateOwnObject(slot, false, &key);
    } else {
      ChainKey key = ComputeChainKey(slot.sceneObject->transform(), &slot.body->sceneObject->transform());
      if (!key.reachedStop || key.structure != slot.chain.structure) {
        BodySlot* body = FindBodyFor(*slot.collider);
        if (body != slot.body) {
          DetachCollider(slot);
          AttachCollider(slot, body);
          continue;
        }
      }
      if (key.pose != slot.chain.pose || slot.shapeDirty) slot.body->compoundDirty = true;
    }
  }

  for (auto& owned : bodies_) {
    BodySlot& slot = *owned;
    const Transform& t = slot.sceneObject->transform();
    ChainKey key = WorldPoseKey(t);
    const bool moved = !(key == slot.chain);
    if (moved && !slot.compoundDirty && !(t.lossyScale() == slot.builtScale)) slot.compoundDirty = true;
    if (slot.compoundDirty) {
      RebuildBody(slot);
    } else if (moved) {
      PlaceBodyAtTransform(slot, !slot.rb->isKinematic());
      slot.chain = key;
      for (ColliderSlot* collider : slot.colliders)
        if (collider->HasOwnObject()) UpdateOwnObject(*collider, false);
    }
    if (slot.rb->isKinematic() && slot.inWorld) RestKinematic(slot, moved);
  }

  for (auto& joint : joints_)
    if (joint->dirty) BuildJoint(*joint);
}

// Advances the world by one fixed step. Scene changes go in before it and results come out after
// it, with the trigger pass last so that it works on the final poses.
void PhysicsWorld::Step(float fixedDelta) {
  lastStepDelta_ = fixedDelta;
  SyncTransforms();
  auto clampSpin = [](BodySlot& slot) {
    btVector3 spin = slot.body->getAngularVelocity();
    float limit = slot.rb->maxAngularVelocity();
    // Scales the spin down and keeps its axis: 14 rad/s with a limit of 7 is multiplied by 0.5.
    // Zero spin does not pass the test, so there is no division by zero.
    if (spin.length2() > limit * limit) slot.body->setAngularVelocity(spin * (limit / spin.length()));
  };
  for (auto& slot : bodies_)
    if (slot->inWorld && !slot->rb->isKinematic()) clampSpin(*slot);

  // With zero substeps Bullet makes one step of exactly this length, without its own accumulator
  // or interpolation.
  dynamics_->stepSimulation(fixedDelta, 0, fixedDelta);
  StabiliseResting();

  for (auto& owned : bodies_) {
    BodySlot& slot = *owned;
    if (!slot.inWorld || slot.rb->isKinematic()) continue;
    // A body that fell asleep during this step still moved in it.
    const bool active = slot.body->isActive();
    if (active || slot.wasActive) {
      // Contacts and joints may have added spin during the step, so the limit is applied again.
      clampSpin(slot);
      WriteBackBody(slot);
    }
    slot.wasActive = active;
  }
  UpdateTriggerContacts();
}

// Kinematic bodies that stand still are put to sleep, so that a level full of parked blocks costs nothing
// per step; Bullet otherwise updates and tests every one of them each step. The first idle sync keeps it
// awake so that Bullet works out its velocity as zero; before sleeping that is made exact.
void PhysicsWorld::RestKinematic(BodySlot& slot, bool moved) {
  btRigidBody& body = *slot.body;
  if (moved) {
    slot.idleSyncs = 0;
    if (body.getActivationState() == ISLAND_SLEEPING) body.forceActivationState(ACTIVE_TAG);
    return;
  }
  // The counter goes up just while the body is awake, and the third idle sync in a row goes on to
  // put it to sleep.
  if (body.getActivationState() == ISLAND_SLEEPING || ++slot.idleSyncs < KINEMATIC_IDLE_SYNCS) return;
  body.setLinearVelocity(btVector3(0, 0, 0));
  body.setAngularVelocity(btVector3(0, 0, 0));
  body.setInterpolationWorldTransform(body.getWorldTransform());
  body.forceActivationState(ISLAND_SLEEPING);
}

// Jointed limbs lying on the ground trade tiny impulses between contacts and joint limits for ever: they
// creep and never fall asleep. A body that touches something (or is jointed to one that does) and moves
// slower than REST_LINEAR and turns slower than REST_ANGULAR is therefore brought to a stop. Bodies in free
// flight are left alone, so weak forces still accelerate them from rest.
void PhysicsWorld::StabiliseResting() {
  for (auto& slot : bodies_)
    slot->touching = false;
  const int manifolds = dispatcher_->getNumManifolds();
  for (int i = 0; i < manifolds; ++i) {
    const btPersistentManifold* manifold = dispatcher_->getManifoldByIndexInternal(i);
    // A manifold can outlive its contacts while the bounding boxes still overlap, so its existence
    // alone proves no touch.
    if (manifold->getNumContacts() == 0) continue;
    for (const btCollisionObject* object : {manifold->getBody0(), manifold->getBody1()}) {
      auto* tag = static_cast<SlotTag*>(object->getUserPointer());
      if (tag && tag->slotKind == SlotKind::Body) static_cast<BodySlot*>(tag)->touching = true;
    }
  }
  // Spread along joints, a limb at a time (ragdoll chains are short).
  for (int pass = 0; pass < MAX_JOINT_CHAIN; ++pass) {
    bool spread = false;
    for (auto& joint : joints_) {
      // Joints to the fixed world have no second body to spread to.
      if (!joint->constraint || !joint->b) continue;
      if (joint->a->touching != joint->b->touching) {
        joint->a->touching = joint->b->touching = true;
        spread = true;
      }
    }
    if (!spread) break;
  }
  for (auto& slot : bodies_) {
    btRigidBody& body = *slot->body;
    if (!slot->touching || !slot->inWorld || slot->rb->isKinematic() || !body.isActive()) continue;
    // Both speeds must be low, compared as squares to spare the roots. The limits lie at or below
    // the scale of the sleep thresholds in linear speed, so a body calmed here can go on to fall
    // asleep by Bullet's own timer.
    if (body.getLinearVelocity().length2() < REST_LINEAR * REST_LINEAR &&
        body.getAngularVelocity().length2() < REST_ANGULAR * REST_ANGULAR) {
      body.setLinearVelocity(body.getLinearVelocity() * REST_DAMPING);
      body.setAngularVelocity(body.getAngularVelocity() * REST_DAMPING);
    }
  }
}

Vector3 PhysicsWorld::gravity() const {
  return FromBt(dynamics_->getGravity());
}

// Bullet passes a new world gravity on to active bodies alone, so it is set on each body that uses
// gravity, and they are woken so that resting ones react.
void PhysicsWorld::SetGravity(Vector3 gravity) {
  dynamics_->setGravity(ToBt(gravity));
  for (auto& slot : bodies_) {
    if (slot->rb->useGravity()) slot->body->setGravity(ToBt(gravity));
    slot->body->activate(true);
  }
}

PhysicsStats PhysicsWorld::Stats() const {
  PhysicsStats stats;
  for (const auto& collider : colliders_) {
    if (!collider) continue;  // a hole left by a removal
    if (collider->controller)
      ++stats.controllers;
    else if (collider->trigger)
      ++stats.triggers;
    else if (!collider->body)
      ++stats.staticColliders;
  }
  for (const auto& body : bodies_) {
    ++stats.bodies;
    if (body->inWorld && !body->rb->isKinematic() && body->body->isActive()) ++stats.activeBodies;
  }
  for (const auto& joint : joints_)
    if (joint->constraint) ++stats.joints;
  stats.triggerContacts = static_cast<int>(contacts_.size());
  return stats;
}

void PhysicsWorld::AppendOutlines(std::vector<LineSegment>& lines) const {
  for (const auto& collider : colliders_)
    if (collider) collider->collider->AppendOutline(lines);
}

}  // namespace sky::detail
