// The game's stick figure: its controller wires the parameters the characters set, and its clips hold the
// poses they are named for.
#include <cmath>
#include <functional>
#include <vector>

#include "engine/anim/StickFigureBone.h"
#include "tests/engine/anim/AnimTestFixture.h"

namespace sky::test {
namespace {

// One figure is posed again and again by Posed, and the measuring helpers read whatever pose it
// was given last. Posed has to run before they do, and a value needed from an earlier pose must be
// copied first.
class StickFigureAnimationsTest : public AnimTest {
 protected:
  StickFigureAnimationsTest() {
    // Loaded once for each test and shared by the figures it makes.
    controller = AnimationAssets::LoadController("Animations/StickFigure");
    // An ASSERT cannot be used in a constructor, because it returns from the function it stands
    // in.
    EXPECT_NE(controller, nullptr) << log.Dump();
  }

  // The figure posed at `seconds` into `state`.
  Animator& Posed(const char* state, float seconds) {
    if (!figure) figure = &MakeFigure(controller);
    const int index = controller->FindState(state);
    EXPECT_GE(index, 0) << state;
    // Play takes a normalized time, so seconds are divided by the state's length: 0.4 s into a
    // state of 1.6 s is 0.25.
    figure->Play(state, seconds / controller->states[index].length);
    // Applies the pose to the bones without moving on from that time.
    figure->Update(0);
    return *figure;
  }
  Vector3 At(HumanBone bone) { return figure->GetBoneTransform(bone)->position(); }
  Vector3 HeadCenter() {
    Transform& head = *figure->GetBoneTransform(HumanBone::HEAD);
    // The shape's centre is in the bone's own space and has to be turned and moved with it.
    return head.TransformPoint(head.gameObject().GetComponent<StickFigureBone>()->Center());
  }
  // Lowest point of the shapes of these bones.
  float Lowest(std::initializer_list<HumanBone> bones) {
    // Higher than any point of the figure, so the first bone replaces it.
    float lowest = 1e9f;
    for (HumanBone bone : bones) {
      Transform& t = *figure->GetBoneTransform(bone);
      const StickFigureBone& shape = *t.gameObject().GetComponent<StickFigureBone>();
      // A capsule is lowest at one of its two ends, less the radius. Which end depends on how the
      // bone is turned, so both are tried.
      for (Vector3 p : {shape.offset, shape.EndPoint()})
        lowest = std::min(lowest, t.TransformPoint(p).y - shape.radius);
    }
    return lowest;
  }
  float LowestFoot() {
    return Lowest({HumanBone::LEFT_FOOT, HumanBone::LEFT_TOES, HumanBone::RIGHT_FOOT, HumanBone::RIGHT_TOES});
  }

  std::shared_ptr<const AnimatorController> controller;
  // Null until the first call of Posed. Tests that make their own figures leave it so.
  Animator* figure = nullptr;
};

TEST_F(StickFigureAnimationsTest, ControllerHasEveryParameterTheCharactersSet) {
  struct Parameter {
    const char* name;
    AnimatorParameterType type;
  };
  constexpr auto BOOL = AnimatorParameterType::BOOL;
  constexpr auto FLOAT = AnimatorParameterType::FLOAT;
  constexpr auto TRIGGER = AnimatorParameterType::TRIGGER;
  // The type is listed with the name because a setter of the wrong type is refused with a warning
  // and changes nothing.
  const Parameter used[] = {
      {"isRunning", BOOL},        {"run", TRIGGER},
      {"reset", TRIGGER},         {"fall", TRIGGER},
      {"pushRight", TRIGGER},     {"pushLeft", TRIGGER},
      {"celebrate1", TRIGGER},    {"cry", TRIGGER},
      {"isClimbing", BOOL},       {"climbSpeed", FLOAT},
      {"isJumping", BOOL},        {"slide", TRIGGER},
      {"getUpFromBack", TRIGGER}, {"getUpFromBelly", TRIGGER},
      {"runSpeed", FLOAT},        {"knockDown", TRIGGER},
  };
  ASSERT_NE(controller, nullptr);
  for (const Parameter& p : used) {
    SCOPED_TRACE(p.name);
    const int index = controller->FindParameter(p.name);
    // Ends the test on a missing name, before the index is used below.
    ASSERT_GE(index, 0);
    EXPECT_EQ(controller->parameters[index].type, p.type);
  }
  EXPECT_EQ(controller->states[controller->defaultStateIndex()].name, "Idle");
  // A state may be built without a clip, so each is checked for one.
  for (const AnimatorState& state : controller->states)
    EXPECT_NE(state.clip, nullptr) << state.name;
  auto trampoline = AnimationAssets::LoadController("Animations/Trampoline");
  ASSERT_NE(trampoline, nullptr) << log.Dump();
  EXPECT_GE(trampoline->FindParameter("bounce"), 0);
}

// One step of play: what the game sets, how long the figure then plays, the state it should be in.
struct Beat {
  std::function<void(Animator&)> act;
  float seconds;
  const char* state;
};

// Keeps the pointer to the name, which has to outlive the flow, as string literals do.
std::function<void(Animator&)> Set(const char* trigger) {
  return [trigger](Animator& a) { a.SetTrigger(trigger); };
}
std::function<void(Animator&)> Flag(const char* name, bool value) {
  return [name, value](Animator& a) { a.SetBool(name, value); };
}
// For beats where the controller has to move on by itself, such as the end of a push.
void Wait(Animator&) {}

TEST_F(StickFigureAnimationsTest, GameplayDrivesTheStates) {
  struct Flow {
    const char* name;
    std::vector<Beat> beats;
  };
  // The same trigger can lead to different places depending on the flags: after a push the figure
  // returns to "Run" while isRunning is set, and to "Idle" otherwise. The times are chosen to fall
  // inside the expected state, so a changed clip length or fade can break a flow: PushRight must
  // still be current after 0.3 s and over 0.4 s later.
  const Flow flows[] = {
      {"start, run and stop",
       {{Set("reset"), 0.2f, "Idle"},
        {Flag("isRunning", true), 0.3f, "Run"},
        {Flag("isRunning", false), 0.3f, "Idle"}}},
      {"fall off an edge, land running or standing",
       {{Flag("isRunning", true), 0.3f, "Run"},
        {Set("fall"), 0.3f, "Fall"},
        {Set("run"), 0.3f, "Run"},
        {Set("fall"), 0.3f, "Fall"},
        {[](Animator& a) {
           // Both are set before the next frame, so the figure lands already standing. With
           // isRunning left on, Idle would lead on to Run.
           a.SetBool("isRunning", false);
           a.SetTrigger("reset");
         },
         0.3f, "Idle"}}},
      {"push while running, then run on",
       {{Flag("isRunning", true), 0.3f, "Run"}, {Set("pushRight"), 0.3f, "PushRight"}, {Wait, 0.4f, "Run"}}},
      {"push while standing, then stand", {{Set("pushLeft"), 0.3f, "PushLeft"}, {Wait, 0.4f, "Idle"}}},
      {"climb a ladder and walk off at the top",
       {{Flag("isRunning", true), 0.2f, "Run"},
        {Flag("isClimbing", true), 0.5f, "Climb"},
        {Flag("isClimbing", false), 0.3f, "Run"}}},
      {"trampoline jump",
       {{Flag("isJumping", true), 0.5f, "Jump"}, {Flag("isJumping", false), 0.3f, "Idle"}}},
      {"slide down and stand up at the bottom", {{Set("slide"), 1.0f, "Slide"}, {Wait, 0.9f, "Idle"}}},
      {"get up from the back and from the belly",
       {{Set("getUpFromBack"), 0.3f, "GetUpFromBack"},
        {Wait, 0.6f, "Idle"},
        {Flag("isRunning", true), 0.3f, "Run"},
        {Set("getUpFromBelly"), 0.3f, "GetUpFromBelly"},
        {Wait, 0.6f, "Run"}}},
      {"win: celebrate, then dance",
       {{Set("celebrate1"), 1.0f, "Celebrate"}, {Wait, 1.5f, "Dance"}, {Set("reset"), 0.2f, "Idle"}}},
      {"lose on the podium", {{Set("cry"), 3.0f, "Cry"}}},
  };
  for (const Flow& flow : flows) {
    SCOPED_TRACE(flow.name);
    // Each flow starts from the default state on a figure of its own.
    Animator& animator = MakeFigure(controller, flow.name);
    for (size_t i = 0; i < flow.beats.size(); ++i) {
      SCOPED_TRACE("beat " + std::to_string(i));
      flow.beats[i].act(animator);
      // Rounding keeps a product just below a whole number from losing a frame, and the extra
      // frame keeps a change due right at the end of a beat from being missed: 0.3 s gives 18 + 1
      // frames.
      engine.StepFrames(static_cast<int>(std::lround(flow.beats[i].seconds * 60)) + 1);
      EXPECT_EQ(animator.GetCurrentStateName(), std::string_view(flow.beats[i].state));
    }
  }
  // A misspelled or mistyped parameter would log a warning here.
  EXPECT_EQ(log.Count(LogLevel::Warning) + log.Count(LogLevel::Error), 0) << log.Dump();
}

TEST_F(StickFigureAnimationsTest, LosersAdvancedByARandomTimeCryOutOfStep) {
  Animator& first = MakeFigure(controller, "Second place");
  Animator& second = MakeFigure(controller, "Third place");
  for (Animator* loser : {&first, &second})
    loser->SetTrigger("cry");
  // The trigger is taken at the start of this update, so the time given goes to the crying itself.
  first.Update(0.2f);
  second.Update(0.9f);
  // Both advance by the same ten frames, which must leave the gap between them as it was.
  engine.StepFrames(10);
  EXPECT_EQ(first.GetCurrentStateName(), "Cry");
  EXPECT_EQ(second.GetCurrentStateName(), "Cry");
  // The clip lasts 1.6 s, so this turns the gap back into seconds: 0.9 - 0.2 = 0.7.
  EXPECT_NEAR((second.GetCurrentNormalizedTime() - first.GetCurrentNormalizedTime()) * 1.6f, 0.7f, 1e-3f);
}

TEST_F(StickFigureAnimationsTest, ClimbingFollowsTheStick) {
  Animator& animator = MakeFigure(controller);
  animator.SetBool("isClimbing", true);
  // Half a second, enough for Climb to have become the current state.
  engine.StepFrames(30);
  ASSERT_EQ(animator.GetCurrentStateName(), "Climb");
  const float up = animator.GetCurrentNormalizedTime();
  animator.SetFloat("climbSpeed", -1);
  engine.StepFrames(12);
  // Twelve frames are 0.2 s and the clip lasts 0.8 s, so at speed -1 the time runs back by 0.25.
  EXPECT_NEAR(animator.GetCurrentNormalizedTime(), up - 0.2f / 0.8f, 1e-3f);
  animator.SetFloat("climbSpeed", 0);
  // Setting the parameter does not move the bones, so this is the pose of the last climbing frame,
  // which must still be there twelve frames later.
  const Quaternion held = animator.GetBoneTransform(HumanBone::LEFT_UPPER_ARM)->localRotation();
  engine.StepFrames(12);
  ExpectSameRotation(animator.GetBoneTransform(HumanBone::LEFT_UPPER_ARM)->localRotation(), held, 0.01f);
}

TEST_F(StickFigureAnimationsTest, GetUpClipsStartFromTheWayTheFigureLanded) {
  // The ragdoll picks the get-up by the hips' forward axis; each clip starts lying that way.
  struct Lying {
    const char* state;
    float seconds;
    bool faceUp;
  };
  // The knock-down is measured near its end instead of its start, since there it is the landing
  // that must lie face up.
  for (Lying c :
       {Lying{"GetUpFromBack", 0, true}, Lying{"GetUpFromBelly", 0, false}, Lying{"KnockDown", 0.7f, true}}) {
    SCOPED_TRACE(c.state);
    Posed(c.state, c.seconds);
    // The hips' forward axis points out of the belly, so its height is near 1 lying on the back
    // and near -1 lying on the belly.
    const float forwardY = figure->GetBoneTransform(HumanBone::HIPS)->forward().y;
    // The sign is flipped for the belly so that one limit serves both; 0.8 allows a tilt of about
    // 37 degrees.
    EXPECT_GT(c.faceUp ? forwardY : -forwardY, 0.8f);
    // Lying on the ground: the hips low, nothing under it.
    EXPECT_LT(At(HumanBone::HIPS).y, 0.2f);
    EXPECT_GT(Lowest({HumanBone::HIPS, HumanBone::HEAD, HumanBone::LEFT_HAND, HumanBone::RIGHT_HAND}),
              -0.02f);
    // The underside of the head has to be close to the ground, so it is not held up in the air.
    EXPECT_LT(HeadCenter().y - StickFigureProportions{}.headRadius, 0.05f);
  }
}

TEST_F(StickFigureAnimationsTest, ClipsHoldThePosesTheyAreNamedFor) {
  const StickFigureProportions p;
  const float headTop = p.TotalHeight();

  // Two moments of the run with opposite feet ahead, which shows that the stride alternates.
  Posed("Run", 0);
  EXPECT_GT(At(HumanBone::LEFT_FOOT).z, At(HumanBone::RIGHT_FOOT).z + 0.2f);  // left foot ahead...
  EXPECT_GT(At(HumanBone::RIGHT_HAND).z, At(HumanBone::LEFT_HAND).z + 0.1f);  // ...right arm ahead
  Posed("Run", 0.3f);
  EXPECT_GT(At(HumanBone::RIGHT_FOOT).z, At(HumanBone::LEFT_FOOT).z + 0.2f);

  Posed("Celebrate", 0.35f);  // top of the jump
  // Measured against the height of the standing figure, not against the head during the jump.
  EXPECT_GT(At(HumanBone::LEFT_HAND).y, headTop);
  EXPECT_GT(At(HumanBone::RIGHT_HAND).y, headTop);
  EXPECT_GT(LowestFoot(), 0.15f);

  // Several moments, because the hands have to stay at the face while the body sobs.
  for (float t : {0.0f, 0.5f, 1.1f}) {
    Posed("Cry", t);
    EXPECT_LT(Vector3::Distance(At(HumanBone::LEFT_HAND), HeadCenter()), p.headRadius + 0.12f);
    EXPECT_LT(Vector3::Distance(At(HumanBone::RIGHT_HAND), HeadCenter()), p.headRadius + 0.12f);
  }

  Posed("Slide", 0.2f);
  EXPECT_LT(At(HumanBone::HIPS).y, 0.3f);                               // sitting
  EXPECT_GT(At(HumanBone::LEFT_FOOT).z, At(HumanBone::HIPS).z + 0.4f);  // legs out in front

  Posed("Fall", 0.1f);
  EXPECT_GT(At(HumanBone::LEFT_HAND).y, At(HumanBone::NECK).y);  // arms flung up
  EXPECT_GT(At(HumanBone::RIGHT_HAND).y, At(HumanBone::NECK).y);

  Posed("Climb", 0);
  // The hands take turns on the ladder, and the left one is the upper at the start of the clip.
  EXPECT_GT(At(HumanBone::LEFT_HAND).y, headTop - 0.1f);  // reaching for the next rung

  // The push thrusts both hands out to its side; the left push is its mirror image.
  Posed("PushRight", 0.24f);
  // The midpoint of the hands. It is stored as a value because the next Posed moves the same
  // figure.
  const Vector3 rightThrust = (At(HumanBone::LEFT_HAND) + At(HumanBone::RIGHT_HAND)) * 0.5f;
  Posed("PushLeft", 0.24f);
  const Vector3 leftThrust = (At(HumanBone::LEFT_HAND) + At(HumanBone::RIGHT_HAND)) * 0.5f;
  EXPECT_GT(rightThrust.x, 0.15f);
  EXPECT_GT(rightThrust.z, 0.3f);
  // A mirror image negates x and keeps y and z, within a millimetre if a unit is a metre.
  ExpectNear(leftThrust, {-rightThrust.x, rightThrust.y, rightThrust.z}, 1e-3f);
}

TEST_F(StickFigureAnimationsTest, StandingClipsKeepTheFeetOnTheGround) {
  // Through every clip played on the ground the feet stay out of the floor; the clips that stand end up
  // standing where Idle stands, so their fades do not dip or float.
  const char* grounded[] = {"Idle",      "Run",   "PushRight",     "PushLeft",       "Dance",    "Cry",
                            "Celebrate", "Slide", "GetUpFromBack", "GetUpFromBelly", "KnockDown"};
  for (const char* state : grounded) {
    SCOPED_TRACE(state);
    const float length = controller->states[controller->FindState(state)].length;
    float lowest = 1e9f;
    // Forty equal steps with both ends included. A dip shorter than a step can fall between two
    // samples.
    for (int i = 0; i <= 40; ++i) {
      Posed(state, length * static_cast<float>(i) / 40.0f);
      lowest = std::min(lowest, LowestFoot());
    }
    // Leaves a little room for the soles to sink in while the feet roll.
    EXPECT_GT(lowest, -0.03f);
  }
  Posed("Idle", 0);
  // Copied before the figure is posed again, as the reference for the two get-ups.
  const float idleHips = At(HumanBone::HIPS).y;
  for (const char* state : {"GetUpFromBack", "GetUpFromBelly"}) {
    // Late enough in both clips for the figure to be upright again.
    Posed(state, 0.7f);
    EXPECT_NEAR(At(HumanBone::HIPS).y, idleHips, 0.02f) << state;
    // Both sides are limited here: feet above the ground are as wrong as feet in it.
    EXPECT_NEAR(LowestFoot(), 0, 0.02f) << state;
  }
}

}  // namespace
}  // namespace sky::test
