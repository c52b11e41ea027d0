#pragma once
// The chest room's events: keys found in levels, spent on chests and refilled by an ad, and the key count
// the counters show.
#include "Framework/Core/IGameEvent.h"

namespace sky {

namespace Events::ChestRoom {

// The player's collector touched a key that was not collected yet.
class AddKey : public IGameEvent {};
// A chest was opened.
class ConsumeKey : public IGameEvent {};
// The key ad was watched.
class RefillKey : public IGameEvent {};

class KeyCountChanged : public IGameEvent {
 public:
  KeyCountChanged() = default;
  explicit KeyCountChanged(int keyCount_) : keyCount(keyCount_) {}
  int keyCount = 0;
};

}  // namespace Events::ChestRoom

}  // namespace sky
