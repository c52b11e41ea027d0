/*
 * Checks a key's idle motion and its pick-up. Keys come from the scene's pool, and a pick-up is
 * seen in two ways: the AddKey event raises keysAdded, and the picked-up hook records the position
 * the key is reported from. Both tests also recycle their key and take it out again, to see that
 * neither its pose nor its collected flag carries over.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Framework/ChestRoom/ChestRoomEvents.h"
#include "engine/core/Mathf.h"
#include "tests/game/Pickups/PickupScene.h"

namespace sky::test {

namespace pickups_test {
namespace {

class KeyTest : public PickupScene {
 protected:
  KeyTest() {
    EventManager::Listen<Events::ChestRoom::AddKey>(listener, [this] { ++keysAdded; });
    KeyController::SetKeyPickedUpHook([this](sky::Vector3 at) { flownFrom.push_back(at); });
  }
  // The hook is set through the class and captures this fixture, so it must be cleared before the
  // fixture dies or a later pick-up would call into a dead object.
  ~KeyTest() override { KeyController::SetKeyPickedUpHook(nullptr); }

  KeyController* PlaceKey(sky::Vector3 at) {
    sky::GameObject* object = pool->GetKey(&stage0->transform());
    EXPECT_NE(object, nullptr) << log.Dump();
    object->transform().SetPosition(at);
    object->transform().SetLocalScale({2, 2, 2});
    return object->GetComponent<KeyController>();
  }

  int keysAdded = 0;
  std::vector<sky::Vector3> flownFrom;
};

TEST_F(KeyTest, TheKeyBobsAndRocksAboutWhereItsModelStarted) {
  KeyController* key = PlaceKey({6, 0, 6});
  ASSERT_TRUE(key->initialized);
  const sky::Transform& model = key->model->transform();
  const float y0 = key->initialModelPosition.y;
  float lowest = 1e9f, highest = -1e9f, minAngle = 1e9f, maxAngle = -1e9f;
  // Five seconds in 250 frames is 0.02 s a frame, fine enough to sample the motion close to its
  // turning points.
  for (int frame = 0; frame < 250; ++frame) {  // five seconds
    Frames(1);
    lowest = std::min(lowest, model.localPosition().y);
    highest = std::max(highest, model.localPosition().y);
    // The lean of the model's up axis, which rocks about local z only.
    const sky::Vector3 up = model.localRotation() * sky::Vector3::Up();
    EXPECT_NEAR(up.z, 0, 1e-4f);
    // Turning up by an angle a about z gives (-sin a, cos a, 0), so atan2(-x, y) returns a: at 15
    // degrees up is about (-0.26, 0.97, 0).
    const float z = std::atan2(-up.x, up.y) * sky::Mathf::RAD_TO_DEG;
    minAngle = std::min(minAngle, z);
    maxAngle = std::max(maxAngle, z);
  }
  // The bob is one-sided: the starting height is its lowest point and the top lies 0.25 above it,
  // while the lean swings evenly to both sides.
  EXPECT_NEAR(lowest, y0, 0.01f);
  EXPECT_NEAR(highest, y0 + 0.25f, 0.01f);
  EXPECT_NEAR(minAngle, -15, 0.5f);
  EXPECT_NEAR(maxAngle, 15, 0.5f);

  // Back in the pool and out again, it starts from the same pose, not from where it stopped.
  pool->Recycle(&key->gameObject());
  KeyController* again = PlaceKey({6, 0, 6});
  ASSERT_EQ(again, key);
  EXPECT_NEAR(model.localPosition().y, y0, 1e-4f);
}

TEST_F(KeyTest, ThePlayerTakesAKeyOnceAndAnOpponentLeavesIt) {
  NonPlayerCharacter* opponent = SpawnOpponent({0, 0, 0});
  KeyController* key = PlaceKey({0, 0.15f, 0});
  Seconds(0.5f);
  EXPECT_EQ(keysAdded, 0);
  EXPECT_FALSE(key->collected);
  EXPECT_TRUE(key->gameObject().activeSelf());
  // With the opponent out of the way, the pick-up below can only be the player's.
  opponent->gameObject().SetActive(false);

  const sky::Vector3 at = key->transform().position();
  SpawnPlayer({0.2f, 0, 0});
  Seconds(0.5f);  // many physics steps of touching
  EXPECT_EQ(keysAdded, 1);
  EXPECT_TRUE(key->collected);
  EXPECT_FALSE(key->gameObject().activeSelf());
  ASSERT_EQ(flownFrom.size(), 1u) << "the key flies to the counter from where it stood";
  EXPECT_NEAR(sky::Vector3::Distance(flownFrom[0], at), 0, 1e-4f);

  // Handed out again in a later level, it can be taken again.
  pool->Recycle(&key->gameObject());
  // The player still stands at the same spot, so this key is touched as soon as physics runs; the
  // flag is therefore read before the next step.
  KeyController* again = PlaceKey({0, 0.15f, 0});
  EXPECT_FALSE(again->collected);
  Seconds(0.2f);
  EXPECT_EQ(keysAdded, 2);
}

}  // namespace
}  // namespace pickups_test

}  // namespace sky::test
