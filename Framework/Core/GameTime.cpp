/*
 * Caps the engine's frame time on Awake, then adds each frame's capped delta to static totals in
 * Update. The frame equivalences are worked out on demand instead, at the first query in a frame,
 * and both getters share that result.
 */
#include "Framework/Core/GameTime.h"

#include "engine/data/Registry.h"

#include <algorithm>

#include "engine/core/Time.h"

namespace sky {

SKY_COMPONENT(GameTime, "GameTime") {}

float GameTime::realTime = 0;
float GameTime::time = 0;
float GameTime::unscaledTime = 0;
float GameTime::equivalenceTimer = 0;
float GameTime::unscaledEquivalenceTimer = 0;
int GameTime::frameEquivalence = 1;
int GameTime::unscaledFrameEquivalence = 1;
int64_t GameTime::lastFrameEquivalenceUpdateFrameNumber = -1;

float GameTime::DeltaTime() {
  return sky::Time::deltaTime();
}

// The engine keeps the real frame time uncapped (real-time waits need it whole); the cap is the same one.
float GameTime::UnscaledDeltaTime() {
  return std::min(sky::Time::unscaledDeltaTime(), sky::Time::maximumDeltaTime());
}

void GameTime::Awake() {
  sky::Time::SetMaximumDeltaTime(MAX_DELTA_TIME);
}

void GameTime::Reset() {
  realTime = time = unscaledTime = 0;
  equivalenceTimer = unscaledEquivalenceTimer = 0;
  frameEquivalence = unscaledFrameEquivalence = 1;
  lastFrameEquivalenceUpdateFrameNumber = -1;
}

void GameTime::Update() {
  realTime += UnscaledDeltaTime();
  time += DeltaTime();
  unscaledTime += UnscaledDeltaTime();
}

int GameTime::FrameEquivalence() {
  UpdateFrameEquivalence();
  return frameEquivalence;
}

int GameTime::UnscaledFrameEquivalence() {
  UpdateFrameEquivalence();
  return unscaledFrameEquivalence;
}

void GameTime::UpdateFrameEquivalence() {
  int64_t frame = sky::Time::frameCount();
  // A second pass in the same frame would add the same delta to the timers twice.
  if (frame == lastFrameEquivalenceUpdateFrameNumber) return;
  lastFrameEquivalenceUpdateFrameNumber = frame;
  // A target rate of zero or less counts as 1, which keeps the division valid.
  const float f = 1.0f / static_cast<float>(std::max(1, sky::Time::targetFrameRate()));
  // Whole target frames in the time accumulated so far; the remainder carries over to the next frame.
  auto step = [f](float& timer, int& equivalence, float delta) {
    timer += delta;
    // At a target of 60, a delta of 0.04 s is 2.4 target frames: the result is 2 and about 0.0067
    // s carries over.
    equivalence = std::max(1, static_cast<int>(timer / f));
    timer -= f * static_cast<float>(equivalence);
    // The minimum of 1 can take more than the timer holds; clearing it keeps a short frame from
    // leaving a debt to later ones.
    if (timer < 0) timer = 0;
  };
  step(equivalenceTimer, frameEquivalence, DeltaTime());
  step(unscaledEquivalenceTimer, unscaledFrameEquivalence, UnscaledDeltaTime());
}

}  // namespace sky
