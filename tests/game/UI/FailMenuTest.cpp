// The fail menu on the real scenes: what it says, when it offers the second chance, how the offer runs out,
// and the revive it buys, end to end from a fall to the player standing again. Buttons are tapped the way
// the bot finds them, by name.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Framework/CommonUI/FailMenu.h"
#include "Framework/Core/DebugConsole.h"
#include "Framework/Core/EventManager.h"
#include "Framework/Core/Events.h"
#include "Framework/Core/UiFind.h"
#include "Framework/Progression/LevelManager.h"
#include "Framework/Progression/ScoreManager.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiModule.h"
#include "game/Bot/ScreenTapper.h"
#include "game/Bridges/CraftableBridge.h"
#include "game/Characters/PlayerCharacter.h"
#include "game/Characters/Roster.h"
#include "game/Flow/GameManager.h"
#include "game/Islands/LevelStage.h"
#include "game/Level/LevelGenerator.h"
#include "game/UI/UiManager.h"
#include "tests/support/CharacterArranger.h"
#include "tests/support/TestApp.h"

namespace sky::test {

namespace {

using sky::FailMenu;
using sky::Ui;
using sky::UiManager;
using State = GameManager::State;
using Fail = Events::Progression::Fail;

// In screen coordinates. SetUp and StartAgain both start play through this point, so it must stay
// clear of any button that the start screen shows.
constexpr sky::Vector2 OPEN_GROUND{288, 448};  // where the bot taps to start: no button there

// Runs the real app with the ad service swapped for a fake. A test steers the fake through adReady
// and adRewards, and reads back what happened from zones, revives and ends. SetUp leaves the level
// in play, so a test can raise a fail at once.
class FailMenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(app.Boot());
    // The network's own ads stay away: no interstitial between the attempts of these tests.
    DebugConsole::Execute("ads.fill 0");
    // The level has to be up before the UI manager and its menu are looked up. A fatal failure in
    // SetUp keeps the test body from running, so tests use ui and menu without checking them.
    ASSERT_TRUE(LevelReady());
    ui = UiManager::instance.Get();
    ASSERT_NE(ui, nullptr);
    menu = ui->Get<FailMenu>();
    ASSERT_NE(menu, nullptr);
    // Reads the member at the moment of the call, so a test may flip adReady between two fails.
    ui->isRewardedAdReady = [this] { return adReady; };
    // The fake ad answers inside the request itself with exactly one of the two callbacks. Tests
    // can therefore check the revive count right after the tap, without stepping time.
    ui->requestRewardedAd = [this](const std::string& zone, std::function<void()> onReward,
                                   std::function<void()> onFailure) {
      zones.push_back(zone);
      if (adRewards) {
        onReward();
      } else {
        onFailure();
      }
    };
    // Counts every Revive event, including those a test raises by hand, not just the ones bought
    // with an ad.
    EventManager::Listen<Events::Progression::Revive>(&app.engine(), [this] { ++revives; });
    EventManager::Listen<Events::Core::End>(&app.engine(), [this] { ++ends; });
    app.StepSeconds(1);  // the start screen has popped in
    StartLevel();
  }

  // Steps the game until the state and the generator both say ready, for up to 20 seconds. A
  // missing generator counts as not ready. After a restart is tapped this also waits out the
  // reload.
  bool LevelReady() {
    return StepUntil([] {
      LevelGenerator* generator = LevelGenerator::instance.Get();
      return GameManager::CurrentState() == State::READY_TO_PLAY && generator && generator->IsLevelReady();
    });
  }
  // After a restart: the next attempt of the level, under way.
  void StartAgain() {
    ASSERT_TRUE(LevelReady());
    app.StepSeconds(1);
    StartLevel();
  }

  // Counts 60 frames to a second, so 2 seconds allow at most 120 steps. The condition is checked
  // before the first step, so one that already holds costs no time. It is asked once more at the
  // end and must bear being called repeatedly.
  template <class Done>
  bool StepUntil(Done&& done, float seconds = 20) {
    for (int frame = 0; frame < int(seconds * 60) && !done(); ++frame)
      app.StepFrames(1);
    return done();
  }
  void StartLevel() {
    app.Tap(OPEN_GROUND);
    ASSERT_EQ(GameManager::CurrentState(), State::PLAYING);
  }
  // A fail as the level raises it, and the menu shown its 0.6 s later and popped in.
  void FailAndWaitForTheMenu(const Fail& fail) {
    EventManager::Raise(fail);
    // The extra second covers the pop-in, but it also eats into the offer's countdown. A test that
    // measures the timeout has to wait for the menu itself instead.
    app.StepSeconds(UiManager::FAIL_MENU_DELAY + 1);
    ASSERT_TRUE(Ui::IsActive(menu->gameObject()));
  }
  bool Tappable(const char* name) {
    sky::Vector2 point;
    return sky::ScreenTapper::FindTappable(name, point);
  }
  // Gives the button up to 5 seconds to become tappable, since it may still be popping in. The tap
  // goes to the point found by the last search. False means the button never showed and nothing
  // was tapped.
  bool TapButton(const char* name) {
    sky::Vector2 point;
    if (!StepUntil([&] { return sky::ScreenTapper::FindTappable(name, point); }, 5)) return false;
    app.Tap(point);
    return true;
  }
  std::string TextAt(const char* path) {
    sky::Transform* found = sky::FindDescendant(menu->transform(), path);
    auto* text = found ? found->gameObject().GetComponent<sky::ui::Text>() : nullptr;
    return text ? text->text : "<none>";
  }
  // Asks for the whole hierarchy, so an object under a switched-off parent reads as inactive. A
  // missing object does too.
  bool ActiveAt(const char* path) {
    sky::Transform* found = sky::FindDescendant(menu->transform(), path);
    return found != nullptr && found->gameObject().activeInHierarchy();
  }
  // Needs both the panel and its CanvasGroup in the scene, as neither is checked here.
  sky::ui::CanvasGroup& SecondChance() {
    sky::Transform* found = sky::FindDescendant(menu->transform(), FailMenu::SECOND_CHANCE);
    return *found->gameObject().GetComponent<sky::ui::CanvasGroup>();
  }
  // Whether a tap in the middle of the ad button would land on the second-chance panel.
  bool SecondChanceTakesTaps() {
    sky::Transform* button = sky::FindDescendant(menu->transform(), FailMenu::SECOND_CHANCE_BUTTON);
    sky::Vector2 corners[4];
    button->gameObject().GetComponent<sky::ui::RectTransform>()->GetWorldCorners(corners);
    // Corners 0 and 2 lie diagonally opposite, so half their sum is the centre: (100, 40) and
    // (300, 120) give (200, 80).
    const sky::GameObject* hit =
        sky::ui::UiModule::Current()->RaycastTopmost((corners[0] + corners[2]) * 0.5f);
    sky::Transform* panel = sky::FindDescendant(menu->transform(), FailMenu::SECOND_CHANCE);
    // The topmost hit may be a child deep inside the panel, so the walk goes up through the
    // parents until it meets the panel. With no hit the loop never starts and the answer is false.
    for (const sky::Transform* t = hit ? &hit->transform() : nullptr; t != nullptr; t = t->parent())
      if (t == panel) return true;
    return false;
  }
  // The wait comes first, so an End raised while the level reloads is counted. Exactly one End is
  // expected, which makes this good for the first restart of a test only.
  bool Restarted() { return LevelReady() && ends == 1; }
  [[nodiscard]] bool NoErrors() { return !app.log().Contains(sky::LogLevel::Error, ""); }

  sky::test::TestApp app;
  // Both pointers are fetched once in SetUp and are still used after a level restart, so the tests
  // rely on the UI manager and its menu outliving the reload.
  UiManager* ui = nullptr;
  FailMenu* menu = nullptr;
  bool adReady = true;
  bool adRewards = true;
  // One entry for each ad requested, in order, so its size is also the number of requests.
  std::vector<std::string> zones;
  int revives = 0;
  int ends = 0;
};

TEST_F(FailMenuTest, TheMenuNamesTheLevelHowFarThePlayerGotAndANewRecord) {
  struct Case {
    int progress;
    int score;  // before the fail; the best so far is 50
    const char* progressLine;
    bool record;
  };
  // The middle case is the border: a score of 50 against a best of 50 already counts as a record.
  // The first one stays below the best and has no progress, which leaves the line empty instead of
  // showing 0%.
  const Case cases[] = {
      {0, 10, "", false},
      {42, 50, "42% Completed", true},
      {100, 80, "100% Completed", true},
  };
  ScoreManager* scores = ScoreManager::instance.Get();
  ASSERT_NE(scores, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.progress);
    // Set anew on every pass, so a record from the case before cannot shift the mark.
    scores->highscore = 50;
    scores->score = c.score;
    FailAndWaitForTheMenu(Fail(c.progress, false));
    EXPECT_EQ(TextAt("Banner/Texts/Text"), "Level\nFailed");
    EXPECT_EQ(TextAt("Banner/Texts/LevelNumber"), "1");
    EXPECT_TRUE(ActiveAt("Banner/Texts"));
    EXPECT_EQ(TextAt("ProgressInfo"), c.progressLine);
    EXPECT_EQ(ActiveAt("NewRecordTitle"), c.record);
    EXPECT_EQ(ActiveAt("NewRecordScore"), c.record);
    if (c.record) {
      EXPECT_EQ(TextAt("NewRecordScore"), std::to_string(c.score));
    }
    EXPECT_EQ(TextAt("DeclineButton/Text"), "Tap to restart");
    EXPECT_EQ(scores->GetScore(), 0) << "a fail puts the score aside";
    // The next fail of the same attempt comes after a revive.
    EventManager::Raise<Events::Progression::Revive>();
    // Lets the menu go away before the next fail, so the next pass sees it open afresh.
    app.StepSeconds(1);
  }
  EXPECT_TRUE(NoErrors()) << app.log().Dump();
}

TEST_F(FailMenuTest, WithoutTheRightToReviveOrAReadyAdThereIsNoSecondChance) {
  struct Case {
    const char* name;
    bool canRevive;
    bool adReady;
  };
  // Each case takes away one of the two conditions and keeps the other, which shows that either
  // one alone is enough to withhold the offer.
  const Case cases[] = {{"an opponent finished first", false, true}, {"no ad is ready", true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    adReady = c.adReady;
    FailAndWaitForTheMenu(Fail(30, c.canRevive));
    EXPECT_FALSE(menu->IsSecondChanceOffered());
    // Being invisible and letting taps through are separate settings of the group, so both are
    // checked, and then the result with a real raycast.
    EXPECT_EQ(SecondChance().alpha, 0);
    EXPECT_FALSE(SecondChance().blocksRaycasts);
    EXPECT_FALSE(SecondChanceTakesTaps()) << "taps go through the hidden panel";
    EXPECT_FALSE(Tappable(FailMenu::SECOND_CHANCE_BUTTON));
    EXPECT_FALSE(menu->IsCountingDown());
    EXPECT_TRUE(Tappable(FailMenu::DECLINE_BUTTON));
    EventManager::Raise<Events::Progression::Revive>();
    app.StepSeconds(1);
  }
  EXPECT_TRUE(zones.empty());
}

TEST_F(FailMenuTest, TheSecondChanceRunsOutTenSecondsAfterTheMenuAppeared) {
  EventManager::Raise(Fail(30, true));
  // Polls frame by frame to catch the moment the menu appears, because the times below are
  // measured from there.
  ASSERT_TRUE(StepUntil([&] { return Ui::IsActive(menu->gameObject()); }, 2));
  ASSERT_TRUE(menu->IsSecondChanceOffered());
  EXPECT_TRUE(SecondChanceTakesTaps());
  sky::Transform* circle = sky::FindDescendant(menu->transform(), FailMenu::CIRCLE);
  ASSERT_NE(circle, nullptr);
  auto* fill = circle->gameObject().GetComponent<sky::ui::Image>();
  app.StepSeconds(FailMenu::SECOND_CHANCE_TIMEOUT / 2);
  // After 5 of the 10 seconds half the ring is left. The tolerance of 0.01 is worth 0.1 seconds,
  // or six frames.
  EXPECT_NEAR(fill->fillAmount, 0.5f, 0.01f) << "the ring runs down with the offer";
  EXPECT_TRUE(Tappable(FailMenu::SECOND_CHANCE_BUTTON));
  // Brings the clock to 9.9 seconds, and the next step of 0.2 to 10.1, so the two checks sit on
  // either side of the timeout.
  app.StepSeconds(FailMenu::SECOND_CHANCE_TIMEOUT / 2 - 0.1f);
  EXPECT_TRUE(menu->IsSecondChanceOffered()) << "still up just before the ten seconds";
  app.StepSeconds(0.2f);
  EXPECT_FALSE(SecondChance().blocksRaycasts) << "the offer stops taking taps at once";
  EXPECT_FALSE(Tappable(FailMenu::SECOND_CHANCE_BUTTON));
  // The fade began about 0.1 seconds ago, so this lands a little past its end, when alpha must
  // have reached 0.
  app.StepSeconds(FailMenu::SECOND_CHANCE_FADE + 0.05f);
  EXPECT_EQ(SecondChance().alpha, 0);
  EXPECT_FLOAT_EQ(fill->fillAmount, 0);
  EXPECT_EQ(revives, 0);
  ASSERT_TRUE(TapButton(FailMenu::DECLINE_BUTTON)) << "restarting stays possible";
  EXPECT_TRUE(Restarted());
}

TEST_F(FailMenuTest, AnAdThatFailsRaisesNothingAndTheOfferNoLongerRunsOut) {
  adRewards = false;
  FailAndWaitForTheMenu(Fail(30, true));
  ASSERT_TRUE(menu->IsCountingDown());
  ASSERT_TRUE(TapButton(FailMenu::SECOND_CHANCE_BUTTON));
  EXPECT_EQ(zones, (std::vector<std::string>{"second-chance"}));
  EXPECT_EQ(revives, 0);
  EXPECT_EQ(GameManager::CurrentState(), State::FAILED);
  EXPECT_FALSE(menu->IsCountingDown());
  // Longer than a whole countdown, so an offer whose clock had started again would be gone by now.
  app.StepSeconds(FailMenu::SECOND_CHANCE_TIMEOUT + 1);
  EXPECT_TRUE(menu->IsSecondChanceOffered()) << "the stopped offer stays up";
  // A use is counted only for a revive that was granted, so a failed ad costs the player nothing.
  EXPECT_EQ(menu->reviveUseCount(), 0);
  ASSERT_TRUE(TapButton(FailMenu::DECLINE_BUTTON));
  EXPECT_TRUE(Restarted());
  EXPECT_EQ(LevelManager::instance->commonLevelNumber, 1) << "a failed level is played again";
}

TEST_F(FailMenuTest, ASecondTapWhileTheAdRunsBuysNoSecondRevive) {
  std::function<void()> answer;
  // This fake keeps the reward callback instead of calling it, so the ad stays open until the test
  // answers.
  ui->requestRewardedAd = [&](const std::string& zone, std::function<void()> onReward,
                              std::function<void()>) {
    zones.push_back(zone);
    answer = onReward;
  };
  FailAndWaitForTheMenu(Fail(30, true));
  ASSERT_TRUE(TapButton(FailMenu::SECOND_CHANCE_BUTTON));
  app.StepSeconds(0.5f);
  // The button can still be tapped while the ad is open. What must not happen is a second request.
  ASSERT_TRUE(TapButton(FailMenu::SECOND_CHANCE_BUTTON));
  EXPECT_EQ(zones.size(), 1u) << "one ad at a time";
  ASSERT_TRUE(answer);
  answer();
  EXPECT_EQ(revives, 1);
  EXPECT_EQ(menu->reviveUseCount(), 1);
}

TEST_F(FailMenuTest, TheBackKeyRestartsTheLevel) {
  FailAndWaitForTheMenu(Fail(30, true));
  app.PressKey(sky::Key::Escape);
  EXPECT_TRUE(Restarted());
  EXPECT_EQ(revives, 0);
}

TEST_F(FailMenuTest, TwoSecondChancesPerAttemptAndANewAttemptHasTwoAgain) {
  // Every pass is a full round of fall, ad and revive within the same attempt, so the use count
  // has to climb by one each time.
  for (int revive = 1; revive <= FailMenu::MAX_REVIVE_USE_COUNT; ++revive) {
    SCOPED_TRACE(revive);
    FailAndWaitForTheMenu(Fail(30, true));
    ASSERT_TRUE(TapButton(FailMenu::SECOND_CHANCE_BUTTON));
    EXPECT_EQ(revives, revive);
    EXPECT_EQ(menu->reviveUseCount(), revive);
    EXPECT_EQ(GameManager::CurrentState(), State::PLAYING);
    app.StepSeconds(1);
    EXPECT_FALSE(Ui::IsActive(menu->gameObject())) << "a revive hides the menu";
  }
  FailAndWaitForTheMenu(Fail(30, true));
  EXPECT_FALSE(menu->IsSecondChanceOffered()) << "the third fall of an attempt";
  EXPECT_FALSE(Tappable(FailMenu::SECOND_CHANCE_BUTTON));

  ASSERT_TRUE(TapButton(FailMenu::DECLINE_BUTTON));
  ASSERT_TRUE(Restarted());
  StartAgain();
  EXPECT_EQ(menu->reviveUseCount(), 0);
  FailAndWaitForTheMenu(Fail(30, true));
  EXPECT_TRUE(menu->IsSecondChanceOffered());
  // Only the two bought revives asked for an ad. The refused third fall and the fresh offer of the
  // new attempt added no request.
  EXPECT_EQ(zones.size(), 2u);
}

TEST_F(FailMenuTest, AFailedChallengeOffersItsOwnAdAndGoesHomeToIt) {
  sky::GameObject* owner = sky::GameObject::Create("Challenges");
  // The first function's 2 is a zero-based index: the menu shows it as 3, and the same 3 is handed
  // on for after the reload.
  LevelManager::LinkChallenges({owner, [] { return 2; }, [] { return 15; }, [](int) {}});
  // The score of 500 and the progress of 60 give the menu something to show, yet a challenge
  // displays neither a percentage nor a record.
  ScoreManager::instance->score = 500;
  FailAndWaitForTheMenu(Fail(60, true));
  EXPECT_EQ(TextAt("Banner/Texts/Text"), "Challenge\nFailed");
  EXPECT_EQ(TextAt("Banner/Texts/LevelNumber"), "3");
  EXPECT_EQ(TextAt("ProgressInfo"), "");
  EXPECT_FALSE(ActiveAt("NewRecordTitle"));
  EXPECT_FALSE(ActiveAt("NewRecordScore"));
  EXPECT_EQ(TextAt("DeclineButton/Text"), "Tap to go home");

  adRewards = false;
  ASSERT_TRUE(TapButton(FailMenu::SECOND_CHANCE_BUTTON));
  EXPECT_EQ(zones, (std::vector<std::string>{"challenge-second-chance"}));
  ASSERT_TRUE(TapButton(FailMenu::DECLINE_BUTTON));
  EXPECT_EQ(ui->challengeToShowAfterSceneLoad(), 3) << "the challenges menu opens on it after the reload";
  // The link was made through a static call, so the test takes it back itself before it waits for
  // the restart.
  LevelManager::UnlinkChallenges();
  EXPECT_TRUE(Restarted());
}

// ---- the revive in play ---------------------------------------------------------------------------------

class ReviveTest : public FailMenuTest {
 protected:
  // Looked up on each call, because a restart builds a new level and an old pointer must not be
  // kept across it.
  PlayerCharacter* Player() { return LevelGenerator::instance->GetPlayer(); }
  // Over the void: the player falls off and the level raises the fail itself.
  void FallOff() {
    Player()->transform().SetPosition({0, -5, -200});
    ASSERT_TRUE(StepUntil([] { return GameManager::CurrentState() == State::FAILED; }, 2));
    ASSERT_TRUE(Player()->HasFailed());
    // The fail state comes before the menu, so this waits out the menu's delay and pop-in as well.
    ASSERT_TRUE(StepUntil([&] { return Tappable(FailMenu::SECOND_CHANCE_BUTTON); }, 3));
  }
  void Revive() {
    ASSERT_TRUE(TapButton(FailMenu::SECOND_CHANCE_BUTTON));
    // Expects the first revive since the counter was last zero, so a test that revives again must
    // reset revives first.
    ASSERT_EQ(revives, 1);
    ASSERT_EQ(GameManager::CurrentState(), State::PLAYING);
    EXPECT_FALSE(Player()->HasFailed());
  }
  static void HideSpawnPlaces(LevelStage& stage) {
    sky::Transform* places = stage.transform().Find("SpawnPlaces");
    ASSERT_NE(places, nullptr);
    // Renaming the object makes a lookup by name come back empty while the scene stays otherwise
    // unchanged. It has to happen before the revive looks for a place.
    places->gameObject().SetName("NoSpawnPlaces");
  }
  // Any of the stage's places will do. The small tolerance only absorbs float rounding.
  static bool OnASpawnPlace(const LevelStage& stage, sky::Vector3 at) {
    for (const sky::Transform* place : stage.GetSpawnPlaces())
      if (sky::Vector3::Distance(place->position(), at) < 1e-3f) return true;
    return false;
  }
};

TEST_F(ReviveTest, TheRevivedPlayerStandsOnASpawnPlaceWithItsScoreAndPlaysOn) {
  ScoreManager* scores = ScoreManager::instance.Get();
  scores->score = 40;
  app.StepSeconds(3);  // the opponents are under way
  Character* opponent = sky::Roster(*sky::RaceState::Current()).back();
  // Makes sure that the last of the roster is not the player, or the movement measured below would
  // prove nothing about the opponents.
  ASSERT_NE(opponent, static_cast<Character*>(Player()));
  FallOff();
  EXPECT_EQ(scores->GetScore(), 0);
  const sky::Vector3 opponentAtFail = opponent->transform().position();
  app.StepSeconds(1);
  EXPECT_GT(sky::Vector3::Distance(opponent->transform().position(), opponentAtFail), 0.5f)
      << "the race goes on while the fallen player may still revive";
  Revive();
  // The fail put the 40 aside and left 0 showing. The revive must bring back that same 40.
  EXPECT_EQ(scores->GetScore(), 40) << "the score comes back with the player";
  EXPECT_TRUE(OnASpawnPlace(*LevelGenerator::instance->GetStage(0), Player()->transform().position()));
  // Long enough for a player set down over the void to fall again, which the height and fail
  // checks below would notice.
  app.StepSeconds(2);
  EXPECT_FALSE(Ui::IsActive(menu->gameObject()));
  EXPECT_TRUE(Ui::IsActive(*ui->FindUiObject("InGameMenu")));
  EXPECT_FALSE(Player()->HasFailed()) << "standing on the island, not falling again";
  EXPECT_GT(Player()->transform().position().y, -1);
  EXPECT_EQ(GameManager::CurrentState(), State::PLAYING);
  EXPECT_TRUE(NoErrors()) << app.log().Dump();
}

TEST_F(ReviveTest, OnAStageWithoutSpawnPlacesThePlayerComesBackAtTheLastGateOrTheStart) {
  struct Case {
    const char* name;
    bool passedAGate;
  };
  const Case cases[] = {{"through the first gate", true}, {"carried on without a gate", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Compares addresses to tell the first pass, which already has the fresh level from SetUp.
    if (&c != &cases[0]) {
      // Each case on a fresh level.
      ASSERT_TRUE(TapButton("RestartButton"));
      StartAgain();
      // The first case left the counter at 1, and Revive() insists on exactly 1 after its own tap.
      revives = 0;
    }
    LevelGenerator* level = LevelGenerator::instance.Get();
    ASSERT_GE(level->GetStageCount(), 2);
    LevelStage* first = level->GetStage(0);
    ASSERT_FALSE(first->bridges.empty());
    CraftableBridge* bridge = first->bridges[0].Get();
    if (c.passedAGate) {
      // Both branches leave the player on stage 1, but only this one goes through a bridge door.
      // That is the difference the two expected places below rest on.
      Player()->PassBridgeDoor(*bridge);
    } else {
      sky::test::CharacterArranger::SetStage(*Player(), 1);
    }
    ASSERT_EQ(Player()->CurrentStageIndex(), 1);
    // Only stage 1, where the player falls, loses its places. Those of stage 0 stay, as the second
    // case needs one to return to.
    HideSpawnPlaces(*level->GetStage(1));
    app.StepSeconds(0.5f);
    FallOff();
    Revive();
    const sky::Vector3 at = Player()->transform().position();
    if (c.passedAGate) {
      // With a gate passed, the player comes back at the far end of that very bridge.
      EXPECT_LT(sky::Vector3::Distance(at, bridge->endPosition()), 1e-3f);
    } else {
      // Without a gate there is no bridge to return to, so the player stands on a spawn place of
      // stage 0, though the fall was from stage 1.
      EXPECT_TRUE(OnASpawnPlace(*first, at));
    }
  }
  EXPECT_TRUE(NoErrors()) << app.log().Dump();
}

}  // namespace

}  // namespace sky::test
