/*
 * Starts tweens on transforms and plain values, steps the engine through simulated time, and
 * checks the values and callbacks that result. Most tests follow one path: a factory returns a
 * handle, Seconds() runs frames of 1/60 s, and then the moved object, the fixture's value or the
 * recorded events are compared. FloatTween drives the shared value linearly from wherever it
 * stands, and Record appends names to the shared events, so table-driven tests reset both between
 * cases. The two tests at the end that use TEST instead of TEST_F build without the fixture,
 * because they check what happens with no module or with several.
 */
#include <cmath>
#include <functional>
#include <memory>
#include <stdexcept>

#include "tests/engine/tween/TweenFixture.h"

namespace sky::test {
namespace {

using TweenTest = TweenFixture;

// One row of the table below. Each start function uses a duration of 0.5 s, because the loop
// checks for a playing tween at 0.25 s and a finished one at 0.5 s; a row with another duration
// would fail there.
struct KindCase {
  const char* name;
  std::function<Tween(Transform&)> start;
  std::function<void(Transform&)> expectEnd;
};

TEST_F(TweenTest, EveryTransformKindEndsOnItsTarget) {
  // Serves both as the object's starting local rotation and as part of the expected results, so
  // the rows that need it capture a copy.
  const Quaternion tilted = Quaternion::Euler(0, 45, 0);
  const KindCase cases[] = {
      {"Move",
       [](Transform& t) {
         return Tweens::Move(t, {1, 2, 3}, 0.5f);
       },
       [](Transform& t) {
         ExpectNear(t.position(), {1, 2, 3});
       }},
      {"LocalMove under a moved parent",
       [](Transform& t) {
         return Tweens::LocalMove(t, {1, 2, 3}, 0.5f);
       },
       [](Transform& t) {
         ExpectNear(t.localPosition(), {1, 2, 3});
         // The parent stands at x = 10, so local (1, 2, 3) is world (11, 2, 3). Checking both
         // spaces shows that the tween wrote the local one.
         ExpectNear(t.position(), {11, 2, 3});
       }},
      {"MoveY keeps x and z", [](Transform& t) { return Tweens::MoveY(t, 5, 0.5f); },
       [](Transform& t) {
         // World start is the parent's (10, 0, 0) plus the local (0.5, 0.5, -1), which gives
         // (10.5, 0.5, -1). Only y may differ at the end.
         ExpectNear(t.position(), {10.5f, 5, -1});
       }},
      {"LocalMoveX", [](Transform& t) { return Tweens::LocalMoveX(t, -2, 0.5f); },
       [](Transform& t) {
         ExpectNear(t.localPosition(), {-2, 0.5f, -1});
       }},
      {"LocalMoveZ", [](Transform& t) { return Tweens::LocalMoveZ(t, 4, 0.5f); },
       [](Transform& t) {
         ExpectNear(t.localPosition(), {0.5f, 0.5f, 4});
       }},
      {"Rotate to a quaternion",
       [](Transform& t) { return Tweens::Rotate(t, Quaternion::Euler(0, 90, 0), 0.5f); },
       [](Transform& t) { ExpectSameRotation(t.rotation(), Quaternion::Euler(0, 90, 0)); }},
      {"LocalRotate beyond 360",
       [](Transform& t) {
         // -390 is one full turn plus -30 degrees, so the final orientation equals a plain -30
         // even though the tween travels further to get there.
         return Tweens::LocalRotate(t, {0, 0, -390}, 0.5f, RotateMode::FastBeyond360);
       },
       [](Transform& t) { ExpectSameRotation(t.localRotation(), Quaternion::Euler(0, 0, -30)); }},
      {"LocalAxisAdd turns in the own frame",
       [](Transform& t) {
         return Tweens::LocalRotate(t, {0, 0, 90}, 0.5f, RotateMode::LocalAxisAdd);
       },
       [tilted](Transform& t) {
         // The order of the product matters: with tilted on the left, the 90 degrees are applied
         // about the axes the object already has after its tilt. Swapped, the turn would be about
         // the parent's axes.
         ExpectSameRotation(t.localRotation(), tilted * Quaternion::Euler(0, 0, 90));
       }},
      {"Scale uniform", [](Transform& t) { return Tweens::Scale(t, 2.0f, 0.5f); },
       [](Transform& t) {
         ExpectNear(t.localScale(), {2, 2, 2});
       }},
      {"ScaleY keeps x and z", [](Transform& t) { return Tweens::ScaleY(t, 3, 0.5f); },
       [](Transform& t) {
         // The loop never sets a scale, so x and z are expected to keep the default of 1.
         ExpectNear(t.localScale(), {1, 3, 1});
       }},
      {"Scale per axis",
       [](Transform& t) {
         return Tweens::Scale(t, Vector3{1, 2, 3}, 0.5f);
       },
       [](Transform& t) {
         ExpectNear(t.localScale(), {1, 2, 3});
       }},
      {"Jump",
       [](Transform& t) {
         return Tweens::Jump(t, {20, 0, 0}, 3, 2, 0.5f);
       },
       [](Transform& t) {
         ExpectNear(t.position(), {20, 0, 0});
       }},
      {"Shake returns to the start", [](Transform& t) { return Tweens::ShakePosition(t, 0.5f, 2.0f); },
       [](Transform& t) {
         // These are the local coordinates the loop sets before starting the tween. A shake has no
         // target of its own, so its offset has to fade to nothing by the end.
         ExpectNear(t.localPosition(), {0.5f, 0.5f, -1});
       }},
      {"Shake rotation returns", [](Transform& t) { return Tweens::ShakeRotation(t, 0.5f, 30.0f); },
       [tilted](Transform& t) { ExpectSameRotation(t.localRotation(), tilted); }},
      {"Punch scale returns",
       [](Transform& t) {
         return Tweens::PunchScale(t, {0.5f, 0.5f, 0}, 0.5f);
       },
       [](Transform& t) {
         ExpectNear(t.localScale(), {1, 1, 1});
       }},
      {"Path ends on the last point",
       [](Transform& t) {
         // The object's own position is the implied first point; the list holds only the points
         // still to be reached.
         return Tweens::Path(t, {{12, 0, 0}, {12, 3, 0}, {0, 3, 3}}, 0.5f);
       },
       [](Transform& t) {
         ExpectNear(t.position(), {0, 3, 3});
       }},
      {"LocalPath",
       [](Transform& t) {
         return Tweens::LocalPath(t, {{1, 1, 1}, {2, 0, 2}}, 0.5f);
       },
       [](Transform& t) {
         ExpectNear(t.localPosition(), {2, 0, 2});
       }},
  };
  for (const KindCase& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject* parent = MakeObject("Parent");
    parent->transform().SetPosition({10, 0, 0});
    GameObject* object = MakeObject();
    // Parenting comes before the local pose is set, so the pose below is relative to the moved
    // parent, whatever happened to the object's position before.
    object->transform().SetParent(&parent->transform(), false);
    object->transform().SetLocalPosition({0.5f, 0.5f, -1});
    object->transform().SetLocalRotation(tilted);
    Tween tween = c.start(object->transform());
    // A fatal check, since the remaining steps of the case mean nothing if the factory returned a
    // dead handle.
    ASSERT_TRUE(tween.IsActive());
    Seconds(0.25f);
    EXPECT_TRUE(tween.IsPlaying());
    Seconds(0.25f);
    // Auto-kill is on by default, so reaching the end also makes the handle inactive.
    EXPECT_FALSE(tween.IsActive());
    c.expectEnd(object->transform());
    GameObject::Destroy(parent);
    // Destroy takes effect at the end of a frame. Stepping once here clears this case's parent
    // before the next one creates its own.
    engine.Step();
  }
}

// Two jumps in 1 s make arcs of 0.5 s each. With linear ease x is 4 times the elapsed time, so
// 0.25 s gives x = 1 at the full height of 2, and 0.5 s gives x = 2 at height 0.
TEST_F(TweenTest, JumpArcsPeakHalfwayThroughEachJump) {
  Transform& t = MakeObject()->transform();
  Tweens::Jump(t, {4, 0, 0}, 2, 2, 1).SetEase(Ease::Linear);
  Seconds(0.25f);  // top of the first arc
  ExpectNear(t.position(), {1, 2, 0}, 1e-3f);
  Seconds(0.25f);  // between the arcs: on the ground
  ExpectNear(t.position(), {2, 0, 0}, 1e-3f);
}

TEST_F(TweenTest, ShakesRepeatForTheSameSeedAndDifferForAnother) {
  // Each call makes a new object at the origin, so its local position is the shake offset itself.
  // The sample is taken at 0.3 s, well before the 1 s shake has faded back to zero.
  auto offsetAt = [this](uint64_t seed) {
    Transform& t = MakeObject()->transform();
    Tweens::ShakePosition(t, 1, 1.0f, {.seed = seed});
    Seconds(0.3f);
    return t.localPosition();
  };
  // Declarators in one declaration are initialised from left to right, so the three shakes run one
  // after another and not at the same time.
  Vector3 first = offsetAt(7), again = offsetAt(7), other = offsetAt(8);
  EXPECT_GT(first.Magnitude(), 0.01f);
  // The offset may not exceed the strength of 1; the small addition only absorbs float rounding.
  EXPECT_LE(first.Magnitude(), 1.0f + 1e-4f);
  ExpectNear(again, first, 1e-6f);
  EXPECT_GT(Vector3::Distance(other, first), 1e-3f);
}

TEST_F(TweenTest, PunchSwingsOutThenBackPastTheStartFading) {
  // 10 swings a second over 1 s: a key every 0.1 s, the out swings at 1, 7/9, ..., the back swings scaled by
  // the elasticity.
  struct PunchCase {
    float elasticity;
    float atFirstKey, atSecondKey;
  };
  // Strength falls by 1/9 from key to key: 1 at 0.1 s, 8/9 at 0.2 s, 7/9 at 0.3 s, down to 0 at 1
  // s. Even keys swing backwards and are scaled by the elasticity, so 0.5 gives -4/9 at the second
  // key, and 0 gives no back swing.
  for (const PunchCase& c : {PunchCase{1, 1, -8.0f / 9}, PunchCase{0.5f, 1, -4.0f / 9}, PunchCase{0, 1, 0}}) {
    SCOPED_TRACE(c.elasticity);
    Transform& t = MakeObject()->transform();
    Tweens::PunchPosition(t, {0, 1, 0}, 1, 10, c.elasticity);
    Seconds(0.1f);
    EXPECT_NEAR(t.localPosition().y, c.atFirstKey, 1e-3f);
    Seconds(0.1f);
    EXPECT_NEAR(t.localPosition().y, c.atSecondKey, 1e-3f);
    Seconds(0.8f);
    // Compared exactly, because the punch must leave the object on its start with no residue.
    EXPECT_EQ(t.localPosition().y, 0);
  }
}

TEST_F(TweenTest, PathWithLookAheadFacesAlongTheWay) {
  Transform& t = MakeObject()->transform();
  // The look-ahead point is a little further along the path, and the object turns towards it. At
  // the very end nothing lies ahead, so the last direction has to be kept instead of being
  // computed from a zero-length step.
  Tweens::Path(t, {{10, 0, 0}}, 1, {.type = PathType::Linear, .lookAhead = 0.05f}).SetEase(Ease::Linear);
  Seconds(0.5f);
  ExpectNear(t.position(), {5, 0, 0}, 1e-3f);
  ExpectNear(t.forward(), {1, 0, 0}, 1e-3f);
  Seconds(0.5f);
  ExpectNear(t.forward(), {1, 0, 0}, 1e-3f);  // still facing the way it came at the end
}

TEST_F(TweenTest, ValueTweensOfEveryType) {
  Vector2 v2;
  Color color = Color::Black();
  // Starts as the identity, which is why half of the 90 degree turn is expected to be 45.
  Quaternion rotation;
  float opacity = 1;
  Tweens::To(
      nullptr, [&] { return v2; }, [&](Vector2 v) { v2 = v; }, Vector2{2, 4}, 1)
      .SetEase(Ease::Linear);
  Tweens::ColorTo(
      nullptr, [&] { return color; }, [&](Color c) { color = c; }, Color(1, 0.5f, 0, 0), 1)
      .SetEase(Ease::Linear);
  Tweens::To(
      nullptr, [&] { return rotation; }, [&](Quaternion q) { rotation = q; }, Quaternion::Euler(0, 90, 0), 1)
      .SetEase(Ease::Linear);
  Tweens::FadeTo(
      nullptr, [&] { return opacity; }, [&](float a) { opacity = a; }, 0.0f, 1)
      .SetEase(Ease::Linear);
  // Halfway through with linear ease each value is the mean of its ends: green goes from 0 to 0.5
  // and reads 0.25, while alpha goes from black's 1 to 0 and reads 0.5.
  Seconds(0.5f);
  EXPECT_NEAR(v2.x, 1, 1e-4f);
  EXPECT_NEAR(v2.y, 2, 1e-4f);
  EXPECT_NEAR(color.g, 0.25f, 1e-4f);
  EXPECT_NEAR(color.a, 0.5f, 1e-4f);
  ExpectSameRotation(rotation, Quaternion::Euler(0, 45, 0));
  EXPECT_NEAR(opacity, 0.5f, 1e-4f);
  Seconds(0.5f);
  EXPECT_EQ(color, Color(1, 0.5f, 0, 0));
  EXPECT_EQ(v2, Vector2(2, 4));
  EXPECT_EQ(opacity, 0.0f);
}

TEST_F(TweenTest, FadeMovesOnlyAlphaAndKeepsColourChangesMadeMeanwhile) {
  Color color = Color::Red();
  Tweens::FadeTo(
      nullptr, [&] { return color; }, [&](Color c) { color = c; }, 0.0f, 1)
      .SetEase(Ease::Linear);
  Seconds(0.5f);
  // The fade has to fetch the colour again on each update and replace only its alpha. Writing back
  // a colour remembered from the start would return green to 0 on the next frame.
  color.g = 1;  // someone else recolours it mid-fade
  Seconds(0.5f);
  EXPECT_EQ(color, Color(1, 1, 0, 0));
}

// At half time OutQuad gives 1 - 0.5² = 0.75 and InCubic gives 0.5³ = 0.125, so the two results
// cannot be confused with each other or with a linear 0.5.
TEST_F(TweenTest, DefaultEaseIsOutQuadAndSetEaseApplies) {
  float a = 0, b = 0;
  Tweens::To(
      nullptr, [&] { return a; }, [&](float v) { a = v; }, 1, 1);
  Tweens::To(
      nullptr, [&] { return b; }, [&](float v) { b = v; }, 1, 1)
      .SetEase(Ease::InCubic);
  Seconds(0.5f);
  EXPECT_NEAR(a, 0.75f, 1e-3f);
  EXPECT_NEAR(b, 0.125f, 1e-3f);
}

TEST_F(TweenTest, AuthoredCurveEasesTheTween) {
  // The curve goes past 1: at 0.4 of the duration it reads 1.2, which puts the value at 12 on the
  // way to 10. Eased progress must therefore not be clamped to 1, yet the end still has to land
  // exactly on the target.
  FloatTween(10, 1).SetEase(AnimationCurve::ElasticPop(0.2f));
  Seconds(0.4f);
  EXPECT_NEAR(value, 12, 1e-2f);
  Seconds(0.6f);
  EXPECT_EQ(value, 10);
}

// Loops last 1 s each, so the whole part of sampleAt is the number of finished loops and the
// fraction is the position within the current one.
struct LoopCase {
  const char* name;
  int loops;
  LoopType type;
  float sampleAt;
  float expectedAtSample;
  int stepsAtSample;
  float expectedEnd;  // NaN: never ends
};

TEST_F(TweenTest, LoopsRestartYoyoAndAddUp) {
  // At 1.25 s a restarting tween is at 0.25 of its second loop, while a yoyo is running back and
  // reads 1 - 0.25 = 0.75. An incremental tween adds each finished loop, so 1.5 s reads 1 + 0.5. A
  // yoyo ends where it began after an even number of loops and on the target after an odd number.
  const LoopCase cases[] = {
      {"restart", 3, LoopType::Restart, 1.25f, 0.25f, 1, 1},
      {"yoyo", 2, LoopType::Yoyo, 1.25f, 0.75f, 1, 0},
      {"yoyo odd count ends at the end", 3, LoopType::Yoyo, 2.5f, 0.5f, 2, 1},
      {"incremental", 3, LoopType::Incremental, 1.5f, 1.5f, 1, 3},
      {"restart forever", -1, LoopType::Restart, 10.25f, 0.25f, 10, NAN},
      {"yoyo forever", -1, LoopType::Yoyo, 11.25f, 0.75f, 11, NAN},
  };
  for (const LoopCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A tween starts from the current value, so the 3 left by the incremental case would otherwise
    // shift the cases after it.
    value = 0;
    int steps = 0, completions = 0;
    Tween tween = FloatTween(1, 1).SetLoops(c.loops, c.type).OnStepComplete([&] { ++steps; }).OnComplete([&] {
      ++completions;
    });
    Seconds(c.sampleAt);
    EXPECT_NEAR(value, c.expectedAtSample, 1e-3f);
    EXPECT_EQ(steps, c.stepsAtSample);
    EXPECT_EQ(tween.CompletedLoops(), c.stepsAtSample);
    // Longer than the remainder of the finite cases, which have at most 3 loops of 1 s.
    Seconds(12);
    // NaN is unequal to itself, so the endless cases have to be recognised with isnan and not with
    // a comparison.
    if (std::isnan(c.expectedEnd)) {
      EXPECT_TRUE(tween.IsPlaying());
      EXPECT_EQ(completions, 0);
      // An endless tween would go on writing the shared value during later cases, and its
      // callbacks refer to counters that die with this iteration.
      tween.Kill();
    } else {
      EXPECT_EQ(value, c.expectedEnd);
      // The last loop counts as a step too, before the completion is reported.
      EXPECT_EQ(steps, c.loops);
      EXPECT_EQ(completions, 1);
      EXPECT_FALSE(tween.IsActive());
    }
  }
}

TEST_F(TweenTest, ALargeFrameFinishesEveryLoopExactly) {
  int steps = 0;
  FloatTween(1, 0.05f).SetLoops(5, LoopType::Yoyo).OnStepComplete([&] { ++steps; });
  // Five loops of 0.05 s need 0.25 s, so the boundaries are all crossed inside this one step. Each
  // must still report its step, and the fifth, an outward one, leaves the value on 1.
  engine.Step(0.3f);  // one frame past all five loops
  EXPECT_EQ(steps, 5);
  EXPECT_EQ(value, 1);
}

struct EndCase {
  const char* name;
  std::function<void(Tween&)> end;  // run after 0.5 s of a 1 s tween
  std::vector<std::string> expectedEvents;
  float expectedValue;
  bool activeAfter;
};

// Completing jumps to the end value and reports "complete", then "kill" if auto-kill is on;
// neither an update nor a step is reported. A plain kill leaves the value where it was. Once a
// tween is dead, further calls add no events, which the "killed twice" case shows.
TEST_F(TweenTest, KillCompleteAndNaturalEndRunTheirCallbacksInOrderOnce) {
  const EndCase cases[] = {
      {"kill", [](Tween& t) { t.Kill(); }, {"kill"}, 0.5f, false},
      {"kill completing", [](Tween& t) { t.Kill(true); }, {"complete", "kill"}, 1, false},
      {"complete", [](Tween& t) { t.Complete(); }, {"complete", "kill"}, 1, false},
      {"complete without auto-kill",
       [](Tween& t) {
         t.SetAutoKill(false);
         t.Complete();
       },
       {"complete"},
       1,
       true},
      {"killed twice",
       [](Tween& t) {
         t.Kill();
         t.Kill(true);
         t.Complete();
       },
       {"kill"},
       0.5f,
       false},
      {"natural end", [](Tween&) {}, {"update", "step", "complete", "kill"}, 1, false},
  };
  for (const EndCase& c : cases) {
    SCOPED_TRACE(c.name);
    value = 0;
    Tween tween =
        FloatTween(1, 1).OnStart(Record("start")).OnComplete(Record("complete")).OnKill(Record("kill"));
    Seconds(0.5f);
    EXPECT_NEAR(value, 0.5f, 1e-4f);
    ASSERT_EQ(events, std::vector<std::string>{"start"});
    events.clear();
    // Hooked up only now, so that the first half second does not fill the list with update events.
    tween.OnUpdate(Record("update")).OnStepComplete(Record("step"));
    if (std::string(c.name) == "natural end") {
      Seconds(0.49f);  // all but the last frame
      events.clear();
    }
    c.end(tween);
    // In the natural-end case this also plays the one frame that was held back, which yields
    // update, step, complete and kill in that order.
    Seconds(1);  // nothing more may happen
    EXPECT_EQ(events, c.expectedEvents);
    EXPECT_NEAR(value, c.expectedValue, 1e-4f);
    EXPECT_EQ(tween.IsActive(), c.activeAfter);
    // Needed for the case with auto-kill off, whose tween is still active. That kill records an
    // event, so the list is cleared after it and not before.
    tween.Kill();
    events.clear();
  }
}

TEST_F(TweenTest, DeadHandlesReadInactiveAndIgnoreCalls) {
  Tween empty;
  EXPECT_FALSE(empty.IsActive());
  EXPECT_FALSE(empty.IsPlaying());
  EXPECT_EQ(empty.Duration(), 0);
  empty.Kill();
  empty.Restart();
  // Setters on a dead handle still return something to chain on, so callers need no check between
  // calls.
  empty.SetEase(Ease::InBack).SetLoops(3).OnComplete([] {});

  Tween tween = FloatTween(1, 0.1f);
  // Copying a handle does not copy the tween: both refer to the same one, compare equal and go
  // dead together.
  Tween copy = tween;
  EXPECT_TRUE(copy == tween);
  Seconds(0.2f);
  EXPECT_FALSE(copy.IsActive());
  copy.Restart();
  copy.Goto(0.05f);
  Seconds(0.2f);
  EXPECT_EQ(value, 1);  // the dead tween stayed dead
  EXPECT_EQ(tweens->ActiveCount(), 0);
}

TEST_F(TweenTest, DestroyedTargetKillsItsTweensAtTheNextUpdate) {
  GameObject* object = MakeObject();
  int kills = 0, completes = 0;
  Tween move = Tweens::Move(object->transform(), {5, 0, 0}, 1).OnKill([&] { ++kills; }).OnComplete([&] {
    ++completes;
  });
  Tween paused = Tweens::Scale(object->transform(), 2.0f, 1).OnKill([&] { ++kills; });
  // A paused tween does not advance, but its target must still be watched, or it would stay in the
  // module after the object is gone.
  paused.Pause();
  // This handle hides the fixture's float of the same name for the rest of the test. The third
  // argument ties the tween to the object, although it only drives a float.
  Tween value = FloatTween(1, 1, object).OnKill([&] { ++kills; });
  Seconds(0.2f);
  EXPECT_TRUE(Tweens::IsTweening(object));
  GameObject::Destroy(object);
  // The tweens run before the object is freed in this frame, so they notice the loss only in the
  // following one.
  engine.Step();  // freed at the end of this frame
  EXPECT_EQ(kills, 0);
  engine.Step();
  EXPECT_EQ(kills, 3);
  EXPECT_EQ(completes, 0);
  EXPECT_FALSE(move.IsActive());
  EXPECT_FALSE(paused.IsActive());
  EXPECT_FALSE(value.IsActive());
  Seconds(1);
  EXPECT_EQ(kills, 3);
}

TEST_F(TweenTest, DestroyingTheTargetFromItsOwnCallbackIsSafe) {
  GameObject* object = MakeObject();
  int kills = 0;
  Tweens::Move(object->transform(), {5, 0, 0}, 1)
      .SetLoops(-1)
      .OnUpdate([&] {
        if (Time::time() > 0.3f && object) {
          // Unlike Destroy, this frees the object at once, so after the callback returns the tween
          // must not touch its target again. Clearing the pointer keeps the later updates, if
          // there were any, from destroying it twice.
          engine.DestroyImmediate(object);  // freed while the tween is updating
          object = nullptr;
        }
      })
      .OnStepComplete([] { FAIL() << "the tween outlived its target"; })
      .OnKill([&] { ++kills; });
  // Loops last 1 s, so a tween that survived its target would reach a step within these 2 s and
  // hit the FAIL above.
  Seconds(2);
  EXPECT_EQ(kills, 1);
  EXPECT_EQ(tweens->ActiveCount(), 0);
}

TEST_F(TweenTest, RealTimeTweensIgnoreTimeScale) {
  float game = 0, real = 0;
  Tweens::To(
      nullptr, [&] { return game; }, [&](float v) { game = v; }, 1, 1)
      .SetEase(Ease::Linear);
  Tweens::To(
      nullptr, [&] { return real; }, [&](float v) { real = v; }, 1, 1)
      .SetEase(Ease::Linear)
      .SetUpdate(true);
  Time::SetTimeScale(0);
  Seconds(0.5f);
  EXPECT_EQ(game, 0);
  EXPECT_NEAR(real, 0.5f, 1e-4f);
  Time::SetTimeScale(0.5f);
  Seconds(0.5f);
  // Half a second at scale 0 adds nothing and half a second at scale 0.5 adds 0.25. The unscaled
  // tween has counted both halves and is done.
  EXPECT_NEAR(game, 0.25f, 1e-4f);
  EXPECT_EQ(real, 1);
}

TEST_F(TweenTest, KillFromInsideCallbacks) {
  float other = 0, otherAtKill = -1;
  Tween victim = Tweens::To(
                     nullptr, [&] { return other; }, [&](float v) { other = v; }, 1, 1)
                     .OnKill(Record("victim"));
  int updates = 0;
  Tween self = FloatTween(1, 1).OnKill(Record("self"));
  // The handle is captured by value, so the callback keeps its own copy, while the counters are
  // shared by reference.
  self.OnUpdate([&, self] {
    if (++updates == 10) {
      self.Kill();
      victim.Kill();
      otherAtKill = other;
      Tweens::KillTweensOf(nullptr);  // harmless
    }
  });
  Seconds(1);
  EXPECT_EQ(updates, 10);
  EXPECT_EQ(events, (std::vector<std::string>{"self", "victim"}));
  EXPECT_NEAR(value, 10 * FRAME, 1e-4f);
  EXPECT_GT(otherAtKill, 0);
  // The value must stay as it was at the moment of the kill, even though the victim died while the
  // module was in the middle of an update.
  EXPECT_EQ(other, otherAtKill);
}

TEST_F(TweenTest, RestartOrJumpFromItsOwnCallbacksTakesOver) {
  int completions = 0;
  Tween again = FloatTween(1, 0.5f);
  // Attached after the handle is stored, because the callback needs a valid handle to capture.
  again.OnComplete([&, again] {
    if (++completions < 3) again.Restart();
  });
  Seconds(0.5f);
  EXPECT_TRUE(again.IsPlaying());  // not auto-killed after its callback restarted it
  // Restart rewinds at once, so the value is back at 0 in the same frame that completed the tween.
  EXPECT_EQ(value, 0);
  Seconds(1);
  // Runs end at 0.5, 1 and 1.5 s. The third completion does not restart, so the tween is then
  // auto-killed as usual.
  EXPECT_EQ(completions, 3);
  EXPECT_FALSE(again.IsActive());

  // A sequence restarted by its own last callback replays, first callback included.
  int calls = 0;
  Sequence seq = Tweens::NewSequence();
  // Each pass takes 0.5 s and begins by counting itself. The third pass finds calls at 3 and lets
  // the sequence end at 1.5 s, inside the 2 s below.
  seq.AppendCallback([&] { ++calls; }).AppendInterval(0.5f).AppendCallback([&] {
    if (calls < 3) seq.Restart();
  });
  Seconds(2);
  EXPECT_EQ(calls, 3);
  EXPECT_FALSE(seq.IsActive());
}

TEST_F(TweenTest, ThrowingGameCodeIsLoggedAndTheFrameGoesOn) {
  // Declared before the scope object that uses it, so it is destroyed after it.
  CaptureLogSink log;
  ScopedLogSink scoped(log);
  Tween noisy = FloatTween(1, 0.5f).OnUpdate([] { throw std::runtime_error("label gone"); });
  float other = 0;
  Tween broken =
      Tweens::To(
          nullptr, [&] { return other; }, [](float) { throw std::runtime_error("no setter"); }, 1, 0.5f)
          .OnKill(Record("broken killed"));
  Seconds(0.5f);
  EXPECT_EQ(value, 1);  // callbacks that throw do not stop the tween
  // A throwing setter is treated differently from a throwing callback: the tween is killed on its
  // first failure, so it logs once instead of on each frame.
  EXPECT_FALSE(broken.IsActive());
  EXPECT_EQ(events, std::vector<std::string>{"broken killed"});
  EXPECT_TRUE(log.Contains(LogLevel::Error, "A tween callback failed: label gone")) << log.Dump();
  EXPECT_EQ(log.Count(LogLevel::Error), 31) << log.Dump();  // 30 updates, one setter failure
}

TEST_F(TweenTest, TweensStartedInCallbacksRunFromTheNextFrame) {
  GameObject* object = MakeObject();
  Tween second;
  Tweens::MoveX(object->transform(), 1, 0.5f).SetEase(Ease::Linear).OnComplete([&] {
    second =
        Tweens::MoveX(object->transform(), 0, 0.5f).SetEase(Ease::Linear).OnComplete(Record("second done"));
  });
  Seconds(0.5f);
  EXPECT_TRUE(second.IsActive());
  // The new tween must not advance in the frame that created it. One frame of it would already
  // move x by 1/30, far more than the tolerance.
  EXPECT_NEAR(object->transform().position().x, 1, 1e-5f);
  Seconds(0.5f);
  EXPECT_EQ(events, std::vector<std::string>{"second done"});
  EXPECT_NEAR(object->transform().position().x, 0, 1e-5f);
}

TEST_F(TweenTest, KillTweensOfTargetWithAndWithoutCompleting) {
  GameObject* a = MakeObject("A");
  GameObject* b = MakeObject("B");
  Tweens::MoveX(a->transform(), 4, 1).OnComplete(Record("a complete"));
  Tweens::ScaleY(a->transform(), 2, 1);
  Tween bMove = Tweens::MoveX(b->transform(), 4, 1);
  Seconds(0.25f);
  EXPECT_TRUE(Tweens::IsTweening(a->transform()));
  // Returns how many tweens were killed. Passing true completes them first, so both reach their
  // end values after only a quarter of their time.
  EXPECT_EQ(Tweens::KillTweensOf(a->transform(), true), 2);
  EXPECT_EQ(events, std::vector<std::string>{"a complete"});
  EXPECT_FALSE(Tweens::IsTweening(a->transform()));
  EXPECT_EQ(a->transform().position().x, 4);
  EXPECT_EQ(a->transform().localScale().y, 2);
  EXPECT_TRUE(bMove.IsPlaying());
  bMove.Pause();
  // Tweens started on a transform are also found through its game object. A paused one still
  // counts here, but not when only playing tweens are asked for.
  EXPECT_TRUE(Tweens::IsTweening(b));
  EXPECT_FALSE(Tweens::IsTweening(b, true));
  float before = b->transform().position().x;
  EXPECT_EQ(Tweens::KillTweensOf(b), 1);
  Seconds(0.5f);
  EXPECT_EQ(b->transform().position().x, before);
}

TEST_F(TweenTest, PausePlayRestartGotoAndDelay) {
  Tween tween = FloatTween(1, 1).SetDelay(0.5f).OnStart(Record("start"));
  Seconds(0.49f);
  EXPECT_EQ(value, 0);
  EXPECT_TRUE(events.empty());
  Seconds(0.26f);
  EXPECT_NEAR(value, 0.25f, 1e-4f);
  // Elapsed leaves out the delay: 0.75 s have passed, of which 0.5 s were waiting.
  EXPECT_NEAR(tween.Elapsed(), 0.25f, 1e-4f);
  tween.Pause();
  Seconds(0.5f);
  EXPECT_NEAR(value, 0.25f, 1e-4f);
  EXPECT_FALSE(tween.IsPlaying());
  tween.Play();
  Seconds(0.25f);
  EXPECT_NEAR(value, 0.5f, 1e-4f);

  // The position is also counted without the delay, and the value is written immediately, without
  // waiting for a frame.
  tween.Goto(0.9f);
  EXPECT_NEAR(value, 0.9f, 1e-4f);
  EXPECT_FALSE(tween.IsPlaying());  // Goto pauses unless asked to play
  tween.Goto(0.2f, true);
  EXPECT_NEAR(value, 0.2f, 1e-4f);
  Seconds(0.1f);
  EXPECT_NEAR(value, 0.3f, 1e-4f);

  tween.Restart();
  EXPECT_EQ(value, 0);
  Seconds(0.49f);
  EXPECT_EQ(value, 0);  // the delay plays again
  // Together with the 0.49 s before, 1 s has passed since the restart: 0.5 s of delay and 0.5 s of
  // movement.
  Seconds(0.51f);
  EXPECT_NEAR(value, 0.5f, 1e-4f);
  EXPECT_EQ(events, (std::vector<std::string>{"start", "start"}));
  EXPECT_EQ(tween.Duration(), 1);
  // Past the duration of 1 s the position stops at the end, and the tween completes and is
  // auto-killed.
  tween.Goto(5);
  EXPECT_EQ(value, 1);
  EXPECT_FALSE(tween.IsActive());
}

TEST_F(TweenTest, RelativeAndFrom) {
  Transform& t = MakeObject()->transform();
  t.SetPosition({1, 1, 1});
  Tweens::Move(t, {2, 0, 0}, 0.5f).SetRelative();
  Seconds(0.5f);
  ExpectNear(t.position(), {3, 1, 1});

  // From swaps the ends: the object jumps to y = 10 and travels back to the y of 1 it had.
  Tweens::MoveY(t, 10, 0.5f).From();
  ExpectNear(t.position(), {3, 10, 1});  // jumps to the start at once
  Seconds(0.5f);
  ExpectNear(t.position(), {3, 1, 1});

  value = 5;
  // Relative is set before From, because From writes the start value at once and needs to know
  // that 2 means 5 + 2.
  FloatTween(2, 0.5f).SetRelative().From();  // from 7 back to 5
  EXPECT_EQ(value, 7);
  Seconds(0.5f);
  EXPECT_EQ(value, 5);
}

TEST_F(TweenTest, DelayedCallAndValue) {
  Tweens::DelayedCall(0.5f, Record("called"));
  std::vector<int> shown;
  Tweens::Value(nullptr, 0, 10, 0.5f, [&](float v) {
    shown.push_back(static_cast<int>(v));
  }).SetEase(Ease::Linear);
  Seconds(0.49f);
  EXPECT_TRUE(events.empty());
  Seconds(0.02f);
  EXPECT_EQ(events, std::vector<std::string>{"called"});
  ASSERT_FALSE(shown.empty());
  // The cast truncates, so a last value of 9.9999 would show as 9; the final update has to deliver
  // exactly 10.
  EXPECT_EQ(shown.back(), 10);
}

TEST(TweenModuleTest, WithoutAModuleFactoriesLogAndHandBackDeadHandles) {
  CaptureLogSink log;
  ScopedLogSink scoped(log);
  Engine engine;
  GameObject* object = GameObject::Create("Lonely");
  Tween move = Tweens::Move(object->transform(), {1, 0, 0}, 1);
  Sequence sequence = Tweens::NewSequence();
  EXPECT_FALSE(move.IsActive());
  EXPECT_FALSE(sequence.IsActive());
  // Chaining on a dead sequence must do nothing, so game code can run without a module.
  sequence.Append(move).SetLoops(2);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "No TweenModule")) << log.Dump();
  EXPECT_EQ(Tweens::KillTweensOf(object), 0);
}

TEST(TweenModuleTest, TheNewestLiveModuleIsCurrent) {
  auto first = std::make_unique<TweenModule>();
  EXPECT_EQ(TweenModule::Current(), first.get());
  auto second = std::make_unique<TweenModule>();
  EXPECT_EQ(TweenModule::Current(), second.get());
  // Removing an older module must not disturb the current one. Only when the newest goes as well
  // is there none left.
  first.reset();  // torn down out of order
  EXPECT_EQ(TweenModule::Current(), second.get());
  second.reset();
  EXPECT_EQ(TweenModule::Current(), nullptr);
}

TEST_F(TweenTest, CapacityIsReservedUpFront) {
  tweens->SetCapacity(400, 150);
  // The capacity covers both reservations together: 400 + 150.
  EXPECT_GE(tweens->Capacity(), 550u);
}

}  // namespace
}  // namespace sky::test
