// The bot on the real scenes, through the menus at the end of its levels.
#include <gtest/gtest.h>

#include "Framework/Core/DebugConsole.h"
#include "game/Bot/AutoplayBot.h"
#include "tests/support/TestApp.h"

namespace sky::test {

namespace {

std::unique_ptr<TestApp> BootBot(int levels) {
  sky::app::AppOptions options;
  options.autoplay = true;
  options.autoplayLevels = levels;
  options.seed = 1;
  auto app = std::make_unique<TestApp>(options);
  if (!app->Boot()) return nullptr;
  return app;
}

// Steps game frames until `done` or the cap of real seconds of the virtual clock.
template <class Done>
void StepUntil(TestApp& app, float seconds, Done done) {
  for (int frame = 0; frame < static_cast<int>(seconds * 60) && !done(); ++frame)
    app.host().StepFrame();
}

// A menu covered by something the bot cannot get past: it says what is up, tries the likeliest button, and
// headless it gives up instead of waiting for ever.
TEST(AutoplayBotTest, AMenuItCannotGetPastIsReportedAndAHeadlessBotGivesUp) {
  std::unique_ptr<TestApp> app = BootBot(3);
  ASSERT_NE(app, nullptr);
  AutoplayBot* bot = app->host().autoplayBot();
  ASSERT_NE(bot, nullptr);
  ASSERT_TRUE(bot->continueAfterEnd && bot->giveUpWhenStuck);
  StepUntil(*app, 300, [&] { return bot->outcome != AutoplayBot::Outcome::NONE; });
  ASSERT_NE(bot->outcome, AutoplayBot::Outcome::NONE) << bot->Summary();
  // Covers everything and takes every tap, as if left up by mistake.
  DebugConsole::Execute("ui.show WaitOverlay");
  StepUntil(*app, AutoplayBot::NO_PROGRESS_GIVE_UP + 10, [&] { return bot->Finished(); });
  EXPECT_TRUE(bot->stuck());
  EXPECT_TRUE(bot->Finished());
  EXPECT_EQ(bot->levelsOver, 0) << "the level never led on to the next";
  EXPECT_TRUE(app->log().Contains(LogLevel::Warning, "Autoplay: nothing has happened for 30 s (screens up: "))
      << app->log().Dump();
  EXPECT_TRUE(app->log().Contains(LogLevel::Warning, "WaitOverlay)")) << app->log().Dump();
  EXPECT_TRUE(app->log().Contains(LogLevel::Error, "Autoplay: stuck for 120 s")) << app->log().Dump();
}

}  // namespace

}  // namespace sky::test
