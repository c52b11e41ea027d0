#pragma once
// The Bullet side of the physics library: every collider, body and joint in the world has a slot here that
// owns its Bullet objects. Internal: only the physics library's .cpp files include this header.
//
// How scene objects map onto Bullet:
//   - a Rigidbody is one btRigidBody whose shape is a compound of the solid colliders attached to it, laid
//   out
//     around its centre of mass;
//   - every other collider (static solids, all triggers, character controllers) has a btCollisionObject of
//     its own; triggers attached to a body follow its transform after every step;
//   - a collision object's user pointer is its SlotTag, which says whether it is a collider or a body.
// Triggers take no part in Bullet's contact generation; PhysicsWorld finds their contacts itself after the
// step (TriggerContacts.cpp) from the broadphase pairs, reusing last step's answer for pairs that did not
// move.
#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/physics/Collider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsModule.h"
#include "engine/physics/Rigidbody.h"

namespace sky {
class Transform;
class GameObject;
}  // namespace sky

namespace sky::detail {

struct BodySlot;
struct JointSlot;
class PhysicsWorld;

enum class SlotKind : uint8_t { Collider, Body };

struct SlotTag {
  SlotKind slotKind = SlotKind::Collider;
  uint32_t id = 0;
  // Bumped whenever the pose or shape of this slot's Bullet object changes; lets the trigger pass reuse the
  // previous answer for pairs where neither side changed.
  uint32_t version = 1;
};

// What a slot last saw of a chain of transforms: it differs from a fresh key when a transform on the chain
// changed or the chain was re-parented.
struct ChainKey {
  uint64_t pose = 0;       // changes when any transform on the chain changes or the chain is re-parented
  uint64_t structure = 0;  // changes only when the chain is re-parented
  bool reachedStop = false;
  bool operator==(const ChainKey&) const = default;
};
// The chain from `transform` up to (not including) `stopAt`, its identities and change counters hashed: the
// pose of an attached collider relative to its body, which the body's own moves leave alone.
[[nodiscard]] ChainKey ComputeChainKey(const Transform& transform, const Transform* stopAt);
// The whole chain up to the scene root, from the transform's own versions, which its parents' changes bump
// (no walk up the chain): for colliders with an object of their own, and for bodies.
[[nodiscard]] ChainKey WorldPoseKey(const Transform& transform);

struct ColliderSlot : SlotTag {
  Collider* collider = nullptr;
  GameObject* sceneObject = nullptr;  // the collider's, kept to spare a pointer chase in the per-frame sync
  PhysicsWorld* world = nullptr;
  int layer = 0;
  bool trigger = false;
  bool controller = false;
  BodySlot* body = nullptr;  // the body it moves with, or null for a static collider

  // Shape as built, and the mesh storage a triangle mesh shape points into.
  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<btBvhTriangleMeshShape> meshShape;
  std::unique_ptr<btTriangleIndexVertexArray> meshArray;
  std::vector<float> meshVertices;
  std::vector<int> meshIndices;
  Vector3 builtScale{0, 0, 0};
  float volume = 0;  // of the built shape, for the body's centre of mass
  bool shapeDirty = true;
  bool unsupported = false;  // a mesh on a dynamic body: not simulated

  // Own collision object: static solids, triggers and controllers. Null for solids attached to a body.
  std::unique_ptr<btCollisionObject> object;
  bool objectInWorld = false;
  ChainKey chain;        // full chain for own objects; chain up to the body's transform for attached solids
  int childIndex = -1;   // in the body's compound
  size_t listIndex = 0;  // in PhysicsWorld::colliders_, renumbered when the list is compacted

  [[nodiscard]] bool IsMoving() const { return body != nullptr || controller; }
  [[nodiscard]] bool HasOwnObject() const { return trigger || controller || body == nullptr; }
};

struct BodySlot : SlotTag {
  Rigidbody* rb = nullptr;
  GameObject* sceneObject = nullptr;
  PhysicsWorld* world = nullptr;
  std::unique_ptr<btCompoundShape> compound;
  std::unique_ptr<btEmptyShape> emptyShape;
  std::unique_ptr<btRigidBody> body;
  std::vector<ColliderSlot*> colliders;  // attached, solids and triggers
  std::vector<JointSlot*> joints;
  Vector3 comLocal{};  // centre of mass relative to the object's origin, in its rotated (unscaled) frame
  Vector3 builtScale{0, 0, 0};
  ChainKey chain;
  bool compoundDirty = true;
  // One solid collider centred on the centre of mass is the body's shape itself, not a compound child:
  // Bullet clamps fast motion (continuous collision) only for convex body shapes.
  bool directShape = false;
  bool inWorld = false;
  bool kinematicBuilt = false;
  bool wasActive = true;
  bool touching = false;  // had contacts in the last step
  int idleSyncs = 0;      // kinematic: syncs since it last moved
};

struct JointSlot {
  Joint* joint = nullptr;
  PhysicsWorld* world = nullptr;
  BodySlot* a = nullptr;
  BodySlot* b = nullptr;
  std::unique_ptr<btTypedConstraint> constraint;
  bool dirty = true;
};

// Shapes are never thinner than this (m), so that Bullet never sees a degenerate box.
inline constexpr float MIN_EXTENT = 1e-3f;

// World pose of a collider's shape: the transform's position plus the scaled centre, and its rotation.
void ShapePose(const Collider& collider, Vector3 scale, Vector3& position, Quaternion& rotation);

// World pose of a solid collider attached to a body.
[[nodiscard]] inline btTransform AttachedPose(const BodySlot& body, const ColliderSlot& child) {
  if (body.directShape) return body.body->getWorldTransform();
  return body.body->getWorldTransform() * body.compound->getChildTransform(child.childIndex);
}

// What the trigger pass found touching, one entry per collider pair, sorted by key.
struct TriggerContact {
  uint64_t key = 0;
  ColliderSlot* a = nullptr;  // the lower slot id
  ColliderSlot* b = nullptr;
  bool toldA = false;  // enter delivered to a's side
  bool toldB = false;
};

// A trigger callback to make. Holds components, not slots: a callback may take a collider out of the world,
// but nothing is freed before the end of the frame.
struct TriggerEvent {
  int kind = 0;  // enter, stay, exit
  uint64_t key = 0;
  Collider* a = nullptr;
  Collider* b = nullptr;
  GameObject* bodyA = nullptr;  // object of the Rigidbody each side moves with
  GameObject* bodyB = nullptr;
  bool toldA = false;
  bool toldB = false;
};

struct QueryFilter {
  LayerMask mask = LayerMask::All();
  QueryTriggerInteraction triggers = QueryTriggerInteraction::Collide;
  const btCollisionObject* ignoreObject = nullptr;
  [[nodiscard]] bool Accepts(const ColliderSlot& slot) const;
};

// A swept hit for the character controller.
struct SweepHit {
  bool hit = false;
  float fraction = 1;
  Vector3 point{};
  Vector3 normal{};
  ColliderSlot* collider = nullptr;
};

class PhysicsWorld {
 public:
  PhysicsWorld();
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // Registry, called by the components as they enable, disable and change.
  void AddCollider(Collider& collider);
  // Without exits when called from a destructor: the collider is half gone and cannot be handed out.
  void RemoveCollider(Collider& collider, bool deliverExits = true);
  void AddBody(Rigidbody& rb);
  void RemoveBody(Rigidbody& rb);
  // Re-applies mass, kinematic flag, gravity, damping and constraints at once.
  void ApplyBodySettings(BodySlot& slot);
  // Rebuilds shape and mass properties at once (mass or colliders changed), keeping the velocities.
  void RebuildBody(BodySlot& slot);
  void AddJoint(Joint& joint);
  void RemoveJoint(Joint& joint);
  // Parameters changed: rebuilt with fresh frames at the next sync.
  void MarkJointChanged(Joint& joint);

  // Picks up every enabled collider, body and joint under the current engine's scenes.
  void AdoptExistingComponents();

  void SyncTransforms();
  void Step(float fixedDelta);

  // Queries. `visit` returns false to stop early.
  void Overlap(const btConvexShape& shape, const btTransform& pose, const QueryFilter& filter,
               const std::function<bool(ColliderSlot&)>& visit);
  void Raycast(Vector3 from, Vector3 to, const QueryFilter& filter, std::vector<RaycastHit>& hits,
               bool firstOnly);
  // Sweeps `shape` from `from` to `to` against solid colliders accepted by `filter`, ignoring hits on
  // surfaces the motion leaves (normal along the motion).
  [[nodiscard]] SweepHit Sweep(const btConvexShape& shape, const btTransform& from, const btTransform& to,
                               const QueryFilter& filter);
  // Deepest penetration of `object` (at its current pose) into accepted solids: the push that resolves it.
  [[nodiscard]] bool FindPenetration(btCollisionObject& object, const QueryFilter& filter, Vector3& push);

  // Moves a controller's own object to the controller's current transform.
  void UpdateControllerObject(ColliderSlot& slot);

  [[nodiscard]] Vector3 gravity() const;
  void SetGravity(Vector3 gravity);
  [[nodiscard]] PhysicsStats Stats() const;
  void AppendOutlines(std::vector<LineSegment>& lines) const;
  [[nodiscard]] float lastStepDelta() const { return lastStepDelta_; }

 private:
  friend class TriggerPass;
  ColliderSlot* NewColliderSlot(Collider& collider);
  void CompactColliders();
  void AttachCollider(ColliderSlot& slot, BodySlot* body);
  void DetachCollider(ColliderSlot& slot);
  [[nodiscard]] BodySlot* FindBodyFor(const Collider& collider) const;
  void BuildShape(ColliderSlot& slot, Vector3 scale);
  void RemoveOwnObject(ColliderSlot& slot);
  void UpdateOwnObject(ColliderSlot& slot, bool force, const ChainKey* knownKey = nullptr);
  void RebuildCompound(BodySlot& slot);
  void PlaceBodyAtTransform(BodySlot& slot, bool teleport);
  void WriteBackBody(BodySlot& slot);
  void AddBodyToWorld(BodySlot& slot);
  void RemoveBodyFromWorld(BodySlot& slot);
  void MarkJointsDirty(BodySlot& slot);
  void BuildJoint(JointSlot& slot);
  void DestroyJointConstraint(JointSlot& slot);
  void RefreshFilters();
  void StabiliseResting();
  void RestKinematic(BodySlot& slot, bool moved);
  void WakeBodiesNear(const btCollisionObject& object);
  [[nodiscard]] int GroupOf(const BodySlot& slot) const;
  [[nodiscard]] int MaskOf(const BodySlot& slot) const;

  // Trigger contacts (TriggerContacts.cpp).
  void UpdateTriggerContacts();
  void EndContactsOf(ColliderSlot& slot, bool deliverExits);
  void DeliverPendingExits();
  void DeliverPendingExitsNow();

  std::unique_ptr<btDefaultCollisionConfiguration> configuration_;
  std::unique_ptr<btCollisionDispatcher> dispatcher_;
  std::unique_ptr<btBroadphaseInterface> broadphase_;
  std::unique_ptr<btOverlapFilterCallback> pairFilter_;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
  std::unique_ptr<btDiscreteDynamicsWorld> dynamics_;

  // Creation order, which is rising slot id. A removed collider leaves a hole, closed before the next walk
  // over the list (CompactColliders), so that tearing down a level does not shift the list once per
  // collider.
  std::vector<std::unique_ptr<ColliderSlot>> colliders_;
  size_t colliderHoles_ = 0;
  std::vector<std::unique_ptr<BodySlot>> bodies_;
  std::vector<std::unique_ptr<JointSlot>> joints_;
  uint32_t nextId_ = 1;
  uint64_t layersVersion_ = 0;
  float lastStepDelta_ = 0.02f;

  std::vector<TriggerContact> contacts_;
  std::vector<TriggerEvent> pendingExits_;
  int deliveryDepth_ = 0;
  // Narrow-phase answers of the last trigger pass, per broadphase pair.
  struct PairAnswer {
    uint64_t objectPairKey = 0;
    uint32_t versionA = 0, versionB = 0;
    uint32_t first = 0, count = 0;  // range in answerContacts_
  };
  std::vector<PairAnswer> answers_, nextAnswers_;
  std::vector<TriggerContact> answerContacts_, nextAnswerContacts_;
  std::vector<TriggerContact> touching_;
};

}  // namespace sky::detail
