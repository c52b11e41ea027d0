#pragma once
// Base of every collision shape on a scene object. A collider is in the physics world while it is enabled
// and its object is active; disabling either takes it out at once and ends its trigger contacts with an exit.
// A collider under a Rigidbody (on the same object or an ancestor) moves with that body; any other collider
// is static, and moving its transform moves it in the world at the next physics step. The transform's scale
// applies to the shape.
//
// Trigger contacts (see PhysicsModule.h) call OnTriggerEnter / Stay / Exit on the enabled components of the
// collider's object, and of its Rigidbody's object when that is another one; an inactive object and a
// component on its way to destruction hear nothing.
//
// Geometry helpers (AppendWorldTriangles, AppendOutline) read the transform directly, so they hold even
// before the collider has been synced into the world; navigation baking and debug drawing use them.
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Matrix4.h"
#include "engine/core/Vector.h"
#include "engine/physics/Aabb.h"

namespace sky {

class Rigidbody;
template <class T>
class FieldTable;
namespace detail {
struct ColliderSlot;
class PhysicsWorld;
}  // namespace detail

enum class ColliderKind { Box, Sphere, Capsule, Mesh, CharacterController };

using LineSegment = std::pair<Vector3, Vector3>;

class Collider : public Component {
 public:
  ~Collider() override;

  static void Describe(FieldTable<Collider>& fields);
  [[nodiscard]] virtual ColliderKind kind() const = 0;

  // A trigger reports contacts (OnTriggerEnter/Stay/Exit) but never blocks anything.
  [[nodiscard]] bool isTrigger() const { return isTrigger_; }
  void SetIsTrigger(bool trigger);

  // Offset of the shape from the object's origin, in the object's local space (scaled with it).
  [[nodiscard]] Vector3 center() const { return center_; }
  void SetCenter(Vector3 center);

  // The object's layer; it decides what the collider meets (PhysicsLayers) and which queries see it.
  [[nodiscard]] int layer() const { return gameObject().layer(); }

  // Enabled, on an active object: taking part in the world.
  [[nodiscard]] bool IsInWorld() const { return slot_ != nullptr; }

  // The body this collider moves with: the nearest Rigidbody on this object or above it, or null.
  [[nodiscard]] Rigidbody* attachedRigidbody() const;

  // World-space bounding box of the shape (from the transform).
  [[nodiscard]] Aabb bounds() const;

  // Appends the shape's surface as world-space triangles: vertices are appended to `vertices`, and three
  // indices per triangle (into the whole `vertices` array, so earlier content is kept) to `indices`. Each
  // triangle's outward normal is Cross(v1 - v0, v2 - v0). Round shapes are tessellated coarsely (enough for
  // baking walkable surfaces).
  virtual void AppendWorldTriangles(std::vector<Vector3>& vertices, std::vector<int>& indices) const = 0;

  // Appends the shape's outline as world-space line segments, for debug drawing.
  virtual void AppendOutline(std::vector<LineSegment>& lines) const = 0;

  // Local-to-world matrix of the shape: the transform with `center` applied.
  [[nodiscard]] Matrix4 ShapeToWorldMatrix() const;

 protected:
  Collider() = default;
  void OnEnable() override;
  void OnDisable() override;
  // Shape parameters changed: the world rebuilds the shape at the next sync.
  void MarkShapeChanged();
  [[nodiscard]] detail::ColliderSlot* slot() const { return slot_; }

 private:
  friend class detail::PhysicsWorld;
  friend struct detail::ColliderSlot;
  detail::ColliderSlot* slot_ = nullptr;
  bool isTrigger_ = false;
  Vector3 center_{};
};

}  // namespace sky
