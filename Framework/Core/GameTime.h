#pragma once
// The game's capped frame time: a hitch (a loading spike, an app switch) never moves the game by more than
// 1/15 s in one frame. There is one clock: this component caps the engine's own (sky::Time) when it is
// created, and its reads are a door onto it, so code reading either sees the same frame. It also keeps the
// capped time since start and counts how many target-rate frames the last frame was worth, for code that
// steps per frame.
#include <cstdint>

#include "engine/core/Component.h"

namespace sky {
template <class T>
class FieldTable;

class GameTime : public sky::Component {
 public:
  static void Describe(sky::FieldTable<GameTime>& fields);
  static constexpr float MAX_DELTA_TIME = 0.0666667f;

  [[nodiscard]] static float DeltaTime();
  [[nodiscard]] static float UnscaledDeltaTime();
  [[nodiscard]] static float RealTimeSinceStart() { return realTime; }
  [[nodiscard]] static float TimeSinceStart() { return time; }
  [[nodiscard]] static float UnscaledTimeSinceStart() { return unscaledTime; }
  [[nodiscard]] static int FrameEquivalence();
  [[nodiscard]] static int UnscaledFrameEquivalence();
  // Back to the state at start-up (a new run, or a test).
  static void Reset();

  void Awake() override;
  void Update() override;

  static float realTime, time, unscaledTime;
  static float equivalenceTimer, unscaledEquivalenceTimer;
  static int frameEquivalence, unscaledFrameEquivalence;
  static int64_t lastFrameEquivalenceUpdateFrameNumber;

 private:
  static void UpdateFrameEquivalence();
};

}  // namespace sky
