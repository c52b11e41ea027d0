// A first-time player's first drags on Map1, through the touch screen: a straight drag up from where the
// figure spawns leads onto a bridge, not into the gap between two; and a short drag (0.4 s, the steering
// measure of tests/tools/leveltool/FirstPlayTest.cpp) from the middle of the island, in any direction,
// stays on it.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/platform/Screen.h"
#include "game/Bridges/CraftableBridge.h"
#include "game/Characters/PlayerCharacter.h"
#include "game/Islands/LevelStage.h"
#include "game/Level/LevelGenerator.h"
#include "tests/support/RaceRun.h"

namespace sky::test {
namespace {

using sky::Vector2;
using sky::Vector3;

constexpr float BRIDGE_HALF_WIDTH = 1.0f;
constexpr float STICK_PIXELS = 40;  // well past the dead zone, inside the stick radius of a tall screen
constexpr float SHORT_DRAG_SECONDS = 0.4f;

Vector2 StickCentre() {
  return {static_cast<float>(sky::Screen::width()) * 0.5f, static_cast<float>(sky::Screen::height()) * 0.35f};
}

// Holds a finger `direction` (screen, y up) off where it landed for `seconds`, then lifts it.
void HoldDrag(sky::test::TestApp& app, Vector2 direction, float seconds) {
  const Vector2 centre = StickCentre();
  const Vector2 to = centre + direction * STICK_PIXELS;
  app.input().TouchDown(centre);
  app.StepFrames(1);
  app.input().TouchMove(to);
  const int frames = static_cast<int>(std::lround(seconds * 60.0f));
  for (int i = 0; i < frames; ++i) {
    app.input().TouchMove(to);
    app.StepFrames(1);
  }
  app.input().TouchUp(to);
  app.StepFrames(1);
}

TEST(FirstDragTest, OnMap1AStraightDragUpLeadsOntoABridge) {
  // The spawn places are shuffled by the seed; these seeds put the player on each of them.
  bool spawnedLeft = false, spawnedRight = false;
  for (int seed = 1; seed <= 6; ++seed) {
    auto app = sky::test::BootIntoRace(1, seed, /*idleBot=*/true);
    ASSERT_TRUE(app) << "seed " << seed;
    const LevelGenerator* generator = LevelGenerator::instance.Get();
    ASSERT_TRUE(generator && generator->GetPlayer());
    PlayerCharacter& player = *generator->GetPlayer();
    (player.transform().position().x < 0 ? spawnedLeft : spawnedRight) = true;
    HoldDrag(*app, {0, 1}, 2.0f);
    app->StepSeconds(0.5f);
    SCOPED_TRACE("seed " + std::to_string(seed));
    EXPECT_FALSE(player.HasFailed());
    EXPECT_NE(player.GetState(), Character::State::FALLING);
    const Vector3 at = player.transform().position();
    const LevelStage* stage = generator->GetStage(0);
    ASSERT_TRUE(stage);
    bool inALane = false;
    for (const sky::Ref<CraftableBridge>& bridge : stage->bridges)
      if (bridge && std::fabs(at.x - bridge->transform().position().x) < BRIDGE_HALF_WIDTH &&
          at.z > bridge->transform().position().z - 1.5f)
        inALane = true;
    EXPECT_TRUE(inALane) << "the player stopped at (" << at.x << ", " << at.y << ", " << at.z << ")";
  }
  EXPECT_TRUE(spawnedLeft && spawnedRight);
}

TEST(FirstDragTest, AShortDragFromTheIslandsMiddleStaysOnItInEveryDirection) {
  constexpr int DIRECTIONS = 8;
  for (int k = 0; k < DIRECTIONS; ++k) {
    auto app = sky::test::BootIntoRace(1, 1, /*idleBot=*/true);
    ASSERT_TRUE(app);
    const LevelGenerator* generator = LevelGenerator::instance.Get();
    PlayerCharacter& player = *generator->GetPlayer();
    const LevelStage* stage = generator->GetStage(0);
    ASSERT_TRUE(stage);
    const Vector3 middle = stage->transform().position() + Vector3{0, 0.05f, 0};
    player.transform().SetPosition(middle);
    app->StepSeconds(0.2f);
    const float angle = 2.0f * std::numbers::pi_v<float> * static_cast<float>(k) / DIRECTIONS;
    HoldDrag(*app, {std::sin(angle), std::cos(angle)}, SHORT_DRAG_SECONDS);
    app->StepSeconds(0.5f);
    SCOPED_TRACE("direction " + std::to_string(k * 360 / DIRECTIONS) + " degrees");
    const Vector3 at = player.transform().position();
    const float run = std::hypot(at.x - middle.x, at.z - middle.z);
    EXPECT_FALSE(player.HasFailed());
    EXPECT_NEAR(at.y, middle.y, 0.3f) << "it left the ground";
    // It did move, by about the measure's 5 m (less for the smoothing, or where a block or bridge stopped
    // it).
    EXPECT_GT(run, 3.0f);
    EXPECT_LE(run, 5.0f + 0.3f);
  }
}

}  // namespace
}  // namespace sky::test
