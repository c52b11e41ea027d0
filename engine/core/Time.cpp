/*
 * Answers questions about time from one TimeState that belongs to the current engine. The state is
 * looked up through Engine::Current() on each call, so nothing is cached here and the setters
 * change what later reads return.
 */
#include "engine/core/Time.h"

#include <algorithm>

#include "engine/core/Engine.h"

namespace sky {
namespace {
TimeState& State() {
  return Engine::Current().time();
}
}  // namespace

float Time::deltaTime() {
  const TimeState& t = State();
  return t.inFixedStep ? t.fixedDeltaTime : t.deltaTime;
}
float Time::unscaledDeltaTime() {
  return State().unscaledDeltaTime;
}
float Time::fixedDeltaTime() {
  return State().fixedDeltaTime;
}
float Time::time() {
  const TimeState& t = State();
  return static_cast<float>(t.inFixedStep ? t.fixedTime : t.time);
}
double Time::timeAsDouble() {
  return State().time;
}
float Time::unscaledTime() {
  return static_cast<float>(State().unscaledTime);
}
float Time::realtimeSinceStartup() {
  Engine& engine = Engine::Current();
  // Under a virtual clock the stored unscaledTime is returned in place of a real clock reading.
  return static_cast<float>(engine.UsesVirtualClock() ? engine.time().unscaledTime
                                                      : engine.RealSecondsSinceStart());
}
float Time::timeScale() {
  return State().timeScale;
}
void Time::SetTimeScale(float scale) {
  // A negative scale is stored as 0, which stops game time instead of reversing it.
  State().timeScale = std::max(0.0f, scale);
}
float Time::maximumDeltaTime() {
  return State().maximumDeltaTime;
}
void Time::SetMaximumDeltaTime(float seconds) {
  // The stored limit is at least one physics step: with a step of 0.02, asking for 0.01 stores
  // 0.02.
  State().maximumDeltaTime = std::max(State().fixedDeltaTime, seconds);
}
int64_t Time::frameCount() {
  return State().frameCount;
}
bool Time::inFixedTimeStep() {
  return State().inFixedStep;
}
int Time::targetFrameRate() {
  return State().targetFrameRate;
}
void Time::SetTargetFrameRate(int framesPerSecond) {
  State().targetFrameRate = framesPerSecond;
}

}  // namespace sky
