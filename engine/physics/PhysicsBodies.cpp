// Bodies and the joints between them: a Rigidbody's Bullet body and compound shape, its placement from the
// transform and the write-back after a step, and the constraints that joints make. The rest of the world
// (colliders of their own, the sync and the step) is in PhysicsWorld.cpp.
#include <BulletDynamics/ConstraintSolver/btFixedConstraint.h>
#include <BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h>

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/ConeTwistJoint.h"
#include "engine/physics/internal/BulletMath.h"
#include "engine/physics/internal/PhysicsWorld.h"

namespace sky::detail {
namespace {

// A kinematic body that jumps farther than this in one sync was teleported, not moved: it gets no velocity
// from the jump (which would fling whatever it touches).
constexpr float TELEPORT_DISTANCE = 2.0f;
// Both are below Bullet's defaults of 0.8 and 1.0, so slowly moving bodies stay awake longer.
constexpr float SLEEP_LINEAR = 0.12f;      // m/s
constexpr float SLEEP_ANGULAR = 0.15f;     // rad/s
constexpr float MAX_MIDDLE_SWING = 85.0f;  // degrees

// For drag 1 the damping is 1 - 1/e, about 0.632, which leaves 0.368 of the speed after one
// second. Negative drag counts as none, and the upper clamp takes hold at a drag of about 6.9.
float DampingFromDrag(float drag) {
  // Bullet scales velocity by (1 - damping) per second; drag is the exponential decay rate.
  return Mathf::Clamp(1.0f - std::exp(-std::max(drag, 0.0f)), 0.0f, 0.999f);
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// Bodies

void PhysicsWorld::AddBody(Rigidbody& rb) {
  if (rb.slot_) return;
  auto owned = std::make_unique<BodySlot>();
  BodySlot& slot = *owned;
  slot.slotKind = SlotKind::Body;
  slot.id = nextId_++;
  slot.rb = &rb;
  slot.sceneObject = &rb.gameObject();
  slot.world = this;
  slot.compound = std::make_unique<btCompoundShape>(true, 0);
  slot.emptyShape = std::make_unique<btEmptyShape>();
  // There is no motion state: PlaceBodyAtTransform pushes poses in and WriteBackBody reads them
  // out. The empty shape serves until RebuildCompound chooses the real one.
  btRigidBody::btRigidBodyConstructionInfo info(rb.mass(), nullptr, slot.emptyShape.get());
  slot.body = std::make_unique<btRigidBody>(info);
  // The pointer passes through void*, so a reader must cast it back to SlotTag* first, not
  // straight to BodySlot*.
  slot.body->setUserPointer(static_cast<SlotTag*>(&slot));
  // Matching the current mode here matters: ApplyBodySettings clears the velocities when the two
  // differ, which would lose those restored at the end of this method.
  slot.kinematicBuilt = rb.isKinematic();
  rb.slot_ = &slot;
  bodies_.push_back(std::move(owned));

  // Colliders already in the world below this object now move with it, taken in the world's order (rising
  // slot id). Found by walking the object's own hierarchy rather than every collider of the world.
  std::vector<ColliderSlot*> below;
  rb.gameObject().VisitHierarchy(true, [&](const GameObject& object) {
    for (const std::unique_ptr<Component>& component : object.components())
      if (auto* c = dynamic_cast<Collider*>(component.get());
          c != nullptr && c->slot_ && c->slot_->world == this)
        below.push_back(c->slot_);
    return true;
  });
  std::sort(below.begin(), below.end(),
            [](const ColliderSlot* a, const ColliderSlot* b) { return a->id < b->id; });
  for (ColliderSlot* collider : below) {
    if (collider->body == &slot) continue;
    // A collider that belongs to another body, such as a Rigidbody nested further down, stays with
    // it.
    if (FindBodyFor(*collider->collider) != &slot) continue;
    // Detach while the slot still names its old owner; the assignment below overwrites that link.
    DetachCollider(*collider);
    collider->body = &slot;
    slot.colliders.push_back(collider);
    collider->trigger = collider->collider->isTrigger();
    collider->shapeDirty = true;
    if (collider->HasOwnObject()) UpdateOwnObject(*collider, true);
  }
  RebuildCompound(slot);
  // These are the velocities RemoveBody saved, so a body taken out and added again resumes its
  // motion. ApplyBodySettings comes last because it puts the finished body into the world.
  slot.body->setLinearVelocity(ToBt(rb.velocity_));
  slot.body->setAngularVelocity(ToBt(rb.angularVelocity_));
  ApplyBodySettings(slot);
}

void PhysicsWorld::RemoveBody(Rigidbody& rb) {
  BodySlot* slot = rb.slot_;
  if (!slot) return;
  // Saved before the Bullet body is destroyed, for AddBody to restore.
  rb.velocity_ = FromBt(slot->body->getLinearVelocity());
  rb.angularVelocity_ = FromBt(slot->body->getAngularVelocity());
  RemoveBodyFromWorld(*slot);
  // Cleared before the colliders look for a new owner, so that the search cannot reach this slot
  // through rb.
  rb.slot_ = nullptr;
  for (auto& joint : joints_)
    if (joint->a == slot || joint->b == slot) DestroyJointConstraint(*joint);
  // Its colliders stay in the world, as static colliders or under a body further up.
  std::vector<ColliderSlot*> attached = slot->colliders;
  // The loop runs over the copy, and the slot's own list is emptied because these colliders are
  // about to get another owner or none.
  slot->colliders.clear();
  for (ColliderSlot* collider : attached) {
    RemoveOwnObject(*collider);
    collider->body = nullptr;
    AttachCollider(*collider, FindBodyFor(*collider->collider));
  }
  // This destroys the slot and its Bullet body, so it has to follow everything that still uses
  // them.
  std::erase_if(bodies_, [&](const std::unique_ptr<BodySlot>& b) { return b.get() == slot; });
}

// Combines the layers of the solid colliders into one bit set: layers 0 and 3 give 1 | 8 = 9. A
// body with no solid collider falls back to its object's layer, clamped to keep the shift in
// range.
int PhysicsWorld::GroupOf(const BodySlot& slot) const {
  uint32_t group = 0;
  for (const ColliderSlot* collider : slot.colliders)
    if (!collider->trigger) group |= 1u << collider->layer;
  if (group == 0) group = 1u << std::clamp(slot.rb->gameObject().layer(), 0, LAYER_COUNT - 1);
  return static_cast<int>(group);
}

// The union of the collision masks of the body's layers. It applies to the body as a whole, so a
// pair passes if any one of those layers admits it.
int PhysicsWorld::MaskOf(const BodySlot& slot) const {
  uint32_t mask = 0;
  auto group = static_cast<uint32_t>(GroupOf(slot));
  for (int layer = 0; layer < LAYER_COUNT; ++layer)
    if (group & (1u << layer)) mask |= PhysicsLayers::CollisionMask(layer).value;
  return static_cast<int>(mask);
}

void PhysicsWorld::AddBodyToWorld(BodySlot& slot) {
  if (slot.inWorld) return;
  // Bullet stores group and mask when the body is added, so a later layer change takes effect by
  // removing and adding it again.
  dynamics_->addRigidBody(slot.body.get(), GroupOf(slot), MaskOf(slot));
  slot.inWorld = true;
  // addRigidBody can assign the world's gravity to the body, so the zero has to be set afterwards.
  if (!slot.rb->useGravity()) slot.body->setGravity(btVector3(0, 0, 0));
  // Joints that were waiting for this body can now be built.
  MarkJointsDirty(slot);
}

void PhysicsWorld::RemoveBodyFromWorld(BodySlot& slot) {
  if (!slot.inWorld) return;
  for (auto& joint : joints_)
    if (joint->a == &slot || joint->b == &slot) DestroyJointConstraint(*joint);
  // The constraints went first because they refer to this body; their joints are left dirty, ready
  // for a rebuild.
  dynamics_->removeRigidBody(slot.body.get());
  slot.inWorld = false;
}

void PhysicsWorld::RebuildCompound(BodySlot& slot) {
  Rigidbody& rb = *slot.rb;
  // The shape and mass are changed with the body out of the world, and it is put back at the end
  // if it was in. AddBody and ApplyBodySettings call this with the body outside and insert it
  // later themselves.
  const bool wasInWorld = slot.inWorld;
  RemoveBodyFromWorld(slot);
  while (slot.compound->getNumChildShapes() > 0)
    slot.compound->removeChildShapeByIndex(slot.compound->getNumChildShapes() - 1);

  const Transform& t = rb.transform();
  const Vector3 bodyPosition = t.position();
  const Quaternion bodyRotation = t.rotation();
  const Quaternion inverseRotation = Quaternion::Inverse(bodyRotation);

  struct Child {
    ColliderSlot* slot;
    Vector3 position;
    Quaternion rotation;
  };
  std::vector<Child> children;
  Vector3 weightedCentre{};
  float totalVolume = 0;
  for (ColliderSlot* collider : slot.colliders) {
    // -1 means the collider has no child in the compound; triggers, unsupported meshes and
    // colliders without a shape keep it.
    collider->childIndex = -1;
    if (collider->trigger) continue;
    Collider& c = *collider->collider;
    collider->unsupported = c.kind() == ColliderKind::Mesh && !rb.isKinematic();
    if (collider->unsupported) {
      Log::Warning("MeshCollider under a dynamic Rigidbody takes no part in the simulation", &c);
      continue;
    }
    const Transform& ct = c.transform();
    Vector3 scale = ct.lossyScale();
    // The shape is reused unless it is marked dirty, absent or built for a different scale.
    if (collider->shapeDirty || !collider->shape || !(scale == collider->builtScale))
      BuildShape(*collider, scale);
    collider->chain = ComputeChainKey(ct, &t);
    collider->layer = c.layer();
    if (!collider->shape) continue;
    Vector3 position;
    Quaternion rotation;
    ShapePose(c, scale, position, rotation);
    Child child{collider, inverseRotation * (position - bodyPosition), inverseRotation * rotation};
    children.push_back(child);
    weightedCentre += child.position * collider->volume;
    totalVolume += collider->volume;
    ++collider->version;
  }
  // Bullet puts a body's origin at its centre of mass, so the children are shifted by this
  // volume-weighted centre. Volumes 1 at x = 0 and 3 at x = 4 give a centre of x = 3, and the
  // children land at -3 and 1. Without volume the object's own origin is used.
  slot.comLocal = totalVolume > 0 ? weightedCentre / totalVolume : Vector3::Zero();

  for (const Child& child : children) {
    child.slot->childIndex = slot.compound->getNumChildShapes();
    slot.compound->addChildShape(ToBt(child.position - slot.comLocal, child.rotation),
                                 child.slot->shape.get());
  }

  const bool kinematic = rb.isKinematic();
  // Bullet reads zero mass as an infinite one, so contacts do not push a kinematic body.
  const float mass = kinematic ? 0.0f : rb.mass();
  btVector3 inertia(0, 0, 0);
  btCollisionShape* shape = slot.emptyShape.get();
  float minExtent = 0.5f;
  slot.directShape = false;
  if (!children.empty()) {
    shape = slot.compound.get();
    const Child& first = children.front();
    // A quaternion and its negative are the same rotation, hence the inner fabs; the tolerance
    // lets through about half a degree. A lone child with volume sits exactly on the centre of
    // mass, so without a rotation it needs no compound around it.
    bool single = children.size() == 1 && std::fabs(std::fabs(first.rotation.w) - 1.0f) < 1e-5f;
    if (single && first.slot->shape->isConvex()) {
      shape = first.slot->shape.get();
      slot.directShape = true;
    }
    if (mass > 0) {
      // Bullet approximates a compound's inertia by its bounding box, so a lone unrotated shape
      // uses its own formula instead.
      if (single)
        first.slot->shape->calculateLocalInertia(mass, inertia);
      else
        slot.compound->calculateLocalInertia(mass, inertia);
    }
    btVector3 low, high;
    slot.compound->getAabb(btTransform::getIdentity(), low, high);
    btVector3 extent = high - low;
    minExtent = std::max(MIN_EXTENT, extent[extent.minAxis()]);
  } else if (mass > 0) {
    // This is 2/5 m r² for a solid sphere: 10 kg gives 0.25. With zero inertia Bullet would not
    // let the body turn at all.
    float i = 0.4f * mass * 0.25f * 0.25f;  // a 0.25 m ball
    inertia.setValue(i, i, i);
  }
  slot.body->setCollisionShape(shape);
  slot.body->setMassProps(mass, inertia);
  slot.body->updateInertiaTensor();
  // Fast small bodies (flung blocks) would pass through thin floors between two steps.
  slot.body->setCcdMotionThreshold(kinematic ? 0.0f : minExtent * 0.5f);
  // For a shape 0.2 thick, moving more than 0.1 in a step triggers the sweep, with a sphere of
  // radius 0.08. The zero threshold of kinematic bodies turns the sweep off.
  slot.body->setCcdSweptSphereRadius(minExtent * 0.4f);
  slot.builtScale = t.lossyScale();
  slot.compoundDirty = false;
  // The centre of mass may have shifted, moving the Bullet origin although the object stood still;
  // a teleport keeps that shift from turning into velocity.
  PlaceBodyAtTransform(slot, true);
  slot.chain = WorldPoseKey(t);
  // Constraint frames are measured from the centre of mass, so they are outdated once it changes.
  MarkJointsDirty(slot);
  if (wasInWorld) AddBodyToWorld(slot);
}

// Carries the velocities across the rebuild, so a body whose colliders change in flight keeps
// moving.
void PhysicsWorld::RebuildBody(BodySlot& slot) {
  btVector3 linear = slot.body->getLinearVelocity();
  btVector3 angular = slot.body->getAngularVelocity();
  RebuildCompound(slot);
  slot.body->setLinearVelocity(linear);
  slot.body->setAngularVelocity(angular);
}

void PhysicsWorld::PlaceBodyAtTransform(BodySlot& slot, bool teleport) {
  const Transform& t = slot.rb->transform();
  Quaternion rotation = t.rotation();
  // The Bullet pose is that of the centre of mass: an unrotated object at (5, 0, 0) with comLocal
  // (0, 1, 0) gives (5, 1, 0). WriteBackBody undoes the same offset.
  btTransform pose = ToBt(t.position() + rotation * slot.comLocal, rotation);
  btRigidBody& body = *slot.body;
  if (slot.rb->isKinematic() && !teleport) {
    float jump = (pose.getOrigin() - body.getWorldTransform().getOrigin()).length();
    teleport = jump > TELEPORT_DISTANCE;
  }
  if (teleport) {
    body.setCenterOfMassTransform(pose);
    // For a kinematic body the call above leaves the old pose as the interpolation pose, from
    // which Bullet works out the velocity. Setting both alike makes the jump yield none.
    body.setInterpolationWorldTransform(pose);
  } else {
    // Kinematic move: Bullet derives the body's velocity from the previous pose, so it pushes properly.
    body.setWorldTransform(pose);
  }
  // Refreshes the broadphase box at once, so the new place counts before the next step.
  if (slot.inWorld) dynamics_->updateSingleAabb(&body);
  // Without the force flag Bullet ignores this call for kinematic bodies.
  body.activate(true);
  ++slot.version;
}

void PhysicsWorld::ApplyBodySettings(BodySlot& slot) {
  Rigidbody& rb = *slot.rb;
  btRigidBody& body = *slot.body;
  const bool kinematic = rb.isKinematic();
  if (kinematic != slot.kinematicBuilt || !slot.inWorld) {
    // Bullet sorts bodies by their flags when they are added, so the mode is switched while the
    // body is outside.
    RemoveBodyFromWorld(slot);
    // The velocities are dropped on a real change of mode; a first insertion keeps those AddBody
    // has set.
    if (kinematic != slot.kinematicBuilt) {
      body.setLinearVelocity(btVector3(0, 0, 0));
      body.setAngularVelocity(btVector3(0, 0, 0));
    }
    slot.kinematicBuilt = kinematic;
    int flags = body.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT;
    if (kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    body.setCollisionFlags(flags);
    RebuildCompound(slot);  // mass properties (and meshes) depend on the mode
    if (kinematic) {
      body.forceActivationState(ACTIVE_TAG);
      slot.idleSyncs = 0;
    } else {
      body.forceActivationState(ACTIVE_TAG);
      body.setDeactivationTime(0);
    }
  }
  int flags = body.getFlags();
  body.setFlags(rb.useGravity() ? flags & ~BT_DISABLE_WORLD_GRAVITY : flags | BT_DISABLE_WORLD_GRAVITY);
  // The flag above stops a change of the world's gravity from reaching the body, while this sets
  // the present value. Bullet stores it as a force scaled by mass, so it follows the rebuild that
  // sets the mass.
  body.setGravity(rb.useGravity() ? dynamics_->getGravity() : btVector3(0, 0, 0));
  body.setDamping(DampingFromDrag(rb.drag()), DampingFromDrag(rb.angularDrag()));
  RigidbodyConstraints c = rb.constraints();
  // A factor of 0 blocks motion along that world axis: FreezePositionY alone gives (1, 0, 1).
  body.setLinearFactor(btVector3(HasConstraint(c, RigidbodyConstraints::FreezePositionX) ? 0.0f : 1.0f,
                                 HasConstraint(c, RigidbodyConstraints::FreezePositionY) ? 0.0f : 1.0f,
                                 HasConstraint(c, RigidbodyConstraints::FreezePositionZ) ? 0.0f : 1.0f));
  body.setAngularFactor(btVector3(HasConstraint(c, RigidbodyConstraints::FreezeRotationX) ? 0.0f : 1.0f,
                                  HasConstraint(c, RigidbodyConstraints::FreezeRotationY) ? 0.0f : 1.0f,
                                  HasConstraint(c, RigidbodyConstraints::FreezeRotationZ) ? 0.0f : 1.0f));
  body.setSleepingThresholds(SLEEP_LINEAR, SLEEP_ANGULAR);
  AddBodyToWorld(slot);
  // A sleeping body would not react to new gravity, damping or constraints until something woke
  // it.
  if (!kinematic) body.activate(true);
}

void PhysicsWorld::WriteBackBody(BodySlot& slot) {
  Transform& t = slot.rb->transform();
  const btTransform& pose = slot.body->getWorldTransform();
  Quaternion rotation = FromBt(pose.getRotation()).Normalized();
  // The inverse of PlaceBodyAtTransform: the offset is turned by the new rotation before it is
  // subtracted.
  t.SetPositionAndRotation(FromBt(pose.getOrigin()) - rotation * slot.comLocal, rotation);
  slot.chain = WorldPoseKey(t);
  ++slot.version;
  for (ColliderSlot* collider : slot.colliders)
    if (collider->HasOwnObject()) UpdateOwnObject(*collider, false);
}

// ---------------------------------------------------------------------------------------------------------
// Joints

void PhysicsWorld::AddJoint(Joint& joint) {
  if (joint.slot_) return;
  auto slot = std::make_unique<JointSlot>();
  slot->joint = &joint;
  slot->world = this;
  joint.slot_ = slot.get();
  joints_.push_back(std::move(slot));
  // This may return without a constraint when a body is not in the world yet; the slot then stays
  // dirty for a later attempt.
  BuildJoint(*joint.slot_);
}

void PhysicsWorld::RemoveJoint(Joint& joint) {
  JointSlot* slot = joint.slot_;
  if (!slot) return;
  DestroyJointConstraint(*slot);
  joint.slot_ = nullptr;
  std::erase_if(joints_, [&](const std::unique_ptr<JointSlot>& j) { return j.get() == slot; });
}

void PhysicsWorld::MarkJointChanged(Joint& joint) {
  // Dropping the frames makes the next build take the current poses as the rest pose.
  // MarkJointsDirty, by contrast, leaves the rest pose as it was.
  joint.framesValid_ = false;
  if (joint.slot_) DestroyJointConstraint(*joint.slot_);
}

void PhysicsWorld::MarkJointsDirty(BodySlot& slot) {
  for (auto& joint : joints_) {
    // Joints without a constraint are marked too: their a and b are null, so it cannot be told
    // here whether they wait for this body.
    if (joint->a != &slot && joint->b != &slot && joint->constraint) continue;
    joint->dirty = true;
  }
}

void PhysicsWorld::DestroyJointConstraint(JointSlot& slot) {
  // The world holds a plain pointer to the constraint, so it is taken out before being freed.
  if (slot.constraint) dynamics_->removeConstraint(slot.constraint.get());
  slot.constraint.reset();
  slot.a = nullptr;
  slot.b = nullptr;
  slot.dirty = true;
}

void PhysicsWorld::BuildJoint(JointSlot& slot) {
  // Starts from a clean, dirty-marked slot, so each early return below leaves the joint waiting
  // for another try.
  DestroyJointConstraint(slot);
  Joint& joint = *slot.joint;
  Rigidbody* rbA = joint.gameObject().GetComponent<Rigidbody>();
  Rigidbody* rbB = joint.connectedBody();
  if (!rbA || !rbA->slot_ || !rbA->slot_->inWorld) return;  // waits for its body
  if (rbB && (!rbB->slot_ || !rbB->slot_->inWorld)) return;
  if (rbA == rbB) {
    // The joint stays dirty and may be tried again, so the error is logged once per joint.
    if (!joint.warnedSelf_) Log::Error("Joint connects a body to itself", &joint);
    joint.warnedSelf_ = true;
    return;
  }
  BodySlot& a = *rbA->slot_;
  BodySlot* b = rbB ? rbB->slot_ : nullptr;

  // The joint frame is fixed in each body the first time both exist, so later rebuilds (a body switching
  // between kinematic and dynamic, say) keep the original rest pose.
  const Transform& ta = rbA->transform();
  if (!joint.framesValid_) {
    Quaternion basis = Quaternion::Identity();
    if (joint.kind() == JointKind::ConeTwist) {
      auto& cone = static_cast<ConeTwistJoint&>(joint);
      Vector3 x = cone.axis().Normalized();
      if (x == Vector3::Zero()) x = Vector3::Right();
      // Squares the swing axis to the twist axis: (1, 1, 0) against (1, 0, 0) becomes (0, 1, 0). A
      // parallel or zero swing axis is replaced by some perpendicular direction.
      Vector3 y = Vector3::ProjectOnPlane(cone.swingAxis(), x).Normalized();
      if (y == Vector3::Zero())
        y = Vector3::Cross(std::fabs(x.y) < 0.9f ? Vector3::Up() : Vector3::Right(), x).Normalized();
      // Maps x to the twist axis and y to the swing axis; the default axes give the identity.
      basis = Quaternion::LookRotation(Vector3::Cross(x, y), y);
    }
    Vector3 scale = ta.lossyScale();
    // The scale is applied here because Bullet frames have none: anchor (0, 1, 0) at scale 2 lies
    // 2 units along the object's up axis and is stored as (0, 2, 0).
    Vector3 anchorWorld = ta.position() + ta.rotation() * Vector3::Scale(joint.anchor(), scale);
    Quaternion frameWorld = ta.rotation() * basis;
    joint.framePositionA_ = Quaternion::Inverse(ta.rotation()) * (anchorWorld - ta.position());
    joint.frameRotationA_ = basis;
    if (rbB) {
      const Transform& tb = rbB->transform();
      joint.framePositionB_ = Quaternion::Inverse(tb.rotation()) * (anchorWorld - tb.position());
      joint.frameRotationB_ = Quaternion::Inverse(tb.rotation()) * frameWorld;
    } else {
      joint.framePositionB_ = anchorWorld;
      joint.frameRotationB_ = frameWorld;
    }
    joint.framesValid_ = true;
  }
  // The stored frames are relative to the object and survive a change of its centre of mass; the
  // shift to Bullet's origin is made at each build. A frame at (0, 2, 0) with comLocal (0, 0.5, 0)
  // becomes (0, 1.5, 0).
  btTransform frameA = ToBt(joint.framePositionA_ - a.comLocal, joint.frameRotationA_);
  btTransform frameB =
      ToBt(joint.framePositionB_ - (b ? b->comLocal : Vector3::Zero()), joint.frameRotationB_);
  btRigidBody& bodyB = b ? *b->body : btTypedConstraint::getFixedBody();

  if (joint.kind() == JointKind::ConeTwist) {
    // Bullet's own cone-twist constraint jitters for ever at small limits (knees, elbows) once the limb
    // lies on the ground; a six-degree joint with the pivot locked and per-axis angle limits settles. Its
    // angles decompose as x (twist), then y (swing 2), then z (swing 1); the middle one must stay short
    // of 90 degrees.
    auto& cone = static_cast<ConeTwistJoint&>(joint);
    auto constraint =
        std::make_unique<btGeneric6DofSpring2Constraint>(*a.body, bodyB, frameA, frameB, RO_XYZ);
    constraint->setLinearLowerLimit(btVector3(0, 0, 0));
    constraint->setLinearUpperLimit(btVector3(0, 0, 0));
    // Turning about y carries the twist axis towards the third axis, which is swing 2, and turning
    // about z carries it towards the swing axis, which is swing 1. Limits of twist 20, swing 1 40
    // and swing 2 90 become (20, 85, 40).
    btVector3 limits(cone.twistLimit(), std::min(cone.swingLimit2(), MAX_MIDDLE_SWING), cone.swingLimit1());
    limits *= Mathf::DEG_TO_RAD;
    constraint->setAngularLowerLimit(-limits);
    constraint->setAngularUpperLimit(limits);
    slot.constraint = std::move(constraint);
  } else {
    slot.constraint = std::make_unique<btFixedConstraint>(*a.body, bodyB, frameA, frameB);
  }
  // Bullet's flag means "disable collisions between the linked bodies", hence the negation.
  dynamics_->addConstraint(slot.constraint.get(), !joint.enableCollision());
  // Set once the constraint exists; removing a body finds its joints through these two pointers.
  slot.a = &a;
  slot.b = b;
  slot.dirty = false;
  // Sleeping bodies would not respond to the new constraint.
  a.body->activate(true);
  if (b) b->body->activate(true);
}

}  // namespace sky::detail
