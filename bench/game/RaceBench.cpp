// Races on every level template, headless on the real scenes: how the bot fares against the opponents and how
// long the opponents take alone (race statistics over a few seeds, printed once), and the cost of one frame
// of a full race with the player and every opponent running and every block laid out.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "game/Flow/GameManager.h"
#include "tests/support/RaceRun.h"

namespace sky::bench {

namespace {

using sky::test::BootIntoRace;
using sky::test::RacePlan;
using sky::test::RaceResult;

constexpr int LEVELS = 30;
constexpr int LEVELS_PER_GROUP = 10;
// Two seeds keep the whole run within minutes; races that stall take the whole time limit.
constexpr int SEEDS[] = {1, 2};
// Simulated seconds a race is watched: about twice the slowest race of the opponents alone.
constexpr float RACE_TIME_LIMIT = 480.0f;

// What one template gave over every seed.
struct LevelStatistics {
  int botRaces = 0, botWins = 0, opponentWins = 0, botFalls = 0, botShutOuts = 0, undecided = 0;
  float botSeconds = 0;  // summed over the decided races with the bot
  int aloneRaces = 0;    // decided races of the opponents alone
  float aloneSeconds = 0, aloneFastest = RACE_TIME_LIMIT, aloneSlowest = 0;
  std::string undecidedSeeds;  // " 2 (alone)", to replay a stalled race

  [[nodiscard]] float BotMean() const { return botRaces > 0 ? botSeconds / static_cast<float>(botRaces) : 0; }
  [[nodiscard]] float AloneMean() const {
    return aloneRaces > 0 ? aloneSeconds / static_cast<float>(aloneRaces) : 0;
  }
};

LevelStatistics PlayLevel(int level) {
  LevelStatistics stats;
  for (int seed : SEEDS) {
    // Watched on after a fall: the opponents race to the podium and the race time is a whole race's.
    const sky::test::RaceOutcome withBot = sky::test::RunRace(
        {.level = level, .seed = seed, .plan = RacePlan::BOT, .timeLimit = RACE_TIME_LIMIT});
    if (withBot.playerFell) ++stats.botFalls;
    switch (withBot.result) {
      case RaceResult::BOT_WON:
        ++stats.botWins;
        break;
      case RaceResult::OPPONENT_WON:
        ++stats.opponentWins;
        break;
      case RaceResult::BOT_SHUT_OUT:
        ++stats.botShutOuts;
        break;
      default:
        ++stats.undecided;
        stats.undecidedSeeds += " " + std::to_string(seed) + " (bot)";
        break;
    }
    if (withBot.Decided()) {
      stats.botSeconds += withBot.seconds;
      ++stats.botRaces;
    }
    const sky::test::RaceOutcome alone = sky::test::RunRace(
        {.level = level, .seed = seed, .plan = RacePlan::PLAYER_OUT, .timeLimit = RACE_TIME_LIMIT});
    if (alone.result != RaceResult::OPPONENT_WON) {
      ++stats.undecided;
      stats.undecidedSeeds += " " + std::to_string(seed) + " (alone)";
      continue;
    }
    stats.aloneSeconds += alone.seconds;
    stats.aloneFastest = std::min(stats.aloneFastest, alone.seconds);
    stats.aloneSlowest = std::max(stats.aloneSlowest, alone.seconds);
    ++stats.aloneRaces;
  }
  return stats;
}

// Not a timing: plays every template with the bot and with the player out over a few seeds and prints who
// won and how long the races took, then the bot's win rate and the opponents' mean time by tens of levels,
// where the rise in difficulty shows. Runs once.
void BM_RaceStatistics(benchmark::State& state) {
  std::vector<LevelStatistics> levels;
  for (auto _ : state) {
    levels.clear();
    for (int level = 1; level <= LEVELS; ++level)
      levels.push_back(PlayLevel(level));
  }
  int botRaces = 0, botWins = 0, opponentWins = 0, botFalls = 0, shutOuts = 0, undecided = 0;
  for (size_t i = 0; i < levels.size(); ++i) {
    const LevelStatistics& s = levels[i];
    std::printf(
        "Map%zu: bot %d wins, opponents %d wins (bot fell %d, shut out %d), race with the bot %.1f s, "
        "opponents alone %.1f s (%.1f to %.1f s)%s%s\n",
        i + 1, s.botWins, s.opponentWins, s.botFalls, s.botShutOuts, s.BotMean(), s.AloneMean(),
        s.aloneRaces > 0 ? s.aloneFastest : 0.0f, s.aloneSlowest,
        s.undecided > 0 ? ", undecided on seeds" : "", s.undecidedSeeds.c_str());
    botRaces += static_cast<int>(std::size(SEEDS));
    botWins += s.botWins;
    opponentWins += s.opponentWins;
    botFalls += s.botFalls;
    shutOuts += s.botShutOuts;
    undecided += s.undecided;
  }
  std::string groups;
  for (size_t first = 0; first < levels.size(); first += LEVELS_PER_GROUP) {
    const size_t last = std::min(levels.size(), first + LEVELS_PER_GROUP);
    float seconds = 0;
    int races = 0;
    for (size_t i = first; i < last; ++i) {
      seconds += levels[i].aloneSeconds;
      races += levels[i].aloneRaces;
    }
    char group[96];
    std::snprintf(group, sizeof(group), ", Map%zu-%zu %.1f s", first + 1, last,
                  races > 0 ? seconds / static_cast<float>(races) : 0.0f);
    groups += group;
  }
  std::printf("All: bot won %d of %d races (%.0f%%); opponents alone%s\n", botWins, botRaces,
              botRaces > 0 ? 100.0 * botWins / botRaces : 0.0, groups.c_str());
  state.counters["botWins"] = botWins;
  state.counters["opponentWins"] = opponentWins;
  state.counters["botFalls"] = botFalls;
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

}  // namespace sky::bench

BENCHMARK_MAIN();
