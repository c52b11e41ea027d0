/*
 * Passes object-level changes on to the engine: creation and lookup go to the current engine,
 * destruction to the object's own. Activation changes walk down the transform tree and report each
 * object whose effective state flips.
 */
#include "engine/core/GameObject.h"

#include "engine/core/Engine.h"

namespace sky {

GameObject::GameObject(Engine& engine, std::string_view name) : engine_(engine), name_(name) {}

GameObject::~GameObject() = default;

GameObject* GameObject::Create(std::string_view name, Transform* parent) {
  return Engine::Current().CreateGameObject(name, parent);
}

void GameObject::Destroy(GameObject* object) {
  if (object) object->engine_.Destroy(object);
}

GameObject* GameObject::Find(std::string_view nameOrPath) {
  return Engine::Current().Find(nameOrPath);
}

Scene* GameObject::scene() const {
  const Transform* t = &transform_;
  while (t->parent())
    t = t->parent();
  return t->gameObject().scene_;
}

void GameObject::SetLayerRecursively(int layer) {
  layer_ = layer;
  for (Transform* child : transform_.children())
    child->gameObject().SetLayerRecursively(layer);
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  const Transform* parent = transform_.parent();
  // A root counts as having an active parent, so its own flag alone decides.
  UpdateActiveInHierarchy(parent ? parent->gameObject().activeInHierarchy() : true);
}

void GameObject::UpdateActiveInHierarchy(bool parentActive) {
  bool now = parentActive && activeSelf_;
  // An unchanged result ends the walk here: a child with activeSelf_ false stays inactive when its
  // parent turns on, so nothing below it can change.
  if (now == activeInHierarchy_) return;
  activeInHierarchy_ = now;
  engine_.OnActiveInHierarchyChanged(*this, now);
  // Copy: callbacks may reparent children.
  std::vector<Transform*> children = transform_.children();
  for (Transform* child : children)
    child->gameObject().UpdateActiveInHierarchy(now);
}

Component* GameObject::AttachComponent(std::unique_ptr<Component> component) {
  Component* raw = component.get();
  // Owner and list entry are set before the engine is told, since that call may run Awake at once.
  raw->gameObject_ = this;
  components_.push_back(std::move(component));
  engine_.OnComponentAttached(*raw);
  return raw;
}

}  // namespace sky
