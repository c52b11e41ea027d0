#pragma once
// Frame time as game code reads it, the one game clock. Game time is real time clamped to maximumDeltaTime
// (the game sets 1/15 s) and scaled by timeScale; physics runs in fixed steps of fixedDeltaTime game seconds.
// During a physics step deltaTime reads the fixed step, so movement code is the same in both callbacks.
#include <cstdint>

namespace sky {

struct TimeState {
  double time = 0;              // game seconds since start-up
  double unscaledTime = 0;      // real seconds since start-up (of the engine's clock)
  double fixedTime = 0;         // game seconds simulated by physics steps
  float deltaTime = 0;          // game seconds of this frame
  float unscaledDeltaTime = 0;  // real seconds of this frame
  float timeScale = 1;
  float maximumDeltaTime = 1.0f / 3.0f;
  float fixedDeltaTime = 0.02f;
  int64_t frameCount = 0;        // frames begun since start-up
  int64_t physicsStepCount = 0;  // physics steps done since start-up
  bool inFixedStep = false;
  int targetFrameRate = 60;
};

// Static view of the current engine's time.
class Time {
 public:
  [[nodiscard]] static float deltaTime();
  [[nodiscard]] static float unscaledDeltaTime();
  [[nodiscard]] static float fixedDeltaTime();
  [[nodiscard]] static float time();
  [[nodiscard]] static float unscaledTime();
  [[nodiscard]] static double timeAsDouble();
  // Real seconds since the engine started, read fresh (not frame-quantised) in windowed runs.
  [[nodiscard]] static float realtimeSinceStartup();
  [[nodiscard]] static float timeScale();
  static void SetTimeScale(float scale);
  [[nodiscard]] static float maximumDeltaTime();
  static void SetMaximumDeltaTime(float seconds);
  [[nodiscard]] static int64_t frameCount();
  [[nodiscard]] static bool inFixedTimeStep();
  [[nodiscard]] static int targetFrameRate();
  static void SetTargetFrameRate(int framesPerSecond);
};

}  // namespace sky
