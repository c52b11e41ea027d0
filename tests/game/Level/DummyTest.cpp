/*
 * Checks a spinning obstacle: which characters its reach takes in, how evenly it turns and whom it
 * knocks down. The reach is tested on plain lists, the turning by sampling the yaw frame by frame,
 * and the knocking with characters entered in the generator's race and run for a frame before the
 * obstacle appears.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Transform.h"
#include "game/Characters/NonPlayerCharacter.h"
#include "game/Characters/PlayerCharacter.h"
#include "game/Level/Dummy.h"
#include "game/Level/LevelGenerator.h"
#include "tests/game/Level/LevelFixture.h"

namespace sky::test {

namespace level_test {
namespace {

using sky::Vector3;

class DummyTest : public LevelFixture {
 protected:
  DummyTest() { generator = sky::GameObject::Create("LevelGenerator")->AddComponent<LevelGenerator>(); }

  // Returns the base type. Callers cast it down unchecked, so the template must carry the matching
  // character class.
  Character* Spawn(const char* text, const char* path, Vector3 position) {
    sky::GameObject* object = sky::Resources::Instantiate(*sky::Resources::LoadFromText(text, path));
    object->transform().SetPosition(position);
    return object->GetComponent<Character>();
  }

  LevelGenerator* generator = nullptr;
};

TEST_F(DummyTest, ReachIsStrictlyCloserThanOnePointTwoInThreeDimensions) {
  struct Case {
    Vector3 position;
    bool active;
    bool inReach;
  };
  const Vector3 center{10, 2, 5};
  // The third case lies right on the limit and is out. The fourth is about 1.13 away on the ground
  // but 1.39 with its height, so it fails if height is ignored.
  const std::vector<Case> cases = {
      {center, true, true},
      {center + Vector3(1.19f, 0, 0), true, true},
      {center + Vector3(0, 0, -1.2f), true, false},
      {center + Vector3(0.8f, 0.8f, 0.8f), true, false},  // 1.39 away
      {center + Vector3(0.5f, 0, 0.5f), false, false},    // inactive
      {center + Vector3(3, 0, 0), true, false},
  };
  std::vector<Character*> characters;
  std::vector<Character*> expected;
  for (const Case& c : cases) {
    Character* character = Spawn(NON_PLAYER_TEMPLATE, "Test/NonPlayer", c.position);
    character->gameObject().SetActive(c.active);
    characters.push_back(character);
    if (c.inReach) expected.push_back(character);
  }
  // A null entry must be skipped without disturbing the order of the others.
  characters.push_back(nullptr);
  EXPECT_EQ(Dummy::CharactersInReach(center, characters), expected);
}

TEST_F(DummyTest, SpinsAFullTurnEveryHalfSecondAtAnEvenPace) {
  auto* dummy = sky::GameObject::Create("Dummy")->AddComponent<Dummy>();
  engine.Step();  // Start
  std::vector<float> yaws;
  for (int frame = 0; frame < 50; ++frame) {
    engine.Step();
    yaws.push_back(dummy->transform().localEulerAngles().y);
  }
  // 360 degrees in 0.5 s is 14.4 degrees per 0.02 s frame, wrapping round every 25 frames.
  constexpr float PER_FRAME = 360.0f * PHYSICS_STEP / Dummy::TURN_DURATION;
  int wraps = 0;
  for (size_t i = 1; i < yaws.size(); ++i) {
    float change = yaws[i] - yaws[i - 1];
    // The yaw falls back at a full turn: from 345.6 to 0 is a change of -345.6, and adding 360
    // gives the true step of 14.4.
    if (change < -180) {
      change += 360;
      ++wraps;
    }
    EXPECT_NEAR(change, PER_FRAME, 0.5f) << "frame " << i;
  }
  // Fifty samples give 49 changes, 705.6 degrees in all, which pass the zero mark twice.
  EXPECT_EQ(wraps, 2);
}

TEST_F(DummyTest, KnocksDownTheCharactersWithinReachEvenTheImmuneOnes) {
  auto* player = static_cast<PlayerCharacter*>(Spawn(PLAYER_TEMPLATE, "Test/Player", {1.0f, 0, 0}));
  auto* near = static_cast<NonPlayerCharacter*>(Spawn(NON_PLAYER_TEMPLATE, "Test/NonPlayer", {0, 0, -1.1f}));
  auto* far = static_cast<NonPlayerCharacter*>(Spawn(NON_PLAYER_TEMPLATE, "Test/NonPlayer", {0, 0, 1.5f}));
  generator->Race().player = player;
  generator->Race().nonPlayers = {sky::Ref<NonPlayerCharacter>(near), sky::Ref<NonPlayerCharacter>(far)};
  // This frame brings the characters out of the NONE state, which would otherwise look like a
  // knock-down before the obstacle exists.
  engine.Step();
  player->SetCanBeKnocked(false);
  near->SetCanBeKnocked(false);
  ASSERT_NE(player->GetState(), Character::State::NONE);
  ASSERT_NE(far->GetState(), Character::State::NONE);

  sky::GameObject::Create("Dummy")->AddComponent<Dummy>();
  // One frame is enough: at distances of 1.0 and 1.1 two fall inside the reach of 1.2, while 1.5
  // stays outside.
  engine.Step();
  EXPECT_EQ(player->GetState(), Character::State::NONE);
  EXPECT_EQ(near->GetState(), Character::State::NONE);
  EXPECT_NE(far->GetState(), Character::State::NONE);
  EXPECT_FALSE(player->GetKnocker());
}

}  // namespace
}  // namespace level_test

}  // namespace sky::test
