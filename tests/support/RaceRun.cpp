#include "tests/support/RaceRun.h"

#include <cstdio>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/Characters/NonPlayerCharacter.h"
#include "game/Characters/PlayerCharacter.h"
#include "game/Flow/GameManager.h"
#include "game/Level/LevelGenerator.h"

namespace sky::test {
namespace {

// A second at the highest frame rate the command line allows, times the longest race: the loop's cap.
constexpr int MAX_FRAMES = 1000 * 600;

// Steps frames until `done` holds or `seconds` of simulated time have passed; whether it holds.
template <class Done>
bool StepUntil(TestApp& app, Done done, float seconds) {
  // Game time, not a frame count: the same seconds at any frame rate.
  const float until = Time::unscaledTime() + seconds;
  for (int i = 0; i < MAX_FRAMES && Time::unscaledTime() < until && !done(); ++i)
    app.host().StepFrame();
  return done();
}

const char* ResultText(RaceResult result) {
  switch (result) {
    case RaceResult::NO_PLAY:
      return "never reached play";
    case RaceResult::UNDECIDED:
      return "undecided";
    case RaceResult::BOT_WON:
      return "bot won";
    case RaceResult::OPPONENT_WON:
      return "opponent won";
    case RaceResult::BOT_FELL:
      return "bot fell off";
    case RaceResult::BOT_SHUT_OUT:
      return "bot shut out";
  }
  return "?";
}

}  // namespace

std::string RaceOutcome::Describe() const {
  if (result == RaceResult::NO_PLAY) return ResultText(result);
  char text[96];
  std::snprintf(text, sizeof(text), "%s %s %.1f s%s", ResultText(result), Decided() ? "in" : "after", seconds,
                playerFell && result == RaceResult::OPPONENT_WON ? " (the player fell off)" : "");
  return text;
}

std::unique_ptr<TestApp> BootIntoRace(int level, int seed, bool idleBot, int fps) {
  sky::app::AppOptions options;
  options.autoplay = true;
  options.autoplayIdle = idleBot;
  options.level = level;
  options.seed = seed;
  options.fps = fps;
  auto app = std::make_unique<TestApp>(options);
  if (!app->Boot()) return nullptr;
  if (!StepUntil(
          *app, [] { return GameManager::CurrentState() == GameManager::State::PLAYING; },
          RACE_START_TIME_LIMIT))
    return nullptr;
  return app;
}

bool AnOpponentWon() {
  const LevelGenerator* generator = LevelGenerator::instance.Get();
  if (generator == nullptr) return false;
  for (const Ref<NonPlayerCharacter>& opponent : generator->Race().nonPlayers)
    if (opponent && opponent->HasWon()) return true;
  return false;
}

RaceOutcome RunRace(const RaceSetup& setup) {
  RaceOutcome outcome;
  auto app = BootIntoRace(setup.level, setup.seed, setup.plan != RacePlan::BOT, setup.fps);
  const LevelGenerator* generator = LevelGenerator::instance.Get();
  if (!app || generator == nullptr || !generator->Race().player) return outcome;
  // The player lives as long as the app: the level is not rebuilt while the race is watched.
  PlayerCharacter* player = generator->Race().player.Get();
  const bool botRaces = setup.plan == RacePlan::BOT;
  if (!botRaces) {
    Vector3 below = player->transform().position();
    below.y = -6;
    player->transform().SetPosition(below);
  }

  // A fallen player may be revived, so a fall alone does not end the race: the opponents race on to the
  // podium. A player shut out of the next stage cannot come back, which ends it at once.
  const bool stopAtFall = botRaces && setup.stopWhenBotFalls;
  auto decided = [&] {
    if (player->HasFailed() && player->CanRevive()) outcome.playerFell = true;
    if (player->HasWon() || AnOpponentWon()) return true;
    if (botRaces && player->HasFailed() && !player->CanRevive()) return true;
    return stopAtFall && outcome.playerFell;
  };
  const float start = Time::time();
  const bool ended = StepUntil(*app, decided, setup.timeLimit);
  outcome.seconds = Time::time() - start;
  if (!ended)
    outcome.result = RaceResult::UNDECIDED;
  else if (player->HasWon())
    outcome.result = RaceResult::BOT_WON;
  else if (AnOpponentWon())
    outcome.result = RaceResult::OPPONENT_WON;
  else if (player->HasFailed() && !player->CanRevive())
    outcome.result = RaceResult::BOT_SHUT_OUT;
  else
    outcome.result = RaceResult::BOT_FELL;
  return outcome;
}

}  // namespace sky::test
