#pragma once
// An engine on a virtual clock of 1/60 s per frame with a tween module; tests step whole frames.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/tween/TweenModule.h"
#include "engine/tween/Tweens.h"
#include "tests/support/Expect.h"

namespace sky::test {

inline constexpr float FRAME = 1.0f / 60.0f;

class TweenFixture : public ::testing::Test {
 protected:
  TweenFixture() {
    engine.UseVirtualClock(FRAME);
    tweens = engine.AddModule<TweenModule>();
  }

  // Frames covering `seconds` (rounded to the nearest frame).
  void Seconds(float seconds) { engine.StepFrames(static_cast<int>(seconds * 60.0f + 0.5f)); }
  GameObject* MakeObject(const char* name = "Target") { return GameObject::Create(name); }

  // A float tween of `value` from its current value to `to`, linear unless changed.
  Tween FloatTween(float to, float duration, Object* target = nullptr) {
    return Tweens::To(
               target, [this] { return value; }, [this](float v) { value = v; }, to, duration)
        .SetEase(Ease::Linear);
  }
  // Records a named event in `events`.
  std::function<void()> Record(std::string name) {
    return [this, name] { events.push_back(name); };
  }

  Engine engine;
  TweenModule* tweens = nullptr;
  float value = 0;
  std::vector<std::string> events;
};

using sky::test::ExpectNear;

inline void ExpectSameRotation(Quaternion actual, Quaternion expected, float degrees = 0.05f) {
  EXPECT_LT(Quaternion::Angle(actual, expected), degrees);
}

}  // namespace sky::test
