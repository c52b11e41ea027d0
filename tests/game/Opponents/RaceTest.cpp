// The opponents racing on every level template in the real game, headless: the player standing still (the
// level is lost to them), the player falling off at the start (they race on to the podium while the fail
// screen shows), and the bot playing (who wins is printed, not required).
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/ParticleSystem.h"
#include "game/Bot/AutoplayBot.h"
#include "game/Characters/NonPlayerCharacter.h"
#include "game/Characters/PlayerCharacter.h"
#include "game/Flow/GameManager.h"
#include "game/Islands/LevelStage.h"
#include "game/Islands/Podium.h"
#include "game/Level/LevelGenerator.h"
#include "tests/support/TestApp.h"

namespace sky::test {

namespace {

constexpr int SEED = 1;
// Simulated seconds a race may take; the opponents alone take 20 to 90 s.
constexpr float RACE_TIME_LIMIT = 180.0f;
constexpr float FRAME = 1.0f / 60.0f;
// The front runners take their places on the podium a second after the end; a little more is watched.
constexpr float AFTER_END = 1.5f;

enum class PlayerPlan { STAND_STILL, FALL_OFF, BOT };

struct Race {
  bool built = false;
  int levelBuilt = -1;
  int opponents = 0;
  int opponentsNamed = 0;
  int opponentsWithHats = 0;  // one hat of the skins' hat pack each
  float seconds = -1;         // from Start to the end looked for
  bool playerWon = false;
  bool playerFailed = false;
  bool playerCanRevive = false;
  std::string winner;  // the first character on the podium ("Player" for the player)
  sky::Vector3 winnerPosition{};
  sky::Vector3 firstPlace{};
  bool confetti = false;
  int opponentsPastFirstStage = 0;
  int opponentsRanked = 0;  // opponents standing on a podium place
  GameManager::State levelState = GameManager::State::NONE;
  std::string log;  // what went wrong with the racers, from the log
};

// Warnings and errors about the racers, their navigation and the end of the race (other parts of the game
// may log their own without failing these tests).
std::string RaceProblems(const sky::CaptureLogSink& log) {
  std::string problems;
  for (const sky::LogRecord& record : log.Records()) {
    if (record.level < sky::LogLevel::Warning) continue;
    const std::string text = record.message + " (" + record.context + ")";
    for (const char* topic : {"NonPlayer", "navigation", "SetDestination", "LevelGenerator", "Podium"})
      if (text.find(topic) != std::string::npos) {
        problems += text + "\n";
        break;
      }
  }
  return problems;
}

LevelGenerator* Generator() {
  return LevelGenerator::instance.Get();
}

NonPlayerCharacter* PodiumOpponent() {
  const LevelGenerator* generator = Generator();
  if (generator == nullptr) return nullptr;
  for (const sky::Ref<NonPlayerCharacter>& opponent : generator->Race().nonPlayers)
    if (opponent && opponent->HasWon()) return opponent.Get();
  return nullptr;
}

Race RunRace(int level, PlayerPlan plan) {
  sky::app::AppOptions options;
  options.autoplay = true;
  options.autoplayIdle = plan != PlayerPlan::BOT;
  options.level = level;
  options.seed = SEED;
  sky::test::TestApp app(options);
  Race race;
  if (!app.Boot()) return race;
  auto step = [&app] { app.host().StepFrame(); };

  // Until the bot has tapped the level into play.
  const int startCap = static_cast<int>(30.0f / FRAME);
  for (int i = 0; i < startCap && GameManager::CurrentState() != GameManager::State::PLAYING; ++i)
    step();
  LevelGenerator* generator = Generator();
  if (GameManager::CurrentState() != GameManager::State::PLAYING || generator == nullptr ||
      !generator->Race().player)
    return race;
  race.built = true;
  race.levelBuilt = app.host().autoplayBot() ? app.host().autoplayBot()->levelNumber : -1;
  race.opponents = static_cast<int>(generator->Race().nonPlayers.size());
  for (const sky::Ref<NonPlayerCharacter>& opponent : generator->Race().nonPlayers) {
    if (!opponent) continue;
    if (!opponent->GetName().empty()) ++race.opponentsNamed;
    const sky::Transform* head =
        opponent->GetAnimator() ? opponent->GetAnimator()->GetBoneTransform(sky::HumanBone::HEAD) : nullptr;
    const sky::Transform* headgear = head != nullptr ? head->Find("Headgear") : nullptr;
    if (headgear != nullptr && headgear->childCount() == 1) ++race.opponentsWithHats;
  }
  const float start = sky::Time::time();
  PlayerCharacter* player = generator->Race().player.Get();
  if (plan == PlayerPlan::FALL_OFF) {
    sky::Vector3 off = player->transform().position();
    off.y = -6;
    player->transform().SetPosition(off);
  }

  // Until the race is decided: someone on the podium, or the idle player shut out of the next stage.
  auto decided = [&] {
    if (player->HasWon() || PodiumOpponent() != nullptr) return true;
    return plan != PlayerPlan::FALL_OFF && player->HasFailed() && !player->CanRevive();
  };
  const int raceCap = static_cast<int>(RACE_TIME_LIMIT / FRAME);
  for (int i = 0; i < raceCap && !decided(); ++i)
    step();
  if (!decided()) return race;
  race.seconds = sky::Time::time() - start;
  for (int i = 0; i < static_cast<int>(AFTER_END / FRAME); ++i)
    step();

  race.playerWon = player->HasWon();
  race.playerFailed = player->HasFailed();
  race.playerCanRevive = player->CanRevive();
  const Podium* podium = generator->GetPodium();
  if (podium != nullptr) {
    race.firstPlace = podium->GetRankPosition(1);
    for (const sky::Ref<sky::ParticleSystem>& confetti : podium->confettiParticles)
      race.confetti =
          race.confetti || (confetti && confetti->gameObject().activeSelf() && confetti->isPlaying());
  }
  if (player->HasWon()) {
    race.winner = player->GetName();
    race.winnerPosition = player->transform().position();
  } else if (const NonPlayerCharacter* winner = PodiumOpponent()) {
    race.winner = winner->GetName();
    race.winnerPosition = winner->transform().position();
  }
  for (const sky::Ref<NonPlayerCharacter>& opponent : generator->Race().nonPlayers) {
    if (!opponent) continue;
    if (opponent->CurrentStageIndex() > 0) ++race.opponentsPastFirstStage;
    if (podium != nullptr)
      for (size_t place = 0; place < podium->ranks.size(); ++place)
        if (sky::Vector3::Distance(opponent->transform().position(),
                                   podium->GetRankPosition(static_cast<int>(place) + 1)) < 0.05f)
          ++race.opponentsRanked;
  }
  race.levelState = GameManager::CurrentState();
  race.log = RaceProblems(app.log());
  return race;
}

// ---- the player standing still ------------------------------------------------------------------------

struct StandStillCase {
  int level;
  // Where every first-stage bridge but one is taken by an opponent, the last place on the second stage goes
  // too and the idle player is shut out; elsewhere an opponent reaches the podium.
  bool shutOut;
};

class OpponentsRaceAStandingPlayer : public testing::TestWithParam<StandStillCase> {};

TEST_P(OpponentsRaceAStandingPlayer, AndTheLevelIsLost) {
  const StandStillCase c = GetParam();
  const Race race = RunRace(c.level, PlayerPlan::STAND_STILL);
  ASSERT_TRUE(race.built) << "level " << c.level;
  EXPECT_EQ(race.levelBuilt, c.level);
  ASSERT_GT(race.seconds, 0) << "level " << c.level << ": undecided after " << RACE_TIME_LIMIT << " s";
  EXPECT_TRUE(race.log.empty()) << race.log;
  EXPECT_EQ(race.opponentsNamed, race.opponents);
  EXPECT_EQ(race.opponentsWithHats, race.opponents);
  EXPECT_FALSE(race.playerWon);
  EXPECT_EQ(race.levelState, GameManager::State::FAILED);
  EXPECT_FALSE(race.playerCanRevive) << "lost to the opponents, not fallen";
  EXPECT_EQ(race.playerFailed, c.shutOut) << "only a player shut out is marked out of the race";
  if (c.shutOut) {
    EXPECT_TRUE(race.winner.empty());
    EXPECT_EQ(race.opponentsPastFirstStage, race.opponents);
    std::printf("level %d: %d opponents took every place above the standing player in %.1f s\n", c.level,
                race.opponents, race.seconds);
    return;
  }
  ASSERT_FALSE(race.winner.empty());
  EXPECT_LT(sky::Vector3::Distance(race.winnerPosition, race.firstPlace), 0.05f)
      << "the winner stands on the first place a second after the end";
  EXPECT_FALSE(race.confetti) << "confetti is for a race finished after the player fell";
  std::printf("level %d: %s reached the podium first in %.1f s (%d opponents)\n", c.level,
              race.winner.c_str(), race.seconds, race.opponents);
}

INSTANTIATE_TEST_SUITE_P(EveryTemplate, OpponentsRaceAStandingPlayer,
                         testing::Values(StandStillCase{1, false}, StandStillCase{2, false},
                                         StandStillCase{3, false}, StandStillCase{4, true},
                                         StandStillCase{5, true}),
                         [](const testing::TestParamInfo<StandStillCase>& info) {
                           return "Map" + std::to_string(info.param.level);
                         });

// ---- the player fallen at the start ---------------------------------------------------------------------

class OpponentsRaceOnAfterThePlayerFell : public testing::TestWithParam<int> {};

TEST_P(OpponentsRaceOnAfterThePlayerFell, ToThePodiumWithConfetti) {
  const int level = GetParam();
  const Race race = RunRace(level, PlayerPlan::FALL_OFF);
  ASSERT_TRUE(race.built) << "level " << level;
  ASSERT_GT(race.seconds, 0) << "level " << level << ": nobody on the podium after " << RACE_TIME_LIMIT
                             << " s";
  EXPECT_TRUE(race.log.empty()) << race.log;
  EXPECT_EQ(race.levelState, GameManager::State::FAILED);
  EXPECT_TRUE(race.playerFailed);
  EXPECT_TRUE(race.playerCanRevive);
  ASSERT_FALSE(race.winner.empty());
  EXPECT_TRUE(race.confetti);
  EXPECT_EQ(race.opponentsRanked, 0) << "nobody is ranked when the player fell";
  std::printf("level %d, player fallen: %s reached the podium in %.1f s\n", level, race.winner.c_str(),
              race.seconds);
}

// Levels 4 and 5 end early for a standing player (shut out): here their races run to the podium.
INSTANTIATE_TEST_SUITE_P(SomeTemplates, OpponentsRaceOnAfterThePlayerFell, testing::Values(1, 4, 5));

// ---- the bot against the opponents ----------------------------------------------------------------------

class BotRacesTheOpponents : public testing::TestWithParam<int> {};

TEST_P(BotRacesTheOpponents, AndSomeoneReachesThePodium) {
  const int level = GetParam();
  const Race race = RunRace(level, PlayerPlan::BOT);
  ASSERT_TRUE(race.built) << "level " << level;
  ASSERT_GT(race.seconds, 0) << "level " << level << ": undecided after " << RACE_TIME_LIMIT << " s";
  EXPECT_TRUE(race.log.empty()) << race.log;
  if (race.winner.empty()) {
    std::printf("level %d: the bot was shut out after %.1f s\n", level, race.seconds);
    return;
  }
  EXPECT_LT(sky::Vector3::Distance(race.winnerPosition, race.firstPlace), 0.05f);
  std::printf("level %d: %s won the race in %.1f s\n", level,
              race.playerWon ? "the bot" : race.winner.c_str(), race.seconds);
}

INSTANTIATE_TEST_SUITE_P(EveryTemplate, BotRacesTheOpponents, testing::Values(1, 2, 3, 4, 5));

}  // namespace

}  // namespace sky::test
