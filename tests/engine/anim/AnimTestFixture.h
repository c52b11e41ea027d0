#pragma once
// An engine on a virtual clock of 1/60 s with the animation module, a captured log and the game's assets
// folder; helpers build a stick figure and small clips and controllers in code.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/anim/AnimationAssets.h"
#include "engine/anim/AnimationModule.h"
#include "engine/anim/Animator.h"
#include "engine/anim/StickFigureSkeleton.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/data/Resources.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/Expect.h"

namespace sky::test {

inline constexpr float FRAME = 1.0f / 60.0f;

class AnimTest : public sky::test::EngineFixture {
 protected:
  AnimTest() : sky::test::EngineFixture(FRAME) {
    Resources::SetRoot(SKYSTAIRS_SOURCE_DIR "/assets");
    AnimationAssets::ClearCache();
    module = engine.AddModule<AnimationModule>();
  }
  ~AnimTest() override { AnimationAssets::ClearCache(); }

  // A character root with the stick figure's bones and an animator on the root.
  Animator& MakeFigure(std::shared_ptr<const AnimatorController> controller = nullptr,
                       const char* name = "Figure") {
    GameObject* root = GameObject::Create(name);
    BuildStickFigureSkeleton(*root);
    auto* animator = root->AddComponent<Animator>();
    if (controller) animator->SetController(std::move(controller));
    return *animator;
  }

  // A clip turning one bone about x from 0 to `degrees` over `length` seconds (linear).
  static std::shared_ptr<const AnimationClip> SwingClip(const std::string& name, HumanBone bone,
                                                        float degrees, float length = 1, bool loop = true) {
    auto clip = std::make_shared<AnimationClip>(name, length, loop);
    clip->BoneTrack(bone).rotation = {RotationKey::Euler(0, 0, 0, 0),
                                      RotationKey::Euler(length, degrees, 0, 0)};
    return clip;
  }
  // A clip holding one bone at a fixed rotation about x.
  static std::shared_ptr<const AnimationClip> HoldClip(const std::string& name, HumanBone bone, float degrees,
                                                       float length = 1, bool loop = true) {
    auto clip = std::make_shared<AnimationClip>(name, length, loop);
    clip->BoneTrack(bone).rotation = {RotationKey::Euler(0, degrees, 0, 0)};
    return clip;
  }

  static float AngleX(const Transform& t) {
    float x = t.localEulerAngles().x;
    return x > 180 ? x - 360 : x;
  }

  [[nodiscard]] std::string Messages(LogLevel level) const {
    std::string out;
    for (const LogRecord& record : log.Records())
      if (record.level == level) out += record.message + "\n";
    return out;
  }
  AnimationModule* module = nullptr;
};

using sky::test::ExpectNear;

inline void ExpectSameRotation(Quaternion actual, Quaternion expected, float degrees = 0.05f) {
  EXPECT_LT(Quaternion::Angle(actual, expected), degrees);
}

}  // namespace sky::test
