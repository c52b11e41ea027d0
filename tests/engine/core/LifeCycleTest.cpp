/*
 * Pins down the order in which the engine calls component callbacks, from creation through frames
 * to destruction. Recorder components write each callback into a shared journal, and the tests
 * step the engine by hand and compare the lines, taking them out as they go so that each
 * comparison sees just what is new. Changing the order of the phases in a frame will break these
 * tests. The last test uses its own listener for application events.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "tests/engine/core/Recorder.h"

namespace sky::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class LifeCycleTest : public ::testing::Test {
 protected:
  LifeCycleTest() { engine.UseVirtualClock(0.02f); }  // one physics step per frame
  // Members are destroyed in reverse order, so the journal has to stay declared before the engine.
  Journal journal;  // outlives the engine, whose teardown still reports OnDisable/OnDestroy
  Engine engine;
};

TEST_F(LifeCycleTest, FirstFrameRunsCreationThenStartThenSteps) {
  GameObject* object = GameObject::Create("A");
  object->AddComponent<Recorder>(journal, "a");
  // Awake and OnEnable run inside AddComponent, before any frame.
  EXPECT_THAT(journal.Take(), ElementsAre("a.Awake", "a.OnEnable"));
  engine.Step();
  // The physics step comes before Start in a frame, so a component's first FixedUpdate waits one frame.
  EXPECT_THAT(journal.Take(), ElementsAre("a.Start", "a.Update", "a.LateUpdate"));
  engine.Step();
  EXPECT_THAT(journal.Take(), ElementsAre("a.FixedUpdate", "a.Update", "a.LateUpdate"));
}

TEST_F(LifeCycleTest, ComponentAddedDuringUpdateStartsNextFrameAndSkipsTheCurrentUpdate) {
  GameObject* object = GameObject::Create("A");
  auto* a = object->AddComponent<Recorder>(journal, "a");
  engine.Step();
  journal.Take();
  a->onUpdate = [&](Recorder& self) {
    self.onUpdate = nullptr;
    self.gameObject().AddComponent<Recorder>(journal, "b");
  };
  engine.Step();
  // The new component wakes at once, in the middle of the other's Update, but gets neither Update
  // nor LateUpdate in this frame.
  EXPECT_THAT(journal.Take(),
              ElementsAre("a.FixedUpdate", "a.Update", "b.Awake", "b.OnEnable", "a.LateUpdate"));
  engine.Step();
  // Start runs between the physics step and Update, so "b" misses this frame's FixedUpdate.
  EXPECT_THAT(journal.Take(), ElementsAre("a.FixedUpdate", "b.Start", "a.Update", "b.Update", "a.LateUpdate",
                                          "b.LateUpdate"));
}

TEST_F(LifeCycleTest, CreationBatchDefersAwakeUntilEveryComponentExists) {
  engine.BeginCreationBatch();
  GameObject* parent = GameObject::Create("Parent");
  GameObject* child = GameObject::Create("Child", &parent->transform());
  parent->AddComponent<Recorder>(journal, "p");
  child->AddComponent<Recorder>(journal, "c");
  EXPECT_THAT(journal.lines, IsEmpty());
  engine.EndCreationBatch();
  // Each component gets Awake and OnEnable together before the next one's turn; the batch does not
  // run every Awake first.
  EXPECT_THAT(journal.Take(), ElementsAre("p.Awake", "p.OnEnable", "c.Awake", "c.OnEnable"));
}

TEST_F(LifeCycleTest, InactiveObjectCreatesItsComponentsOnFirstActivation) {
  GameObject* object = GameObject::Create("A");
  object->SetActive(false);
  object->AddComponent<Recorder>(journal, "a");
  engine.Step();
  EXPECT_THAT(journal.lines, IsEmpty());
  object->SetActive(true);
  // Activation itself runs the delayed Awake, while Start still waits for the next frame.
  EXPECT_THAT(journal.Take(), ElementsAre("a.Awake", "a.OnEnable"));
  engine.Step();
  EXPECT_THAT(journal.Take(), ElementsAre("a.Start", "a.Update", "a.LateUpdate"));
}

TEST_F(LifeCycleTest, DeactivatingAParentDisablesTheSubtreeAndReactivatingEnablesWithoutNewAwake) {
  GameObject* parent = GameObject::Create("Parent");
  GameObject* child = GameObject::Create("Child", &parent->transform());
  // Turning off recordSteps keeps the per-frame lines out, leaving those for enabling, disabling
  // and destroying.
  child->AddComponent<Recorder>(journal, "c")->recordSteps = false;
  engine.Step();
  journal.Take();
  parent->SetActive(false);
  EXPECT_FALSE(child->activeInHierarchy());
  // The child's own flag stays set, which is why it comes back with its parent.
  EXPECT_TRUE(child->activeSelf());
  engine.Step();
  parent->SetActive(true);
  EXPECT_THAT(journal.Take(), ElementsAre("c.OnDisable", "c.OnEnable"));
}

TEST_F(LifeCycleTest, DisabledComponentGetsNoUpdatesAndStartWaitsForEnable) {
  GameObject* object = GameObject::Create("A");
  auto* a = object->AddComponent<Recorder>(journal, "a");
  // AddComponent has already enabled the component, so this adds an OnDisable after the OnEnable.
  a->SetEnabled(false);
  engine.Step();
  EXPECT_THAT(journal.Take(), ElementsAre("a.Awake", "a.OnEnable", "a.OnDisable"));
  a->SetEnabled(true);
  engine.Step();
  // Start was held back for the whole disabled frame and Awake does not run again.
  EXPECT_THAT(journal.Take(), ElementsAre("a.OnEnable", "a.Start", "a.Update", "a.LateUpdate"));
}

TEST_F(LifeCycleTest, DestroyRunsDisableAndDestroyAtTheEndOfTheFrameChildrenFirst) {
  GameObject* parent = GameObject::Create("Parent");
  GameObject* child = GameObject::Create("Child", &parent->transform());
  parent->AddComponent<Recorder>(journal, "p")->recordSteps = false;
  child->AddComponent<Recorder>(journal, "c")->recordSteps = false;
  engine.Step();
  journal.Take();
  // Only marks the parent; the callbacks wait for the end of the next step.
  GameObject::Destroy(parent);
  EXPECT_THAT(journal.lines, IsEmpty());
  engine.Step();
  EXPECT_THAT(journal.Take(), ElementsAre("c.OnDisable", "c.OnDestroy", "p.OnDisable", "p.OnDestroy"));
  // Destroying the parent has removed the child as well.
  EXPECT_EQ(engine.ObjectCount(), 0u);
}

TEST_F(LifeCycleTest, ExceptionInAnUpdateIsLoggedAndTheFrameGoesOn) {
  CaptureLogSink log;
  ScopedLogSink scope(log);
  GameObject* object = GameObject::Create("Thrower");
  auto* a = object->AddComponent<Recorder>(journal, "a");
  auto* b = object->AddComponent<Recorder>(journal, "b");
  a->onUpdate = [](Recorder&) { throw std::runtime_error("boom"); };
  // Keeps the second component's update lines out, so that the last journal line must come from
  // the one that threw.
  b->recordSteps = false;
  engine.Step();
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Update failed: boom")) << log.Dump();
  // The log record carries the name of the object whose component failed.
  EXPECT_EQ(log.Records().front().context, "Thrower");
  // The component that threw still gets its LateUpdate in the same frame.
  EXPECT_EQ(journal.lines.back(), "a.LateUpdate");
}

TEST_F(LifeCycleTest, DestroyingOneComponentLeavesTheObjectAndItsOtherComponents) {
  GameObject* object = GameObject::Create("A");
  auto* a = object->AddComponent<Recorder>(journal, "a");
  auto* b = object->AddComponent<Recorder>(journal, "b");
  a->recordSteps = b->recordSteps = false;
  engine.Step();
  journal.Take();
  Component::Destroy(a);
  // The lookup skips the component as soon as it is marked, although its OnDisable and OnDestroy
  // run only in the next step.
  EXPECT_EQ(object->GetComponent<Recorder>(), b) << "a destroyed component is no longer found";
  engine.Step();
  EXPECT_THAT(journal.Take(), ElementsAre("a.OnDisable", "a.OnDestroy"));
  EXPECT_EQ(object->components().size(), 1u);
}

}  // namespace
}  // namespace sky::test

namespace sky::test {
namespace {

// Keeps its own list of calls, in order, with the pause flag turned into words.
struct PauseListener : Component {
  std::vector<std::string> calls;
  void OnApplicationPause(bool paused) override { calls.push_back(paused ? "pause" : "resume"); }
  void OnApplicationQuit() override { calls.push_back("quit"); }
};

TEST(ApplicationEventsTest, PauseAndQuitReachEveryComponentOncePerChangeEvenOnInactiveObjects) {
  Engine engine;
  GameObject* object = GameObject::Create("A");
  auto* listener = object->AddComponent<PauseListener>();
  // Deactivated before any event is sent, so every call below reaches an inactive object.
  object->SetActive(false);
  engine.NotifyApplicationPause(true);
  // Already paused, so this repeat must not reach the component: four notifications give three
  // calls.
  engine.NotifyApplicationPause(true);
  engine.NotifyApplicationPause(false);
  engine.NotifyApplicationQuit();
  EXPECT_EQ(listener->calls, (std::vector<std::string>{"pause", "resume", "quit"}));
}

}  // namespace
}  // namespace sky::test
