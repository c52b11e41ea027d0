/*
 * Stores a scene object's local pose, derives its world pose through the parent chain, and edits
 * the object tree. World setters convert into the parent's space and then use the local setters,
 * so pose changes here share one path that bumps changeCount_ and marks the caches stale. Const
 * getters refill those caches, so even a read can write to this transform and its ancestors. An
 * object sits either in its parent's children_ or, without a parent, in its scene's root list; the
 * sibling and parenting code has a branch for each.
 */
#include "engine/core/Transform.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace sky {

void Transform::SetLocalPosition(Vector3 position) {
  localPosition_ = position;
  ++changeCount_;
  MarkWorldStale();
}

void Transform::SetLocalRotation(Quaternion rotation) {
  // Products such as the one in Rotate drift from unit length, and normalising on store keeps that
  // error from building up.
  localRotation_ = rotation.Normalized();
  ++changeCount_;
  MarkWorldStale();
}

void Transform::SetLocalScale(Vector3 scale) {
  localScale_ = scale;
  ++changeCount_;
  MarkWorldStale();
}

// Depth-first over the children; bounded by the hierarchy, which SetParent keeps free of cycles.
void Transform::MarkWorldStale() {
  // One stale flag is not enough to stop: after only rotation() was read, rotations below may be
  // fresh while the matrices are stale, and they still need the walk.
  if (worldMatrixStale_ && worldRotationStale_) return;
  // Two setters in a row with no matrix read between them bump the version once.
  if (!worldMatrixStale_) ++worldPoseVersion_;
  worldMatrixStale_ = true;
  worldRotationStale_ = true;
  for (Transform* child : children_)
    child->MarkWorldStale();
}

void Transform::BumpHierarchyVersion() {
  // There is no early stop here, unlike in MarkWorldStale, because the chain of parents changed
  // for the whole subtree.
  ++hierarchyVersion_;
  for (Transform* child : children_)
    child->BumpHierarchyVersion();
}

uint64_t Transform::WorldPoseVersion() const {
  (void)localToWorldMatrix();
  return worldPoseVersion_;
}

Matrix4 Transform::localToWorldMatrix() const {
  if (worldMatrixStale_) {
    Matrix4 local = Matrix4::TRS(localPosition_, localRotation_, localScale_);
    // Going through the parent's getter freshens the ancestors first, which keeps the rule that
    // MarkWorldStale's early return depends on.
    worldMatrix_ = parent_ ? parent_->localToWorldMatrix() * local : local;
    worldMatrixStale_ = false;
  }
  return worldMatrix_;
}

Vector3 Transform::position() const {
  // Needs only the parent's matrix, so this transform's own matrix stays stale. Under an unrotated
  // parent at x = 1 with scale 2, local x = 3 gives 1 + 2 * 3 = 7.
  return parent_ ? parent_->localToWorldMatrix().MultiplyPoint3x4(localPosition_) : localPosition_;
}

Quaternion Transform::rotation() const {
  if (worldRotationStale_) {
    worldRotation_ = parent_ ? (parent_->rotation() * localRotation_).Normalized() : localRotation_;
    worldRotationStale_ = false;
  }
  return worldRotation_;
}

Vector3 Transform::lossyScale() const {
  Vector3 s = localScale_;
  for (const Transform* p = parent_; p; p = p->parent_)
    s = Vector3::Scale(s, p->localScale_);
  return s;
}

void Transform::SetPosition(Vector3 position) {
  // The conversion inverts the parent's matrix, so the position is reached only if no axis of the
  // parent's world scale is zero.
  SetLocalPosition(parent_ ? parent_->InverseTransformPoint(position) : position);
}

void Transform::SetRotation(Quaternion rotation) {
  // World rotation is parent * local, so the parent's inverse must be multiplied on the left.
  SetLocalRotation(parent_ ? Quaternion::Inverse(parent_->rotation()) * rotation : rotation);
}

void Transform::SetPositionAndRotation(Vector3 position, Quaternion rotation) {
  SetPosition(position);
  SetRotation(rotation);
}

Vector3 Transform::TransformPoint(Vector3 localPoint) const {
  return localToWorldMatrix().MultiplyPoint3x4(localPoint);
}

Vector3 Transform::InverseTransformPoint(Vector3 worldPoint) const {
  return localToWorldMatrix().Inverse().MultiplyPoint3x4(worldPoint);
}

Vector3 Transform::TransformVector(Vector3 localVector) const {
  return localToWorldMatrix().MultiplyVector(localVector);
}

void Transform::LookAt(Vector3 worldTarget, Vector3 up) {
  Vector3 direction = worldTarget - position();
  // The limit is on the squared length, so a target within about 1e-6 units, which gives no usable
  // direction, leaves the rotation as it was.
  if (direction.SqrMagnitude() > 1e-12f) SetRotation(Quaternion::LookRotation(direction, up));
}

Transform& Transform::root() {
  Transform* t = this;
  while (t->parent_)
    t = t->parent_;
  return *t;
}

Transform* Transform::GetChild(int index) const {
  if (index < 0 || index >= childCount()) return nullptr;
  return children_[static_cast<size_t>(index)];
}

int Transform::GetSiblingIndex() const {
  const std::vector<Transform*>* siblings = &children_;
  if (parent_) {
    siblings = &parent_->children_;
  } else if (Scene* scene = gameObject_.scene()) {
    // The root list holds GameObject pointers, not transforms, so a root is searched for by its
    // object and answered here.
    const auto& roots = scene->GetRootGameObjects();
    auto it = std::find(roots.begin(), roots.end(), &gameObject_);
    return it == roots.end() ? 0 : static_cast<int>(it - roots.begin());
  } else {
    return 0;
  }
  auto it = std::find(siblings->begin(), siblings->end(), this);
  return it == siblings->end() ? 0 : static_cast<int>(it - siblings->begin());
}

void Transform::SetSiblingIndex(int index) {
  if (parent_) {
    auto& siblings = parent_->children_;
    siblings.erase(std::find(siblings.begin(), siblings.end(), this));
    // Clamped after the erase, so index is the final position: with A, B, C, moving A to 1 gives
    // B, A, C, and a huge index becomes 2, the end.
    index = std::clamp(index, 0, static_cast<int>(siblings.size()));
    siblings.insert(siblings.begin() + index, this);
  } else if (Scene* scene = gameObject_.scene()) {
    scene->RemoveRoot(&gameObject_);
    scene->AddRoot(&gameObject_, index);
  }
}

bool Transform::IsChildOf(const Transform& ancestor) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == &ancestor) return true;
  return false;
}

void Transform::DetachFromParentList() {
  // Only the list entry goes; parent_ and scene_ keep their values, and the caller has to update
  // them.
  if (parent_) {
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  } else if (gameObject_.scene_) {
    gameObject_.scene_->RemoveRoot(&gameObject_);
  }
}

bool Transform::SetParent(Transform* newParent, bool keepWorldPose) {
  // The current parent counts as success and changes nothing, not even the sibling order. A cycle
  // is refused because the parent loops and recursive walks would never end.
  if (newParent == parent_) return true;
  if (newParent && newParent->IsChildOf(*this)) return false;

  // Read while the old parent is still linked; after the switch these getters would answer for the
  // new one.
  Vector3 worldPosition = position();
  Quaternion worldRotation = rotation();
  Vector3 worldScale = lossyScale();
  Scene* scene = gameObject_.scene();

  // Must come before parent_ changes, since it uses parent_ to pick the list to remove from.
  DetachFromParentList();
  parent_ = newParent;
  // Without keepWorldPose no setter runs below, so this call alone invalidates the caches.
  MarkWorldStale();
  BumpHierarchyVersion();
  if (newParent) {
    newParent->children_.push_back(this);
    gameObject_.scene_ = nullptr;
  } else {
    gameObject_.scene_ = scene;
    if (scene) scene->AddRoot(&gameObject_);
  }

  if (keepWorldPose) {
    SetPosition(worldPosition);
    SetRotation(worldRotation);
    // Scale can only be kept exactly under axis-aligned parents; divide per axis, which is what that case
    // needs.
    Vector3 parentScale = newParent ? newParent->lossyScale() : Vector3::One();
    // World scale 6 under a parent scale of 3 gives local 2; under a parent scale of 0 it stays 6
    // instead of dividing by zero.
    auto safeDivide = [](float a, float b) { return std::fabs(b) < 1e-12f ? a : a / b; };
    SetLocalScale({safeDivide(worldScale.x, parentScale.x), safeDivide(worldScale.y, parentScale.y),
                   safeDivide(worldScale.z, parentScale.z)});
  }
  // Counts the new parent even when no setter ran. With keepWorldPose the count rises by four in
  // all, so compare it for inequality, not for a step of one.
  ++changeCount_;

  bool parentActive = newParent ? newParent->gameObject().activeInHierarchy() : true;
  gameObject_.UpdateActiveInHierarchy(parentActive);
  return true;
}

// Each segment is matched against direct children only, and the first match in sibling order is
// final: if two children are named A, "A/B" looks only inside the first.
Transform* Transform::Find(std::string_view path) const {
  const Transform* current = this;
  while (!path.empty()) {
    size_t slash = path.find('/');
    std::string_view segment = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    // Leading, doubled and trailing slashes are skipped, so "/A//B/" equals "A/B".
    if (segment.empty()) continue;
    const Transform* next = nullptr;
    for (const Transform* child : current->children_) {
      if (child->gameObject().name() == segment) {
        next = child;
        break;
      }
    }
    if (!next) return nullptr;
    current = next;
  }
  // An empty path, or one of slashes only, gives null rather than this transform.
  return current == this ? nullptr : const_cast<Transform*>(current);
}

// The result begins with the root's own name, which Find called on that root would look for among
// its children.
std::string Transform::Path() const {
  std::string path = gameObject_.name();
  for (const Transform* p = parent_; p; p = p->parent_)
    path = p->gameObject().name() + "/" + path;
  return path;
}

}  // namespace sky
