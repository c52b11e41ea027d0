/*
 * Lends out copies of templates and takes them back, with idle lists keyed by template path and,
 * once known, by the copy's id. Start queues the initial filling as a loading step; Update counts
 * down the delayed returns. GetFromPool tries the idle list and falls back to CreateObject, while
 * Recycle parks the object under the pool and appends it to its list. The template stored on each
 * created copy is the link between the two: Recycle uses it to find the list. An id becomes usable
 * when a copy carrying it is first recycled, which the initial filling also does.
 */
#include "Framework/Core/ObjectPool.h"

#include <string>
#include <string_view>
#include <typeinfo>

#include "Framework/Core/GameTime.h"
#include "Framework/Core/LogTypeName.h"
#include "Framework/Core/ResourceManager.h"
#include "engine/core/Log.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/Registry.h"

namespace sky {

SKY_STRUCT(PooledTemplate) {
  fields.Add("template", &PooledTemplate::objectTemplate).Add("poolSize", &PooledTemplate::poolSize);
}

SKY_COMPONENT(ObjectPool, "ObjectPool") {
  fields.Add("pooledTemplates", &ObjectPool::pooledTemplates);
}

void ObjectPool::Start() {
  sky::Ref<ObjectPool> self(this);
  // The queued step holds a Ref, so a pool destroyed before the step runs is skipped.
  ResourceManager::Queue(
      [self] {
        if (ObjectPool* pool = self.Get()) pool->InitPool();
      },
      LoadingStepName());
}

void ObjectPool::Update() {
  UpdateDelayedRecycles();
}

// typeid on the object gives its dynamic type, so an unregistered derived pool still shows its own
// name.
std::string ObjectPool::LoadingStepName() const {
  const sky::ComponentType* type = sky::ComponentRegistry::Of(*this);
  return type ? type->name : LogTypeName(typeid(*this));
}

// Init has to come first because derived pools may fill `pooledTemplates` there, and the loop
// reads that list.
void ObjectPool::InitPool() {
  Init();
  for (const PooledTemplate& entry : pooledTemplates) {
    if (entry.poolSize != 0) InitPoolForTemplate(entry.objectTemplate, entry.poolSize);
  }
}

const PooledTemplate* ObjectPool::GetPooledTemplate(int index) const {
  if (index < 0 || static_cast<size_t>(index) >= pooledTemplates.size()) return nullptr;
  return &pooledTemplates[static_cast<size_t>(index)];
}

// Creates the list on first use. Templates are told apart by path, so two references with the same
// path share one list. The list sits behind a shared_ptr so that the id map can point at the same
// object, and a copy returned through one key is found through the other.
std::shared_ptr<ObjectPool::IdleList>& ObjectPool::ListFor(const sky::TemplateRef& objectTemplate) {
  std::shared_ptr<IdleList>& list = poolByObject_[objectTemplate.path()];
  if (!list) list = std::make_shared<IdleList>();
  return list;
}

void ObjectPool::RegisterId(const std::string& id, const std::shared_ptr<IdleList>& list,
                            const sky::TemplateRef& objectTemplate) {
  // The first template to bring an id keeps it. Later returns of the same template end here, and a
  // different template with the same id stays reachable by template but not by that id.
  if (id.empty() || poolById_.contains(id)) return;
  poolById_.emplace(id, list);
  idToTemplate_.emplace(id, objectTemplate);
}

ObjectPool::IdleList* ObjectPool::FindInPool(const sky::TemplateRef& objectTemplate) {
  auto it = poolByObject_.find(objectTemplate.path());
  return it == poolByObject_.end() ? nullptr : it->second.get();
}

ObjectPool::IdleList* ObjectPool::FindInPool(std::string_view id) {
  auto it = poolById_.find(id);
  return it == poolById_.end() ? nullptr : it->second.get();
}

ReusableObject* ObjectPool::FindInList(IdleList& list) {
  // Bounded by the list: every pass removes one entry.
  while (!list.empty()) {
    sky::Ref<ReusableObject> entry = list.front();
    list.pop_front();
    ReusableObject* object = entry.Get();
    // A copy destroyed while idle (with its scene, or by hand) is dropped, never handed out.
    if (object == nullptr || object->IsDestroyRequested()) continue;
    // Activated before OnStart, the same order as for a new copy, so OnStart meets an active
    // object either way.
    object->gameObject().SetActive(true);
    object->OnStart();
    return object;
  }
  return nullptr;
}

ReusableObject* ObjectPool::GetFromPool(const sky::TemplateRef& objectTemplate) {
  if (objectTemplate.IsEmpty()) {
    sky::Log::Warning("GetFromPool was given an empty template", this);
    return nullptr;
  }
  if (IdleList* list = FindInPool(objectTemplate)) {
    if (ReusableObject* object = FindInList(*list)) return object;
  }
  return CreateObject(objectTemplate);
}

ReusableObject* ObjectPool::GetFromPool(std::string_view id) {
  if (IdleList* list = FindInPool(id)) {
    if (ReusableObject* object = FindInList(*list)) return object;
  }
  // Reached when the id has no list or the list has run dry. The remembered template is what
  // allows a new copy to be made from an id alone.
  auto it = idToTemplate_.find(id);
  if (it == idToTemplate_.end()) {
    sky::Log::Warning("No pooled template has the id \"" + std::string(id) + "\"", this);
    return nullptr;
  }
  return CreateObject(it->second);
}

ReusableObject* ObjectPool::GetObject(const sky::TemplateRef& objectTemplate, sky::Transform* parent) {
  ReusableObject* object = GetFromPool(objectTemplate);
  if (object != nullptr && parent != nullptr) object->transform().SetParent(parent, false);
  return object;
}

ReusableObject* ObjectPool::GetObject(std::string_view id, sky::Transform* parent) {
  ReusableObject* object = GetFromPool(id);
  if (object != nullptr && parent != nullptr) object->transform().SetParent(parent, false);
  return object;
}

ReusableObject* ObjectPool::CreateObject(const sky::TemplateRef& objectTemplate) {
  const sky::Template* source = objectTemplate.Get();
  if (source == nullptr) {
    sky::Log::Error("Object template \"" + objectTemplate.path() + "\" could not be loaded", this);
    return nullptr;
  }
  sky::GameObject* copy = sky::Resources::Instantiate(*source, sky::Vector3{}, sky::Quaternion::Identity());
  if (copy == nullptr) return nullptr;  // the template's own error is already logged
  copy->SetActive(true);
  auto* reusable = copy->GetComponent<ReusableObject>();
  if (reusable == nullptr) {
    sky::Log::Error("Object \"" + source->name() + "\" doesn't have a ReusableObject component.", this);
    return nullptr;
  }
  // Set before OnStart, and needed later: without it Recycle would leave the copy inactive instead
  // of making it idle again.
  reusable->objectTemplate = objectTemplate;
  reusable->OnStart();
  return reusable;
}

// OnRecycle runs while the object is still active but already under the pool with its rotation
// reset, so it can override that pose. The id is read after OnRecycle. Position and scale are not
// reset here.
void ObjectPool::Recycle(ReusableObject* object) {
  if (object == nullptr) return;
  sky::GameObject& target = object->gameObject();
  target.transform().SetParent(&transform(), false);
  target.transform().SetLocalRotation(sky::Quaternion::Identity());
  object->OnRecycle();
  target.SetActive(false);
  if (object->objectTemplate.IsEmpty()) return;  // not from a pool: kept inactive, never handed out
  std::shared_ptr<IdleList>& list = ListFor(object->objectTemplate);
  list->push_back(sky::Ref<ReusableObject>(object));
  RegisterId(object->id, list, object->objectTemplate);
}

// An object without a ReusableObject is parked in the same way, but it enters no list and is never
// handed out again.
void ObjectPool::Recycle(sky::GameObject* object) {
  if (object == nullptr) return;
  if (auto* reusable = object->GetComponent<ReusableObject>()) {
    Recycle(reusable);
    return;
  }
  object->transform().SetParent(&transform(), false);
  object->transform().SetLocalRotation(sky::Quaternion::Identity());
  object->SetActive(false);
}

// Until the time is up the object stays where it is, active and under its current parent. The
// record holds a Ref, so destroying the object meanwhile just cancels the return.
void ObjectPool::Recycle(sky::GameObject* object, float delay, bool realtime) {
  if (object == nullptr) return;
  delayedRecycles_.push_back(DelayedRecycle{sky::Ref<sky::GameObject>(object), delay, realtime});
}

void ObjectPool::Recycle(ReusableObject* object, float delay, bool realtime) {
  if (object != nullptr) Recycle(&object->gameObject(), delay, realtime);
}

// Each record loses one frame's time per call and is returned once it reaches zero or less: a
// delay of 1.0 with frames of 0.4 goes 0.6, 0.2, -0.2 and returns on the third update. A delay of
// 0 therefore waits for the next update. The size is read again on each pass, so a record added by
// OnRecycle during the walk is also visited, and charged this frame's time, in the same call.
void ObjectPool::UpdateDelayedRecycles() {
  for (size_t i = 0; i < delayedRecycles_.size();) {
    DelayedRecycle& record = delayedRecycles_[i];
    if (!record.target) {
      delayedRecycles_.erase(delayedRecycles_.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    record.timer -= record.realtime ? GameTime::UnscaledDeltaTime() : GameTime::DeltaTime();
    if (record.timer > 0) {
      ++i;
      continue;
    }
    // Out of the list before the return, whose OnRecycle may queue another delayed return; the walk goes on
    // with the record that moved into this place.
    sky::Ref<sky::GameObject> target = record.target;
    delayedRecycles_.erase(delayedRecycles_.begin() + static_cast<std::ptrdiff_t>(i));
    Recycle(target.Get());
  }
}

// With `count` 5 and 2 idle copies, the first loop takes those 2 and creates 3, and the second
// returns all 5, leaving 5 idle. With 7 idle it takes 5 and puts them back, leaving 7. Returning
// each copy at once would not work: the next pass could take the same one again. Each copy taken
// gets OnStart and then OnRecycle, even though nobody used it.
void ObjectPool::InitPoolForTemplate(const sky::TemplateRef& objectTemplate, int count) {
  if (objectTemplate.IsEmpty()) {
    sky::Log::Warning("A pooled template entry has no template", this);
    return;
  }
  (void)ListFor(objectTemplate);
  // Take them all first, so that idle copies are counted once and new ones are made for the rest; the
  // returns register the template's id.
  std::vector<sky::Ref<ReusableObject>> taken;
  for (int i = 0; i < count; ++i) {
    ReusableObject* object = GetFromPool(objectTemplate);
    if (object == nullptr) break;  // the template cannot be pooled; its error is logged once
    taken.emplace_back(object);
  }
  for (const sky::Ref<ReusableObject>& object : taken)
    Recycle(object.Get());
}

// Counts list entries, including copies destroyed while idle, which leave the list when FindInList
// reaches them. An unknown template gives 0.
size_t ObjectPool::IdleCount(const sky::TemplateRef& objectTemplate) {
  IdleList* list = FindInPool(objectTemplate);
  return list ? list->size() : 0;
}

size_t ObjectPool::IdleCount(std::string_view id) {
  IdleList* list = FindInPool(id);
  return list ? list->size() : 0;
}

}  // namespace sky
