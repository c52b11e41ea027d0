/*
 * Drives coroutine routines on a component through an engine that is stepped by hand, and checks
 * in which frame they resume and what ends them. Starting a routine runs its body at once up to
 * the first wait; later frames resume it. Each body leaves a trace, such as a log line with the
 * frame number or a tick count, and the tests compare that trace with the frames stepped. Stops,
 * deactivation, destruction of the owner and exceptions are then checked through the routine
 * handles.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace sky::test {
namespace {

using ::testing::ElementsAre;

class Host : public Component {
 public:
  std::vector<std::string> log;

  // Both parameters are taken by value, so they live in the coroutine frame and stay valid while
  // the routine is suspended. A reference to a caller's temporary would dangle after the first
  // wait.
  Routine WaitThenMark(WaitAwaiter wait, std::string mark) {
    co_await std::move(wait);
    log.push_back(mark + "@" + std::to_string(Time::frameCount()));
  }
  Routine Child() {
    log.push_back("child start");
    co_await WaitFrames(2);
    log.push_back("child end@" + std::to_string(Time::frameCount()));
  }
  Routine Parent() {
    log.push_back("parent start");
    co_await Child();
    log.push_back("parent resumed@" + std::to_string(Time::frameCount()));
  }
  Routine Forever() {
    while (true) {
      // Counts before waiting, so the start itself adds one tick and each resumed frame adds one
      // more.
      ++ticks;
      co_await NextFrame();
    }
  }
  Routine Throws() {
    co_await NextFrame();
    throw std::runtime_error("routine broke");
  }
  int ticks = 0;
};

// Frames of 0.1 s (5 physics steps each); the wait starts in frame 1.
struct WaitCase {
  const char* name;
  std::function<WaitAwaiter()> makeWait;
  float timeScale;
  int expectedResumeFrame;  // 0: never within the run
};

class RoutineWaitTest : public ::testing::TestWithParam<WaitCase> {};

TEST_P(RoutineWaitTest, ResumesAtTheExpectedFrame) {
  const WaitCase& c = GetParam();
  Engine engine;
  engine.UseVirtualClock(0.1f);
  Host* host = GameObject::Create("Host")->AddComponent<Host>();
  Time::SetTimeScale(c.timeScale);
  engine.Step();  // frame 1
  // The frame count is 1 here, and the expected frames in the table are counted from that point.
  host->StartRoutine(host->WaitThenMark(c.makeWait(), "done"));
  engine.StepFrames(20);
  if (c.expectedResumeFrame == 0) {
    // The streamed message is evaluated only when the check fails, so front() is not called on an
    // empty log.
    EXPECT_TRUE(host->log.empty()) << host->log.front();
  } else {
    EXPECT_THAT(host->log, ElementsAre("done@" + std::to_string(c.expectedResumeFrame)));
  }
}

// With 0.1 s frames, 0.5 game seconds take five frames, so a wait begun in frame 1 ends in frame
// 6. At half speed a frame adds 0.05 s, which makes ten frames and frame 11. At time scale 0 game
// time stands still and no physics step runs, so those waits do not end, while frame counts, real
// seconds and end of frame still go on.
INSTANTIATE_TEST_SUITE_P(
    Waits, RoutineWaitTest,
    ::testing::Values(WaitCase{"NextFrame", [] { return NextFrame(); }, 1, 2},
                      WaitCase{"ThreeFrames", [] { return WaitFrames(3); }, 1, 4},
                      WaitCase{"FramesIgnoreTimeScale", [] { return WaitFrames(3); }, 0, 4},
                      WaitCase{"GameSeconds", [] { return WaitSeconds(0.5f); }, 1, 6},
                      WaitCase{"GameSecondsHalfSpeed", [] { return WaitSeconds(0.5f); }, 0.5f, 11},
                      WaitCase{"GameSecondsPaused", [] { return WaitSeconds(0.5f); }, 0, 0},
                      WaitCase{"RealSecondsPaused", [] { return WaitRealSeconds(0.5f); }, 0, 6},
                      WaitCase{"PhysicsStep", [] { return WaitPhysicsStep(); }, 1, 2},
                      WaitCase{"PhysicsStepPaused", [] { return WaitPhysicsStep(); }, 0, 0},
                      WaitCase{"EndOfFrame", [] { return WaitEndOfFrame(); }, 0, 2},
                      WaitCase{"UntilFrameFive",
                               [] { return WaitUntil([] { return Time::frameCount() >= 5; }); }, 0, 5},
                      WaitCase{"WhileBeforeFrameSeven",
                               [] { return WaitWhile([] { return Time::frameCount() < 7; }); }, 1, 7}),
    [](const ::testing::TestParamInfo<WaitCase>& info) { return std::string(info.param.name); });

TEST(RoutineTest, AwaitingAChildResumesTheParentAsSoonAsTheChildEnds) {
  Engine engine;
  Host* host = GameObject::Create("Host")->AddComponent<Host>();
  engine.Step();
  host->StartRoutine(host->Parent());
  engine.StepFrames(4);
  // The child starts in frame 1 and waits two frames, so it ends in frame 3. The parent's line
  // carries the same frame number, which shows that the hand-over costs no extra frame.
  EXPECT_THAT(host->log, ElementsAre("parent start", "child start", "child end@3", "parent resumed@3"));
}

TEST(RoutineTest, StopOneStopAllAndDeactivation) {
  Engine engine;
  GameObject* object = GameObject::Create("Host");
  Host* host = object->AddComponent<Host>();
  RoutineHandle first = host->StartRoutine(host->Forever());
  RoutineHandle second = host->StartRoutine(host->Forever());
  // No frame has been stepped yet; both ticks come from StartRoutine running each body to its
  // first wait.
  EXPECT_EQ(host->ticks, 2);
  engine.Step();
  EXPECT_EQ(host->ticks, 4);
  host->StopRoutine(first);
  EXPECT_FALSE(first.IsRunning());
  EXPECT_TRUE(second.IsRunning());
  engine.Step();
  // Just the second routine is left, so this frame adds one tick to the four.
  EXPECT_EQ(host->ticks, 5);
  host->StopAllRoutines();
  engine.Step();
  EXPECT_EQ(host->ticks, 5);

  RoutineHandle third = host->StartRoutine(host->Forever());
  object->SetActive(false);
  EXPECT_FALSE(third.IsRunning()) << "deactivating the object stops its routines";
  object->SetActive(true);
  engine.Step();
  // The sixth tick is the one from starting the third routine. Activating the object again does
  // not revive it, or this frame would have made it seven.
  EXPECT_EQ(host->ticks, 6);
}

TEST(RoutineTest, DisablingTheComponentKeepsItsRoutinesRunning) {
  Engine engine;
  Host* host = GameObject::Create("Host")->AddComponent<Host>();
  host->StartRoutine(host->Forever());
  host->SetEnabled(false);
  engine.StepFrames(3);
  // One tick at the start plus one for each of the three frames.
  EXPECT_EQ(host->ticks, 4);
}

TEST(RoutineTest, DestroyedOwnerEndsItsRoutinesWithoutTouchingFreedMemory) {
  Engine engine;
  GameObject* object = GameObject::Create("Host");
  Host* host = object->AddComponent<Host>();
  RoutineHandle handle = host->StartRoutine(host->Forever());
  GameObject::Destroy(object);
  engine.StepFrames(3);
  // The handle outlives its owner and can still be asked. The host pointer is not used after
  // Destroy.
  EXPECT_FALSE(handle.IsRunning());
}

TEST(RoutineTest, AnExceptionEndsOnlyThatRoutineAndIsLogged) {
  Engine engine;
  CaptureLogSink log;
  // Declared after the sink, so it is destroyed first and the sink outlives the scope that was
  // given it.
  ScopedLogSink scope(log);
  Host* host = GameObject::Create("Host")->AddComponent<Host>();
  // This call returns normally, as the body waits a frame before it throws; the exception is
  // raised inside the stepped frames.
  RoutineHandle broken = host->StartRoutine(host->Throws());
  RoutineHandle healthy = host->StartRoutine(host->Forever());
  engine.StepFrames(3);
  EXPECT_FALSE(broken.IsRunning());
  EXPECT_TRUE(healthy.IsRunning());
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Routine failed: routine broke")) << log.Dump();
}

TEST(RoutineTest, AwaitingAStoppedRoutineResumesTheWaiter) {
  Engine engine;
  Host* host = GameObject::Create("Host")->AddComponent<Host>();
  RoutineHandle forever = host->StartRoutine(host->Forever());
  struct Waiter : Component {
    bool resumed = false;
    // The handle is passed by value, so the coroutine frame holds its own copy during the wait.
    Routine Wait(RoutineHandle h) {
      co_await h;
      resumed = true;
    }
  };
  Waiter* waiter = GameObject::Create("Waiter")->AddComponent<Waiter>();
  waiter->StartRoutine(waiter->Wait(forever));
  engine.Step();
  EXPECT_FALSE(waiter->resumed);
  host->StopRoutine(forever);
  // The result is read after one more frame, so the test does not demand that the waiter resume
  // inside StopRoutine itself.
  engine.Step();
  EXPECT_TRUE(waiter->resumed);
}

}  // namespace
}  // namespace sky::test
