#pragma once
// One race on a level template, headless, from boot to the moment it is decided, for the race tests and the
// race statistics alike:
//
//   const sky::test::RaceOutcome race = sky::test::RunRace({.level = 7, .seed = 2, .plan = RacePlan::BOT});
//   if (race.result == sky::test::RaceResult::BOT_WON) ...
//
// The bot plays through the touch screen against racing opponents, or the player is put out at the start
// (dropped below the world) so the opponents race alone to the podium.
#include <memory>
#include <string>

#include "tests/support/TestApp.h"

namespace sky::test {

enum class RacePlan { BOT, PLAYER_OUT };

enum class RaceResult {
  NO_PLAY,       // the game did not boot or never reached play
  UNDECIDED,     // nobody reached the podium within the time limit
  BOT_WON,       // the player, steered by the bot, reached the podium first
  OPPONENT_WON,  // an opponent reached the podium first
  BOT_FELL,      // the bot fell off and the race was not watched further
  BOT_SHUT_OUT,  // every place of the next stage was taken before the bot got there
};

struct RaceSetup {
  int level = 1;
  int seed = 1;
  RacePlan plan = RacePlan::BOT;
  float timeLimit = 240.0f;  // simulated seconds from the start of play
  // A fallen bot has lost; stopping there saves the rest of the race when only the bot's result matters.
  bool stopWhenBotFalls = false;
  int fps = 60;  // the virtual clock's frames per second (--fps)
};

struct RaceOutcome {
  RaceResult result = RaceResult::NO_PLAY;
  float seconds = 0;  // simulated, from the start of play to the decision (or the time limit)
  // The player fell off at some point (also when the race was watched on to the podium); with the player
  // put out at the start this shows it really left the race.
  bool playerFell = false;
  [[nodiscard]] bool Decided() const {
    return result != RaceResult::NO_PLAY && result != RaceResult::UNDECIDED;
  }
  // "opponent won in 52.3 s", "bot fell off after 8.1 s", ... for test messages.
  [[nodiscard]] std::string Describe() const;
};

// Simulated seconds from boot to play: the bot taps half a second after the level is ready.
inline constexpr float RACE_START_TIME_LIMIT = 30.0f;

// Boots the game on `level` with the autoplay bot (idle: it only taps to start) and steps until play begins;
// null when it does not.
[[nodiscard]] std::unique_ptr<TestApp> BootIntoRace(int level, int seed, bool idleBot, int fps = 60);

// Whether an opponent of the current level stands on the podium as the winner.
[[nodiscard]] bool AnOpponentWon();

[[nodiscard]] RaceOutcome RunRace(const RaceSetup& setup);

}  // namespace sky::test
