/*
 * Simulates one effect's particles through free functions over a GemParticleEffect, holding no
 * state of its own. EmitParticles fills the buffer up to its capacity, StepParticles ages, steers
 * and moves what is live, and AbsorbParticles removes and counts what arrived. Absorbing after
 * stepping lets a particle count in the frame it gets there, while one that expires in the step is
 * dropped uncounted.
 */
#include "Framework/CommonUI/GemParticles.h"

#include <algorithm>
#include <cmath>

#include "Framework/Core/CRandom.h"
#include "engine/data/FieldTable.h"

namespace sky {

namespace {

constexpr float TWO_PI = 6.28318530718f;

[[nodiscard]] float Length(Vector2 v) {
  return std::sqrt(v.x * v.x + v.y * v.y);
}

// 0 before the delay, 1 after the ramp, smooth in between.
[[nodiscard]] float PullWeight(float age, const GemParticleSettings& settings) {
  // A ramp of zero would divide by zero below, so it becomes a hard switch at the delay.
  if (settings.attractRamp <= 0) return age >= settings.attractDelay ? 1.0f : 0.0f;
  const float t = std::clamp((age - settings.attractDelay) / settings.attractRamp, 0.0f, 1.0f);
  // Smoothstep: with a delay of 0.2 and a ramp of 0.35, age 0.375 gives t 0.5 and weight 0.5,
  // while age 0.2875 gives t 0.25 and weight about 0.16.
  return t * t * (3 - 2 * t);
}

}  // namespace

void GemParticleSettings::Describe(FieldTable<GemParticleSettings>& fields) {
  fields.Add("size", &GemParticleSettings::size)
      .Add("burstSpeedMin", &GemParticleSettings::burstSpeedMin)
      .Add("burstSpeedMax", &GemParticleSettings::burstSpeedMax)
      .Add("burstDamping", &GemParticleSettings::burstDamping)
      .Add("attractDelay", &GemParticleSettings::attractDelay)
      .Add("attractRamp", &GemParticleSettings::attractRamp)
      .Add("attractSpeed", &GemParticleSettings::attractSpeed)
      .Add("attractSteer", &GemParticleSettings::attractSteer)
      .Add("lifetime", &GemParticleSettings::lifetime)
      .Add("spinMax", &GemParticleSettings::spinMax)
      .Add("tiltMax", &GemParticleSettings::tiltMax)
      .Add("absorbRadius", &GemParticleSettings::absorbRadius);
}

int EmitParticles(GemParticleEffect& effect, int count, const GemParticleSettings& settings,
                  float pixelScale) {
  int added = 0;
  for (; added < count && effect.particles.size() < effect.capacity; ++added) {
    GemParticle p;
    p.position = effect.emitterPosition;
    // The random draws keep a fixed order; reordering or adding one changes the flights that
    // follow.
    const float direction = Utils::CRandom::Range(0.0f, TWO_PI);
    const float speed = Utils::CRandom::Range(settings.burstSpeedMin, settings.burstSpeedMax) * pixelScale;
    p.velocity = {std::cos(direction) * speed, std::sin(direction) * speed};
    p.angle = Utils::CRandom::Range(-settings.tiltMax, settings.tiltMax);
    p.spin = Utils::CRandom::Range(-settings.spinMax, settings.spinMax);
    p.sizeScale = Utils::CRandom::Range(0.8f, 1.15f);
    effect.particles.push_back(p);
  }
  return added;
}

void StepParticles(GemParticleEffect& effect, float dt, const GemParticleSettings& settings,
                   float pixelScale) {
  if (!(dt > 0)) return;
  // The exponential form keeps both factors from overshooting on a long frame; at 1/60 s a steer
  // rate of 7 closes about 11% of the gap.
  const float damping = std::exp(-settings.burstDamping * dt);
  const float steer = 1 - std::exp(-settings.attractSteer * dt);
  for (GemParticle& p : effect.particles) {
    p.age += dt;
    // Gems rock rather than spin, so they keep reading as gems.
    p.angle = std::clamp(p.angle + p.spin * dt, -settings.tiltMax, settings.tiltMax);
    if (std::fabs(p.angle) >= settings.tiltMax) p.spin = -p.spin;
    const float pull = effect.fieldActive ? PullWeight(p.age, settings) : 0.0f;
    if (pull > 0) {
      const Vector2 toTarget = effect.target - p.position;
      const float distance = Length(toTarget);
      if (distance > 1e-3f) {
        const Vector2 wanted = toTarget * (settings.attractSpeed * pixelScale / distance);
        p.velocity = p.velocity + (wanted - p.velocity) * (steer * pull);
      }
    }
    // Drag fades as the pull grows: no pull applies the full damping, a full pull applies none.
    p.velocity = p.velocity * (1 - (1 - damping) * (1 - pull));
    p.position = p.position + p.velocity * dt;
  }
  std::erase_if(effect.particles, [&](const GemParticle& p) { return p.age >= settings.lifetime; });
}

int AbsorbParticles(GemParticleEffect& effect, float radiusPixels) {
  const size_t before = effect.particles.size();
  const Vector2 target = effect.target;
  std::erase_if(effect.particles, [&](const GemParticle& p) {
    // The height test catches particles that jump past the circle in one step: with the target at
    // y 1000 and radius 26, y 974 counts at whatever x.
    return Length(p.position - target) <= radiusPixels || p.position.y >= target.y - radiusPixels;
  });
  return static_cast<int>(before - effect.particles.size());
}

}  // namespace sky
