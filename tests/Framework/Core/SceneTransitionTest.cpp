/*
 * Drives the scene transitions one engine frame at a time and checks when the screen is covered,
 * when core events come and how long the waits take. The fixture builds a small startup scene and
 * a game scene builder, then listens to the core events; a test starts a transition, steps until
 * some condition holds and compares the recorded events with the overlay's state. Durations are
 * read from the real-time clock, so they also hold at time scale 0. The fixture's managers must be
 * marked to survive scene loads before a transition runs, because the listeners belong to them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Framework/Core/App.h"
#include "Framework/Core/Events.h"
#include "Framework/Core/ResourceManager.h"
#include "Framework/Core/SceneTransitionManager.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "tests/Framework/Core/CoreFixture.h"

namespace sky::test {

namespace {

using sky::test::CoreFixture;
using sky::test::FRAME;
using Scene = SceneTransitionManager::Scene;
using sky::LogLevel;

// The managers of the startup scene (surviving scene loads), its "Other/SceneTransitionOverlay", and a game
// scene that holds one object. Core events are recorded with the frame and the phase they came in.
class SceneTransitionTest : public CoreFixture {
 protected:
  // A snapshot taken inside the listener. Frame, phase and active scene have moved on by the time
  // a test looks, so they can't be read afterwards.
  struct Raised {
    std::string event;
    int64_t frame;
    bool atEndOfFrame;
    std::string activeScene;
  };

  // Sets up the state the tests start from: two objects in the startup scene, the manager
  // components, the recorders, and one step so that a frame has passed before the test body
  // begins.
  SceneTransitionTest() {
    engine.DontDestroyOnLoad(managers);
    // The builder accepts one name and returns false for others. It counts its runs, which lets a
    // test tell a restart (count unchanged) from a real scene load (count up by one).
    engine.SetSceneBuilder([this](sky::Engine&, std::string_view name) {
      if (name != "GameScene") return false;
      sky::GameObject::Create("Level");
      ++gameSceneBuilds;
      return true;
    });
    sky::GameObject* other = sky::GameObject::Create("Other");
    // The overlay begins as a child of "Other". The startup test later finds it without a parent
    // while "Other" is gone, so it has to leave this hierarchy to outlive the scene.
    sky::GameObject::Create("SceneTransitionOverlay", &other->transform());
    resources = managers->AddComponent<ResourceManager>();
    transitions = managers->AddComponent<SceneTransitionManager>();
    // The recorders are in place before the first step, so an event raised during that step would
    // show up in the list too.
    Record<Events::Core::End>("End");
    Record<Events::Core::PreInit>("PreInit");
    Record<Events::Core::Init>("Init");
    engine.Step();
  }

  template <class E>
  void Record(const char* name) {
    // The lambda keeps the bare name pointer, so callers must pass text that outlives the
    // listener; the string literals above do.
    EventManager::Listen<E>(managers, [this, name] {
      raised.push_back({name, sky::Time::frameCount(), engine.routines().InEndOfFramePhase(),
                        engine.activeScene().name()});
    });
  }
  // Mostly used as a stepping condition: waiting for a count above zero stops the test soon after
  // the event, while the overlay is still as the event left it.
  [[nodiscard]] int CountRaised(const std::string& event) const {
    int count = 0;
    for (const Raised& r : raised)
      if (r.event == event) ++count;
    return count;
  }
  // Gives the events in the order they were raised, so one comparison covers order, missing events
  // and duplicates.
  [[nodiscard]] std::vector<std::string> RaisedNames() const {
    std::vector<std::string> names;
    for (const Raised& r : raised)
      names.push_back(r.event);
    return names;
  }
  // Brings the overlay to a known opacity before the part under test. The time it takes depends on
  // the distance, and it is none when the overlay is already there.
  void FadeAndSettle(float alpha) {
    transitions->FadeOverlay(alpha);
    StepUntil([this] { return !transitions->IsOverlayFading(); });
  }
  // Real time goes on when the time scale is 0, so differences between two readings stay
  // meaningful in the paused tests.
  static float Now() { return sky::Time::realtimeSinceStartup(); }

  ResourceManager* resources = nullptr;
  SceneTransitionManager* transitions = nullptr;
  std::vector<Raised> raised;
  int gameSceneBuilds = 0;
};

TEST_F(SceneTransitionTest, StartupTransitionEntersTheGameSceneThenRaisesPreInitAndInitAtTheEndOfThatFrame) {
  sky::Time::SetTimeScale(0);  // a paused game still gets through: every wait is in real time
  std::vector<std::string> steps;
  // -1 means that the step has not run; a real reading is never negative.
  float loadingStarted = -1;
  resources->AddToLoadingQueue([&] { steps.push_back("LevelManager"), loadingStarted = Now(); },
                               "LevelManager");
  resources->AddToLoadingQueue([&] { steps.push_back("GemManager"); }, "GemManager");

  transitions->TransitionFromStartupSceneToGameScene();
  // No frame is stepped between the call above and this reading, so it marks the start of the
  // transition.
  const float started = Now();
  EXPECT_EQ(transitions->GetSceneLoadProgress(), 0.0f);
  StepUntil([&] { return CountRaised("Init") > 0; });

  EXPECT_EQ(steps, (std::vector<std::string>{"LevelManager", "GemManager"}));
  // Half a frame of slack absorbs float rounding in the summed frame times, yet a reveal cut short
  // by a whole frame still fails.
  EXPECT_GE(loadingStarted - started, SceneTransitionManager::STARTUP_REVEAL_DURATION - FRAME / 2);
  EXPECT_EQ(gameSceneBuilds, 1);
  // There is no "End", since no game was running before. The check is an assertion because the
  // lines below index the first two entries.
  ASSERT_EQ(RaisedNames(), (std::vector<std::string>{"PreInit", "Init"}));
  EXPECT_EQ(raised[0].activeScene, "GameScene");
  // Both events belong to one frame, but PreInit comes in its normal part and Init in the
  // end-of-frame phase, so code run in between sees PreInit done and Init still to come.
  EXPECT_FALSE(raised[0].atEndOfFrame);
  EXPECT_EQ(raised[1].frame, raised[0].frame);
  EXPECT_TRUE(raised[1].atEndOfFrame);
  EXPECT_EQ(transitions->GetSceneLoadProgress(), 1.0f);
  EXPECT_EQ(transitions->currentScene, Scene::GAME);
  EXPECT_EQ(transitions->gameSceneLoadCount, 1);

  // Covered in the transition colour, then uncovered; the overlay survived the scene switch.
  EXPECT_EQ(transitions->GetOverlayColor(), App::GetTransitionColor().WithAlpha(1));
  EXPECT_EQ(transitions->GetOverlayAlpha(), 1.0f);
  // The transition and the overlay fade are queried separately. Waiting for both makes sure the
  // uncovering is over before the opacity is read.
  StepUntil([&] { return !transitions->IsTransitionRunning() && !transitions->IsOverlayFading(); });
  EXPECT_EQ(transitions->GetOverlayAlpha(), 0.0f);
  EXPECT_FALSE(transitions->IsOverlayCanvasEnabled());
  ASSERT_TRUE(transitions->overlay);
  EXPECT_EQ(transitions->overlay->transform().parent(), nullptr);
  EXPECT_FALSE(transitions->overlay->GetComponent<sky::ui::Canvas>()->enabled());
  EXPECT_EQ(sky::GameObject::Find("Other"), nullptr);  // the rest of the startup scene is gone
  EXPECT_EQ(log.Count(LogLevel::Error), 0) << log.Dump();
}

TEST_F(SceneTransitionTest, AQuickLoadingQueueStillShowsTheLoadingScreenForItsMinimumTime) {
  float loadingStarted = -1, loaded = -1;
  resources->AddToLoadingQueue([&] { loadingStarted = Now(); }, "Quick");
  transitions->TransitionFromStartupSceneToGameScene();
  // The condition doubles as a probe: it notes the first moment the queue is seen done, and the
  // test for a negative value keeps later frames from overwriting it.
  StepUntil([&] {
    if (loaded < 0 && resources->IsLoadingDone()) loaded = Now();
    return transitions->GetSceneLoadProgress() >= 1;
  });
  const float sceneLoadSeen = Now();
  ASSERT_GE(loadingStarted, 0);
  EXPECT_LE(loaded - loadingStarted, 3 * FRAME);  // the queue itself is done within a few frames
  // The scene load starts only once the minimum has passed, and is seen done a frame later.
  EXPECT_GE(sceneLoadSeen - loadingStarted, SceneTransitionManager::LOADING_SCREEN_MIN_MAIN_DURATION);
  // The upper bound keeps the wait from growing: at most three frames may be added to the minimum
  // for noticing the queue, loading and reporting.
  EXPECT_LE(sceneLoadSeen - loadingStarted,
            SceneTransitionManager::LOADING_SCREEN_MIN_MAIN_DURATION + 3 * FRAME);
}

TEST_F(SceneTransitionTest, OverlayFadesTakeAQuarterSecondPerAlphaUnitInRealTime) {
  struct Case {
    float from, to, seconds;
  };
  // The duration is the distance times 0.25 s. From 0.6 to 0 that is 0.6 * 0.25 = 0.15 s, or 9
  // frames of 1/60 s; from 0.5 to 0.5 there is no distance and so no wait.
  const Case cases[] = {{1, 0, 0.25f}, {0.6f, 0, 0.15f}, {0, 1, 0.25f}, {0.5f, 0.5f, 0}};
  sky::Time::SetTimeScale(0);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to);
    FadeAndSettle(c.from);
    ASSERT_FLOAT_EQ(transitions->GetOverlayAlpha(), c.from);
    bool ended = false;
    transitions->FadeOverlay(c.to, [&] { ended = true; });
    // The canvas must be on as soon as a fade is requested, also when it starts from 0, or the
    // first frames of covering would not be drawn.
    EXPECT_TRUE(transitions->IsOverlayCanvasEnabled());
    const int frames = StepUntil([&] { return ended; });
    // One frame of error is allowed, for the frame in which the end is noticed. The extra 1% keeps
    // rounding from failing a result that is exactly one frame off.
    EXPECT_NEAR(frames * FRAME, c.seconds, FRAME * 1.01f);
    EXPECT_FLOAT_EQ(transitions->GetOverlayAlpha(), c.to);
    EXPECT_EQ(transitions->IsOverlayCanvasEnabled(), c.to != 0);
  }
  // Linear: half-way through a fade the opacity is half-way too.
  FadeAndSettle(1);
  transitions->FadeOverlay(0);
  // A full fade is 0.25 s, or 15 frames. After 7 the opacity should be 1 - 7/15, about 0.533.
  engine.StepFrames(7);  // 7 of 15 frames
  EXPECT_NEAR(transitions->GetOverlayAlpha(), 1 - 7.0f / 15.0f, 1e-3f);
  EXPECT_NEAR(transitions->overlay->GetComponent<sky::ui::CanvasGroup>()->alpha,
              transitions->GetOverlayAlpha(), 1e-6f);
}

TEST_F(SceneTransitionTest, RestartCoversRaisesEndPreInitAndInitThenUncovers) {
  // Starting fully uncovered makes the cover take its full 15 frames, so the 5 frames stepped
  // below end well inside it.
  FadeAndSettle(0);
  transitions->RestartGameScene();
  engine.StepFrames(5);
  EXPECT_TRUE(raised.empty());  // still covering
  StepUntil([&] { return CountRaised("Init") > 0; });
  ASSERT_EQ(RaisedNames(), (std::vector<std::string>{"End", "PreInit", "Init"}));
  // Once covered, the whole sequence from End to Init happens within one frame, so no frame is
  // drawn between the old game and the new one.
  EXPECT_EQ(raised[0].frame, raised[2].frame);
  EXPECT_TRUE(raised[2].atEndOfFrame);
  EXPECT_EQ(transitions->GetOverlayAlpha(), 1.0f);
  StepUntil([&] { return !transitions->IsTransitionRunning() && !transitions->IsOverlayFading(); });
  EXPECT_EQ(transitions->GetOverlayAlpha(), 0.0f);
  EXPECT_EQ(gameSceneBuilds, 0);  // restarts never reload the scene
}

TEST_F(SceneTransitionTest, ARestartDuringARestartStartsOverAndRaisesEndOnce) {
  FadeAndSettle(0);
  sky::Time::SetTimeScale(0);
  const float first = Now();
  transitions->RestartGameScene();
  engine.StepFrames(6);  // 0.1 s: the overlay is at 0.4
  EXPECT_NEAR(transitions->GetOverlayAlpha(), 0.4f, 1e-3f);
  transitions->RestartGameScene();
  // End marks the moment the screen is covered. A second restart with a full fade of its own would
  // get here after 0.1 + 0.25 = 0.35 s, which is outside the two-frame tolerance.
  StepUntil([&] { return CountRaised("End") > 0; });
  // The second one faded from 0.4 (0.15 s) rather than starting its own full fade or finishing the first.
  EXPECT_NEAR(Now() - first, 0.25f, 2 * FRAME);
  StepUntil([&] { return !transitions->IsTransitionRunning(); });
  // Half a second more, twice a full fade. Had the first restart stayed alive, its events would
  // come now and raise the counts below.
  engine.StepFrames(30);
  EXPECT_EQ(CountRaised("End"), 1);
  EXPECT_EQ(CountRaised("PreInit"), 1);
  EXPECT_EQ(CountRaised("Init"), 1);

  // One after the other, each gets past its fade: one End each.
  transitions->RestartGameScene();
  StepUntil([&] { return !transitions->IsTransitionRunning(); });
  EXPECT_EQ(CountRaised("End"), 2);
}

TEST_F(SceneTransitionTest, ARestartWhileTheStartupTransitionEntersTheGameSceneIsIgnored) {
  transitions->TransitionFromStartupSceneToGameScene();
  // Three frames in, the startup transition is still under way and no event has been raised, so
  // the restart arrives before there is a game to end.
  engine.StepFrames(3);
  transitions->RestartGameScene();
  EXPECT_TRUE(log.ContainsExact(LogLevel::Warning,
                                "RestartGameScene ignored: the game scene is still being entered"));
  StepUntil([&] { return CountRaised("Init") > 0; });
  EXPECT_EQ(RaisedNames(), (std::vector<std::string>{"PreInit", "Init"}));
  EXPECT_EQ(gameSceneBuilds, 1);
}

// The action sees an opacity of exactly 1, so it may change what is on screen unseen. Unlike a
// restart, this path raises none of the recorded core events.
TEST_F(SceneTransitionTest, CustomTransitionRunsItsActionWhileTheScreenIsCovered) {
  FadeAndSettle(0);
  float alphaAtAction = -1;
  transitions->CustomTransition([&] { alphaAtAction = transitions->GetOverlayAlpha(); });
  StepUntil([&] { return !transitions->IsTransitionRunning() && !transitions->IsOverlayFading(); });
  EXPECT_EQ(alphaAtAction, 1.0f);
  EXPECT_EQ(transitions->GetOverlayAlpha(), 0.0f);
  EXPECT_TRUE(raised.empty());
}

TEST_F(SceneTransitionTest, GameSceneInitsCollectGarbageOnEveryOtherRestartOrAfterAMinute) {
  // The game scene is made and activated directly and Init is raised by hand, which leaves out the
  // fades and gives each entry an exact time.
  sky::Scene& game = engine.CreateScene("GameScene");
  engine.SetActiveScene(game);
  struct Step {
    float secondsBefore;
    bool collects;
  };
  // First entry never; then even load counts always, odd ones only a minute after the last collection.
  const Step steps[] = {{0, false}, {1, false}, {1, true}, {1, false},
                        {61, true}, {61, true}, {1, true}, {1, false}};
  int index = 0;
  for (const Step& step : steps) {
    SCOPED_TRACE(testing::Message() << "init " << index++);
    if (step.secondsBefore > 0) engine.Step(step.secondsBefore);
    // The counter is static and may already hold collections from other tests, so the difference
    // is compared and not the total.
    const int before = SceneTransitionManager::GarbageCollectionCount();
    EventManager::Raise<Events::Core::Init>();
    EXPECT_EQ(SceneTransitionManager::GarbageCollectionCount() - before, step.collects ? 1 : 0);
    EXPECT_EQ(transitions->currentScene, Scene::GAME);
    EXPECT_NEAR(transitions->GetTimeSinceSceneStart(), 0, 1e-6f);
  }
  EXPECT_EQ(transitions->gameSceneLoadCount, 8);
}

TEST_F(SceneTransitionTest, SceneNamesMapBothWays) {
  struct Case {
    Scene scene;
    const char* name;
  };
  const Case cases[] = {{Scene::NONE, "None"}, {Scene::STARTUP, "StartupScene"}, {Scene::GAME, "GameScene"}};
  for (const Case& c : cases) {
    EXPECT_EQ(SceneTransitionManager::GetSceneName(c.scene), c.name);
    // Unknown names give NONE as well, so for "None" this can't tell a match from the fallback;
    // the other two rows can.
    EXPECT_EQ(SceneTransitionManager::GetSceneByName(c.name), c.scene == Scene::NONE ? Scene::NONE : c.scene);
  }
  EXPECT_EQ(SceneTransitionManager::GetSceneName(static_cast<Scene>(7)), "undefined");
  // Names are matched with their case, and a name that doesn't match gives NONE.
  EXPECT_EQ(SceneTransitionManager::GetSceneByName("gamescene"), Scene::NONE);
  EXPECT_EQ(transitions->currentScene, Scene::NONE);  // the test's own scene is neither
}

}  // namespace

}  // namespace sky::test
