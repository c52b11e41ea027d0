#pragma once
// Render components list themselves here while enabled, so the renderer walks only what draws instead of
// every object of the scene. Entries are removed on disable and on destruction, so no pointer outlives its
// component. Order is enabling order, which keeps draws and ties deterministic.
#include <algorithm>
#include <vector>

namespace sky {

class Component;

// True when the component belongs to a scene of the current engine: several engines can exist one after
// another in one process, and each draws only its own.
[[nodiscard]] bool IsInCurrentEngine(const Component& component);

template <class T>
class RenderRegistry {
 public:
  static void Add(T* item) {
    auto& list = Items();
    if (std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
  }
  static void Remove(T* item) {
    auto& list = Items();
    auto it = std::find(list.begin(), list.end(), item);
    if (it != list.end()) list.erase(it);
  }
  [[nodiscard]] static const std::vector<T*>& All() { return Items(); }

 private:
  static std::vector<T*>& Items() {
    static std::vector<T*> items;
    return items;
  }
};

}  // namespace sky
