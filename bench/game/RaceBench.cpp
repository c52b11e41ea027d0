// Races on every level template, headless on the real scenes: how the bot fares against the opponents and how
// long the opponents take alone (race statistics over a few seeds, printed once), and the cost of one frame
// of a full race with the player and every opponent running and every block laid out.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/Bot/AutoplayBot.h"
#include "game/Characters/NonPlayerCharacter.h"
#include "game/Characters/PlayerCharacter.h"
#include "game/Flow/GameManager.h"
#include "game/Level/LevelGenerator.h"
#include "tests/support/TestApp.h"

namespace {

constexpr int LEVELS = 5;
constexpr int SEEDS[] = {1, 2, 3, 4};
constexpr float FRAME = 1.0f / 60.0f;
constexpr float RACE_TIME_LIMIT = 240.0f;
constexpr float START_TIME_LIMIT = 30.0f;

enum class Plan { BOT, PLAYER_OUT };

struct RaceResult {
  bool decided = false;
  bool botWon = false;
  bool opponentWon = false;
  bool playerShutOut = false;
  float seconds = 0;
};

bool AnOpponentWon() {
  const LevelGenerator* generator = LevelGenerator::instance.Get();
  if (generator == nullptr) return false;
  for (const sky::Ref<NonPlayerCharacter>& opponent : generator->NonPlayers)
    if (opponent && opponent->won) return true;
  return false;
}

template <class Done>
bool StepUntil(sky::test::TestApp& app, Done done, float seconds) {
  const int frames = static_cast<int>(seconds / FRAME);
  for (int i = 0; i < frames && !done(); ++i)
    app.host().StepFrame();
  return done();
}

std::unique_ptr<sky::test::TestApp> BootIntoRace(int level, int seed, bool idle) {
  skystairs::AppOptions options;
  options.autoplay = true;
  options.autoplayIdle = idle;
  options.level = level;
  options.seed = seed;
  auto app = std::make_unique<sky::test::TestApp>(options);
  if (!app->Boot()) return nullptr;
  if (!StepUntil(
          *app, [] { return GameManager::CurrentState() == GameManager::State::PLAYING; }, START_TIME_LIMIT))
    return nullptr;
  return app;
}

// One race. With the player out (it falls off at the start) the opponents race on alone to the podium,
// which times a whole race on every template, also where a standing player would be shut out early.
RaceResult RunRace(int level, int seed, Plan plan) {
  RaceResult result;
  auto app = BootIntoRace(level, seed, plan != Plan::BOT);
  const LevelGenerator* generator = LevelGenerator::instance.Get();
  if (!app || generator == nullptr || !generator->Player) return result;
  PlayerCharacter* player = generator->Player.Get();
  if (plan == Plan::PLAYER_OUT) {
    sky::Vector3 off = player->transform().position();
    off.y = -6;
    player->transform().SetPosition(off);
  }
  const float start = sky::Time::time();
  auto done = [&] {
    if (player->won || AnOpponentWon()) return true;
    return plan == Plan::BOT && player->failed && !player->canRevive;
  };
  result.decided = StepUntil(*app, done, RACE_TIME_LIMIT);
  result.seconds = sky::Time::time() - start;
  result.botWon = player->won;
  result.opponentWon = AnOpponentWon();
  result.playerShutOut = plan == Plan::BOT && player->failed && !player->canRevive;
  return result;
}

// Not a timing: plays every template with the bot and with the player out over a few seeds and prints who
// won and how long the races took. Runs once.
void BM_RaceStatistics(benchmark::State& state) {
  int botWins = 0, opponentWins = 0, shutOuts = 0, undecided = 0;
  std::vector<std::string> lines;
  for (auto _ : state) {
    for (int level = 1; level <= LEVELS; ++level) {
      float botSeconds = 0, aloneSeconds = 0;
      float aloneFastest = RACE_TIME_LIMIT, aloneSlowest = 0;
      int botRaces = 0, aloneRaces = 0, levelBotWins = 0, levelOpponentWins = 0;
      for (int seed : SEEDS) {
        const RaceResult withBot = RunRace(level, seed, Plan::BOT);
        if (!withBot.decided) ++undecided;
        if (withBot.botWon) ++levelBotWins;
        if (withBot.opponentWon) ++levelOpponentWins;
        if (withBot.playerShutOut) ++shutOuts;
        if (withBot.decided) {
          botSeconds += withBot.seconds;
          ++botRaces;
        }
        const RaceResult alone = RunRace(level, seed, Plan::PLAYER_OUT);
        if (alone.decided && alone.opponentWon) {
          aloneSeconds += alone.seconds;
          aloneFastest = std::min(aloneFastest, alone.seconds);
          aloneSlowest = std::max(aloneSlowest, alone.seconds);
          ++aloneRaces;
        } else {
          ++undecided;
        }
      }
      botWins += levelBotWins;
      opponentWins += levelOpponentWins;
      char line[256];
      std::snprintf(line, sizeof(line),
                    "Map%d: bot %d wins, opponents %d wins, race with the bot %.1f s, opponents alone %.1f s "
                    "(%.1f to %.1f s)",
                    level, levelBotWins, levelOpponentWins, botRaces > 0 ? botSeconds / botRaces : 0.0f,
                    aloneRaces > 0 ? aloneSeconds / aloneRaces : 0.0f, aloneRaces > 0 ? aloneFastest : 0.0f,
                    aloneSlowest);
      lines.emplace_back(line);
    }
  }
  for (const std::string& line : lines)
    std::printf("%s\n", line.c_str());
  state.counters["botWins"] = botWins;
  state.counters["opponentWins"] = opponentWins;
  state.counters["botShutOut"] = shutOuts;
  state.counters["undecided"] = undecided;
}
BENCHMARK(BM_RaceStatistics)->Unit(benchmark::kSecond)->Iterations(1);

// One frame of the full race on Map5: the bot running, collecting and building, five opponents gathering,
// building and climbing, every block of every stage laid out. When the race ends the game boots into Map5
// again (with the next seed), so every measured frame is one of play on the same template.
void BM_Map5RaceFrame(benchmark::State& state) {
  int seed = 1;
  auto app = BootIntoRace(5, seed, false);
  if (!app) {
    state.SkipWithError("the game did not reach play");
    return;
  }
  for (auto _ : state) {
    if (GameManager::CurrentState() != GameManager::State::PLAYING) {
      state.PauseTiming();
      app.reset();
      app = BootIntoRace(5, ++seed, false);
      state.ResumeTiming();
      if (!app) {
        state.SkipWithError("the game did not reach play again");
        return;
      }
    }
    app->host().StepFrame();
  }
}
BENCHMARK(BM_Map5RaceFrame)->Unit(benchmark::kMicrosecond)->Iterations(3000);

}  // namespace

BENCHMARK_MAIN();
