#pragma once
// Keeps inactive copies of object templates and hands them out again instead of creating and destroying
// scene objects during play. Each template has a first-in-first-out list of idle copies; an id (the
// template's ReusableObject id) can stand for the template. A pool is filled during loading with the
// configured number of copies per template and grows on demand. Derived pools (the level pool, the road map)
// fill their configuration in Init().
//
//   ReusableObject* gem = pool->GetObject(gemTemplate, &stage->transform());
//   pool->Recycle(gem);                 // at once
//   pool->Recycle(gem, 1.0f, true);     // after a real second
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "Framework/Core/ReusableObject.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/data/ResourceRef.h"

namespace sky {

// One configured template and how many copies to make during loading (0: none).
struct PooledTemplate {
  sky::TemplateRef objectTemplate;
  int poolSize = 0;

  static void Describe(sky::FieldTable<PooledTemplate>& fields);
};

class ObjectPool : public sky::Component {
 public:
  // A return that waits, in game time or in real time.
  struct DelayedRecycle {
    sky::Ref<sky::GameObject> target;
    float timer = 0;  // seconds left
    bool realtime = false;
  };
  using IdleList = std::deque<sky::Ref<ReusableObject>>;

  // Authored.
  std::vector<PooledTemplate> pooledTemplates;

  void Start() override;
  void Update() override;

  // Hook at the start of InitPool; derived pools set up their configuration here.
  virtual void Init() {}
  // Init(), then the configured copies of every template with a pool size.
  void InitPool();
  // The name of the pool's loading step: its component type's name ("ObjectPool", "LevelPool").
  [[nodiscard]] virtual std::string LoadingStepName() const;

  // Takes a copy (see GetFromPool) and puts it under `parent`, keeping its local pose, so that it lands in
  // the parent's space.
  ReusableObject* GetObject(const sky::TemplateRef& objectTemplate, sky::Transform* parent);
  ReusableObject* GetObject(std::string_view id, sky::Transform* parent);
  // An idle copy, activated, or a new one; null when the template cannot be made into a pooled object.
  ReusableObject* GetFromPool(const sky::TemplateRef& objectTemplate);
  ReusableObject* GetFromPool(std::string_view id);

  // Back into the pool at once: under the pool, rotation reset, OnRecycle, deactivated, and idle again
  // unless it has no template.
  void Recycle(ReusableObject* object);
  void Recycle(sky::GameObject* object);
  // Back after `delay` seconds of game time, or of real time.
  void Recycle(sky::GameObject* object, float delay, bool realtime);
  void Recycle(ReusableObject* object, float delay, bool realtime);

  // The configured entry; null when out of range.
  [[nodiscard]] const PooledTemplate* GetPooledTemplate(int index) const;
  // Makes sure `count` idle copies exist (creating them); registers the template's id.
  void InitPoolForTemplate(const sky::TemplateRef& objectTemplate, int count);
  // A new copy at the origin, active, with its template set and OnStart called; null (error logged, the copy
  // left in the scene) when it has no ReusableObject.
  ReusableObject* CreateObject(const sky::TemplateRef& objectTemplate);
  [[nodiscard]] IdleList* FindInPool(const sky::TemplateRef& objectTemplate);
  [[nodiscard]] IdleList* FindInPool(std::string_view id);
  // Takes the first live idle copy out of the list, activated and told; null when there is none.
  ReusableObject* FindInList(IdleList& list);
  void UpdateDelayedRecycles();

  [[nodiscard]] size_t IdleCount(const sky::TemplateRef& objectTemplate);
  [[nodiscard]] size_t IdleCount(std::string_view id);
  [[nodiscard]] const std::vector<DelayedRecycle>& delayedRecycles() const { return delayedRecycles_; }

  static void Describe(sky::FieldTable<ObjectPool>& fields);

 private:
  struct NameHash {
    using is_transparent = void;
    size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
  };
  template <class V>
  using ByName = std::unordered_map<std::string, V, NameHash, std::equal_to<>>;

  std::shared_ptr<IdleList>& ListFor(const sky::TemplateRef& objectTemplate);
  void RegisterId(const std::string& id, const std::shared_ptr<IdleList>& list,
                  const sky::TemplateRef& objectTemplate);

  // Idle copies by template path; the id map shares the same list objects.
  ByName<std::shared_ptr<IdleList>> poolByObject_;
  ByName<std::shared_ptr<IdleList>> poolById_;
  ByName<sky::TemplateRef> idToTemplate_;
  std::vector<DelayedRecycle> delayedRecycles_;
};

}  // namespace sky
