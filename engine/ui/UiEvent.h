#pragma once
// A list of callbacks a UI control raises (a button's click, a page view's page change). Listeners may add or
// remove listeners while it runs: one added during Invoke first runs at the next Invoke, one removed during
// Invoke does not run if its turn has not come yet. An exception thrown by a listener is logged and the other
// listeners still run.
#include <exception>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Log.h"

namespace sky::ui {

template <class... Args>
class UiEvent {
 public:
  using Listener = std::function<void(Args...)>;

  // Returns an id for RemoveListener.
  int AddListener(Listener listener) {
    int id = ++lastId_;
    entries_.push_back({id, std::move(listener)});
    return id;
  }
  void RemoveListener(int id) {
    for (Entry& e : entries_)
      if (e.id == id) e.id = 0;
    if (invokeDepth_ == 0) Compact();
  }
  void RemoveAllListeners() {
    for (Entry& e : entries_)
      e.id = 0;
    if (invokeDepth_ == 0) Compact();
  }
  [[nodiscard]] size_t listenerCount() const {
    size_t n = 0;
    for (const Entry& e : entries_)
      n += e.id != 0;
    return n;
  }

  void Invoke(Args... args) {
    ++invokeDepth_;
    const size_t count = entries_.size();  // listeners added from here on wait for the next Invoke
    for (size_t i = 0; i < count; ++i) {
      if (entries_[i].id == 0) continue;
      Listener listener = entries_[i].listener;  // a copy: the entry may move while it runs
      try {
        listener(args...);
      } catch (const std::exception& e) {
        Log::Error(std::string("UI callback failed: ") + e.what());
      } catch (...) {
        Log::Error("UI callback failed with an unknown exception");
      }
    }
    if (--invokeDepth_ == 0) Compact();
  }

 private:
  struct Entry {
    int id = 0;  // 0: removed
    Listener listener;
  };
  void Compact() {
    std::erase_if(entries_, [](const Entry& e) { return e.id == 0; });
  }

  std::vector<Entry> entries_;
  int lastId_ = 0;
  int invokeDepth_ = 0;
};

}  // namespace sky::ui
