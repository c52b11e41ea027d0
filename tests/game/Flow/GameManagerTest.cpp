/*
 * Drives a GameManager with raised events, scripted input and stepped frames, and checks its
 * state, its start and back-key handling, the mid-level ad timer, the ground colour and the
 * feedback at the end of a level. The base fixture adds the input module, creates the manager and
 * steps once before a test raises anything. Derived fixtures build on that started manager with ad
 * hooks, a scene transition or sound and haptics. Hooks stand in for menus, ads and the app
 * window, so a test steers the manager by changing what they answer.
 */
#include "game/Flow/GameManager.h"
#include "tests/support/GameArranger.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "Framework/Core/AudioManager.h"
#include "Framework/Core/CRandom.h"
#include "Framework/Core/Events.h"
#include "Framework/Core/Preferences.h"
#include "Framework/Core/ResourceManager.h"
#include "Framework/Core/SceneTransitionManager.h"
#include "Framework/Core/SfxManager.h"
#include "Framework/Core/VibrationManager.h"
#include "engine/audio/AudioModule.h"
#include "engine/core/Time.h"
#include "engine/data/Resources.h"
#include "engine/input/Input.h"
#include "engine/render/Material.h"
#include "engine/services/Haptics.h"
#include "engine/services/PreferenceStore.h"
#include "tests/Framework/Core/CoreFixture.h"
#include "tests/support/TestApp.h"

namespace sky::test {

namespace {

using sky::test::CoreFixture;
using State = GameManager::State;

constexpr sky::Vector2 SCREEN_POINT{200, 400};

// The buses, input, and a started GameManager that counts the Start events it causes.
class GameManagerTest : public CoreFixture {
 protected:
  GameManagerTest() {
    input = engine.AddModule<sky::InputModule>();
    game = sky::GameObject::Create("GameManager")->AddComponent<GameManager>();
    engine.Step();  // Start: listeners and the query
    // Counts Start events from whatever source, those a test raises itself included, so tests
    // about taps reset the counter first.
    EventManager::Listen<Events::Progression::Start>(managers, [this] { ++starts; });
  }

  // Queues press and release together and then runs two frames, because the release is handled one
  // frame after the press. On return the tap is over and two frames have passed.
  void TapThisFrame(bool withMouse) {
    if (withMouse) {
      input->PushMouseButton(0, true, SCREEN_POINT);
      input->PushMouseButton(0, false, SCREEN_POINT);
    } else {
      script().TouchDown(SCREEN_POINT);
      script().TouchUp(SCREEN_POINT);
    }
    engine.Step();
    engine.Step();  // the release
  }

  // Steps until `seconds` of real time have passed since start-up.
  void StepToRealTime(float seconds) {
    // Stops on the first frame at or past the target, so the time may overshoot by part of a
    // frame. A target already reached steps nothing.
    while (sky::Time::realtimeSinceStartup() < seconds)
      engine.Step();
  }

  // Makes a new wrapper round the same module on each call, so a press and its release may go
  // through different wrappers.
  [[nodiscard]] sky::ScriptedInput script() const { return sky::ScriptedInput(*input); }

  sky::InputModule* input = nullptr;
  // Not owned here: once a test destroys the game object, the pointer must not be used again.
  GameManager* game = nullptr;
  int starts = 0;
};

TEST_F(GameManagerTest, EachLevelEventSetsItsStateWhateverCameBefore) {
  struct Case {
    const char* event;
    // A plain function pointer is enough because the lambdas in the table capture nothing.
    void (*raise)();
    State expected;
  };
  // Out of the usual order on purpose: no event is guarded by the state it arrives in.
  const std::vector<Case> cases = {
      {"Win", [] { EventManager::Raise(Events::Progression::Win()); }, State::WON},
      {"PreInit", [] { EventManager::Raise<Events::Core::PreInit>(); }, State::LOADING},
      {"Revive", [] { EventManager::Raise<Events::Progression::Revive>(); }, State::PLAYING},
      {"Init", [] { EventManager::Raise<Events::Core::Init>(); }, State::READY_TO_PLAY},
      {"Fail", [] { EventManager::Raise(Events::Progression::Fail(40, true)); }, State::FAILED},
      {"Start", [] { EventManager::Raise<Events::Progression::Start>(); }, State::PLAYING},
      {"Init", [] { EventManager::Raise<Events::Core::Init>(); }, State::READY_TO_PLAY},
  };
  // The manager is not reset between cases, so each event meets the state the previous one left:
  // Revive arrives in LOADING, Fail in READY_TO_PLAY and Start in FAILED. Reordering the table
  // changes which transitions are covered.
  for (const Case& c : cases) {
    c.raise();
    EXPECT_EQ(game->GetState(), c.expected) << c.event;
    EXPECT_EQ(GameManager::CurrentState(), c.expected) << c.event;
    EXPECT_EQ(MessageManager::Bool("IsPlaying"), c.expected == State::PLAYING) << c.event;
  }
}

TEST_F(GameManagerTest, WithoutAnInstanceTheStateIsNoneAndNothingIsPlaying) {
  // Playing first makes the later false meaningful: the answer has to change because the manager
  // is gone.
  sky::test::GameArranger::SetState(*game, State::PLAYING);
  ASSERT_TRUE(GameManager::IsPlaying());
  sky::GameObject::Destroy(&game->gameObject());
  engine.Step();
  EXPECT_EQ(GameManager::CurrentState(), State::NONE);
  EXPECT_FALSE(MessageManager::Bool("IsPlaying")) << "the answer outlives the manager without reaching it";
}

TEST_F(GameManagerTest, OnlyATapOnAReadyLevelStartsIt) {
  const std::vector<State> states = {State::NONE, State::LOADING, State::PLAYING,      State::PAUSED,
                                     State::WON,  State::FAILED,  State::READY_TO_PLAY};
  for (State state : states) {
    // The state is set again for each device, since a tap that starts the level leaves
    // READY_TO_PLAY behind. Seven states with two devices give fourteen taps, of which two may
    // start a level.
    for (bool withMouse : {false, true}) {
      sky::test::GameArranger::SetState(*game, state);
      starts = 0;
      TapThisFrame(withMouse);
      const int expected = state == State::READY_TO_PLAY ? 1 : 0;
      EXPECT_EQ(starts, expected) << "state " << static_cast<int>(state) << (withMouse ? " mouse" : " touch");
    }
  }
}

TEST_F(GameManagerTest, AReadyLevelWaitsForATapWhileNothingIsPressed) {
  sky::test::GameArranger::SetState(*game, State::READY_TO_PLAY);
  engine.StepFrames(30);
  EXPECT_EQ(starts, 0);
  EXPECT_EQ(game->GetState(), State::READY_TO_PLAY);
}

TEST_F(GameManagerTest, ATapThatAMenuOrTheRoadMapRefusesDoesNothingAndTheNextOneStarts) {
  struct Case {
    const char* blocker;
    bool canStart;
    bool roadMapShown;
  };
  // Each case blocks the tap with one condition while the other would allow it, so neither check
  // can hide the absence of the other.
  for (const Case c : {Case{"menu says no", false, false}, Case{"road map shown", true, true}}) {
    sky::test::GameArranger::SetState(*game, State::READY_TO_PLAY);
    starts = 0;
    bool canStart = c.canStart;
    bool roadMapShown = c.roadMapShown;
    // The hooks hold references to the locals, so flipping a local below changes the answer
    // without installing the hooks again.
    game->hooks.canStartGame = [&canStart] { return canStart; };
    game->hooks.isRoadMapVisible = [&roadMapShown] { return roadMapShown; };
    TapThisFrame(false);
    EXPECT_EQ(starts, 0) << c.blocker;
    // A refused tap leaves the level ready and is not remembered: the start below comes from a
    // second tap.
    EXPECT_EQ(game->GetState(), State::READY_TO_PLAY) << c.blocker;
    canStart = true;
    roadMapShown = false;
    TapThisFrame(false);
    EXPECT_EQ(starts, 1) << c.blocker;
    EXPECT_EQ(game->GetState(), State::PLAYING) << c.blocker;
    // Clears the hooks before the locals they refer to go out of scope; a later frame would
    // otherwise read dead variables.
    game->hooks = {};
  }
}

TEST_F(GameManagerTest, TheBackKeyGoesToTheBackgroundUnlessAMenuTakesIt) {
  for (State state : {State::READY_TO_PLAY, State::PLAYING, State::FAILED}) {
    for (bool menuTakesIt : {false, true}) {
      sky::test::GameArranger::SetState(*game, state);
      int backgrounded = 0;
      game->hooks.handleBackButtonPress = [menuTakesIt] { return menuTakesIt; };
      game->hooks.moveAppToBackground = [&backgrounded] { ++backgrounded; };
      script().KeyDown(sky::Key::Escape);
      engine.Step();
      // Releasing the key in a frame of its own lets the next pass deliver a fresh press. The
      // count of one below therefore covers both the press and the release frame.
      script().KeyUp(sky::Key::Escape);
      engine.Step();
      EXPECT_EQ(backgrounded, menuTakesIt ? 0 : 1) << static_cast<int>(state) << " " << menuTakesIt;
      EXPECT_EQ(game->GetState(), state) << "the back key never changes the state";
    }
  }
}

TEST_F(GameManagerTest, WithoutAWindowTheBackKeyOnlySaysTheAppWouldGoToTheBackground) {
  sky::test::GameArranger::SetState(*game, State::PLAYING);
  // No background hook is installed here, so the log line is the visible result of the key.
  script().KeyDown(sky::Key::Escape);
  engine.Step();
  EXPECT_TRUE(log.Contains(sky::LogLevel::Info, "would go to the background"));
  EXPECT_EQ(game->GetState(), State::PLAYING);
}

// ---- the mid-level interstitial --------------------------------------------------------------------------

class MidLevelAdTest : public GameManagerTest {
 protected:
  // Installs the ad hooks before play begins, then goes through Init and Start so that the
  // interval starts by the ordinary route. The start time is read back from the manager, and the
  // tests measure from it.
  MidLevelAdTest() {
    game->hooks.isInterstitialAdReady = [this] { return adReady; };
    game->hooks.showInterstitialAd = [this] {
      // Count and time are recorded before the throw, so a failing ad still counts as one attempt
      // with a known time.
      ++shown;
      shownAt.push_back(sky::Time::realtimeSinceStartup());
      if (throwOnShow) throw std::runtime_error("no fill");
    };
    EventManager::Raise<Events::Core::Init>();
    EventManager::Raise<Events::Progression::Start>();
    playStart = game->AdTimerStart();
  }

  bool adReady = true;
  bool throwOnShow = false;
  int shown = 0;
  std::vector<float> shownAt;
  float playStart = 0;
};

TEST_F(MidLevelAdTest, AnAdShowsOnceEveryThirtySecondsOfPlay) {
  // No frame runs between Start and this check, so both sides read the same clock value.
  EXPECT_EQ(playStart, sky::Time::realtimeSinceStartup());
  StepToRealTime(playStart + GameManager::MID_LEVEL_AD_INTERVAL - 0.1f);
  EXPECT_EQ(shown, 0);
  // With a thirty-second interval and a half-second resume delay, the ads fall near 30 and 60.5
  // seconds. Stopping at 61 takes in the second and stays far from a third.
  StepToRealTime(playStart + 2 * GameManager::MID_LEVEL_AD_INTERVAL + 1.0f);
  ASSERT_EQ(shown, 2);
  // An ad can appear only on a frame boundary, hence the tolerance. The gap checked next spans two
  // waits, the resume delay and the interval, and gets twice as much.
  EXPECT_NEAR(shownAt[0] - playStart, GameManager::MID_LEVEL_AD_INTERVAL, 0.02f);
  // The next interval starts when the ad is over.
  EXPECT_NEAR(shownAt[1] - shownAt[0], GameManager::MID_LEVEL_AD_INTERVAL + GameManager::AD_RESUME_DELAY,
              0.04f);
}

TEST_F(MidLevelAdTest, WhileTheAdIsUpTheIntervalIsHeldAndItRestartsHalfASecondLater) {
  StepToRealTime(playStart + GameManager::MID_LEVEL_AD_INTERVAL);
  // One more frame makes sure the check has run with the interval over, even if the loop stopped
  // right on the boundary.
  engine.Step();
  ASSERT_EQ(shown, 1);
  // Time elapsed since an infinite start is minus infinity, which never reaches the interval, so
  // no second ad can fall due while this one is up.
  EXPECT_EQ(game->AdTimerStart(), std::numeric_limits<float>::infinity());
  engine.StepSeconds(GameManager::AD_RESUME_DELAY + 0.05f);
  EXPECT_NEAR(game->AdTimerStart(), shownAt[0] + GameManager::AD_RESUME_DELAY, 0.04f);
  EXPECT_EQ(shown, 1);
}

TEST_F(MidLevelAdTest, NoReadyAdIsAskedForEveryFrameAndShowsAtOnceWhenOneIsReady) {
  adReady = false;
  int asked = 0;
  // Replaces the fixture's hook with one that also counts the questions; it still answers from
  // adReady.
  game->hooks.isInterstitialAdReady = [this, &asked] {
    ++asked;
    return adReady;
  };
  StepToRealTime(playStart + GameManager::MID_LEVEL_AD_INTERVAL + 5);
  EXPECT_EQ(shown, 0);
  // Five seconds at sixty frames a second are 300 questions; the two taken off allow for frames at
  // either end.
  EXPECT_GE(asked, 5 * 60 - 2) << "the check repeats every frame once the interval is over";
  adReady = true;
  engine.Step();
  EXPECT_EQ(shown, 1);
}

TEST_F(MidLevelAdTest, NoAdShowsOutsidePlay) {
  // The clock runs on from state to state, 31 seconds in each, and the count is never reset, so an
  // ad in any of them would fail that check and those after it.
  for (State state : {State::READY_TO_PLAY, State::WON, State::FAILED, State::LOADING, State::PAUSED}) {
    sky::test::GameArranger::SetState(*game, state);
    engine.StepSeconds(GameManager::MID_LEVEL_AD_INTERVAL + 1);
    EXPECT_EQ(shown, 0) << static_cast<int>(state);
  }
}

TEST_F(MidLevelAdTest, AReviveAfterTheIntervalRanOutShowsTheAdOnItsFirstFrame) {
  // Fails ten seconds into play and revives at forty. The thirty-second interval still counts from
  // the original start, so it is long over when play resumes.
  StepToRealTime(playStart + 10);
  EventManager::Raise(Events::Progression::Fail(50, true));
  StepToRealTime(playStart + GameManager::MID_LEVEL_AD_INTERVAL + 10);
  EXPECT_EQ(shown, 0) << "a failed level shows no interstitial";
  EventManager::Raise<Events::Progression::Revive>();
  EXPECT_EQ(game->AdTimerStart(), playStart) << "a revive keeps the running interval";
  engine.Step();
  EXPECT_EQ(shown, 1);
}

TEST_F(MidLevelAdTest, InitAbandonsAWaitingAdRoutineAndTheTimerStaysInfiniteUntilTheNextStart) {
  StepToRealTime(playStart + GameManager::MID_LEVEL_AD_INTERVAL);
  engine.Step();
  ASSERT_EQ(shown, 1);
  // Init arrives during the half-second wait after the ad. The two seconds stepped next are well
  // beyond that wait, so a routine still alive would have replaced the infinite start with a real
  // time.
  EventManager::Raise<Events::Core::Init>();
  engine.StepSeconds(2);
  EXPECT_EQ(game->AdTimerStart(), std::numeric_limits<float>::infinity()) << "the routine never resumed";
  EventManager::Raise<Events::Progression::Start>();
  EXPECT_EQ(game->AdTimerStart(), sky::Time::realtimeSinceStartup());
  engine.StepSeconds(1);
  EXPECT_EQ(shown, 1);
}

TEST_F(MidLevelAdTest, AFailingAdIsLoggedAndTheIntervalRestartsAsIfItHadShown) {
  // The hook now throws after counting. The exception must end as a warning carrying its text,
  // leave the level playing and not keep the interval held.
  throwOnShow = true;
  StepToRealTime(playStart + GameManager::MID_LEVEL_AD_INTERVAL);
  engine.Step();
  ASSERT_EQ(shown, 1);
  EXPECT_TRUE(log.Contains(sky::LogLevel::Warning, "no fill"));
  EXPECT_EQ(game->GetState(), State::PLAYING);
  engine.StepSeconds(GameManager::AD_RESUME_DELAY + 0.05f);
  EXPECT_NEAR(game->AdTimerStart(), shownAt[0] + GameManager::AD_RESUME_DELAY, 0.04f);
}

TEST_F(GameManagerTest, WithoutAnAdServiceNoAdIsEverShown) {
  EventManager::Raise<Events::Progression::Start>();
  engine.StepSeconds(2 * GameManager::MID_LEVEL_AD_INTERVAL);
  // A finite start shows that the manager is not left holding the interval for an ad that no
  // service can show.
  EXPECT_NE(game->AdTimerStart(), std::numeric_limits<float>::infinity());
  EXPECT_EQ(game->GetState(), State::PLAYING);
}

// ---- level set-up ----------------------------------------------------------------------------------------

TEST_F(GameManagerTest, InitResetsTheTimeScaleAndRecoloursTheGround) {
  game->groundMaterial = sky::Material::Create(sky::Shader::Lit, sky::Color(1, 0, 0), "Ground");
  // A slowed clock left over from the previous level must not carry into the next one.
  sky::Time::SetTimeScale(0.25f);
  EventManager::Raise<Events::Core::Init>();
  EXPECT_EQ(sky::Time::timeScale(), 1);
  const sky::Color pale = game->groundMaterial->color();
  // Pure red keeps its hue: the largest channel becomes 0.9 and the other two 0.9 * (1 - 0.22) =
  // 0.702.
  EXPECT_NEAR(pale.r, 0.9f, 1e-6f);
  EXPECT_NEAR(pale.g, 0.702f, 1e-6f);
  EXPECT_NEAR(pale.b, 0.702f, 1e-6f);
  EventManager::Raise<Events::Core::Init>();
  EXPECT_EQ(game->groundMaterial->color(), pale) << "every level recolours, to the same colour";
}

// Colours without hue all become 0.8 grey, black included. Others keep their hue and get a fixed
// value of 0.9 and saturation of 0.22. Azure (0.2, 0.6, 1.0) has its middle channel halfway
// between the smallest and the largest, so it becomes (0.702, 0.801, 0.9). A spread of 0.02, as in
// the nearly grey case, already counts as a hue.
TEST(GameManagerGround, GreyWhiteAndBlackBecomeLightGreyAndColoursBecomePaleWithTheirHue) {
  struct Case {
    const char* name;
    sky::Color in;
    sky::Color out;
  };
  const float p = 0.9f * (1 - 0.22f);         // the smallest channel of the pale colour
  const float q = 0.9f * (1 - 0.22f * 0.5f);  // halfway between two corners of the hue hexagon
  const std::vector<Case> cases = {
      {"grey", {0.5f, 0.5f, 0.5f}, {0.8f, 0.8f, 0.8f}},
      {"white", {1, 1, 1}, {0.8f, 0.8f, 0.8f}},
      {"black", {0, 0, 0}, {0.8f, 0.8f, 0.8f}},
      {"light grey already", {0.8f, 0.8f, 0.8f}, {0.8f, 0.8f, 0.8f}},
      {"see-through grey keeps its alpha", {0.3f, 0.3f, 0.3f, 0.5f}, {0.8f, 0.8f, 0.8f, 0.5f}},
      {"red", {1, 0, 0}, {0.9f, p, p}},
      {"dark green", {0, 0.3f, 0}, {p, 0.9f, p}},
      {"azure", {0.2f, 0.6f, 1.0f}, {p, q, 0.9f}},
      {"orange", {1.0f, 0.5f, 0.0f}, {0.9f, q, p}},
      {"magenta", {0.6f, 0.0f, 0.6f}, {0.9f, p, 0.9f}},
      {"nearly grey is coloured", {0.5f, 0.5f, 0.52f}, {p, p, 0.9f}},
  };
  for (const Case& c : cases) {
    const sky::Color got = GameManager::RecolorGround(c.in);
    EXPECT_NEAR(got.r, c.out.r, 1e-5f) << c.name;
    EXPECT_NEAR(got.g, c.out.g, 1e-5f) << c.name;
    EXPECT_NEAR(got.b, c.out.b, 1e-5f) << c.name;
    // Alpha is compared exactly because it must pass through untouched, while the colour channels
    // go through arithmetic.
    EXPECT_EQ(got.a, c.out.a) << c.name;
  }
}

// The material is recoloured in place on every Init, so any drift from one pass to the next would
// add up over the levels.
TEST(GameManagerGround, RecolouringTwiceGivesExactlyTheSameColour) {
  // The fixed seed gives the same 500 colours on every run, so a failure can be repeated.
  Utils::CRandom::Seed(11);
  for (int i = 0; i < 500; ++i) {
    const sky::Color in(Utils::CRandom::Range(0.0f, 1.0f), Utils::CRandom::Range(0.0f, 1.0f),
                        Utils::CRandom::Range(0.0f, 1.0f));
    const sky::Color once = GameManager::RecolorGround(in);
    EXPECT_EQ(GameManager::RecolorGround(once), once) << in.r << " " << in.g << " " << in.b;
  }
}

// ---- the end of a level ----------------------------------------------------------------------------------

// A scene transition manager with its overlay, for the restart.
class GameManagerRestartTest : public GameManagerTest {
 protected:
  GameManagerRestartTest() {
    // The overlay and its parent exist before the transition manager is added, under the names
    // that class itself defines.
    sky::GameObject* other = sky::GameObject::Create(SceneTransitionManager::OVERLAY_PARENT_NAME);
    sky::GameObject::Create(SceneTransitionManager::OVERLAY_NAME, &other->transform());
    transitions = managers->AddComponent<SceneTransitionManager>();
    EventManager::Listen<Events::Core::End>(managers, [this] { ++ends; });
    engine.Step();
  }

  SceneTransitionManager* transitions = nullptr;
  int ends = 0;
};

// The end screens' buttons go on; a tap elsewhere after the end changes nothing.
TEST_F(GameManagerRestartTest, ATapAfterTheEndDoesNothing) {
  EventManager::Raise(Events::Progression::Win());
  // The tap comes well after the win and is followed by sixty frames, so a delayed reaction would
  // be noticed too.
  engine.StepSeconds(3);
  TapThisFrame(false);
  engine.StepFrames(60);
  EXPECT_EQ(ends, 0);
  EXPECT_EQ(game->GetState(), State::WON);
}

// Sounds and haptics of the end of a level, with the authored sound groups on a silent device.
class GameManagerFeedbackTest : public GameManagerTest {
 protected:
  // Points the resource root at the real assets before any config reference is used, and assigns
  // each config before its manager's Init. The root and the haptics record are shared by the whole
  // process, so the old root is kept for the destructor.
  GameManagerFeedbackTest() {
    previousRoot = sky::Resources::Root();
    sky::Resources::SetRoot(std::string(SKYSTAIRS_SOURCE_DIR) + "/assets");
    sky::PreferenceStore::Shared().Open((folder.path() / "preferences.json").string());
    engine.AddModule<sky::AudioModule>(sky::AudioSettings{sky::AudioOutput::Silent});
    sky::GameObject::Create("Preferences")->AddComponent<Preferences>();
    managers->AddComponent<ResourceManager>();  // never run: the test initialises the managers itself
    sky::GameObject* holder = sky::GameObject::Create("AudioManager");
    holder->AddComponent<AudioManager>();
    sfx = sky::GameObject::Create("SfxManager", &holder->transform())->AddComponent<SfxManager>();
    sfx->coreConfig = sky::AssetRef<SfxManagerConfig>("Configs/SfxManagerConfig");
    sfx->Init();
    vibration = sky::GameObject::Create("VibrationManager")->AddComponent<VibrationManager>();
    vibration->config = sky::AssetRef<VibrationConfig>("Configs/VibrationConfig");
    vibration->Init();
    engine.Step();
    // Drops whatever the set-up recorded, so that tests compare their own effects alone.
    sky::Haptics::ClearPlayed();
  }
  ~GameManagerFeedbackTest() override {
    sky::Haptics::ClearPlayed();
    sky::Resources::SetRoot(previousRoot);
  }

  // The clips now playing, oldest first.
  [[nodiscard]] std::vector<sky::AudioClipPtr> PlayingClips() const {
    std::vector<sky::AudioClipPtr> clips;
    // busySources holds indices into sources, and its order gives the order of the clips returned.
    for (int index : sfx->busySources)
      clips.push_back(sfx->sources[static_cast<size_t>(index)]->clip());
    return clips;
  }

  // What `play` alone records, to compare with.
  static std::vector<sky::HapticEffect> PatternOf(void (*play)()) {
    sky::Haptics::ClearPlayed();
    play();
    std::vector<sky::HapticEffect> effects = sky::Haptics::Played();
    sky::Haptics::ClearPlayed();
    return effects;
  }

  sky::test::TemporaryFolder folder;
  std::string previousRoot;
  SfxManager* sfx = nullptr;
  VibrationManager* vibration = nullptr;
};

// Order matters, and two empty lists count as equal, which is why the callers first assert that
// the expected pattern is not empty.
bool SameEffects(const std::vector<sky::HapticEffect>& a, const std::vector<sky::HapticEffect>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i].kind != b[i].kind || a[i].timingsMs != b[i].timingsMs || a[i].amplitudes != b[i].amplitudes)
      return false;
  return true;
}

TEST_F(GameManagerFeedbackTest, AWinPlaysWinThenConfettiAndTheWinVibration) {
  const std::vector<sky::HapticEffect> winPattern = PatternOf(&VibrationManager::Win);
  ASSERT_FALSE(winPattern.empty());
  EventManager::Raise(Events::Progression::Win(10, false, 0));
  const std::vector<sky::AudioClipPtr> clips = PlayingClips();
  ASSERT_EQ(clips.size(), 2u);
  EXPECT_EQ(clips[0], sfx->LoadedClip("Sounds/win.wav"));
  EXPECT_EQ(clips[1], sfx->LoadedClip("Sounds/confetti-burst.wav"));
  // Without this, the comparison of the first clip would also pass with null on both sides.
  EXPECT_NE(clips[0], nullptr);
  EXPECT_TRUE(SameEffects(sky::Haptics::Played(), winPattern));
}

TEST_F(GameManagerFeedbackTest, AFailPlaysTheFailVibrationAndNoSound) {
  const std::vector<sky::HapticEffect> failPattern = PatternOf(&VibrationManager::Fail);
  ASSERT_FALSE(failPattern.empty());
  // If both patterns were alike, the last check could not tell a fail from a win.
  ASSERT_FALSE(SameEffects(failPattern, PatternOf(&VibrationManager::Win)));
  EventManager::Raise(Events::Progression::Fail(20, true));
  EXPECT_TRUE(PlayingClips().empty());
  EXPECT_TRUE(SameEffects(sky::Haptics::Played(), failPattern));
}

TEST_F(GameManagerFeedbackTest, InitRegistersTheGameSoundGroupOnceWhateverTheNumberOfLevels) {
  ASSERT_FALSE(sfx->Play("game", "collect").has_value()) << "not registered before the first level";
  // Three levels run through PreInit and Init, yet the group may appear once in the list: a later
  // Init must find it already registered.
  for (int level = 0; level < 3; ++level) {
    EventManager::Raise<Events::Core::PreInit>();
    EventManager::Raise<Events::Core::Init>();
  }
  ASSERT_NE(game->sfxConfig, nullptr);
  EXPECT_EQ(game->sfxConfig->id, "game");
  EXPECT_EQ(std::count(sfx->sfxConfigs.begin(), sfx->sfxConfigs.end(), game->sfxConfig), 1);
  EXPECT_TRUE(sfx->Play("game", "collect").has_value());
}

}  // namespace

}  // namespace sky::test
