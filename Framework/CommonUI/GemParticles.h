#pragma once
// The flying gems and keys of the inventory as plain data, in screen pixels (origin bottom-left, y up). An
// effect bursts its particles out with random velocities; once its field is on, each particle is steered
// into the field's target after a short free flight. The buffer is reserved once; a full buffer drops new
// particles instead of growing.
#include <cstddef>
#include <vector>

#include "engine/core/Vector.h"

namespace sky {

template <class T>
class FieldTable;

// How particles move, in canvas units (multiplied by the canvas scale into pixels) and seconds.
struct GemParticleSettings {
  float size = 30;            // edge of the gem
  float burstSpeedMin = 260;  // units per second, straight out of the emitter
  float burstSpeedMax = 620;
  float burstDamping = 3.5f;  // per second, slows the free flight
  float attractDelay = 0.2f;  // seconds of free flight before the field pulls
  float attractRamp = 0.35f;  // seconds over which the pull grows to full
  float attractSpeed = 1500;  // units per second a pulled particle heads for the target at
  float attractSteer = 7;     // per second, how fast a particle turns towards the target
  float lifetime = 3.5f;      // seconds; a particle that never arrives is gone after this
  float spinMax = 120;        // degrees per second either way
  float tiltMax = 28;         // degrees either way from upright
  float absorbRadius = 26;    // units from the target that count as arrived

  static void Describe(FieldTable<GemParticleSettings>& fields);
};

struct GemParticle {
  Vector2 position;
  Vector2 velocity;
  float age = 0;
  float angle = 0;  // degrees
  float spin = 0;   // degrees per second
  float sizeScale = 1;
};

struct GemParticleEffect {
  static constexpr size_t GEM_BUFFER_SIZE = 300;
  static constexpr size_t KEY_BUFFER_SIZE = 10;

  explicit GemParticleEffect(size_t bufferSize = GEM_BUFFER_SIZE) : capacity(bufferSize) {
    particles.reserve(bufferSize);
  }

  size_t capacity;
  std::vector<GemParticle> particles;  // the live ones, in no particular order
  bool active = false;
  bool fieldActive = false;
  int pendingEmits = 0;  // particles of the running burst not emitted yet
  Vector2 emitterPosition;
  Vector2 target;

  [[nodiscard]] bool HasLiveParticles() const { return !particles.empty(); }
  [[nodiscard]] bool IsDone() const { return particles.empty() && pendingEmits == 0; }
};

// Adds up to `count` particles at the emitter; the number actually added (fewer when the buffer is full).
int EmitParticles(GemParticleEffect& effect, int count, const GemParticleSettings& settings,
                  float pixelScale);
// Moves every particle by `dt` seconds and removes those past their lifetime.
void StepParticles(GemParticleEffect& effect, float dt, const GemParticleSettings& settings,
                   float pixelScale);
// Removes the particles that reached the target (within the radius, or level with it or above); how many.
[[nodiscard]] int AbsorbParticles(GemParticleEffect& effect, float radiusPixels);

}  // namespace sky
