/*
 * Tests sequences, which place tweens, pauses and callbacks on one shared timeline and then play
 * it as a single tween. Each test builds a timeline, steps the fixture's virtual clock by whole
 * frames and compares transforms, a float value and recorded events with the state worked out for
 * that moment. Building has to be finished before the first frame, since a started sequence
 * refuses changes. Several tests cover lifetime: killing a sequence, one of its children or the
 * object a child moves.
 */
#include <utility>

#include "tests/engine/tween/TweenFixture.h"

namespace sky::test {
namespace {

class SequenceTest : public TweenFixture {
 protected:
  // Records a named event with the game time it fired at.
  std::function<void()> At(std::string name) {
    // The lambda owns a copy of the name but reaches the fixture through this, so it must not run
    // after the test has ended.
    return [this, name] { timed.emplace_back(name, Time::time()); };
  }
  void ExpectFiredAt(const std::string& name, float seconds) {
    // Only the first entry with this name is checked. A callback that fires twice shows up only
    // where a test compares the full list.
    for (const auto& [event, time] : timed) {
      if (event != name) continue;
      // Fires on the first frame that reaches its time.
      EXPECT_GE(time, seconds - 1e-4f) << name;
      // A time that falls between two frames is noticed up to one frame late. The small margin
      // absorbs float rounding.
      EXPECT_LT(time, seconds + FRAME + 1e-4f) << name;
      return;
    }
    ADD_FAILURE() << name << " never fired";
  }
  Tween LinearMoveX(Transform& t, float to, float duration) {
    // The ease is set explicitly because the default one is not linear, and the tests need
    // positions proportional to time.
    return Tweens::MoveX(t, to, duration).SetEase(Ease::Linear);
  }

  // Pairs of event name and game time, in firing order.
  std::vector<std::pair<std::string, float>> timed;
};

TEST_F(SequenceTest, AppendJoinInsertIntervalsAndCallbacksLandOnTheirTimes) {
  Transform& t = MakeObject()->transform();
  Sequence seq = Tweens::NewSequence();
  seq.Append(LinearMoveX(t, 2, 0.5f))                           // 0 .. 0.5
      .Join(Tweens::ScaleY(t, 3, 0.25f).SetEase(Ease::Linear))  // 0 .. 0.25
      .AppendInterval(0.25f)                                    // length 0.75
      .AppendCallback(At("appended"))                           // 0.75
      .Insert(0.1f, FloatTween(1, 0.2f))                        // 0.1 .. 0.3
      .InsertCallback(0.6f, At("inserted"))                     // 0.6
      .PrependInterval(0.5f)                                    // everything 0.5 later
      .PrependCallback(At("first"))                             // 0
      .OnStart(At("start"))
      .OnComplete(At("complete"));
  // The move ends at 0.5, the appended interval makes it 0.75, and the prepended one shifts
  // everything to 1.25.
  EXPECT_NEAR(seq.Duration(), 1.25f, 1e-6f);

  // This is 29 frames, still inside the prepended half second, so nothing has moved.
  Seconds(0.49f);
  EXPECT_EQ(t.position().x, 0);
  EXPECT_EQ(t.localScale().y, 1);
  EXPECT_EQ(value, 0);
  // Now at 0.75, which is 0.25 on the timeline before the shift. The move is half done, the scale
  // finished, and the float tween 0.15 into its 0.2, hence 0.75.
  Seconds(0.26f);
  EXPECT_NEAR(t.position().x, 1, 1e-3f);
  EXPECT_EQ(t.localScale().y, 3);
  EXPECT_NEAR(value, 0.75f, 1e-3f);
  Seconds(0.5f);
  EXPECT_EQ(t.position().x, 2);
  EXPECT_EQ(value, 1);
  EXPECT_FALSE(seq.IsActive());

  ExpectFiredAt("start", FRAME);
  ExpectFiredAt("first", FRAME);
  ExpectFiredAt("inserted", 1.1f);
  ExpectFiredAt("appended", 1.25f);
  ExpectFiredAt("complete", 1.25f);
  std::vector<std::string> order;
  for (const auto& [event, time] : timed)
    order.push_back(event);
  // Fixes the order within a single frame too: start comes before a callback at time 0, and
  // complete after a callback at the very end.
  EXPECT_EQ(order, (std::vector<std::string>{"start", "first", "inserted", "appended", "complete"}));
}

TEST_F(SequenceTest, JoinStartsWithTheLastPlacedTween) {
  Transform& t = MakeObject()->transform();
  Sequence seq = Tweens::NewSequence();
  // The insert at 1 is the last tween placed, so the joined scale also starts at 1 and not at 0
  // with the appended move.
  seq.Append(LinearMoveX(t, 1, 0.5f)).Insert(1, FloatTween(1, 0.5f)).Join(Tweens::ScaleX(t, 2, 0.5f));
  Seconds(0.99f);
  EXPECT_EQ(t.localScale().x, 1);
  // Now at 1.25, halfway through the two tweens that started at 1.
  Seconds(0.26f);
  EXPECT_NEAR(value, 0.5f, 1e-3f);
  EXPECT_GT(t.localScale().x, 1.5f);  // default ease, ahead of linear
  EXPECT_EQ(seq.Duration(), 1.5f);
}

struct SequenceLoopCase {
  const char* name;
  int loops;
  LoopType type;
  float xAtThreeQuarters;  // of a 0.5 s move to 1 with a callback at 0.25 s
  float xAtEnd;
  int callbacks;
};

TEST_F(SequenceTest, SequencesLoopAsAWhole) {
  const SequenceLoopCase cases[] = {
      {"restart", 2, LoopType::Restart, 0.5f, 1, 2},
      {"yoyo", 2, LoopType::Yoyo, 0.5f, 0, 2},
      {"incremental plays as restart", 2, LoopType::Incremental, 0.5f, 1, 2},
  };
  // The sink covers all the cases, since the warning is expected from the incremental one.
  CaptureLogSink log;
  ScopedLogSink scoped(log);
  for (const SequenceLoopCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A new object for each case, so that x starts at 0 again.
    Transform& t = MakeObject()->transform();
    int calls = 0, steps = 0;
    Sequence seq = Tweens::NewSequence();
    seq.Append(LinearMoveX(t, 1, 0.5f))
        .InsertCallback(0.25f, [&] { ++calls; })
        .SetLoops(c.loops, c.type)
        .OnStepComplete([&] { ++steps; });
    // Halfway through the second loop, x is 0.5 both on the way up and, with yoyo, on the way
    // back.
    Seconds(0.75f);
    EXPECT_NEAR(t.position().x, c.xAtThreeQuarters, 1e-3f);
    Seconds(0.5f);
    EXPECT_NEAR(t.position().x, c.xAtEnd, 1e-5f);
    // With yoyo the second call happens while the timeline runs backwards past 0.25.
    EXPECT_EQ(calls, c.callbacks);
    EXPECT_EQ(steps, 2);
    EXPECT_FALSE(seq.IsActive());
  }
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "cannot loop incrementally")) << log.Dump();
}

TEST_F(SequenceTest, EndlessSequenceKeepsCallingBack) {
  Transform& t = MakeObject()->transform();
  int calls = 0;
  Sequence seq = Tweens::NewSequence();
  seq.Append(LinearMoveX(t, 1, 0.5f)).InsertCallback(0.25f, [&] { ++calls; }).SetLoops(-1);
  Seconds(5.1f);
  // The calls fall at 0.25, 0.75 and so on up to 4.75, which makes ten. The eleventh would come at
  // 5.25.
  EXPECT_EQ(calls, 10);
  // Ten loops take 5 s, and the remaining 0.1 s of a 0.5 s move gives 0.2.
  EXPECT_NEAR(t.position().x, 0.2f, 1e-2f);
  EXPECT_TRUE(seq.IsPlaying());
  EXPECT_TRUE(Tweens::IsTweening(t, true));
}

TEST_F(SequenceTest, TheSequenceEaseBendsItsTime) {
  Sequence seq = Tweens::NewSequence();
  seq.Append(FloatTween(1, 1)).SetEase(Ease::OutQuad);
  Seconds(0.5f);
  // OutQuad maps half the time to 0.75, and the linear child is then played at that point.
  EXPECT_NEAR(value, 0.75f, 1e-3f);
}

TEST_F(SequenceTest, NestedSequencesPlayInsideTheirParent) {
  Transform& t = MakeObject()->transform();
  Sequence inner = Tweens::NewSequence();
  inner.Append(LinearMoveX(t, 1, 0.5f))
      .Append(Tweens::MoveY(t, 1, 0.5f).SetEase(Ease::Linear))
      .SetLoops(2, LoopType::Yoyo)
      .OnComplete(At("inner complete"));
  Sequence outer = Tweens::NewSequence();
  outer.AppendInterval(0.25f).Append(inner).AppendCallback(At("outer end"));
  // The inner timeline lasts 1 s and plays twice, so with the leading 0.25 the total is 2.25.
  EXPECT_EQ(outer.Duration(), 2.25f);
  EXPECT_TRUE(inner.IsNested());
  Seconds(0.5f);
  EXPECT_NEAR(t.position().x, 0.5f, 1e-3f);
  // At 1.0 the inner sequence is 0.75 in: x has arrived and y is halfway.
  Seconds(0.5f);
  ExpectNear(t.position(), {1, 0.5f, 0}, 1e-3f);
  Seconds(0.5f);  // 1.5: the inner sequence runs back, a quarter of the way
  ExpectNear(t.position(), {1, 0.5f, 0}, 1e-3f);
  // At 2.0 the inner sequence is 1.75 in, which is 0.25 from its start on the way back.
  Seconds(0.5f);
  ExpectNear(t.position(), {0.5f, 0, 0}, 1e-3f);
  Seconds(0.25f);
  ExpectNear(t.position(), {0, 0, 0}, 1e-5f);
  ExpectFiredAt("inner complete", 2.25f);
  ExpectFiredAt("outer end", 2.25f);
  EXPECT_FALSE(outer.IsActive());
  EXPECT_FALSE(inner.IsActive());
}

TEST_F(SequenceTest, KillingASequenceKillsItsChildrenFirst) {
  Transform& t = MakeObject()->transform();
  Sequence seq = Tweens::NewSequence();
  Tween move = LinearMoveX(t, 1, 1).OnKill(Record("child kill"));
  seq.Append(move).AppendCallback(Record("end callback")).OnKill(Record("sequence kill"));
  Seconds(0.5f);
  // A plain kill leaves the move where it is and skips the callback at the end.
  seq.Kill();
  float x = t.position().x;
  Seconds(1);
  EXPECT_EQ(t.position().x, x);
  EXPECT_FALSE(move.IsActive());
  EXPECT_EQ(events, (std::vector<std::string>{"child kill", "sequence kill"}));

  events.clear();
  Sequence done = Tweens::NewSequence();
  done.Append(LinearMoveX(t, 5, 1)).OnComplete(Record("complete")).OnKill(Record("kill"));
  Seconds(0.1f);
  // Passing true completes the sequence first, so x jumps to 5 and complete is recorded before
  // kill.
  done.Kill(true);
  EXPECT_EQ(t.position().x, 5);
  EXPECT_EQ(events, (std::vector<std::string>{"complete", "kill"}));
}

TEST_F(SequenceTest, KillFromItsOwnCallbackStopsEverythingAfter) {
  Transform& t = MakeObject()->transform();
  Sequence seq = Tweens::NewSequence();
  seq.Append(LinearMoveX(t, 1, 0.5f))
      .InsertCallback(0.25f, [&] { seq.Kill(); })
      .Join(Tweens::ScaleX(t, 2, 0.5f))
      .OnComplete(Record("complete"))
      .OnKill(Record("kill"));
  Seconds(0.3f);
  float x = t.position().x;
  // The move covers 2 units a second, so 2 * FRAME is the distance of one frame.
  EXPECT_NEAR(x, 0.5f, 2 * FRAME + 1e-4f);
  Seconds(1);
  EXPECT_EQ(t.position().x, x);
  EXPECT_EQ(events, std::vector<std::string>{"kill"});
}

TEST_F(SequenceTest, AChildWhoseTargetDiesIsKilledAndTheSequencePlaysOn) {
  GameObject* doomed = MakeObject("Doomed");
  Transform& survivor = MakeObject("Survivor")->transform();
  Sequence seq = Tweens::NewSequence();
  seq.Append(Tweens::MoveX(doomed->transform(), 1, 1).OnKill(Record("doomed kill")))
      .Join(LinearMoveX(survivor, 1, 1))
      .OnComplete(Record("complete"));
  Seconds(0.25f);
  // Only the child that moves the destroyed object is killed. The joined move keeps the sequence
  // running to its normal completion.
  GameObject::Destroy(doomed);
  Seconds(1);
  EXPECT_EQ(survivor.position().x, 1);
  EXPECT_EQ(events, (std::vector<std::string>{"doomed kill", "complete"}));
}

TEST_F(SequenceTest, KillTweensOfReachesIntoSequences) {
  Transform& a = MakeObject("A")->transform();
  Transform& b = MakeObject("B")->transform();
  Sequence seq = Tweens::NewSequence();
  seq.Append(LinearMoveX(a, 1, 1)).Join(LinearMoveX(b, 1, 1));
  Seconds(0.25f);
  EXPECT_TRUE(Tweens::IsTweening(a));
  // The result counts the tweens killed, here the single child that moves A. The move of B in the
  // same sequence goes on.
  EXPECT_EQ(Tweens::KillTweensOf(a), 1);
  EXPECT_FALSE(Tweens::IsTweening(a));
  float x = a.position().x;
  Seconds(1);
  EXPECT_EQ(a.position().x, x);
  EXPECT_EQ(b.position().x, 1);
}

TEST_F(SequenceTest, RestartReplaysFromTheBeginningDelayIncluded) {
  Transform& t = MakeObject()->transform();
  Sequence seq = Tweens::NewSequence();
  seq.Append(Tweens::ScaleX(t, 2, 0.5f).SetEase(Ease::Linear)).SetDelay(0.2f).SetLoops(-1);
  Seconds(0.5f);
  // After the 0.2 delay, 0.3 of the 0.5 s has played, which is 0.6 of the way from 1 to 2.
  EXPECT_NEAR(t.localScale().x, 1.6f, 1e-3f);
  seq.Pause();
  // Restart puts the scale back at once, ends the pause and waits out the delay again.
  seq.Restart();
  EXPECT_EQ(t.localScale().x, 1);
  EXPECT_TRUE(seq.IsPlaying());
  Seconds(0.2f);
  EXPECT_EQ(t.localScale().x, 1);
  Seconds(0.25f);
  EXPECT_NEAR(t.localScale().x, 1.5f, 1e-3f);

  // The position does not include the delay: 0.4 of 0.5 s gives 1.8.
  seq.Goto(0.4f, true);  // into the loop, as a staggered start would
  EXPECT_NEAR(t.localScale().x, 1.8f, 1e-3f);
}

TEST_F(SequenceTest, RealTimeSequenceRunsAtTimeScaleZero) {
  Sequence seq = Tweens::NewSequence();
  seq.Append(FloatTween(1, 0.5f)).AppendCallback(Record("done")).SetUpdate(true);
  // Scaled time stands still from here on, so only a sequence set to real time can advance.
  Time::SetTimeScale(0);
  Seconds(0.5f);
  EXPECT_EQ(value, 1);
  EXPECT_EQ(events, std::vector<std::string>{"done"});
}

TEST_F(SequenceTest, StartedSequencesAndAdoptedTweensRefuseChanges) {
  CaptureLogSink log;
  ScopedLogSink scoped(log);
  Transform& t = MakeObject()->transform();
  Tween move = LinearMoveX(t, 1, 1);
  Sequence first = Tweens::NewSequence();
  Sequence second = Tweens::NewSequence();
  first.Append(move);
  second.Append(move);  // already adopted
  // The refused tween adds no length, so the second sequence stays empty.
  EXPECT_EQ(second.Duration(), 0);
  first.Append(first);  // itself
  move.Pause();         // children play through their sequence
  EXPECT_TRUE(move.IsPlaying());
  Seconds(0.1f);
  first.Append(FloatTween(1, 5));  // too late
  // The 5 s tween was refused after the start, so the length is still that of the first move.
  EXPECT_EQ(first.Duration(), 1);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "already belongs to a sequence")) << log.Dump();
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "to itself")) << log.Dump();
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "once it has started")) << log.Dump();
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "Pause is ignored")) << log.Dump();
}

}  // namespace
}  // namespace sky::test
