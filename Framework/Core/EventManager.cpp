#include "Framework/Core/EventManager.h"

#include <algorithm>
#include <exception>
#include <string_view>

#include "Framework/Core/Events.h"
#include "Framework/Core/LogTypeName.h"
#include "Framework/Core/Singleton.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/Registry.h"

namespace sky {

sky::Ref<EventManager> EventManager::instance;

SKY_COMPONENT(EventManager, "EventManager") {}

// ---- owners
// ------------------------------------------------------------------------------------------------

EventManager::ListenerOwner::ListenerOwner(const sky::Object* sceneOwner)
    : kind_(sceneOwner ? Kind::SCENE : Kind::NONE),
      scene_(const_cast<sky::Object*>(sceneOwner)),
      identity_(sceneOwner),
      type_(sceneOwner ? &typeid(*sceneOwner) : nullptr) {}

bool EventManager::ListenerOwner::IsGone() const {
  switch (kind_) {
    case Kind::NONE:
      return true;
    case Kind::SCENE: {
      // A requested destruction counts: the object is freed at the end of this frame, and raises later in
      // the frame (Init is raised at its end) must not reach a level that is being torn down.
      const sky::Object* target = scene_.Get();
      return target == nullptr || target->IsDestroyRequested();
    }
    case Kind::SHARED:
      return shared_.expired();
    case Kind::PLAIN:
      return false;
  }
  return true;
}

std::string EventManager::ListenerOwner::Describe() const {
  switch (kind_) {
    case Kind::NONE:
      return "null";
    case Kind::SCENE: {
      const sky::Object* target = scene_.Get();
      if (target == nullptr) return "null";
      if (const auto* object = dynamic_cast<const sky::GameObject*>(target))
        return object->name() + " (GameObject)";
      if (const auto* component = dynamic_cast<const sky::Component*>(target)) {
        const sky::ComponentType* type = sky::ComponentRegistry::Of(*component);
        std::string typeName = type ? type->name : LogTypeName(typeid(*component));
        return component->gameObject().name() + " (" + typeName + ")";
      }
      return LogTypeName(typeid(*target));
    }
    case Kind::SHARED:
    case Kind::PLAIN:
      return type_ ? LogTypeName(*type_) : "object";
  }
  return "object";
}

// ---- the bus
// -----------------------------------------------------------------------------------------------

void EventManager::Awake() {
  Singleton::SetInstance(this, instance);
}

void EventManager::Update() {
  Call<Events::Core::Tick>();
}

std::string EventManager::EventName(const std::type_info& eventClass) {
  std::string name = LogTypeName(eventClass);
  std::string dotted;
  dotted.reserve(name.size());
  for (size_t i = 0; i < name.size(); ++i) {
    if (name[i] == ':' && i + 1 < name.size() && name[i + 1] == ':') {
      dotted += '.';
      ++i;
    } else {
      dotted += name[i];
    }
  }
  return dotted;
}

EventManager* EventManager::CheckedInstance(const char* what, const std::type_info& eventClass) {
  EventManager* bus = instance.Get();
  if (bus == nullptr) {
    sky::Log::Error(std::string("There is no EventManager to ") + what + " " + EventName(eventClass));
  }
  return bus;
}

void EventManager::Add(const std::type_info& eventClass, ListenerOwner owner, std::function<void()> noData,
                       std::function<void(const IGameEvent&)> withData) {
  if (!noData && !withData) {
    sky::Log::Warning("A listener for " + EventName(eventClass) + " without a callback was ignored", this);
    return;
  }
  if (owner.IsGone()) {
    // It would be purged before its first call; say so instead of dropping it silently.
    sky::Log::Warning(
        "A listener for " + EventName(eventClass) + " has no live owner and will never be called", this);
  }
  auto listener = std::make_shared<Listener>();
  listener->owner = std::move(owner);
  listener->callbackNoData = std::move(noData);
  listener->callbackWithData = std::move(withData);
  // The list for a class is made on first use and never removed.
  ListenerList& list = listeners_[std::type_index(eventClass)];
  list.push_back(std::move(listener));
  SweepIfGrown(std::type_index(eventClass), list);
}

void EventManager::SweepGone(ListenerList& list) {
  std::erase_if(list,
                [](const std::shared_ptr<const Listener>& listener) { return listener->owner.IsGone(); });
}

void EventManager::SweepIfGrown(const std::type_index& eventClass, ListenerList& list) {
  // Amortised: a sweep costs the list's length, and the list must grow by as much again before the next.
  constexpr size_t MIN_SWEPT_LENGTH = 64;
  size_t& swept = sizeAfterSweep_[eventClass];
  if (list.size() < std::max(MIN_SWEPT_LENGTH, 2 * swept)) return;
  if (std::find(raising_.begin(), raising_.end(), eventClass) != raising_.end()) return;
  SweepGone(list);
  swept = list.size();
}

void EventManager::RemoveListenersOf(const void* owner) {
  if (owner == nullptr) return;
  for (auto& [eventClass, list] : listeners_) {
    for (size_t i = list.size(); i-- > 0;) {
      if (list[i]->owner.Is(owner)) list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
    }
  }
}

void EventManager::Dispatch(const std::type_info& eventClass, const IGameEvent* data) {
  // Element references of an unordered_map survive rehashing, so listeners may register for other classes
  // (adding lists) while this one is walked.
  const std::type_index key(eventClass);
  ListenerList& list = listeners_[key];

  // Dead owners go first, never during the calls: an owner destroyed by a callback of this raise is still
  // called.
  SweepGone(list);
  sizeAfterSweep_[key] = list.size();
  raising_.push_back(key);
  struct RaiseEnd {
    std::vector<std::type_index>& raising;
    ~RaiseEnd() { raising.pop_back(); }
  } raiseEnd{raising_};

  // The length is read again before every call: listeners appended by a callback are called in this raise.
  for (size_t i = 0; i < list.size(); ++i) {
    std::shared_ptr<const Listener> listener = list[i];
    if (data == nullptr && listener->callbackWithData) {
      sky::Log::Error("Event " + EventName(eventClass) + " has no additional data but " +
                          listener->owner.Describe() + " is listening for it",
                      this);
      continue;
    }
    try {
      if (listener->callbackWithData) {
        listener->callbackWithData(*data);
      } else {
        listener->callbackNoData();
      }
    } catch (const std::exception& e) {
      sky::Log::Error("Exception in a listener of " + EventName(eventClass) + " (" +
                          listener->owner.Describe() + "): " + e.what(),
                      this);
    } catch (...) {
      sky::Log::Error("Exception in a listener of " + EventName(eventClass) + " (" +
                          listener->owner.Describe() + "): unknown exception",
                      this);
    }
  }
}

}  // namespace sky
