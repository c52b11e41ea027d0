#pragma once
// The event bus. Listeners are registered per event class with an owner that decides how long they live:
//   - a scene object or a component: held weakly; once it is destroyed (or its destruction is requested) the
//     listener is purged at the next raise of that event class (or when the class's list has doubled), so
//     owners never need to unregister;
//   - a shared object (std::shared_ptr): held weakly the same way, purged once it has expired;
//   - any other object: kept until RemoveListeners(owner).
// A raise calls the listeners in registration order, including those added for the same class while it
// runs; a listener that throws is logged and the rest are still called.
//
//   EventManager::Listen<Events::Core::Init>(this, [this] { OnInit(); });
//   EventManager::Listen<Events::Progression::Win>(this, [this](const Events::Progression::Win& win) { ...
//   }); EventManager::Raise(Events::Progression::Win(100, false, 0));
//   EventManager::Raise<Events::Core::End>();
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "Framework/Core/IGameEvent.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace sky {
template <class T>
class FieldTable;

class EventManager : public sky::Component {
 public:
  static sky::Ref<EventManager> instance;

  // Who a listener belongs to; see the top of the file.
  class ListenerOwner {
   public:
    ListenerOwner() = default;
    explicit ListenerOwner(const sky::Object* sceneOwner);
    template <class T>
    explicit ListenerOwner(const std::shared_ptr<T>& shared)
        : kind_(Kind::SHARED),
          shared_(shared),
          identity_(Identity(shared.get())),
          type_(shared ? &typeid(*shared) : nullptr) {}
    template <class T>
    requires(!std::is_base_of_v<sky::Object, T>) static ListenerOwner Plain(const T* owner) {
      ListenerOwner result;
      result.kind_ = Kind::PLAIN;
      result.identity_ = owner;
      result.type_ = owner ? &typeid(*owner) : nullptr;
      return result;
    }

    // Empty, or a scene object that was destroyed, or a shared owner that expired.
    [[nodiscard]] bool IsGone() const;
    [[nodiscard]] bool Is(const void* owner) const { return owner != nullptr && identity_ == owner; }
    // The owner's default text: "Name (Type)" for scene objects and components, the type for others.
    [[nodiscard]] std::string Describe() const;

   private:
    enum class Kind { NONE, SCENE, SHARED, PLAIN };
    Kind kind_ = Kind::NONE;
    sky::Ref<sky::Object> scene_;
    std::weak_ptr<const void> shared_;
    const void* identity_ = nullptr;
    const std::type_info* type_ = nullptr;
  };

  // One registration; never changed once made. Exactly one of the callbacks is set.
  struct Listener {
    ListenerOwner owner;
    std::function<void()> callbackNoData;
    std::function<void(const IGameEvent&)> callbackWithData;
  };

  void Awake() override;
  void Update() override;

  // ---- registration --------------------------------------------------------------------------------------
  // Appends a listener for event class T; no duplicate check (registering twice means being called twice).
  template <class T, class Owner>
  void AddListener(const Owner& owner, std::function<void()> callback) {
    static_assert(std::is_base_of_v<IGameEvent, T>, "events derive from IGameEvent");
    Add(typeid(T), MakeOwner(owner), std::move(callback), nullptr);
  }
  template <class T, class Owner>
  void AddListener(const Owner& owner, std::function<void(const T&)> callback) {
    static_assert(std::is_base_of_v<IGameEvent, T>, "events derive from IGameEvent");
    std::function<void(const IGameEvent&)> erased;
    if (callback) {
      erased = [callback = std::move(callback)](const IGameEvent& data) {
        callback(static_cast<const T&>(data));
      };
    }
    Add(typeid(T), MakeOwner(owner), nullptr, std::move(erased));
  }
  // Removes every listener of `owner` (compared by identity), for every event class.
  template <class Owner>
  void RemoveListeners(const Owner* owner) {
    RemoveListenersOf(Identity(owner));
  }
  template <class Owner>
  void RemoveListeners(const std::shared_ptr<Owner>& owner) {
    RemoveListenersOf(Identity(owner.get()));
  }

  // ---- raising -------------------------------------------------------------------------------------------
  // Raises event class T with `data` (the class is the compile-time T, never the payload's run-time class).
  template <class T>
  void Call(const T& data) {
    static_assert(std::is_base_of_v<IGameEvent, T>, "events derive from IGameEvent");
    Dispatch(typeid(T), &data);
  }
  // Raises event class T without a payload.
  template <class T>
  void Call() {
    static_assert(std::is_base_of_v<IGameEvent, T>, "events derive from IGameEvent");
    Dispatch(typeid(T), nullptr);
  }

  // Listeners currently registered for T (gone owners are dropped at a raise of T, or once the list has
  // grown).
  template <class T>
  [[nodiscard]] size_t ListenerCount() const {
    auto it = listeners_.find(typeid(T));
    return it == listeners_.end() ? 0 : it->second.size();
  }
  // "Events.Progression.Win" for Events::Progression::Win.
  [[nodiscard]] static std::string EventName(const std::type_info& eventClass);

  // ---- through the current instance ----------------------------------------------------------------------
  // As above on `instance`; without a bus (a start-up order error) the call is logged and dropped.
  template <class T, class Owner, class Callback>
  static void Listen(const Owner& owner, Callback&& callback) {
    EventManager* bus = CheckedInstance("listen to", typeid(T));
    if (bus == nullptr) return;
    if constexpr (std::is_invocable_v<Callback&, const T&>) {
      bus->AddListener<T>(owner, std::function<void(const T&)>(std::forward<Callback>(callback)));
    } else {
      static_assert(std::is_invocable_v<Callback&>, "a listener takes no argument or the event's payload");
      bus->AddListener<T>(owner, std::function<void()>(std::forward<Callback>(callback)));
    }
  }
  template <class T>
  static void Raise(const T& data) {
    if (EventManager* bus = CheckedInstance("raise", typeid(T))) bus->Call<T>(data);
  }
  template <class T>
  static void Raise() {
    if (EventManager* bus = CheckedInstance("raise", typeid(T))) bus->Call<T>();
  }

  static void Describe(sky::FieldTable<EventManager>& fields);

 private:
  template <class Owner>
  static ListenerOwner MakeOwner(const Owner& owner) {
    if constexpr (std::is_pointer_v<Owner>) {
      using Pointee = std::remove_cv_t<std::remove_pointer_t<Owner>>;
      if constexpr (std::is_base_of_v<sky::Object, Pointee>) {
        return ListenerOwner(static_cast<const sky::Object*>(owner));
      } else {
        return ListenerOwner::Plain<Pointee>(owner);
      }
    } else if constexpr (requires {
                           owner.Get();
                           owner.Token();
                         }) {  // a sky::Ref
      return ListenerOwner(static_cast<const sky::Object*>(owner.Get()));
    } else {
      static_assert(
          requires { owner.use_count(); }, "owners are pointers, sky::Ref handles or shared_ptrs");
      return ListenerOwner(owner);
    }
  }
  // Scene owners are known by their Object base, so a component is the same owner whichever class of it
  // (with several bases) the caller holds.
  template <class Owner>
  static const void* Identity(const Owner* owner) {
    if constexpr (std::is_base_of_v<sky::Object, Owner>) {
      return static_cast<const sky::Object*>(owner);
    } else {
      return owner;
    }
  }
  void RemoveListenersOf(const void* identity);
  static EventManager* CheckedInstance(const char* what, const std::type_info& eventClass);

  void Add(const std::type_info& eventClass, ListenerOwner owner, std::function<void()> noData,
           std::function<void(const IGameEvent&)> withData);
  void Dispatch(const std::type_info& eventClass, const IGameEvent* data);

  // Shared records: a raise holds the one it is calling, so a listener appended meanwhile (which may move
  // the list's storage) cannot pull the running callback out from under it.
  using ListenerList = std::vector<std::shared_ptr<const Listener>>;
  std::unordered_map<std::type_index, ListenerList> listeners_;
  // Gone owners are swept out of a list at each raise of its class and also when the list has doubled since
  // its last sweep, so that classes raised rarely do not pile up the listeners of every level's destroyed
  // objects. Never while that class is being raised: a raise still calls owners destroyed during it.
  void SweepIfGrown(const std::type_index& eventClass, ListenerList& list);
  static void SweepGone(ListenerList& list);
  std::unordered_map<std::type_index, size_t> sizeAfterSweep_;
  std::vector<std::type_index> raising_;  // classes whose raise is running, innermost last
};

}  // namespace sky
