// The key slots: which slots show a key, and when the arrival sound plays.
#include <gtest/gtest.h>

#include <vector>

#include "Framework/ChestRoom/ChestRoomEvents.h"
#include "Framework/Core/EventManager.h"
#include "tests/Framework/CommonUI/InventoryFixture.h"

namespace sky::test {

namespace {

constexpr const char* KEY_CLIP = "Sounds/key-collect.wav";

class KeyGroupTest : public InventoryFixture {};

TEST_F(KeyGroupTest, OnlyAKeyArrivingInTheNextSlotPlaysKeyCollect) {
  struct Case {
    const char* name;
    int from;
    int to;
    bool sound;
  };
  const std::vector<Case> cases = {
      {"a key found", 1, 2, true},
      {"loading two keys", 0, 2, false},
      {"a key spent", 3, 2, false},
      {"the first key", 0, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StartCounters();
    EventManager::Raise(Events::ChestRoom::KeyCountChanged(c.from));
    StepSeconds(3);  // every earlier sound has ended
    ASSERT_FALSE(AnyVoicePlays(KEY_CLIP));
    EventManager::Raise(Events::ChestRoom::KeyCountChanged(c.to));
    EXPECT_EQ(AnyVoicePlays(KEY_CLIP), c.sound);
    for (int slot = 0; slot < KeyGroup::SLOT_COUNT; ++slot)
      EXPECT_EQ(keys->IsSlotActive(slot), slot < c.to) << "slot " << slot;
    // The slots show it: the key itself in the filled ones, the empty outline in the others.
    Transform* first = keys->transform().Find("Key1/Active");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->gameObject().activeSelf(), c.to >= 1);
  }
}

TEST_F(KeyGroupTest, TheSlotsStartFromTheChestRoomsCountOrEmptyWithoutAChestRoom) {
  StartCounters();
  EXPECT_EQ(keys->keyCount(), 0);
  int held = 2;
  MessageManager::Answer("KeyCount", [&held] { return held; });
  keys->Init();
  EXPECT_EQ(keys->keyCount(), 2);
  EXPECT_TRUE(keys->IsSlotActive(1));
  EXPECT_FALSE(keys->IsSlotActive(2));
}

}  // namespace

}  // namespace sky::test
