/*
 * Drives an Animator through a small two-state controller and checks the time, bones and log
 * messages that result. Time moves in two ways: a test calls Update with its own delta, or steps
 * the engine so that the module advances the registered animators by game time. Update(0) appears
 * where a pose should be applied without time passing. The swing is linear over one second, so a
 * normalized time n inside the loop reads back from the spine as 90 * n degrees. Other tests swap
 * controllers, mirror a state and load an animator from a JSON template.
 */
#include <cmath>

#include "engine/anim/AnimationModule.h"
#include "engine/data/Resources.h"
#include "tests/engine/anim/AnimTestFixture.h"

namespace sky::test {
namespace {

class AnimatorTest : public AnimTest {
 protected:
  // "Swing" turns the spine from 0 to 90 degrees about x over 1 s, looping, at the speed parameter "mult";
  // "Still" holds the rest pose.
  std::shared_ptr<const AnimatorController> SwingController(float stateSpeed = 1) {
    AnimatorController c;
    c.name = "Test";
    // "mult" starts at 1, so the swing runs at its plain speed until a test changes it. "flag" and
    // "go" drive nothing here: the controller has no transitions, so they serve the parameter
    // checks alone.
    c.parameters = {{"mult", AnimatorParameterType::FLOAT, 1},
                    {"flag", AnimatorParameterType::BOOL},
                    {"go", AnimatorParameterType::TRIGGER}};
    AnimatorState swing{"Swing", SwingClip("Swing", HumanBone::SPINE, 90)};
    swing.speed = stateSpeed;
    swing.speedParameter = "mult";
    // The first state is the one a fresh animator starts in, which is why tests find "Swing"
    // without calling Play.
    c.states = {swing, {"Still"}};
    return AnimatorController::Create(std::move(c));
  }
};

TEST_F(AnimatorTest, DisabledAnimatorLeavesTheBonesWhereTheyAre) {
  Animator& animator = MakeFigure(SwingController());
  Transform& spine = *animator.GetBoneTransform(HumanBone::SPINE);
  Transform& hips = *animator.GetBoneTransform(HumanBone::HIPS);
  engine.StepFrames(15);  // a quarter of the swing
  EXPECT_NEAR(AngleX(spine), 22.5f, 0.5f);

  // The lambdas capture nothing, so they convert to plain function pointers. Each row pairs a way
  // of switching off with the matching way back on.
  struct Switch {
    const char* name;
    void (*off)(Animator&);
    void (*on)(Animator&);
  };
  const Switch switches[] = {
      {"component disabled", [](Animator& a) { a.SetEnabled(false); },
       [](Animator& a) { a.SetEnabled(true); }},
      {"object deactivated", [](Animator& a) { a.gameObject().SetActive(false); },
       [](Animator& a) { a.gameObject().SetActive(true); }},
  };
  for (const Switch& s : switches) {
    SCOPED_TRACE(s.name);
    s.off(animator);
    // Something else (a ragdoll) moves the bones meanwhile.
    spine.SetLocalRotation(Quaternion::Euler(0, 0, 70));
    hips.SetLocalPosition({0.3f, 0.2f, 0.1f});
    // Read after switching off and before any stepping, so the comparison below catches time that
    // creeps on. The second round starts one frame later than the first, because the animator is
    // reused.
    const float normalized = animator.GetCurrentNormalizedTime();
    engine.StepFrames(10);
    // A direct call must be ignored too, not just the module's own updates.
    animator.Update(0.5f);
    ExpectSameRotation(spine.localRotation(), Quaternion::Euler(0, 0, 70));
    ExpectNear(hips.localPosition(), {0.3f, 0.2f, 0.1f});
    EXPECT_FLOAT_EQ(animator.GetCurrentNormalizedTime(), normalized);
    // Enabled again, it carries on from its own time and puts the skeleton back in shape.
    s.on(animator);
    engine.Step();
    // One frame is added to the old time: the ten frames and the half second spent switched off
    // are not caught up. The clip lasts 1 s, so a frame in seconds is also its normalized length.
    EXPECT_NEAR(animator.GetCurrentNormalizedTime(), normalized + FRAME, 1e-4f);
    // In the first round this is 90 * (0.25 + 1/60), about 24 degrees.
    EXPECT_NEAR(AngleX(spine), 90 * (normalized + FRAME), 0.5f);
    ExpectNear(hips.localPosition(), {0, StickFigureProportions{}.HipsHeight(), 0});
  }
}

// For a clip of 1 s the expected time is the product of the three speeds and dt, with a negative
// dt or animator speed counted as zero. The time is not wrapped, but the pose is: 2.5 shows the
// pose at 0.5, 45 degrees, and -0.25 shows the pose at 0.75, 67.5 degrees.
struct AdvanceCase {
  const char* name;
  float animatorSpeed;
  float stateSpeed;
  float multiplier;
  float dt;
  float expectedNormalized;
  float expectedAngle;  // of the spine, degrees
};

TEST_F(AnimatorTest, ManualUpdateAdvancesNormalizedTime) {
  const AdvanceCase cases[] = {
      {"one quarter", 1, 1, 1, 0.25f, 0.25f, 22.5f},
      {"animator speed doubles it", 2, 1, 1, 0.25f, 0.5f, 45},
      {"state speed halves it", 1, 0.5f, 1, 0.25f, 0.125f, 11.25f},
      {"speed parameter scales it", 1, 1, 3, 0.25f, 0.75f, 67.5f},
      {"negative parameter plays backwards", 1, 1, -1, 0.25f, -0.25f, 67.5f},
      {"zero parameter holds", 1, 1, 0, 0.25f, 0, 0},
      {"several loops", 1, 1, 1, 2.5f, 2.5f, 45},
      {"negative delta is ignored", 1, 1, 1, -1, 0, 0},
      {"negative animator speed is ignored", -1, 1, 1, 0.25f, 0, 0},
  };
  for (const AdvanceCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A new figure for each row, so no time or parameter carries over from the row before.
    Animator& animator = MakeFigure(SwingController(c.stateSpeed), c.name);
    animator.speed = c.animatorSpeed;
    animator.SetFloat("mult", c.multiplier);
    animator.Update(c.dt);
    EXPECT_NEAR(animator.GetCurrentNormalizedTime(), c.expectedNormalized, 1e-5f);
    EXPECT_NEAR(AngleX(*animator.GetBoneTransform(HumanBone::SPINE)), c.expectedAngle, 0.01f);
  }
}

TEST_F(AnimatorTest, ModuleAdvancesEnabledAnimatorsByGameTime) {
  Animator& normal = MakeFigure(SwingController(), "Normal");
  Animator& menu = MakeFigure(SwingController(), "Menu");
  menu.updateMode = AnimatorUpdateMode::UNSCALED_TIME;
  Animator& off = MakeFigure(SwingController(), "Off");
  off.SetEnabled(false);
  // Disabling takes an animator off the module's count at once, before a frame has run.
  EXPECT_EQ(module->animatorCount(), 2u);
  Time::SetTimeScale(0.5f);
  // Thirty frames are 0.5 s of real time and, at half scale, 0.25 s of game time. The menu
  // animator runs on the first, the normal one on the second.
  engine.StepFrames(30);
  EXPECT_NEAR(normal.GetCurrentNormalizedTime(), 0.25f, 1e-4f);
  EXPECT_NEAR(menu.GetCurrentNormalizedTime(), 0.5f, 1e-4f);
  EXPECT_FLOAT_EQ(off.GetCurrentNormalizedTime(), 0);
  GameObject::Destroy(&normal.gameObject());
  // The count is read after a further step, so the test requires the destroyed animator to be gone
  // by the end of the next frame, not at once.
  engine.Step();
  EXPECT_EQ(module->animatorCount(), 1u);
}

TEST_F(AnimatorTest, BlendFromPoseFadesIntoTheAnimation) {
  struct Case {
    const char* name;
    bool holdStates;
    float normalizedAfterBlend;
  };
  for (Case c : {Case{"states play on", false, 0.1f}, Case{"states hold", true, 0}}) {
    SCOPED_TRACE(c.name);
    Animator& animator = MakeFigure(SwingController(), c.name);
    animator.SetFloat("mult", 0.25f);  // 0.1 normalized over the blend, 9 degrees
    Transform& spine = *animator.GetBoneTransform(HumanBone::SPINE);
    // Poses the figure once at time 0, so the angle set next replaces an animated one.
    animator.Update(0);
    spine.SetLocalRotation(Quaternion::Euler(-60, 0, 0));  // where a ragdoll left it
    // Takes the bones as they stand, so it has to follow the rotation set above.
    animator.BlendFromCurrentPose(0.4f, c.holdStates);
    EXPECT_TRUE(animator.IsBlendingFromPose());
    animator.Update(0.2f);
    // After 0.2 s at a quarter speed the state is at 0.05, which is 4.5 degrees; a held state
    // stays at 0.
    const float animated = c.holdStates ? 0 : 4.5f;
    // Half the blend has passed, so both poses weigh the same: (-60 + 4.5) / 2 = -27.75 degrees,
    // or -30 when the states hold.
    EXPECT_NEAR(AngleX(spine), (-60 + animated) / 2, 0.05f);
    animator.Update(0.2f);
    EXPECT_FALSE(animator.IsBlendingFromPose());
    // A held state has not moved at all by the end of the blend and plays from its start
    // afterwards.
    EXPECT_NEAR(animator.GetCurrentNormalizedTime(), c.normalizedAfterBlend, 1e-5f);
    EXPECT_NEAR(AngleX(spine), c.holdStates ? 0 : 9, 0.05f);
  }
  // A pose from another skeleton is refused.
  Animator& animator = MakeFigure(SwingController(), "Other");
  AnimatorPose wrong;
  // The bone count has to match the skeleton's; a mismatch logs a warning and starts no blend.
  wrong.bones.resize(3);
  animator.BlendFromPose(wrong, 1);
  EXPECT_FALSE(animator.IsBlendingFromPose());
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "BlendFromPose was given a pose of 3 bones for 19"))
      << log.Dump();
}

TEST_F(AnimatorTest, ParametersWarnOncePerName) {
  Animator& animator = MakeFigure(SwingController());
  animator.SetBool("nope", true);
  animator.SetBool("nope", true);
  animator.SetFloat("flag", 2);
  // Also the wrong type, but "flag" has been warned about already, so the exact text below has no
  // line for it. The second "nope" is silent for the same reason.
  animator.SetTrigger("flag");
  animator.Play("Zed");
  EXPECT_EQ(Messages(LogLevel::Warning),
            "Animator: parameter \"nope\" does not exist\n"
            "Animator: parameter \"flag\" is a bool, not a float\n"
            "Animator: no state \"Zed\" in controller \"Test\"\n");
  // The refused calls left the value alone.
  EXPECT_FALSE(animator.GetBool("flag"));
  // A hash made from the name reaches the same parameter as the name does.
  animator.SetBool(Animator::StringToHash("flag"), true);
  EXPECT_TRUE(animator.GetBool("flag"));
  animator.SetFloat(Animator::StringToHash("mult"), 0.5f);
  EXPECT_FLOAT_EQ(animator.GetFloat("mult"), 0.5f);
  // NaN is stored as 0 rather than kept or ignored: the value was 0.5 before.
  animator.SetFloat("mult", NAN);
  EXPECT_FLOAT_EQ(animator.GetFloat("mult"), 0);
  EXPECT_TRUE(animator.HasParameter("go"));
  EXPECT_FALSE(animator.HasParameter("nope"));
  // Playing the unknown state "Zed" left the current one running.
  EXPECT_EQ(animator.GetCurrentStateName(), "Swing");
}

TEST_F(AnimatorTest, NewControllerStartsFromItsDefaults) {
  Animator& animator = MakeFigure(SwingController());
  animator.SetBool("flag", true);
  animator.Play("Still");
  // A controller with the same content, but a new object: state and parameters go back to its
  // defaults instead of carrying over.
  animator.SetController(SwingController());
  EXPECT_EQ(animator.GetCurrentStateName(), "Swing");
  EXPECT_FALSE(animator.GetBool("flag"));
  animator.SetController(nullptr);
  // Without a controller these calls do nothing, and the trigger and the Play share a single
  // warning.
  animator.Update(1);
  animator.SetTrigger("go");
  animator.Play("Swing");
  EXPECT_EQ(animator.GetCurrentStateName(), "");
  EXPECT_EQ(Messages(LogLevel::Warning), "Animator: no controller; parameters and states are ignored\n");
  // Made without AnimatorController::Create, which the animator refuses with one error, ending up
  // with no controller.
  auto unbuilt = std::make_shared<AnimatorController>();
  animator.SetController(unbuilt);
  EXPECT_EQ(animator.controller(), nullptr);
  EXPECT_EQ(log.Count(LogLevel::Error), 1) << log.Dump();
}

TEST_F(AnimatorTest, MirroredStateSwapsLeftAndRight) {
  auto raise = std::make_shared<AnimationClip>("Raise", 1.0f, true);
  // A single key holds the arm at one angle for the whole clip.
  raise->BoneTrack(HumanBone::LEFT_UPPER_ARM).rotation = {RotationKey::Euler(0, -20, 0, -90)};
  AnimatorController c;
  // Both states share one clip; the closing true is what mirrors the second.
  c.states = {{"Left", raise}, {"Right", raise, 1, "", std::nullopt, true}};
  Animator& animator = MakeFigure(AnimatorController::Create(std::move(c)));
  Transform& left = *animator.GetBoneTransform(HumanBone::LEFT_UPPER_ARM);
  Transform& right = *animator.GetBoneTransform(HumanBone::RIGHT_UPPER_ARM);
  animator.Update(0);
  ExpectSameRotation(left.localRotation(), Quaternion::Euler(-20, 0, -90));
  ExpectSameRotation(right.localRotation(), Quaternion::Identity());
  animator.Play("Right");
  animator.Update(0);
  // The left arm was raised a moment ago and has to fall back to rest, since the mirrored clip now
  // drives the right one.
  ExpectSameRotation(left.localRotation(), Quaternion::Identity());
  // Mirroring left to right keeps the turn about x and negates the turn about z: -90 becomes 90.
  ExpectSameRotation(right.localRotation(), Quaternion::Euler(-20, 0, 90));
  // Raised sideways, each hand is out on its own side.
  EXPECT_GT(right.TransformPoint({0, -0.5f, 0}).x, right.position().x + 0.3f);
}

TEST_F(AnimatorTest, TemplatesNameTheAnimatorAndItsController) {
  auto trampoline = Resources::LoadFromText(R"({
    "name": "Trampoline",
    "components": [{ "type": "Animator", "controller": "Animations/Trampoline" }],
    "children": [{ "name": "Pad", "position": [0, 0.2, 0] }]
  })",
                                            "Props/Trampoline");
  ASSERT_NE(trampoline, nullptr) << log.Dump();
  GameObject* object = Resources::Instantiate(*trampoline);
  ASSERT_NE(object, nullptr) << log.Dump();
  Animator* animator = object->GetComponent<Animator>();
  ASSERT_NE(animator, nullptr);
  Transform& pad = *object->transform().Find("Pad");
  // Shows that the pad keeps its full size until the trigger arrives.
  engine.StepFrames(5);
  ExpectNear(pad.localScale(), {1, 1, 1});
  animator->SetTrigger("bounce");
  engine.StepFrames(6);  // squashed flat near 0.08 s
  EXPECT_LT(pad.localScale().y, 0.7f);
  ExpectNear(pad.localPosition(), {0, 0.2f, 0});  // only the keyed channel is driven
  // About two thirds of a second, enough for the bounce to end and the controller to return to
  // "Rest" by itself.
  engine.StepFrames(40);
  EXPECT_EQ(animator->GetCurrentStateName(), "Rest");
  ExpectNear(pad.localScale(), {1, 1, 1});

  // Drops earlier messages, so the search below sees those of the broken template alone.
  log.Clear();
  auto broken = Resources::LoadFromText(
      R"({"name": "T", "components": [{ "type": "Animator", "controller": "Animations/None" }]})",
      "Props/Broken");
  // The failure may come at loading or at instantiating; either way no object may result.
  EXPECT_EQ(broken ? Resources::Instantiate(*broken) : nullptr, nullptr);
  EXPECT_TRUE(log.Contains(LogLevel::Error,
                           "Props/Broken.json: T: component \"Animator\": field \"controller\": "
                           "controller \"Animations/None\" could not be loaded"))
      << log.Dump();
}

}  // namespace
}  // namespace sky::test
