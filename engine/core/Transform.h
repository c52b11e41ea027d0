#pragma once
// Position, rotation and scale of a scene object relative to its parent, and the parent/children hierarchy.
// World values are derived from the chain of parents on demand and cached: a change of a local pose or of a
// parent marks the transform and everything below it stale, so a moved parent never leaves stale children.
// The cache holds exactly what the chain would give: each world matrix is the parent's world matrix times
// the local one, each world rotation the parent's times the local one, in the same order as ever.
#include <string_view>
#include <vector>

#include "engine/core/Matrix4.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Vector.h"

namespace sky {

class GameObject;

class Transform {
 public:
  explicit Transform(GameObject& owner) : gameObject_(owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  [[nodiscard]] GameObject& gameObject() const { return gameObject_; }

  // Local pose.
  [[nodiscard]] Vector3 localPosition() const { return localPosition_; }
  [[nodiscard]] Quaternion localRotation() const { return localRotation_; }
  [[nodiscard]] Vector3 localScale() const { return localScale_; }
  [[nodiscard]] Vector3 localEulerAngles() const { return localRotation_.EulerAngles(); }
  void SetLocalPosition(Vector3 position);
  void SetLocalRotation(Quaternion rotation);
  void SetLocalScale(Vector3 scale);
  void SetLocalEulerAngles(Vector3 degrees) { SetLocalRotation(Quaternion::Euler(degrees)); }

  // World pose.
  [[nodiscard]] Vector3 position() const;
  [[nodiscard]] Quaternion rotation() const;
  [[nodiscard]] Vector3 eulerAngles() const { return rotation().EulerAngles(); }
  // World scale ignoring skew from rotated, non-uniformly scaled parents.
  [[nodiscard]] Vector3 lossyScale() const;
  void SetPosition(Vector3 position);
  void SetRotation(Quaternion rotation);
  void SetEulerAngles(Vector3 degrees) { SetRotation(Quaternion::Euler(degrees)); }
  void SetPositionAndRotation(Vector3 position, Quaternion rotation);

  [[nodiscard]] Vector3 forward() const { return rotation() * Vector3::Forward(); }
  [[nodiscard]] Vector3 right() const { return rotation() * Vector3::Right(); }
  [[nodiscard]] Vector3 up() const { return rotation() * Vector3::Up(); }
  void SetForward(Vector3 direction) { SetRotation(Quaternion::LookRotation(direction)); }

  [[nodiscard]] Matrix4 localToWorldMatrix() const;
  [[nodiscard]] Matrix4 worldToLocalMatrix() const { return localToWorldMatrix().Inverse(); }
  [[nodiscard]] Vector3 TransformPoint(Vector3 localPoint) const;
  [[nodiscard]] Vector3 InverseTransformPoint(Vector3 worldPoint) const;
  [[nodiscard]] Vector3 TransformDirection(Vector3 localDirection) const {
    return rotation() * localDirection;
  }
  [[nodiscard]] Vector3 InverseTransformDirection(Vector3 worldDirection) const {
    return Quaternion::Inverse(rotation()) * worldDirection;
  }
  [[nodiscard]] Vector3 TransformVector(Vector3 localVector) const;

  void Translate(Vector3 worldDelta) { SetPosition(position() + worldDelta); }
  void Rotate(Vector3 localEulerDegrees) {
    SetLocalRotation(localRotation_ * Quaternion::Euler(localEulerDegrees));
  }
  void LookAt(Vector3 worldTarget, Vector3 up = Vector3::Up());

  // Hierarchy.
  [[nodiscard]] Transform* parent() const { return parent_; }
  [[nodiscard]] Transform& root();
  // Moves this object under `newParent` (null: to the scene root). With keepWorldPose the world position,
  // rotation and scale stay as they were; otherwise the local values stay. Refuses to parent under itself or
  // its own descendant.
  bool SetParent(Transform* newParent, bool keepWorldPose = true);
  [[nodiscard]] int childCount() const { return static_cast<int>(children_.size()); }
  [[nodiscard]] Transform* GetChild(int index) const;
  [[nodiscard]] const std::vector<Transform*>& children() const { return children_; }
  [[nodiscard]] int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling() { SetSiblingIndex(1 << 30); }
  [[nodiscard]] bool IsChildOf(const Transform& ancestor) const;  // true for itself too
  // Finds a descendant by name or by a path of names ("Banner/Texts"), inactive ones included.
  [[nodiscard]] Transform* Find(std::string_view path) const;
  // Path from the scene root ("Level/Stage1/Bridge").
  [[nodiscard]] std::string Path() const;

  // Bumped on every change to this transform's own local pose or parent; lets physics notice moved colliders.
  [[nodiscard]] uint64_t ChangeCount() const { return changeCount_; }
  // Changes whenever the world pose may have changed since it was last read: a setter on this transform or
  // on a parent, or a new parent (setting an unchanged value counts too). Reading it brings the cached world
  // matrix up to date, which is what makes the next change bump it again.
  [[nodiscard]] uint64_t WorldPoseVersion() const;
  // Changes when this transform or one of its parents is re-parented.
  [[nodiscard]] uint64_t HierarchyVersion() const { return hierarchyVersion_; }

 private:
  friend class GameObject;
  friend class Engine;
  void DetachFromParentList();
  // Marks the cached world values of this transform and of everything below it stale. Stops where both are
  // stale already: a transform's cache is only ever fresh when its parents' are.
  void MarkWorldStale();
  void BumpHierarchyVersion();

  GameObject& gameObject_;
  Vector3 localPosition_{};
  Quaternion localRotation_{};
  Vector3 localScale_{1, 1, 1};
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  uint64_t changeCount_ = 0;

  // World cache. Invalidated by MarkWorldStale (local setters, SetParent); filled on reading.
  mutable Matrix4 worldMatrix_{};
  mutable Quaternion worldRotation_{};
  mutable bool worldMatrixStale_ = true;
  mutable bool worldRotationStale_ = true;
  uint64_t worldPoseVersion_ = 1;  // bumped when the world matrix goes from fresh to stale
  uint64_t hierarchyVersion_ = 1;
};

}  // namespace sky
