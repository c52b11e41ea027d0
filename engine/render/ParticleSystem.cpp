/*
 * Simulates particles on the CPU and turns them into sprite quads for the renderer. Update passes
 * the frame time to Simulate, which cuts it into short steps; each Step emits what is due, moves
 * and ages the particles, then drops the dead ones. Stopping ends emission, while playing_ stays
 * set until the last particle is gone. Random draws share one generator state, so their order is
 * part of the result. BuildRenderMesh writes the living particles into a mesh that the system
 * reuses.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/RenderRegistry.h"

namespace sky {
namespace {

constexpr float MAX_SUBSTEP = 1.0f / 30.0f;  // keeps attraction stable when a frame is long
constexpr int MAX_SUBSTEPS = 100000;
constexpr int MAX_PARTICLES_CAP = 100000;
constexpr float GRAVITY = 9.81f;

// PCG32 (O'Neill, "PCG: A Family of Simple Fast Space-Efficient Statistically Good Algorithms"): a tiny
// generator whose sequence depends only on the seed, so particle effects replay exactly.
uint32_t Pcg32(uint64_t& state) {
  uint64_t old = state;
  state = old * 6364136223846793005ULL + 1442695040888963407ULL;
  uint32_t xorShifted = uint32_t(((old >> 18u) ^ old) >> 27u);
  uint32_t rot = uint32_t(old >> 59u);
  // A right rotation by rot bits. When rot is 0 the mask turns a left shift by 32, undefined for a
  // 32-bit value, into a shift by 0.
  return (xorShifted >> rot) | (xorShifted << ((32u - rot) & 31u));
}

}  // namespace

ParticleSystem::ParticleSystem() {
  mesh_.name = "Particles";
  mesh_.dynamic = true;
}

ParticleSystem::~ParticleSystem() {
  RenderRegistry<ParticleSystem>::Remove(this);
}

void ParticleSystem::Awake() {
  if (playOnAwake) Play();
}

void ParticleSystem::OnEnable() {
  RenderRegistry<ParticleSystem>::Add(this);
}

void ParticleSystem::OnDisable() {
  RenderRegistry<ParticleSystem>::Remove(this);
}

void ParticleSystem::Update() {
  Simulate(useUnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime());
}

// Seeding waits for the first draw, so a randomSeed set after construction still counts. Clear
// drops seeded_, which makes the next draw restart the sequence.
float ParticleSystem::Random01() {
  if (!seeded_) {
    rngState_ = 0;
    Pcg32(rngState_);
    rngState_ += randomSeed;
    Pcg32(rngState_);
    seeded_ = true;
  }
  // The top 24 bits fit a float exactly, and scaling by 1 / 2^24 keeps the result at or above 0
  // and below 1.
  return float(Pcg32(rngState_) >> 8) * (1.0f / 16777216.0f);
}

void ParticleSystem::Play() {
  if (!playing_ || !emitting_) {
    // A system that is already emitting keeps its place in the cycle.
    if (!emitting_) {
      cycleTime_ = 0;
      emissionDebt_ = 0;
      nextBurst_ = 0;
    }
    playing_ = true;
    emitting_ = true;
  }
}

void ParticleSystem::Stop(bool clear) {
  emitting_ = false;
  if (clear) Clear();
}

void ParticleSystem::Clear() {
  particles_.clear();
  seeded_ = false;
}

void ParticleSystem::Emit(int count) {
  count = std::clamp(count, 0, MAX_PARTICLES_CAP);
  for (int i = 0; i < count; ++i)
    EmitOne();
  // Emitting by hand makes the system play so that its particles live, without starting the emission cycle.
  if (count > 0) playing_ = true;
}

void ParticleSystem::EmitOne() {
  // A full system returns before drawing random numbers, so the limit also shifts the sequence
  // that later particles get.
  if (int(particles_.size()) >= std::clamp(maxParticles, 0, MAX_PARTICLES_CAP)) return;
  Particle p;
  Vector3 localPosition, localDirection;
  switch (shape) {
    case ParticleShape::Cone: {
      // Uniform point on the disc (sqrt for equal area); the direction leans out in proportion to the
      // distance from the axis, as from the apex of a cone with the given angle.
      float angle = Random01() * 2 * Mathf::PI;
      float r = std::sqrt(Random01());
      Vector3 radial{std::cos(angle), std::sin(angle), 0};
      localPosition = radial * (r * shapeRadius);
      // At 45 degrees spread is 1, so a particle at the rim (r = 1) leaves at 45 degrees and one
      // on the axis goes straight ahead. The clamp keeps the tangent finite.
      float spread = std::tan(std::clamp(shapeAngle, 0.0f, 89.0f) * Mathf::DEG_TO_RAD);
      localDirection = (Vector3{0, 0, 1} + radial * (r * spread)).Normalized();
      break;
    }
    case ParticleShape::Sphere:
    case ParticleShape::Point: {
      // Uniform direction on the sphere: z uniform in [-1, 1], angle uniform.
      float z = Random01() * 2 - 1;
      float angle = Random01() * 2 * Mathf::PI;
      float s = std::sqrt(std::max(0.0f, 1 - z * z));
      localDirection = {s * std::cos(angle), s * std::sin(angle), z};
      // The cube root fills the volume evenly: half the radius encloses an eighth of the ball, and
      // cbrt(0.125) is 0.5.
      float r = shape == ParticleShape::Point ? 0 : (emitFromShell ? 1.0f : std::cbrt(Random01()));
      localPosition = localDirection * (r * shapeRadius);
      break;
    }
  }
  float speed = Pick(startSpeed);
  if (worldSpace) {
    p.position = transform().TransformPoint(localPosition);
    p.velocity = transform().TransformDirection(localDirection) * speed;
  } else {
    p.position = localPosition;
    p.velocity = localDirection * speed;
  }
  // Drawn even when one colour is used, so switching randomBetweenTwoColors leaves the later picks
  // unchanged.
  float colorPick = Random01();
  p.startColor = randomBetweenTwoColors ? Color::Lerp(startColor, startColor2, colorPick) : startColor;
  p.startSize = Pick(startSize);
  p.startLifetime = std::max(1e-3f, Pick(startLifetime));
  p.remainingLifetime = p.startLifetime;
  p.rotation = Pick(startRotation);
  p.angularVelocity = Pick(angularVelocity);
  // This direct call does not seed the generator; the Random01 draws above have done so.
  p.randomSeed = Pcg32(rngState_);
  particles_.push_back(p);
}

void ParticleSystem::Simulate(float seconds) {
  // Written as a negation so that NaN is turned away along with zero and negative times.
  if (!(seconds > 0)) return;
  // A frame of 0.05 s gives ceil(1.5) = 2 steps of 0.025 s.
  int steps = std::clamp(int(std::ceil(seconds / MAX_SUBSTEP)), 1, MAX_SUBSTEPS);
  float dt = seconds / float(steps);
  for (int i = 0; i < steps; ++i)
    Step(dt);
}

// Emission runs before motion, so a new particle already ages and moves by dt in the step that
// creates it.
void ParticleSystem::Step(float dt) {
  if (playing_ && emitting_) {
    cycleTime_ += dt;
    // The fraction carries over: at 30 per second and dt 0.025 the debt is 0.75 and emits none,
    // then reaches 1.5, emits one and keeps 0.5.
    emissionDebt_ += std::max(0.0f, rateOverTime) * dt;
    int due = int(std::min(emissionDebt_, float(MAX_PARTICLES_CAP)));
    emissionDebt_ -= float(due);
    for (int i = 0; i < due; ++i)
      EmitOne();
    // nextBurst_ counts in time order, so a sorted copy is walked and the public list keeps its
    // own order.
    std::vector<Burst> ordered = bursts;
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const Burst& a, const Burst& b) { return a.time < b.time; });
    // One step can span several cycles: with duration 0.01, looping and dt 0.025 from time 0, the
    // time drops to 0.015 and then 0.005, and each wrap makes the bursts due again from the first.
    for (int guard = 0; guard < 1000; ++guard) {
      while (nextBurst_ < ordered.size() && ordered[nextBurst_].time <= cycleTime_)
        Emit(ordered[nextBurst_++].count);
      if (cycleTime_ < duration) break;
      if (!looping) {
        emitting_ = false;
        break;
      }
      // The minimum lets the time shrink even when duration is 0.
      cycleTime_ -= std::max(duration, 1e-3f);
      nextBurst_ = 0;
    }
  }

  // Forces in the simulation space.
  Vector3 gravity{0, -GRAVITY * gravityModifier, 0};
  struct Field {
    Vector3 position;
    float gravity, rangeSquared, drag;
  };
  std::vector<Field> fields;
  if (externalForces) {
    auto add = [&](ParticleForceField* f) {
      if (f == nullptr || !f->isActiveAndEnabled()) return;
      Vector3 at = f->transform().position();
      if (!worldSpace) at = transform().InverseTransformPoint(at);
      // A range of 0 or less is stored as -1, which the particle loop reads as unlimited.
      fields.push_back({at, f->gravity, f->range > 0 ? f->range * f->range : -1, f->drag});
    };
    if (!forceFields.empty()) {
      for (const auto& ref : forceFields)
        add(ref.Get());
    } else {
      for (ParticleForceField* f : RenderRegistry<ParticleForceField>::All()) {
        int layer = f->gameObject().layer();
        if (layer >= 0 && layer < 32 && (forceFieldMask & (1u << unsigned(layer))) && IsInCurrentEngine(*f))
          add(f);
      }
    }
  }
  // Gravity points down in the world, so a local simulation needs it turned into the object's
  // axes.
  if (!worldSpace) gravity = transform().InverseTransformDirection(gravity);

  for (Particle& p : particles_) {
    p.remainingLifetime -= dt;
    if (p.remainingLifetime <= 0) continue;
    Vector3 acceleration = gravity;
    float damping = drag;
    for (const Field& f : fields) {
      Vector3 toField = f.position - p.position;
      float d2 = toField.SqrMagnitude();
      if (f.rangeSquared >= 0 && d2 > f.rangeSquared) continue;
      // Dividing by the distance leaves a unit direction, so the pull is equally strong near and
      // far. A particle at the field's centre has no direction and gets no pull.
      if (d2 > 1e-10f) acceleration += toField / std::sqrt(d2) * f.gravity;
      damping += f.drag;
    }
    // Semi-implicit Euler: velocity first, then position with the new velocity.
    p.velocity += acceleration * dt;
    // The floor at 0 stops a particle under heavy drag instead of reversing it: damping 50 at dt
    // 0.025 would give a factor of -0.25.
    p.velocity *= std::max(0.0f, 1 - damping * dt);
    p.position += p.velocity * dt;
    p.rotation += p.angularVelocity * dt;
  }
  particles_.erase(std::remove_if(particles_.begin(), particles_.end(),
                                  [](const Particle& p) { return p.remainingLifetime <= 0; }),
                   particles_.end());
  if (!emitting_ && particles_.empty()) playing_ = false;
}

int ParticleSystem::GetParticles(std::vector<Particle>& out) const {
  out = particles_;
  return int(out.size());
}

void ParticleSystem::SetParticles(const std::vector<Particle>& list) {
  particles_ = list;
  // The cut comes before dead entries are dropped, so those count towards the limit.
  if (int(particles_.size()) > maxParticles) particles_.resize(size_t(std::max(0, maxParticles)));
  particles_.erase(std::remove_if(particles_.begin(), particles_.end(),
                                  [](const Particle& p) { return p.remainingLifetime <= 0; }),
                   particles_.end());
}

Color ParticleSystem::CurrentColor(const Particle& p) const {
  Color c = p.startColor;
  if (colorOverLifetime) {
    Color k = Color::Lerp(lifetimeStartColor, lifetimeEndColor, p.NormalizedAge());
    c = {c.r * k.r, c.g * k.g, c.b * k.b, c.a * k.a};
  }
  return c;
}

float ParticleSystem::CurrentSize(const Particle& p) const {
  float s = p.startSize;
  if (sizeOverLifetime) s *= Mathf::Lerp(lifetimeStartSize, lifetimeEndSize, p.NormalizedAge());
  return s;
}

const Mesh& ParticleSystem::BuildRenderMesh() {
  mesh_.vertices.clear();
  mesh_.normals.clear();
  mesh_.uvs.clear();
  mesh_.colors.clear();
  mesh_.indices.clear();
  static constexpr Vector2 CORNERS[4] = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
  for (const Particle& p : particles_) {
    if (p.remainingLifetime <= 0) continue;
    float size = CurrentSize(p);
    Color color = CurrentColor(p);
    float angle = p.rotation * Mathf::DEG_TO_RAD, c = std::cos(angle), s = std::sin(angle);
    auto base = uint32_t(mesh_.vertices.size());
    for (const Vector2& corner : CORNERS) {
      Vector2 offset{(corner.x * c - corner.y * s) * size, (corner.x * s + corner.y * c) * size};
      // The four vertices share the particle's centre; the offset in the normal is what spreads
      // them into a quad when drawn.
      mesh_.vertices.push_back(p.position);
      mesh_.normals.push_back({offset.x, offset.y, 0});
      mesh_.uvs.push_back({corner.x + 0.5f, corner.y + 0.5f});
      mesh_.colors.push_back(color);
    }
    mesh_.indices.insert(mesh_.indices.end(), {base, base + 2, base + 1, base, base + 3, base + 2});
  }
  mesh_.MarkChanged();
  return mesh_;
}

const MaterialPtr& ParticleSystem::RenderMaterial() {
  // Built once and shared by the systems without a material, so a change to it shows in all of
  // them.
  static const MaterialPtr fallback = [] {
    auto m = Material::Create(Shader::Particle, Color::White(), "Default-Particle");
    m->blend = BlendMode::Transparent;
    m->cull = CullMode::Off;
    return m;
  }();
  return material ? material : fallback;
}

ParticleForceField::~ParticleForceField() {
  RenderRegistry<ParticleForceField>::Remove(this);
}

void ParticleForceField::OnEnable() {
  RenderRegistry<ParticleForceField>::Add(this);
}

void ParticleForceField::OnDisable() {
  RenderRegistry<ParticleForceField>::Remove(this);
}

}  // namespace sky
