#pragma once
// A scene object: a name, a transform, an active flag, a layer and the components it owns.
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

namespace sky {

class Scene;
class Engine;

class GameObject final : public Object {
 public:
  // Creates an active object at the root of the active scene of the current engine.
  static GameObject* Create(std::string_view name = "GameObject", Transform* parent = nullptr);
  // Deferred to the end of the frame; the object, its children and their components go together.
  static void Destroy(GameObject* object);
  // Active objects in every loaded scene, by name or by path from a root ("Other/SceneTransitionOverlay").
  [[nodiscard]] static GameObject* Find(std::string_view nameOrPath);

  ~GameObject() override;

  [[nodiscard]] const std::string& name() const { return name_; }
  void SetName(std::string_view name) { name_ = name; }
  [[nodiscard]] const std::string& tag() const { return tag_; }
  void SetTag(std::string_view tag) { tag_ = tag; }
  [[nodiscard]] int layer() const { return layer_; }
  void SetLayer(int layer) { layer_ = layer; }
  void SetLayerRecursively(int layer);

  [[nodiscard]] Transform& transform() { return transform_; }
  [[nodiscard]] const Transform& transform() const { return transform_; }
  [[nodiscard]] Scene* scene() const;

  [[nodiscard]] bool activeSelf() const { return activeSelf_; }
  [[nodiscard]] bool activeInHierarchy() const { return activeInHierarchy_; }
  // Deactivating disables every component underneath (OnDisable) and stops their routines.
  void SetActive(bool active);

  // Adds a component; it is created (Awake, OnEnable) at once when the object is active, otherwise on its
  // first activation. Start runs before the first update the component takes part in.
  template <class T, class... Args>
  requires std::is_base_of_v<Component, T> T* AddComponent(Args&&... args) {
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = component.get();
    AttachComponent(std::move(component));
    return raw;
  }
  // For the template loader and cloning: the component is made by a factory, fields are set by the caller,
  // then ActivateAddedComponents() runs the life cycle for the whole batch.
  Component* AttachComponent(std::unique_ptr<Component> component);

  template <class T>
  [[nodiscard]] T* GetComponent() const {
    for (const auto& c : components_) {
      if (c->IsDestroyRequested()) continue;
      if (auto* typed = dynamic_cast<T*>(c.get())) return typed;
    }
    return nullptr;
  }
  template <class T>
  [[nodiscard]] std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_)
      if (auto* typed = dynamic_cast<T*>(c.get()); typed && !c->IsDestroyRequested()) out.push_back(typed);
    return out;
  }
  template <class T>
  [[nodiscard]] bool TryGetComponent(T*& out) const {
    out = GetComponent<T>();
    return out != nullptr;
  }
  // Self first, then children depth-first in hierarchy order.
  template <class T>
  [[nodiscard]] T* GetComponentInChildren(bool includeInactive = false) const {
    T* found = nullptr;
    VisitHierarchy(includeInactive, [&](const GameObject& object) {
      found = object.GetComponent<T>();
      return found == nullptr;
    });
    return found;
  }
  template <class T>
  [[nodiscard]] std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    VisitHierarchy(includeInactive, [&](const GameObject& object) {
      for (T* c : object.GetComponents<T>())
        out.push_back(c);
      return true;
    });
    return out;
  }
  // Self first, then each parent up to the root.
  template <class T>
  [[nodiscard]] T* GetComponentInParent() const {
    for (const Transform* t = &transform_; t != nullptr; t = t->parent())
      if (T* c = t->gameObject().GetComponent<T>()) return c;
    return nullptr;
  }
  template <class T>
  [[nodiscard]] std::vector<T*> GetComponentsInParent() const {
    std::vector<T*> out;
    for (const Transform* t = &transform_; t != nullptr; t = t->parent())
      for (T* c : t->gameObject().GetComponents<T>())
        out.push_back(c);
    return out;
  }
  [[nodiscard]] const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  [[nodiscard]] std::string DescribeForLog() const override { return transform_.Path(); }

  // Pre-order walk of this object and its descendants; `visit` returns false to stop. Inactive subtrees are
  // skipped unless includeInactive.
  template <class Visit>
  bool VisitHierarchy(bool includeInactive, Visit&& visit) const {
    if (!includeInactive && !activeInHierarchy_) return true;
    if (!visit(*this)) return false;
    for (const Transform* child : transform_.children())
      if (!child->gameObject().VisitHierarchy(includeInactive, visit)) return false;
    return true;
  }

 private:
  friend class Engine;
  friend class Transform;
  friend class Scene;
  GameObject(Engine& engine, std::string_view name);
  void UpdateActiveInHierarchy(bool parentActive);

  Engine& engine_;
  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  Scene* scene_ = nullptr;  // set on roots only; children ask their root
  Transform transform_{*this};
  std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace sky
