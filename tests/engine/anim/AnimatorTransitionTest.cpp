/*
 * Runs small scripts against controllers that differ in their transitions, to pin down when a
 * transition fires, which one wins and how a cross-fade ends or is interrupted. Each case builds
 * its own controller from the helper functions, then a shared loop acts on the animator, updates
 * it by a chosen time and compares its states. The steps of a case share one animator, so
 * triggers, flags and times carry on from step to step. A second test looks at the bones instead,
 * using states that each hold one spine angle, so the blend weight can be read from the spine.
 */
#include <cmath>
#include <functional>
#include <vector>

#include "tests/engine/anim/AnimTestFixture.h"

namespace sky::test {
namespace {

// One step of a case: act on the animator, advance it by `dt`, then expect a state.
struct Step {
  // Runs before the update, so that same update already sees what it sets.
  std::function<void(Animator&)> act;
  float dt;
  const char* state;           // the current state afterwards
  bool inTransition = false;   // whether a cross-fade runs afterwards
  // Left empty when no fade is expected, and compared in that case too.
  const char* next = "";       // the state it fades into
  // NaN marks a time that is not checked, and the loop has to ask with isnan because NaN equals
  // nothing, itself included.
  float normalizedTime = NAN;  // of the current state, when given
};

// The order of the transitions matters: where two can fire, the one listed first wins.
struct TransitionCase {
  const char* name;
  std::vector<AnimatorTransition> transitions;
  std::vector<Step> steps;
};

// These helpers keep the pointer, not a copy of the name, so they need names that outlive the
// case, as string literals do.
std::function<void(Animator&)> Trigger(const char* name) {
  return [name](Animator& a) { a.SetTrigger(name); };
}
std::function<void(Animator&)> Bool(const char* name, bool value) {
  return [name, value](Animator& a) { a.SetBool(name, value); };
}
std::function<void(Animator&)> Float(const char* name, float value) {
  return [name, value](Animator& a) { a.SetFloat(name, value); };
}
std::function<void(Animator&)> Int(const char* name, int value) {
  return [name, value](Animator& a) { a.SetInteger(name, value); };
}
std::function<void(Animator&)> PlayState(const char* name, float normalizedTime = 0) {
  return [name, normalizedTime](Animator& a) { a.Play(name, normalizedTime); };
}
void Nothing(Animator&) {}

// With a duration of 0 the state changes within one update and no fade is seen. No exit time is
// set, so the conditions alone decide.
AnimatorTransition When(const char* from, const char* to, std::vector<AnimatorCondition> conditions,
                        float duration = 0) {
  AnimatorTransition t;
  t.from = from;
  t.to = to;
  t.conditions = std::move(conditions);
  t.duration = duration;
  return t;
}
// The exit time is in normalized units: 0.75 is three quarters through the clip and 2.5 is halfway
// through the third loop. With no conditions, time alone fires it.
AnimatorTransition AtExit(const char* from, const char* to, float exitTime,
                          std::vector<AnimatorCondition> conditions = {}) {
  AnimatorTransition t = When(from, to, std::move(conditions));
  t.exitTime = exitTime;
  return t;
}
// The source name "Any" makes the transition open to whichever state is current. Unless toSelf is
// set, it is passed over while its own target is current, and its trigger stays set.
AnimatorTransition FromAny(const char* to, std::vector<AnimatorCondition> conditions, float duration = 0,
                           bool toSelf = false) {
  AnimatorTransition t = When("Any", to, std::move(conditions), duration);
  t.canTransitionToSelf = toSelf;
  return t;
}

using C = AnimatorCondition;
constexpr auto GREATER = ConditionMode::GREATER;
constexpr auto LESS_OR_EQUAL = ConditionMode::LESS_OR_EQUAL;
constexpr auto EQUALS = ConditionMode::EQUALS;
constexpr auto NOT_EQUAL = ConditionMode::NOT_EQUAL;

class AnimatorTransitionTest : public AnimTest {
 protected:
  // States A, B, C loop over 1 s; D plays once over 1 s.
  std::shared_ptr<const AnimatorController> Controller(std::vector<AnimatorTransition> transitions) {
    AnimatorController c;
    c.name = "Test";
    c.parameters = {{"go", AnimatorParameterType::TRIGGER},
                    {"hop", AnimatorParameterType::TRIGGER},
                    {"flag", AnimatorParameterType::BOOL},
                    {"amount", AnimatorParameterType::FLOAT},
                    {"level", AnimatorParameterType::INT, 0, 1}};
    // A comes first and is therefore the starting state. The angles differ, so the spine tells
    // which states are mixed and how much: halfway from A to C reads 40 degrees.
    c.states = {{"A", HoldClip("A", HumanBone::SPINE, 0)},
                {"B", HoldClip("B", HumanBone::SPINE, 40)},
                {"C", HoldClip("C", HumanBone::SPINE, 80)},
                {"D", HoldClip("D", HumanBone::SPINE, 20, 1, false)}};
    // A transition names its states by text, so the helpers can build it before the controller
    // exists.
    c.transitions = std::move(transitions);
    return AnimatorController::Create(std::move(c));
  }
};

// Time is handed on differently by the two kinds of transition. One fired by a parameter gives the
// new state the whole update: a step of 0.4 s puts B at 0.4 and also finishes its 0.25 s fade. One
// fired by exit time starts the new state at 0: A goes from 0.7 to 0.8, passes 0.75, and B reads 0
// rather than 0.05.
TEST_F(AnimatorTransitionTest, TransitionsFollowTheirConditionsAndExitTimes) {
  // An exit time below 1 has to be crossed during the update while the conditions hold. In the
  // case with exit time 0.5, A passes it at 0.6 without the flag; the flag is set by 0.9, too late
  // for that loop; 1.4 is still short; 1.6 crosses 1.5 and B starts. A clip that does not loop has
  // no later crossing, so the finished D at 1.5 leaves as soon as its flag is set.
  const TransitionCase cases[] = {
      {"a trigger is consumed by the transition it fires",
       {When("A", "B", {C::If("go")}), When("B", "A", {C::If("go")})},
       {{Trigger("go"), 0.1f, "B"}, {Nothing, 0.1f, "B"}, {Trigger("go"), 0.1f, "A"}}},
      {"a trigger nothing takes waits; a reset one does not",
       {When("B", "C", {C::If("go")})},
       {{Trigger("go"), 0.1f, "A"},
        {PlayState("B"), 0.1f, "C"},
        {Trigger("go"), 0.1f, "C"},
        {[](Animator& a) {
           // The trigger of the step before is still set, since C has no way out that takes it.
           // Without the reset, B would pass straight on to C, as it did two steps earlier.
           a.ResetTrigger("go");
           a.Play("B");
         },
         0.1f, "B"}}},
      {"a bool holds while it is set",
       {When("A", "B", {C::If("flag")}), When("B", "A", {C::IfNot("flag")})},
       {{Nothing, 0.1f, "A"},
        {Bool("flag", true), 0.1f, "B"},
        {Nothing, 0.1f, "B"},
        {Bool("flag", false), 0.1f, "A"}}},
      {"float comparisons",
       {When("A", "B", {C::Compare("amount", GREATER, 0.5f)}),
        When("B", "C", {C::Compare("amount", LESS_OR_EQUAL, -1)})},
       {{Float("amount", 0.5f), 0.1f, "A"},
        {Float("amount", 0.51f), 0.1f, "B"},
        {Float("amount", -0.99f), 0.1f, "B"},
        {Float("amount", -1), 0.1f, "C"}}},
      {"int equality",
       {When("A", "B", {C::Compare("level", EQUALS, 2)}),
        When("B", "A", {C::Compare("level", NOT_EQUAL, 2)})},
       {{Nothing, 0.1f, "A"},
        {Int("level", 2), 0.1f, "B"},
        {Nothing, 0.1f, "B"},
        {Int("level", 3), 0.1f, "A"}}},
      {"every condition must hold",
       {When("A", "B", {C::If("flag"), C::Compare("amount", GREATER, 0)})},
       {{Bool("flag", true), 0.1f, "A"},
        {[](Animator& a) {
           // The other half of the pair: the number now holds and the flag does not.
           a.SetBool("flag", false);
           a.SetFloat("amount", 1);
         },
         0.1f, "A"},
        {Bool("flag", true), 0.1f, "B"}}},
      {"an exit time waits for the normalized time",
       {AtExit("A", "B", 0.75f)},
       {{Nothing, 0.5f, "A", false, "", 0.5f},
        {Nothing, 0.2f, "A", false, "", 0.7f},
        {Nothing, 0.1f, "B", false, "", 0}}},
      {"an exit time below 1 comes round every loop",
       {AtExit("A", "B", 0.5f, {C::If("flag")})},
       {{Nothing, 0.6f, "A"}, {Bool("flag", true), 0.3f, "A"}, {Nothing, 0.5f, "A"}, {Nothing, 0.2f, "B"}}},
      {"an exit time above 1 counts loops",
       {AtExit("A", "B", 2.5f)},
       {{Nothing, 1.0f, "A"}, {Nothing, 1.0f, "A", false, "", 2.0f}, {Nothing, 0.6f, "B"}}},
      {"a finished one-shot waits at its end for a condition",
       {AtExit("D", "A", 0.9f, {C::If("flag")})},
       {{PlayState("D"), 1.5f, "D", false, "", 1.5f}, {Bool("flag", true), 0.01f, "A"}}},
      {"any state fires from every other state",
       {FromAny("C", {C::If("hop")})},
       {{Trigger("hop"), 0.1f, "C"}, {PlayState("B"), 0, "B"}, {Trigger("hop"), 0.1f, "C"}}},
      {"any state leaves the state it leads to alone unless allowed",
       {FromAny("C", {C::If("hop")}), When("A", "B", {C::If("hop")})},
       {{PlayState("C", 0.5f), 0.1f, "C", false, "", 0.6f},
        {Trigger("hop"), 0.1f, "C", false, "", 0.7f},
        // still set: the first state the trigger leads out of takes it
        {PlayState("A"), 0.1f, "C"}}},
      {"any state restarts its own state when allowed",
       {FromAny("C", {C::If("hop")}, 0, true)},
       {{PlayState("C", 0.5f), 0.1f, "C", false, "", 0.6f}, {Trigger("hop"), 0.1f, "C", false, "", 0.1f}}},
      {"the state a parameter leads to plays the update's time",
       {When("A", "B", {C::If("go")}, 0.25f)},
       {{Trigger("go"), 0.4f, "B", false, "", 0.4f}}},
      {"a cross-fade runs its duration",
       {When("A", "B", {C::If("go")}, 0.5f)},
       {{Trigger("go"), 0.1f, "A", true, "B"}, {Nothing, 0.3f, "A", true, "B"}, {Nothing, 0.2f, "B"}}},
      {"ordinary transitions wait for a cross-fade to end",
       {When("A", "B", {C::If("go")}, 0.5f), When("B", "C", {C::If("flag")})},
       {{Trigger("go"), 0, "A", true, "B"},
        {Bool("flag", true), 0.25f, "A", true, "B"},
        {Nothing, 0.3f, "C"}}},
      {"any state interrupts a cross-fade",
       {When("A", "B", {C::If("go")}, 1), FromAny("C", {C::If("hop")}, 0.5f)},
       {{Trigger("go"), 0.5f, "A", true, "B"}, {Trigger("hop"), 0, "B", true, "C"}, {Nothing, 0.5f, "C"}}},
      {"the first transition that holds wins",
       {When("A", "C", {C::If("flag")}), When("A", "B", {C::If("flag")})},
       {{Bool("flag", true), 0.1f, "C"}}},
  };
  for (const TransitionCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets a figure of its own, so a trigger left set by one case cannot fire in the
    // next.
    Animator& animator = MakeFigure(Controller(c.transitions), c.name);
    // Scripts that do not begin with PlayState rely on starting in A, so a wrong start ends the
    // test instead of failing step after step.
    ASSERT_EQ(animator.GetCurrentStateName(), "A");
    for (size_t i = 0; i < c.steps.size(); ++i) {
      SCOPED_TRACE("step " + std::to_string(i));
      const Step& step = c.steps[i];
      step.act(animator);
      animator.Update(step.dt);
      // The view makes this a comparison of text, not of pointers.
      EXPECT_EQ(animator.GetCurrentStateName(), std::string_view(step.state));
      // During a fade the state being left still counts as the current one; the target takes over
      // when the fade ends or is interrupted.
      EXPECT_EQ(animator.IsInTransition(), step.inTransition);
      EXPECT_EQ(animator.GetNextStateName(), std::string_view(step.next));
      if (!std::isnan(step.normalizedTime)) {
        EXPECT_NEAR(animator.GetCurrentNormalizedTime(), step.normalizedTime, 1e-4f);
      }
    }
  }
  // Unknown names and wrong types only log a warning, so a misspelled name in the table would
  // otherwise pass unnoticed wherever a step expects no change.
  EXPECT_EQ(log.Count(LogLevel::Warning) + log.Count(LogLevel::Error), 0) << log.Dump();
}

// A, B and C hold 0, 40 and 80 degrees, and each fade is linear, so every angle below follows from
// the two ends and the progress.
TEST_F(AnimatorTransitionTest, CrossFadeBlendsThePoses) {
  Animator& animator =
      MakeFigure(Controller({When("A", "C", {C::If("go")}, 1), FromAny("B", {C::If("hop")}, 1)}));
  Transform& spine = *animator.GetBoneTransform(HumanBone::SPINE);
  animator.Update(0);
  EXPECT_NEAR(AngleX(spine), 0, 0.01f);
  animator.SetTrigger("go");
  // Takes the trigger and starts the fade with no time passed, so the next update of 0.5 s lands
  // exactly halfway through the 1 s fade.
  animator.Update(0);
  animator.Update(0.5f);
  EXPECT_NEAR(animator.GetTransitionProgress(), 0.5f, 1e-5f);
  EXPECT_NEAR(AngleX(spine), 40, 0.01f);  // halfway from 0 to 80 degrees
  // Interrupted halfway: the fade to B starts from where the bone is, without a jump.
  animator.SetTrigger("hop");
  // C becomes the current state and B the next. Fading from C's own 80 degrees would make the
  // spine jump from 40, so the blended pose of this moment is the starting point.
  animator.Update(0);
  EXPECT_EQ(animator.GetNextStateName(), "B");
  EXPECT_NEAR(AngleX(spine), 40, 0.01f);
  // The whole length of the fade in one update, which ends it.
  animator.Update(1);
  EXPECT_FALSE(animator.IsInTransition());
  EXPECT_NEAR(AngleX(spine), 40, 0.01f);  // B's own angle
  // A fade asked for by code needs neither a transition nor a condition. After 0.25 s of 0.5 the
  // spine is halfway between 40 and 80, at 60 degrees.
  animator.CrossFade("C", 0.5f);
  animator.Update(0.25f);
  EXPECT_NEAR(AngleX(spine), 60, 0.01f);
  // Called in the middle of that fade: Play drops it and cuts to A, so the spine reads 0 at once
  // and nothing of the 60 degrees remains.
  animator.Play("A");
  animator.Update(0);
  EXPECT_FALSE(animator.IsInTransition());
  EXPECT_NEAR(AngleX(spine), 0, 0.01f);
}

}  // namespace
}  // namespace sky::test
