#pragma once
// An engine on a virtual clock (1/60 s frames) with the tween module, the framework's types registered, the
// log captured, and the two buses on a "Managers" object: what most core tests start from.
#include <gtest/gtest.h>

#include <string>

#include "Framework/Core/EventManager.h"
#include "Framework/Core/FrameworkTypes.h"
#include "Framework/Core/MessageManager.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/tween/TweenModule.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/Expect.h"

namespace sky::test {

constexpr float FRAME = 1.0f / 60.0f;

class CoreFixture : public sky::test::EngineFixture {
 protected:
  CoreFixture() : sky::test::EngineFixture(FRAME) {
    RegisterFrameworkCoreTypes();
    tweens = engine.AddModule<sky::TweenModule>();
    managers = sky::GameObject::Create("Managers");
    bus = managers->AddComponent<EventManager>();
    queries = managers->AddComponent<MessageManager>();
  }

  // Frames until `done` holds, at most `limit`; the number of frames stepped.
  template <class Done>
  int StepUntil(Done&& done, int limit = 6000) {
    int frames = 0;
    while (!done() && frames < limit) {
      engine.Step();
      ++frames;
    }
    return frames;
  }

  [[nodiscard]] int Count(sky::LogLevel level, const std::string& exact) const {
    return sky::test::CountLog(log, level, exact);
  }
  sky::TweenModule* tweens = nullptr;
  sky::GameObject* managers = nullptr;
  EventManager* bus = nullptr;
  MessageManager* queries = nullptr;
};

}  // namespace sky::test
