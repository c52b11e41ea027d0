// The game's HUD on the real scenes: the start screen, the in-level buttons, the win screens, the fail panel
// and the named operations other modules use, all driven through taps as a player would.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "Framework/CommonUI/VerbalReward.h"
#include "Framework/CommonUI/WinMenu.h"
#include "Framework/Core/App.h"
#include "Framework/Core/DebugConsole.h"
#include "Framework/Core/EventManager.h"
#include "Framework/Core/Events.h"
#include "Framework/Core/MessageBox.h"
#include "Framework/Core/SceneTransitionManager.h"
#include "Framework/Core/UiFind.h"
#include "Framework/Core/WaitOverlay.h"
#include "Framework/Progression/GemManager.h"
#include "Framework/Progression/LevelManager.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/Text.h"
#include "game/Bot/AutoplayBot.h"
#include "game/Bot/ScreenTapper.h"
#include "game/Flow/GameManager.h"
#include "game/Level/LevelGenerator.h"
#include "game/UI/UiManager.h"
#include "tests/support/TestApp.h"

namespace sky::test {

namespace {

using sky::Ui;
using sky::UiManager;
using State = GameManager::State;

constexpr sky::Vector2 OPEN_GROUND{288, 448};    // where the bot taps to start: no button there
constexpr sky::Vector2 OFF_THE_PANEL{100, 150};  // below the end panels

// Boots the game, waits for a ready level and lets the start screen settle. Tests act through
// taps, keys and console commands, and replace the manager's ad hooks with lambdas that answer at
// once, so no ad service is involved.
class UiManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(app.Boot());
    ASSERT_TRUE(StepUntil([] {
      LevelGenerator* generator = LevelGenerator::instance.Get();
      return GameManager::CurrentState() == State::READY_TO_PLAY && generator && generator->IsLevelReady();
    }));
    ui = UiManager::instance.Get();
    ASSERT_NE(ui, nullptr);
    app.StepSeconds(1);  // the start screen has popped in
  }

  template <class Done>
  bool StepUntil(Done&& done, float seconds = 20) {
    // Steps single frames, 60 to the second, until the condition holds or the limit is used up.
    // The condition comes first in time, so nothing is stepped when it is already true.
    for (int frame = 0; frame < int(seconds * 60) && !done(); ++frame)
      app.StepFrames(1);
    return done();
  }
  bool Shown(const char* name) {
    // An object that is not found reads as hidden, so a name changed in the UI has to be changed
    // in these tests too.
    sky::GameObject* object = ui->FindUiObject(name);
    return object && Ui::IsActive(*object);
  }
  // Taps a button by name once it is fully shown; false when it never was.
  bool TapButton(const char* name) {
    sky::Vector2 point;
    // Polls for up to 5 s, or 300 frames, because menus pop in and some buttons come late. point
    // is used only after the search has succeeded.
    if (!StepUntil([&] { return sky::ScreenTapper::FindTappable(name, point); }, 5)) return false;
    app.Tap(point);
    return true;
  }
  void StartLevel() {
    app.Tap(OPEN_GROUND);
    // GoogleTest's ASSERT macros return from the enclosing function, which is why this helper is
    // void.
    ASSERT_EQ(GameManager::CurrentState(), State::PLAYING);
  }
  [[nodiscard]] bool NoErrors() { return !app.log().Contains(sky::LogLevel::Error, ""); }

  sky::test::TestApp app;
  UiManager* ui = nullptr;
};

TEST_F(UiManagerTest, AReadyLevelShowsTheStartScreenAndATapOutsideTheUiStartsIt) {
  EXPECT_TRUE(Shown("StartMenu"));
  EXPECT_TRUE(Shown("LevelNumberIndicator"));
  EXPECT_TRUE(Shown("ProgressBar"));
  EXPECT_FALSE(Shown("InGameMenu"));
  auto* label = sky::FindDescendant(ui->FindUiObject("LevelNumberIndicator")->transform(), "Text");
  EXPECT_EQ(label->gameObject().GetComponent<sky::ui::Text>()->text, "Level 1");
  EXPECT_TRUE(ui->CanStartGame());

  StartLevel();
  // The checks at 0.3 s and 0.8 s after the tap bracket the half-second delay: the buttons must be
  // absent at the first and present at the second.
  app.StepSeconds(0.3f);
  EXPECT_FALSE(Shown("StartMenu"));
  EXPECT_FALSE(Shown("InGameMenu")) << "the buttons come half a second after the tap";
  app.StepSeconds(0.5f);
  EXPECT_TRUE(Shown("InGameMenu"));
  EXPECT_FALSE(Shown("InGameMenu/Column/SkipButton")) << "no rewarded ad is ready";
  EXPECT_TRUE(NoErrors()) << app.log().Dump();
}

TEST_F(UiManagerTest, AWinShowsTheWinMenuWhoseNoThanksPaysTheRewardAndGoesOnToTheNextLevel) {
  const int gemsBefore = GemManager::instance->GetGemCount();
  std::vector<std::string> zones;
  // Stands in for an ad that fails at once. It records the zone asked for and calls onFailure
  // inside the request, so the outcome is settled before the tap returns to the test.
  ui->requestRewardedAd = [&](const std::string& zone, std::function<void()>,
                              std::function<void()> onFailure) {
    zones.push_back(zone);
    onFailure();
  };
  StartLevel();
  DebugConsole::Execute("progression.win");
  // The flash is short, so it has to be caught within the first frames; half a second later it
  // must be gone.
  app.StepFrames(2);
  EXPECT_TRUE(Shown("Flash"));
  EXPECT_TRUE(Shown("WinMenu"));
  EXPECT_FALSE(Shown("FailMenu"));
  app.StepSeconds(0.5f);
  EXPECT_FALSE(Shown("Flash")) << "the flash fades in 0.3 s";
  EXPECT_FALSE(Shown("LevelNumberIndicator"));
  app.StepSeconds(1);
  EXPECT_EQ(GameManager::CurrentState(), State::WON) << "a tap elsewhere no longer restarts";
  // The tap lands away from the menu's buttons and must not count as a request to restart.
  app.Tap(OFF_THE_PANEL);
  app.StepSeconds(0.5f);
  EXPECT_EQ(GameManager::CurrentState(), State::WON);
  // The win screen still names level 1 here, while the level number checked after the next load is
  // 2.
  auto* number = sky::FindDescendant(ui->FindUiObject("WinMenu")->transform(), "Banner/Texts/LevelNumber");
  EXPECT_EQ(number->gameObject().GetComponent<sky::ui::Text>()->text, "1") << "the level just won";

  // The claim goes through this manager's rewarded ads; a failed ad leaves the screen as it was.
  ASSERT_TRUE(TapButton("ClaimButton"));
  EXPECT_EQ(zones, (std::vector<std::string>{"level-reward-multiplier"}));
  // The failed ad pays nothing and must leave the menu usable, since the next step takes the plain
  // reward from the same screen.
  EXPECT_EQ(GemManager::instance->GetGemCount(), gemsBefore);
  ASSERT_TRUE(TapButton("ClaimNoThanksButton"));
  // The reward of 100 gems is in the total as soon as the tap is done, before the next level has
  // loaded.
  EXPECT_EQ(GemManager::instance->GetGemCount(), gemsBefore + 100);
  ASSERT_TRUE(StepUntil([] { return GameManager::CurrentState() == State::READY_TO_PLAY; }));
  EXPECT_EQ(LevelManager::instance->commonLevelNumber, 2);
  app.StepSeconds(1);
  EXPECT_TRUE(Shown("StartMenu"));
  EXPECT_FALSE(Shown("WinMenu"));
  EXPECT_TRUE(NoErrors()) << app.log().Dump();
}

TEST_F(UiManagerTest, AClaimedMultiplierPaysTheRewardTimesThePointersMultiplier) {
  const int gemsBefore = GemManager::instance->GetGemCount();
  // The reward callback runs inside the request, so the claim is complete when TapButton returns
  // and the menu can be examined without more frames.
  ui->requestRewardedAd = [](const std::string&, std::function<void()> onReward, std::function<void()>) {
    onReward();
  };
  StartLevel();
  DebugConsole::Execute("progression.win");
  ASSERT_TRUE(TapButton("ClaimButton"));
  const auto* menu = ui->Get<sky::WinMenu>();
  ASSERT_NE(menu, nullptr);
  EXPECT_TRUE(menu->adRewardClaimed());
  // A multiplier of 1 would pay the same as the plain reward, so at least 2 is needed for the next
  // check to mean anything.
  EXPECT_GE(menu->oscillatorMultiplier(), 2);
  // The multiplier depends on where the pointer is at the tap, so it is read back from the menu
  // instead of being fixed here. With 3, for example, the total must rise by 300.
  EXPECT_EQ(GemManager::instance->GetGemCount(), gemsBefore + 100 * menu->oscillatorMultiplier());
  ASSERT_TRUE(StepUntil([] { return GameManager::CurrentState() == State::READY_TO_PLAY; }));
  EXPECT_EQ(LevelManager::instance->commonLevelNumber, 2);
}

// The game has no bonus templates yet, so the bonus win is the manager's own operation on a common level.
TEST_F(UiManagerTest, TheBonusWinMenuClaimPaysTenTimesTheCollectedGemsAndGoesOn) {
  std::vector<std::string> zones;
  ui->requestRewardedAd = [&](const std::string& zone, std::function<void()> onReward,
                              std::function<void()>) {
    zones.push_back(zone);
    onReward();
  };
  StartLevel();
  // Sets the level's gem count directly, so the payment can be worked out without collecting
  // anything.
  GemManager::instance->currentLevelGemsCollected = 12;
  const int gemsBefore = GemManager::instance->GetGemCount();
  ui->ShowBonusWinMenu();
  app.StepFrames(2);
  EXPECT_TRUE(Shown("BonusWinMenu"));
  EXPECT_FALSE(Shown("WinMenu"));
  ASSERT_TRUE(TapButton("ClaimButton"));
  EXPECT_EQ(zones, (std::vector<std::string>{"bonus-level"}));
  // The claim adds 108, which is 9 times 12. Together with the 12 collected gems themselves that
  // makes 120, the tenfold amount.
  EXPECT_EQ(GemManager::instance->GetGemCount(), gemsBefore + 108);
  ASSERT_TRUE(StepUntil([] { return GameManager::CurrentState() == State::READY_TO_PLAY; }));
  app.StepSeconds(1);
  EXPECT_FALSE(Shown("BonusWinMenu"));
  EXPECT_TRUE(NoErrors()) << app.log().Dump();
}

// Each way on from the win screens is a button the bot finds by its name once it is at rest.
TEST_F(UiManagerTest, EveryWayOnFromTheWinScreensIsAButtonATapFinds) {
  const std::shared_ptr<const sky::AppConfig> shipped = sky::App::currentConfig;
  // Each row sets up the win screen that offers one button: ads on with no reward, ads off with a
  // reward of 20, and the bonus screen, whose reward value is not used.
  const struct {
    const char* button;
    bool adsOn;
    int reward;
    bool bonus;
  } cases[] = {
      {"NextButton", true, 0, false}, {"RewardButton", false, 20, false}, {"NoThanksButton", true, 0, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.button);
    // Works on a copy because the shipped config is shared and const. With no shipped config,
    // default settings are the starting point.
    auto config = std::make_shared<sky::AppConfig>(shipped ? *shipped : sky::AppConfig{});
    config->ads = c.adsOn;
    sky::App::currentConfig = config;
    StartLevel();
    if (c.bonus) {
      ui->ShowBonusWinMenu();
      app.StepSeconds(3);  // "no thanks" comes 3 s after the claim button
    } else {
      // Opens the menu directly with an event built here, which lets each row choose its reward;
      // the console win offers no such choice in these tests.
      ui->ShowWinMenu(Events::Progression::Win(c.reward, false, 0));
    }
    ASSERT_TRUE(TapButton(c.button));
    // StartLevel left the state at PLAYING, so READY_TO_PLAY can be met only after the button has
    // moved the game on.
    ASSERT_TRUE(StepUntil([] { return GameManager::CurrentState() == State::READY_TO_PLAY; }));
    // currentConfig is static and so is not tied to this fixture. Putting it back lets the next
    // row start its level under its own settings, and leaves later tests the shipped ones.
    sky::App::currentConfig = shipped;
    app.StepSeconds(1);
  }
  EXPECT_TRUE(NoErrors()) << app.log().Dump();
}

// A level ends once: a second win while the win screen pops in (the skip button's ad paying as the player
// reaches the podium) and a fail after it (an opponent arriving later) change nothing on the screen, and
// the reward is paid once.
TEST_F(UiManagerTest, ASecondOutcomeWhileTheWinScreenShowsChangesNothingAndPaysNothingMore) {
  const int gemsBefore = GemManager::instance->GetGemCount();
  StartLevel();
  DebugConsole::Execute("progression.win");
  // Early enough that the win screen is still popping in when the second win and the fail arrive.
  app.StepSeconds(0.3f);
  DebugConsole::Execute("progression.win");
  // Raised as an event instead of through the console, the way another module would report it
  // while the win screen is up.
  EventManager::Raise(Events::Progression::Fail(40, false));
  app.StepSeconds(1);
  EXPECT_TRUE(Shown("WinMenu"));
  EXPECT_FALSE(Shown("FailMenu"));
  ASSERT_TRUE(TapButton("ClaimNoThanksButton"));
  EXPECT_EQ(GemManager::instance->GetGemCount(), gemsBefore + 100);
  // A further win, this time after the reward has been taken. It must not bring the claim button
  // back, or the same level could pay twice.
  DebugConsole::Execute("progression.win");
  app.StepSeconds(1.5f);
  sky::Vector2 point;
  EXPECT_FALSE(sky::ScreenTapper::FindTappable("ClaimNoThanksButton", point)) << "no second reward to take";
  ASSERT_TRUE(StepUntil([] { return GameManager::CurrentState() == State::READY_TO_PLAY; }));
  EXPECT_EQ(GemManager::instance->GetGemCount(), gemsBefore + 100);
  // Three wins were raised in this level, and still the number goes from 1 to 2.
  EXPECT_EQ(LevelManager::instance->commonLevelNumber, 2) << "one level on, not two";
}

TEST_F(UiManagerTest, AFailShowsTheFailMenuAMomentLaterAndARevivePutsTheButtonsBack) {
  // An ad that is always ready and pays at once, so tapping the second chance revives the player
  // without a wait.
  ui->isRewardedAdReady = [] { return true; };
  ui->requestRewardedAd = [](const std::string&, std::function<void()> onReward, std::function<void()>) {
    onReward();
  };
  StartLevel();
  app.StepSeconds(1);
  ASSERT_TRUE(Shown("InGameMenu"));
  DebugConsole::Execute("progression.fail");
  // The fail menu must be absent at 0.5 s and present at 0.7 s, which brackets its delay. The
  // in-game buttons, by contrast, are already gone at the first check.
  app.StepSeconds(0.5f);
  EXPECT_FALSE(Shown("FailMenu"));
  EXPECT_FALSE(Shown("InGameMenu"));
  app.StepSeconds(0.2f);
  EXPECT_TRUE(Shown("FailMenu"));
  ASSERT_TRUE(TapButton("SecondChanceButton"));
  // Checked straight after the tap: the ad's reward callback has already put the level back into
  // play.
  EXPECT_EQ(GameManager::CurrentState(), State::PLAYING);
  app.StepSeconds(0.5f);
  EXPECT_FALSE(Shown("FailMenu"));
  EXPECT_TRUE(Shown("InGameMenu"));
  EXPECT_TRUE(Shown("LevelNumberIndicator"));

  // Fails the same level again, so the menu must also work a second time after a revive. This time
  // the offer is declined.
  DebugConsole::Execute("progression.fail");
  app.StepSeconds(1);
  ASSERT_TRUE(TapButton("DeclineButton"));
  ASSERT_TRUE(StepUntil([] { return GameManager::CurrentState() == State::READY_TO_PLAY; }));
  EXPECT_EQ(LevelManager::instance->commonLevelNumber, 1) << "a failed level is played again";
}

TEST_F(UiManagerTest, TheRestartButtonRestartsTheLevel) {
  // Counts the End events so that one tap on the button is shown to end the level exactly once,
  // not merely to reach a ready level somehow.
  int ends = 0;
  EventManager::Listen<Events::Core::End>(&app.engine(), [&] { ++ends; });
  StartLevel();
  ASSERT_TRUE(TapButton("RestartButton"));
  ASSERT_TRUE(StepUntil([] { return GameManager::CurrentState() == State::READY_TO_PLAY; }));
  EXPECT_EQ(ends, 1);
}

TEST_F(UiManagerTest, SkippingALevelAsksForTheRewardedAdAndRestoresTheTimeScaleEitherWay) {
  // The failed ad has to come first: it leaves the level in play, so the second round goes on in
  // the same level. A reward wins the level, which would leave no skip button for another round.
  for (bool rewarded : {false, true}) {
    std::vector<std::string> zones;
    float scaleDuringAd = 1;
    ui->isRewardedAdReady = [] { return true; };
    ui->requestRewardedAd = [&](const std::string& zone, std::function<void()> onReward,
                                std::function<void()> onFailure) {
      zones.push_back(zone);
      // The time scale is sampled inside the request, because it is restored before the tap
      // returns and could not be seen from outside.
      scaleDuringAd = sky::Time::timeScale();
      if (rewarded) {
        onReward();
      } else {
        onFailure();
      }
    };
    // Starts a level in the first round; in the second the state is still PLAYING and a start tap
    // would be out of place.
    if (GameManager::CurrentState() != State::PLAYING) StartLevel();
    // The in-game buttons come half a second after the start, so the wait of 0.8 s puts the skip
    // button on the screen.
    app.StepSeconds(0.8f);
    ASSERT_TRUE(TapButton("SkipButton")) << "rewarded " << rewarded;
    EXPECT_EQ(zones, (std::vector<std::string>{"skip-level"}));
    EXPECT_FLOAT_EQ(scaleDuringAd, 0.001f);
    // The callbacks have run by now, and game time must be back at exactly 1 whether or not the
    // reward was paid.
    EXPECT_EQ(sky::Time::timeScale(), 1);
    app.StepFrames(2);
    EXPECT_EQ(GameManager::CurrentState(), rewarded ? State::WON : State::PLAYING);
  }
}

TEST_F(UiManagerTest, AnAdRequestThatThrowsStillGivesTheTimeBack) {
  ui->isRewardedAdReady = [] { return true; };
  // Throws before either callback is called, so the time scale has to be restored by the handling
  // of the exception and not by a callback.
  ui->requestRewardedAd = [](const std::string&, std::function<void()>, std::function<void()>) {
    throw std::runtime_error("no ad service");
  };
  StartLevel();
  app.StepSeconds(0.8f);
  ASSERT_TRUE(TapButton("SkipButton"));
  EXPECT_EQ(sky::Time::timeScale(), 1);
  // The error is expected here and must name both the zone and the exception's text, so this test
  // does not ask for a log without errors.
  EXPECT_TRUE(app.log().Contains(sky::LogLevel::Error, "Rewarded ad \"skip-level\" failed: no ad service"));
}

TEST_F(UiManagerTest, TheExtraBlocksOfferIsARewardedAdOfItsZone) {
  std::vector<std::string> zones;
  ui->requestRewardedAd = [&](const std::string& zone, std::function<void()> onReward,
                              std::function<void()>) {
    zones.push_back(zone);
    onReward();
  };
  // Tapped without starting the level, because the offer belongs to the start screen.
  ASSERT_TRUE(TapButton("OfferButton"));
  EXPECT_EQ(zones, (std::vector<std::string>{"extra-blocks"}));
  app.StepSeconds(0.5f);
  sky::Vector2 point;
  EXPECT_FALSE(sky::ScreenTapper::FindTappable("OfferButton", point)) << "the offer hides once used";
}

TEST_F(UiManagerTest, OtherModulesReachTheHudByNamedOperations) {
  sky::UiManagerBase* main = sky::UiManagerBase::Main();
  // Callers that know just the base class get the very same object as the fixture, so what they
  // invoke can be checked through ui.
  ASSERT_EQ(main, ui);
  // The operation is chosen by its name as a string, with the arguments in a list. The call below
  // with no list shows that an operation may also take none.
  main->Invoke("ShowMessage", {std::string("No video available")});
  app.StepSeconds(1);
  auto* text = sky::FindDescendant(ui->FindUiObject("MessageBox")->transform(), "Box/Text");
  EXPECT_EQ(text->gameObject().GetComponent<sky::ui::Text>()->text, "No video available");
  EXPECT_FALSE(ui->CanStartGame()) << "a message box holds the level back";
  app.PressKey(sky::Key::Escape);
  app.StepSeconds(0.5f);
  EXPECT_FALSE(Shown("MessageBox")) << "the back key closes it";

  main->Invoke("OnAdRequested");
  app.StepSeconds(0.2f);
  EXPECT_TRUE(Shown("WaitOverlay"));
  app.PressKey(sky::Key::Escape);
  EXPECT_TRUE(Shown("WaitOverlay")) << "the back key is swallowed while an ad is requested";
  // The overlay goes away through the matching end call, not through the back key, so each
  // OnAdRequested needs its OnAdRequestOver.
  main->Invoke("OnAdRequestOver");
  app.StepSeconds(0.2f);
  EXPECT_FALSE(Shown("WaitOverlay"));
  // An unknown name is logged as an error and does not stop the caller, so a misspelt operation
  // shows up in the log alone.
  main->Invoke("ShowNothing");
  EXPECT_TRUE(app.log().ContainsExact(sky::LogLevel::Error, "UI method \"ShowNothing\" not found"));
}

TEST_F(UiManagerTest, PraiseShowsAWordOfItsTierAndTierThreeShowsNone) {
  // Tier 3 still activates the reward object, but its word stays empty, so being shown and having
  // a word are checked separately.
  ui->ShowVerbalReward(3);
  auto* reward = ui->Get<sky::VerbalReward>();
  ASSERT_NE(reward, nullptr);
  EXPECT_TRUE(Shown("VerbalReward"));
  EXPECT_TRUE(reward->word().empty());
  ui->ShowVerbalReward(2);
  const auto& tier2 = sky::VerbalReward::VERBAL_REWARDS_TIER_2;
  // Which word of the tier is chosen is not fixed, so the test asks whether it is one of the list
  // instead of expecting a particular one.
  EXPECT_NE(std::find(std::begin(tier2), std::end(tier2), reward->word()), std::end(tier2));
}

TEST_F(UiManagerTest, TheConsoleOpensAScreenThatNeedsDataWithADefault) {
  // Each screen is hidden again before the next one opens, so the checks do not run into each
  // other. The waits leave time for the menus to come and go.
  for (const char* screen : {"FailMenu", "WinMenu", "BonusWinMenu"}) {
    DebugConsole::Execute(std::string("ui.show ") + screen);
    app.StepSeconds(1);
    EXPECT_TRUE(Shown(screen)) << screen;
    DebugConsole::Execute(std::string("ui.hide ") + screen);
    app.StepSeconds(0.5f);
    EXPECT_FALSE(Shown(screen)) << screen;
  }
  const auto* menu = ui->Get<sky::WinMenu>();
  // Read after the win menu has been hidden: it keeps the amount it was last opened with, here the
  // sum of the two defaults the console supplied.
  EXPECT_EQ(menu->levelRewardGems(), UiManager::DEFAULT_WIN_REWARD + UiManager::DEFAULT_PERFECT_REWARD);
  EXPECT_TRUE(NoErrors()) << app.log().Dump();
}

}  // namespace

namespace {

// The bot goes on from level to level as a person would: it waits for the end menu to pop in and taps its
// way on.
TEST(UiBotTest, TheBotGoesOnThroughTheEndMenus) {
  // Autoplay creates the bot that is fetched below, and the fixed seed is there to keep the run
  // repeatable.
  sky::app::AppOptions options;
  options.autoplay = true;
  options.seed = 1;
  sky::test::TestApp app(options);
  ASSERT_TRUE(app.Boot());
  AutoplayBot* bot = app.host().autoplayBot();
  ASSERT_NE(bot, nullptr);
  // Lets the bot leave the end menu by itself. The test taps nothing, so a second level can come
  // about only through the bot.
  bot->continueAfterEnd = true;
  int ends = 0;
  EventManager::Listen<Events::Core::End>(&app.engine(), [&] { ++ends; });
  // Stops when two levels have ended, won or lost, since the outcome does not matter here. The cap
  // of 60 * 400 = 24000 frames, 400 s at 60 frames per second, keeps a stuck bot from running on
  // forever.
  for (int frame = 0; frame < 60 * 400 && bot->levelsWon + bot->levelsFailed < 2; ++frame)
    app.host().StepFrame();
  EXPECT_GE(bot->levelsWon + bot->levelsFailed, 2) << "a second level was played";
  // Two finished levels have one change of level between them, so at least one End event must have
  // been raised.
  EXPECT_GE(ends, 1) << "the end menu restarted the game scene";
}

}  // namespace

}  // namespace sky::test
