// Races on every level template, headless on the real scenes: how the bot fares against the opponents and how
// long the opponents take alone (race statistics over a few seeds, printed once), and the cost of one frame
// of a full race with the player and every opponent running and every block laid out.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <numeric>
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
constexpr int LEVELS_PER_GROUP = 5;
// Two seeds keep the whole run within minutes; races that stall take the whole time limit. The difficulty
// curve is measured over seeds 1 to 10: SKYSTAIRS_RACE_SEEDS=10 (about a quarter of an hour, or a few
// minutes with level ranges side by side, see below).
constexpr int SEEDS[] = {1, 2};
constexpr int MAX_SEEDS = 100;

std::vector<int> StatisticsSeeds() {
  const char* text = std::getenv("SKYSTAIRS_RACE_SEEDS");
  const int count = text != nullptr ? std::atoi(text) : 0;
  if (count < 1 || count > MAX_SEEDS) return {std::begin(SEEDS), std::end(SEEDS)};
  std::vector<int> seeds(static_cast<size_t>(count));
  std::iota(seeds.begin(), seeds.end(), 1);
  return seeds;
}
// SKYSTAIRS_RACE_LEVELS=26-30 (or 7) plays only those levels, so that ranges can run side by side.
struct LevelRange {
  int first = 1, last = LEVELS;
};

LevelRange StatisticsLevels() {
  const char* text = std::getenv("SKYSTAIRS_RACE_LEVELS");
  if (text == nullptr || *text == '\0') return {};
  int first = 0, last = 0;
  const int read = std::sscanf(text, "%d-%d", &first, &last);
  if (read == 1) last = first;
  if (read < 1 || first < 1 || last > LEVELS || first > last) return {};
  return {first, last};
}

// Simulated seconds a race is watched: about twice the slowest race of the opponents alone.
constexpr float RACE_TIME_LIMIT = 480.0f;

// What one template gave over every seed.
struct LevelStatistics {
  int level = 0;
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

LevelStatistics PlayLevel(int level, const std::vector<int>& seeds) {
  LevelStatistics stats;
  stats.level = level;
  for (int seed : seeds) {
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
  const std::vector<int> seeds = StatisticsSeeds();
  const LevelRange range = StatisticsLevels();
  for (auto _ : state) {
    levels.clear();
    for (int level = range.first; level <= range.last; ++level)
      levels.push_back(PlayLevel(level, seeds));
  }
  int botRaces = 0, botWins = 0, opponentWins = 0, botFalls = 0, shutOuts = 0, undecided = 0;
  for (size_t i = 0; i < levels.size(); ++i) {
    const LevelStatistics& s = levels[i];
    std::printf(
        "Map%d: bot %d wins, opponents %d wins (bot fell %d, shut out %d), race with the bot %.1f s, "
        "opponents alone %.1f s (%.1f to %.1f s)%s%s\n",
        s.level, s.botWins, s.opponentWins, s.botFalls, s.botShutOuts, s.BotMean(), s.AloneMean(),
        s.aloneRaces > 0 ? s.aloneFastest : 0.0f, s.aloneSlowest,
        s.undecided > 0 ? ", undecided on seeds" : "", s.undecidedSeeds.c_str());
    botRaces += static_cast<int>(seeds.size());
    botWins += s.botWins;
    opponentWins += s.opponentWins;
    botFalls += s.botFalls;
    shutOuts += s.botShutOuts;
    undecided += s.undecided;
  }
  // The difficulty curve: the bot's win rate and the mean race time (with the bot) by groups of five levels
  // (Map1-5, Map6-10, ...; a range played alone shows the groups it covers).
  std::string groups;
  for (size_t first = 0; first < levels.size();) {
    const int group = (levels[first].level - 1) / LEVELS_PER_GROUP;
    size_t last = first;
    float seconds = 0, botSeconds = 0;
    int races = 0, wins = 0, botRaced = 0, botDecided = 0;
    for (; last < levels.size() && (levels[last].level - 1) / LEVELS_PER_GROUP == group; ++last) {
      seconds += levels[last].aloneSeconds;
      races += levels[last].aloneRaces;
      wins += levels[last].botWins;
      botRaced += static_cast<int>(seeds.size());
      botSeconds += levels[last].botSeconds;
      botDecided += levels[last].botRaces;
    }
    const int firstLevel = levels[first].level, lastLevel = levels[last - 1].level;
    std::printf(
        "Curve Map%d-%d: bot won %d of %d (%.0f%%), race with the bot %.1f s, opponents alone %.1f s\n",
        firstLevel, lastLevel, wins, botRaced, botRaced > 0 ? 100.0 * wins / botRaced : 0.0,
        botDecided > 0 ? botSeconds / static_cast<float>(botDecided) : 0.0f,
        races > 0 ? seconds / static_cast<float>(races) : 0.0f);
    char text[96];
    std::snprintf(text, sizeof(text), ", Map%d-%d %.1f s", firstLevel, lastLevel,
                  races > 0 ? seconds / static_cast<float>(races) : 0.0f);
    groups += text;
    first = last;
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

// Not a timing: the bot's races at 10, 20, 30 and 60 frames per second of the virtual clock (--fps), on a
// few levels and seeds: the win rate per frame rate, and how many races came out exactly as at 60 (same
// winner, same race time to the physics step). The game runs its rules per physics step, so every race
// should. Runs once.
void BM_FrameRateTable(benchmark::State& state) {
  constexpr int FRAME_RATES[] = {10, 20, 30, 60};
  constexpr int TABLE_LEVELS[] = {1, 5, 12, 20, 28};
  struct Row {
    int races = 0, wins = 0, sameAsSixty = 0;
  };
  Row rows[std::size(FRAME_RATES)];
  for (auto _ : state) {
    for (int level : TABLE_LEVELS)
      for (int seed : SEEDS) {
        sky::test::RaceOutcome atSixty;
        for (size_t f = std::size(FRAME_RATES); f-- > 0;) {
          const sky::test::RaceOutcome race = sky::test::RunRace({.level = level,
                                                                  .seed = seed,
                                                                  .plan = RacePlan::BOT,
                                                                  .timeLimit = RACE_TIME_LIMIT,
                                                                  .fps = FRAME_RATES[f]});
          if (FRAME_RATES[f] == 60) atSixty = race;
          Row& row = rows[f];
          ++row.races;
          if (race.result == RaceResult::BOT_WON) ++row.wins;
          // The race is watched once a shown frame, so its time is known to two of them.
          if (race.result == atSixty.result &&
              std::fabs(race.seconds - atSixty.seconds) <= 2.0f / static_cast<float>(FRAME_RATES[f]) + 1e-3f)
            ++row.sameAsSixty;
          std::printf("Map%d seed %d at %d fps: %s\n", level, seed, FRAME_RATES[f], race.Describe().c_str());
        }
      }
  }
  for (size_t f = 0; f < std::size(FRAME_RATES); ++f) {
    const Row& row = rows[f];
    std::printf("%d fps: bot won %d of %d races (%.0f%%), %d of %d as at 60 fps\n", FRAME_RATES[f], row.wins,
                row.races, row.races > 0 ? 100.0 * row.wins / row.races : 0.0, row.sameAsSixty, row.races);
    state.counters["wins" + std::to_string(FRAME_RATES[f])] = row.wins;
  }
}
BENCHMARK(BM_FrameRateTable)->Unit(benchmark::kSecond)->Iterations(1);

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
