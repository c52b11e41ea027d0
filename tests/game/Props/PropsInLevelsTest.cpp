// The props as the committed levels place them, in the real game: the autoplay bot rides an elevator and
// bounces off a trampoline on its way to the podium and climbs a ladder bridge; a slide carries the player
// back down to its own stage's ground; whoever falls into the sea splashes.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/ParticleSystem.h"
#include "game/Bot/AutoplayBot.h"
#include "game/Characters/PlayerCharacter.h"
#include "game/Flow/GameManager.h"
#include "game/Islands/LevelStage.h"
#include "game/Level/LevelGenerator.h"
#include "game/Props/Elevator.h"
#include "game/Props/Slide.h"
#include "game/Props/Trampoline.h"
#include "tests/support/TestApp.h"

namespace sky::test {

namespace {

constexpr int SEED = 1;
constexpr int FRAMES_PER_SECOND = 60;
constexpr int LEVEL_FRAME_CAP = 150 * FRAMES_PER_SECOND;  // a guard, far beyond the longest of these runs

std::unique_ptr<sky::test::TestApp> Boot(int level, bool idle, int seed = SEED) {
  sky::app::AppOptions options;
  options.autoplay = true;
  options.autoplayIdle = idle;
  options.level = level;
  options.seed = seed;
  auto app = std::make_unique<sky::test::TestApp>(options);
  if (!app->Boot()) return nullptr;
  return app;
}

// Steps until `done` or `frames` frames have passed; whether it got done.
template <class Done>
bool StepUntil(sky::test::TestApp& app, Done done, int frames) {
  for (int i = 0; i < frames && !done(); ++i)
    app.host().StepFrame();
  return done();
}

PlayerCharacter* Player() {
  LevelGenerator* generator = LevelGenerator::instance.Get();
  return generator != nullptr ? generator->Race().player.Get() : nullptr;
}

template <class T>
T* FirstOnStage(int stage) {
  LevelGenerator* generator = LevelGenerator::instance.Get();
  LevelStage* at = generator != nullptr ? generator->GetStage(stage) : nullptr;
  return at != nullptr ? at->gameObject().GetComponentInChildren<T>() : nullptr;
}

// ---- shortcuts the bot takes ---------------------------------------------------------------------------

enum class Prop { ELEVATOR, TRAMPOLINE, LADDER };

struct ShortcutCase {
  const char* what;
  int level;
  int stage;  // where the prop stands (0 = the first)
  Prop prop;
  // The opponents beat the bot on some seeds of the harder levels; a case plays one on which it wins.
  int seed = SEED;
};

class ShortcutTest : public testing::TestWithParam<ShortcutCase> {};

// Watches the whole run: the player uses the prop on its stage, comes out on the next stage (standing on
// its ground, not back below), and goes on to win.
TEST_P(ShortcutTest, TheBotTakesItToTheNextStageAndWins) {
  const ShortcutCase c = GetParam();
  auto app = Boot(c.level, false, c.seed);
  ASSERT_NE(app, nullptr);
  AutoplayBot* bot = app->host().autoplayBot();
  ASSERT_NE(bot, nullptr);
  ASSERT_TRUE(StepUntil(
      *app, [] { return GameManager::CurrentState() == GameManager::State::PLAYING; },
      30 * FRAMES_PER_SECOND));
  PlayerCharacter* player = Player();
  ASSERT_NE(player, nullptr);
  Trampoline* trampoline = c.prop == Prop::TRAMPOLINE ? FirstOnStage<Trampoline>(c.stage) : nullptr;
  if (c.prop == Prop::TRAMPOLINE) {
    ASSERT_NE(trampoline, nullptr);
  }
  if (c.prop == Prop::ELEVATOR) {
    ASSERT_NE(FirstOnStage<Elevator>(c.stage), nullptr);
  }

  bool used = false;
  for (int frame = 0; frame < LEVEL_FRAME_CAP && !bot->Finished(); ++frame) {
    app->host().StepFrame();
    // A trampoline changes the stage in the same step as it is touched, so it is told by its own flag.
    if (c.prop == Prop::TRAMPOLINE && trampoline->used) used = true;
    if (player->CurrentStageIndex() != c.stage) continue;
    if (c.prop == Prop::ELEVATOR && player->IsOnElevator()) used = true;
    if (c.prop == Prop::LADDER && player->IsClimbingLadder()) used = true;
  }
  EXPECT_TRUE(used) << c.what << ": the bot never used it";
  ASSERT_EQ(bot->outcome, AutoplayBot::Outcome::WON) << c.what << ": " << bot->Summary();
  EXPECT_GT(player->CurrentStageIndex(), c.stage);
}

class ArrivalTest : public ShortcutTest {};

TEST_P(ArrivalTest, ItLeavesThePlayerStandingOnTheNextStage) {
  const ShortcutCase c = GetParam();
  auto app = Boot(c.level, false, c.seed);
  ASSERT_NE(app, nullptr);
  ASSERT_TRUE(StepUntil(
      *app, [] { return GameManager::CurrentState() == GameManager::State::PLAYING; },
      30 * FRAMES_PER_SECOND));
  PlayerCharacter* player = Player();
  ASSERT_NE(player, nullptr);
  ASSERT_TRUE(StepUntil(
      *app, [&] { return player->CurrentStageIndex() > c.stage; }, LEVEL_FRAME_CAP))
      << c.what << ": the player never left stage " << c.stage;
  // A moment later it stands on the next island (the elevator's arrival and the jump's landing must not
  // leave it in the air, or inside the shaft, to fall back down).
  StepUntil(
      *app, [] { return false; }, FRAMES_PER_SECOND);
  LevelStage* next = LevelGenerator::instance->GetStage(player->CurrentStageIndex());
  ASSERT_NE(next, nullptr);
  EXPECT_NEAR(player->transform().position().y, next->transform().position().y, 0.3f) << c.what;
  EXPECT_FALSE(player->HasFailed()) << c.what;
}

auto CaseName = [](const testing::TestParamInfo<ShortcutCase>& info) {
  return "Map" + std::to_string(info.param.level);
};

// The ladders are those the bot's choice of bridge (the cheapest, then the nearest) leads it to on the
// case's seed.
INSTANTIATE_TEST_SUITE_P(CommittedLevels, ShortcutTest,
                         testing::Values(ShortcutCase{"the elevator of Map7", 7, 1, Prop::ELEVATOR, 2},
                                         ShortcutCase{"the trampoline of Map8", 8, 0, Prop::TRAMPOLINE},
                                         ShortcutCase{"the ladder of Map15", 15, 3, Prop::LADDER, 2},
                                         ShortcutCase{"the ladder of Map21", 21, 2, Prop::LADDER, 2}),
                         CaseName);

INSTANTIATE_TEST_SUITE_P(CommittedLevels, ArrivalTest,
                         testing::Values(ShortcutCase{"the elevator of Map7", 7, 1, Prop::ELEVATOR, 2},
                                         ShortcutCase{"the elevator of Map11", 11, 0, Prop::ELEVATOR},
                                         ShortcutCase{"the trampoline of Map8", 8, 0, Prop::TRAMPOLINE},
                                         ShortcutCase{"the trampoline of Map13", 13, 1, Prop::TRAMPOLINE}),
                         CaseName);

// ---- a slide and the sea --------------------------------------------------------------------------------

// Map10's first stage has a slide: a ride from its deck ends on the stage's own ground, once.
TEST(PropsInLevelsTest, ASlideRideEndsOnItsStagesGround) {
  auto app = Boot(10, true);
  ASSERT_NE(app, nullptr);
  ASSERT_TRUE(StepUntil(
      *app, [] { return GameManager::CurrentState() == GameManager::State::PLAYING; },
      30 * FRAMES_PER_SECOND));
  PlayerCharacter* player = Player();
  Slide* slide = FirstOnStage<Slide>(0);
  ASSERT_NE(player, nullptr);
  ASSERT_NE(slide, nullptr);
  const sky::Vector3 entry = slide->transform().position() + slide->transform().forward() * 0.6f;
  player->transform().SetPosition(entry);
  ASSERT_TRUE(StepUntil(
      *app, [&] { return slide->follow; }, 10))
      << "stepping off the deck did not start it";
  ASSERT_TRUE(StepUntil(
      *app, [&] { return !slide->follow; }, 5 * FRAMES_PER_SECOND))
      << "the ride never ended";
  StepUntil(
      *app, [] { return false; }, FRAMES_PER_SECOND / 2);

  LevelStage* stage = LevelGenerator::instance->GetStage(0);
  EXPECT_EQ(player->CurrentStageIndex(), 0);
  EXPECT_TRUE(slide->used);
  EXPECT_FALSE(player->HasFailed());
  EXPECT_NEAR(player->transform().position().y, stage->transform().position().y, 0.3f);
  EXPECT_GT(player->transform().position().z, entry.z + 5) << "the chute carries the rider forward";

  // A second step off the deck does nothing.
  player->transform().SetPosition(entry);
  StepUntil(
      *app, [] { return false; }, 10);
  EXPECT_FALSE(slide->follow);
}

// Map6 lies over the sea: a player who walks off its island lands in the water with a splash.
TEST(PropsInLevelsTest, FallingIntoTheSeaSplashes) {
  auto app = Boot(6, true);
  ASSERT_NE(app, nullptr);
  ASSERT_TRUE(StepUntil(
      *app, [] { return GameManager::CurrentState() == GameManager::State::PLAYING; },
      30 * FRAMES_PER_SECOND));
  LevelGenerator* generator = LevelGenerator::instance.Get();
  PlayerCharacter* player = Player();
  ASSERT_NE(player, nullptr);
  sky::Transform* level = &generator->GetLevel()->transform();
  // Splashes are made next to the sea, under the level template's root.
  auto splashes = [&] {
    int count = 0;
    for (const sky::ParticleSystem* effect :
         level->gameObject().GetComponentsInChildren<sky::ParticleSystem>())
      if (effect->gameObject().name() == "WaterSplash") ++count;
    return count;
  };
  EXPECT_EQ(splashes(), 0);
  player->transform().SetPosition({40, 0, 0});
  EXPECT_TRUE(StepUntil(
      *app, [&] { return splashes() > 0; }, 5 * FRAMES_PER_SECOND))
      << "nothing splashed; the player is at y = " << player->transform().position().y;
  EXPECT_TRUE(player->HasFailed());
}

}  // namespace

}  // namespace sky::test
