#pragma once
// Sprite particles simulated on the CPU in game time (or real time for UI effects): bursts and a steady rate,
// start colour, size, speed and lifetime, gravity, drag, and attraction by force fields. With the same seed
// and the same frame times a system produces the same particles, so tests and replays agree. Particles are
// drawn as camera-facing sprites.
#include <cstdint>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Vector.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace sky {

template <class T>
class FieldTable;

class ParticleForceField;

struct Particle {
  Vector3 position;  // world space, or the system's local space when it simulates locally
  Vector3 velocity;
  Color startColor = Color::White();
  float startSize = 1;
  float startLifetime = 1;
  float remainingLifetime = 1;  // set to 0 or below and the particle dies on the next step
  float rotation = 0;           // degrees, around the view axis
  float angularVelocity = 0;    // degrees per second
  uint32_t randomSeed = 0;

  [[nodiscard]] float NormalizedAge() const {
    return startLifetime > 0 ? Mathf::Clamp01(1 - remainingLifetime / startLifetime) : 1;
  }
};

// A value picked uniformly between two constants (equal for a constant).
struct ParticleRange {
  float min = 1, max = 1;
  constexpr ParticleRange() = default;
  constexpr ParticleRange(float constant) : min(constant), max(constant) {}  // NOLINT: a constant converts
  constexpr ParticleRange(float min_, float max_) : min(min_), max(max_) {}
};

enum class ParticleShape : uint8_t {
  Cone,    // from a disc of shapeRadius, spreading by shapeAngle around the object's forward (+z)
  Sphere,  // from inside a ball of shapeRadius (its surface with emitFromShell), outwards
  Point,   // from the object's position, in every direction
};

class ParticleSystem : public Component {
 public:
  static void Describe(FieldTable<ParticleSystem>& fields);
  ParticleSystem();
  ~ParticleSystem() override;

  // Main.
  float duration = 1;  // seconds of one emission cycle
  bool looping = true;
  bool playOnAwake = true;
  ParticleRange startLifetime{1};
  ParticleRange startSpeed{5};
  ParticleRange startSize{0.25f};
  ParticleRange startRotation{0};
  ParticleRange angularVelocity{0};
  Color startColor = Color::White();
  Color startColor2 = Color::White();  // with randomBetweenTwoColors, each particle picks between the two
  bool randomBetweenTwoColors = false;
  float gravityModifier = 0;  // multiples of 9.81 m/s² downwards
  float drag = 0;             // fraction of velocity lost per second
  int maxParticles = 1000;
  bool worldSpace = true;
  bool useUnscaledTime = false;
  uint32_t randomSeed = 1;

  // Emission.
  float rateOverTime = 10;
  struct Burst {
    float time = 0;
    int count = 10;
    static void Describe(FieldTable<Burst>& fields);
  };
  std::vector<Burst> bursts;

  // Shape.
  ParticleShape shape = ParticleShape::Cone;
  float shapeAngle = 25;  // degrees
  float shapeRadius = 0.5f;
  bool emitFromShell = false;

  // Over lifetime: multiplies the start colour and size, from birth to death.
  bool colorOverLifetime = false;
  Color lifetimeStartColor = Color::White();
  Color lifetimeEndColor = Color::White().WithAlpha(0);
  bool sizeOverLifetime = false;
  float lifetimeStartSize = 1, lifetimeEndSize = 0;

  // Force fields: the listed ones, or, when the list is empty, every enabled field on a layer in the mask.
  bool externalForces = true;
  uint32_t forceFieldMask = 0xFFFFFFFFu;
  std::vector<Ref<ParticleForceField>> forceFields;

  MaterialPtr material;  // null: a soft white disc, alpha blended

  // Starts (or resumes) emitting. A stopped system restarts its cycle.
  void Play();
  // Stops emitting; living particles finish their lives unless `clear`.
  void Stop(bool clear = false);
  void Clear();
  // Emits `count` particles at once, playing or not.
  void Emit(int count);
  // Advances the simulation by `seconds` as frames would (Update does this every frame).
  void Simulate(float seconds);

  [[nodiscard]] bool isPlaying() const { return playing_ && (emitting_ || !particles_.empty()); }
  [[nodiscard]] bool isEmitting() const { return playing_ && emitting_; }
  [[nodiscard]] bool isStopped() const { return !isPlaying(); }
  [[nodiscard]] int particleCount() const { return int(particles_.size()); }
  [[nodiscard]] float time() const { return cycleTime_; }

  // Living particles, oldest first. Editing them (position, remainingLifetime = 0 to kill) takes effect at
  // once.
  [[nodiscard]] const std::vector<Particle>& particles() const { return particles_; }
  [[nodiscard]] std::vector<Particle>& MutableParticles() { return particles_; }
  int GetParticles(std::vector<Particle>& out) const;
  void SetParticles(const std::vector<Particle>& list);

  // Colour and size of a particle now, after the over-lifetime curves.
  [[nodiscard]] Color CurrentColor(const Particle& p) const;
  [[nodiscard]] float CurrentSize(const Particle& p) const;

  // Sprites for the renderer: four vertices per particle; corner offsets (already scaled and rotated) ride in
  // the normals' x and y.
  [[nodiscard]] const Mesh& BuildRenderMesh();
  [[nodiscard]] const MaterialPtr& RenderMaterial();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  float Random01();
  float Pick(ParticleRange r) { return r.min + (r.max - r.min) * Random01(); }
  void EmitOne();
  void Step(float dt);

  std::vector<Particle> particles_;
  Mesh mesh_;
  uint64_t rngState_ = 0;
  bool playing_ = false;
  bool emitting_ = false;
  float cycleTime_ = 0;
  float emissionDebt_ = 0;
  size_t nextBurst_ = 0;
  bool seeded_ = false;
};

// Pulls particles towards its position: an acceleration of `gravity` (units/s², negative pushes away)
// within `range` (0: everywhere), and, inside the range, a drag that lets particles settle instead of
// circling.
class ParticleForceField : public Component {
 public:
  static void Describe(FieldTable<ParticleForceField>& fields);
  ~ParticleForceField() override;
  float gravity = 10;
  float range = 0;
  float drag = 0;

  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace sky
