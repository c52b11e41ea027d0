#pragma once
// Whether the chest room has a key to hide in the next level. The chest room installs its answer; until it
// does, no level gives a key. The level builder asks once per level, before the stages lay out their blocks.
#include <functional>
#include <utility>

namespace sky::ChestRoom {

using KeyAvailableQuery = std::function<bool()>;

namespace detail {
inline KeyAvailableQuery& KeyAvailableAnswer() {
  static KeyAvailableQuery answer;
  return answer;
}
}  // namespace detail

// Replaces the answer; an empty one means no key.
inline void SetKeyAvailableQuery(KeyAvailableQuery query) {
  detail::KeyAvailableAnswer() = std::move(query);
}

[[nodiscard]] inline bool IsKeyAvailable() {
  const KeyAvailableQuery& answer = detail::KeyAvailableAnswer();
  return answer ? answer() : false;
}

}  // namespace sky::ChestRoom
