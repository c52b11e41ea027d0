#pragma once
// What the game benchmarks share to reach the frames they measure: stepping the real game until something
// holds (with a cap, so a level that never starts ends the benchmark instead of hanging it), and the first
// level in play in a portrait window with the idle bot, so that every frame shows the same scene.
#include <cstdlib>
#include <memory>

#include "app/AppHost.h"
#include "game/Flow/GameManager.h"
#include "tests/support/TestApp.h"

namespace sky::bench {

// A minute of game time for anything to happen.
inline constexpr int STEP_CAP = 60 * 60;

template <class Step, class Done>
[[nodiscard]] bool StepUntil(Step step, Done done) {
  for (int i = 0; i < STEP_CAP && !done(); ++i)
    step();
  return done();
}

template <class Done>
[[nodiscard]] bool StepUntil(sky::test::TestApp& app, Done done) {
  return StepUntil([&app] { app.host().StepFrame(); }, done);
}

[[nodiscard]] inline bool InPlay() {
  return GameManager::CurrentState() == GameManager::State::PLAYING;
}

// Level 1 in a 576 x 1280 window on a virtual clock, in play, with the idle bot (the player stands) and a
// second and a half of frames behind it, so that the HUD has faded and popped in.
struct WindowedLevel {
  sky::test::TemporaryFolder data, config;
  std::unique_ptr<sky::app::AppHost> host;
};

// Null, with the reason in `whyNot`, without a display or when the level does not start.
[[nodiscard]] inline std::unique_ptr<WindowedLevel> BootWindowedLevel(const char*& whyNot) {
  if (std::getenv("DISPLAY") == nullptr) {
    whyNot = "no display";
    return nullptr;
  }
  auto level = std::make_unique<WindowedLevel>();
  sky::app::AppOptions options;
  options.level = 1;
  options.seed = 1;
  options.autoplayIdle = true;
  options.windowWidth = 576;
  options.windowHeight = 1280;
  options.dataDir = (level->data.path() / "data").string();
  options.configDir = (level->config.path() / "config").string();
  level->host = std::make_unique<sky::app::AppHost>(options);
  if (!level->host->Boot() || !level->host->windowed()) {
    whyNot = "no window";
    return nullptr;
  }
  sky::app::AppHost& host = *level->host;
  host.engine().UseVirtualClock(1.0f / 60.0f);
  if (!StepUntil([&host] { host.StepFrame(); }, InPlay)) {
    whyNot = "the level did not start";
    return nullptr;
  }
  for (int i = 0; i < 90; ++i)
    host.StepFrame();
  return level;
}

}  // namespace sky::bench
