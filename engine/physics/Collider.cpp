/*
 * Ties a collider to the physics world and derives its bounds from the transform. Enabling hands
 * it to the current module's world; disabling or destruction takes it out through slot_, which is
 * null while the collider is in no world. Setters store the value and then only raise dirty flags,
 * so changing several properties in a row stays cheap. The bounding box and shape matrix need no
 * slot.
 */
#include "engine/physics/Collider.h"

#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsModule.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/internal/PhysicsWorld.h"

namespace sky {

Collider::~Collider() {
  // The engine disables a component before freeing it, so this only catches odd paths; no callbacks here, as
  // the derived part is already gone.
  if (slot_) slot_->world->RemoveCollider(*this, false);
}

void Collider::SetIsTrigger(bool trigger) {
  if (isTrigger_ == trigger) return;
  isTrigger_ = trigger;
  MarkShapeChanged();
}

void Collider::SetCenter(Vector3 center) {
  if (center_ == center) return;
  center_ = center;
  MarkShapeChanged();
}

Rigidbody* Collider::attachedRigidbody() const {
  // While in the world, the slot's body is the answer, null for a static collider; without a slot
  // the hierarchy is searched.
  if (slot_) return slot_->body ? slot_->body->rb : nullptr;
  return gameObject().GetComponentInParent<Rigidbody>();
}

Matrix4 Collider::ShapeToWorldMatrix() const {
  // The offset is applied first, so it is scaled and rotated with the object: center (1, 0, 0)
  // under a uniform scale of 2 lands 2 units from the origin.
  return transform().localToWorldMatrix() * Matrix4::Translate(center_);
}

Aabb Collider::bounds() const {
  std::vector<Vector3> vertices;
  std::vector<int> indices;
  switch (kind()) {
    case ColliderKind::Sphere: {
      Vector3 c = ShapeToWorldMatrix().MultiplyPoint3x4(Vector3::Zero());
      float r = static_cast<const SphereCollider*>(this)->WorldRadius();
      return {c - Vector3::One() * r, c + Vector3::One() * r};
    }
    case ColliderKind::Capsule: {
      Vector3 a, b;
      float r;
      static_cast<const CapsuleCollider*>(this)->WorldSegment(a, b, r);
      Aabb box{a, a};
      box.Encapsulate(b);
      return {box.min - Vector3::One() * r, box.max + Vector3::One() * r};
    }
    case ColliderKind::CharacterController: {
      const auto* controller = static_cast<const CharacterController*>(this);
      Vector3 c = controller->WorldCenter();
      float r = controller->WorldRadius();
      // A capsule is never shorter than its two caps: height 1 with radius 0.8 gives a half height
      // of 0.8, not 0.5.
      float halfHeight = std::max(controller->WorldHeight() * 0.5f, r);
      return {c - Vector3{r, halfHeight, r}, c + Vector3{r, halfHeight, r}};
    }
    case ColliderKind::Box:
    case ColliderKind::Mesh:
      break;
  }
  if (kind() == ColliderKind::Mesh) {
    const auto* mesh = static_cast<const MeshCollider*>(this);
    Matrix4 m = ShapeToWorldMatrix();
    for (Vector3 v : mesh->vertices())
      vertices.push_back(m.MultiplyPoint3x4(v));
  } else {
    AppendWorldTriangles(vertices, indices);
  }
  // Without vertices the result is a zero-size box at the object's position, as the code below
  // reads vertices[0].
  if (vertices.empty()) {
    Vector3 origin = transform().position();
    return {origin, origin};
  }
  Aabb box{vertices[0], vertices[0]};
  for (Vector3 v : vertices)
    box.Encapsulate(v);
  return box;
}

void Collider::OnEnable() {
  if (PhysicsModule* module = PhysicsModule::Current()) module->world().AddCollider(*this);
}

void Collider::OnDisable() {
  if (slot_) slot_->world->RemoveCollider(*this);
}

void Collider::MarkShapeChanged() {
  if (!slot_) return;
  slot_->shapeDirty = true;
  if (slot_->body) slot_->body->compoundDirty = true;
}

}  // namespace sky
