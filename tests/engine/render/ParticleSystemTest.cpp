/*
 * Tests how particles are born, move and die, mostly by calling Simulate with chosen time steps,
 * so that the results do not hang on real time. Each test builds an Engine before its objects. A
 * system starts playing as soon as it is added, so tests that want an exact number of particles
 * call Stop(true) first and then Emit. The emission test instead steps the whole engine on a
 * virtual clock, which brings in the time scale.
 */
#include "engine/render/ParticleSystem.h"

#include <gtest/gtest.h>

#include "engine/core/Engine.h"

namespace sky {
namespace {

// Speed, lifetime and size are ranges rather than single values, so the random numbers show in
// every particle and different seeds can be told apart.
ParticleSystem* MakeSystem(const char* name, uint32_t seed) {
  GameObject* o = GameObject::Create(name);
  o->transform().SetPosition({1, 2, 3});
  auto* ps = o->AddComponent<ParticleSystem>();
  ps->randomSeed = seed;
  ps->startSpeed = {2, 6};
  ps->startLifetime = {1, 3};
  ps->startSize = {0.1f, 0.5f};
  ps->gravityModifier = 0.3f;
  ps->rateOverTime = 50;
  ps->shape = ParticleShape::Cone;
  return ps;
}

// Compares in order, with no tolerance for size and lifetime: equal seeds and equal steps must
// repeat the same sequence, not merely a similar cloud.
bool SameParticles(const ParticleSystem& a, const ParticleSystem& b) {
  if (a.particleCount() != b.particleCount()) return false;
  for (size_t i = 0; i < a.particles().size(); ++i) {
    const Particle& p = a.particles()[i];
    const Particle& q = b.particles()[i];
    if (!(p.position == q.position) || !(p.velocity == q.velocity) || p.startSize != q.startSize ||
        p.remainingLifetime != q.remainingLifetime)
      return false;
  }
  return true;
}

TEST(ParticleSystemTest, TheSameSeedGivesTheSameParticles) {
  Engine engine;
  ParticleSystem* a = MakeSystem("A", 42);
  ParticleSystem* b = MakeSystem("B", 42);
  ParticleSystem* c = MakeSystem("C", 43);
  for (ParticleSystem* ps : {a, b, c}) {
    ps->Emit(20);
    for (int i = 0; i < 90; ++i)
      ps->Simulate(1.0f / 60.0f);
  }
  // Emit gave 20, so a higher count shows that the steady rate added particles during the 1.5
  // simulated seconds. It also keeps the comparisons below from passing on empty systems.
  ASSERT_GT(a->particleCount(), 20);
  EXPECT_TRUE(SameParticles(*a, *b));
  EXPECT_FALSE(SameParticles(*a, *c));

  // Clearing starts the sequence again from the seed.
  a->Clear();
  b->Clear();
  a->Emit(5);
  b->Emit(5);
  EXPECT_TRUE(SameParticles(*a, *b));
}

TEST(ParticleSystemTest, EmissionFollowsTheRateAndTheCycleInGameTime) {
  Engine engine;
  engine.UseVirtualClock(1.0f / 60.0f);
  GameObject* o = GameObject::Create("Fountain");
  auto* ps = o->AddComponent<ParticleSystem>();
  ps->rateOverTime = 30;
  // Longer than the whole test runs, so no particle dies and the count equals the number born.
  ps->startLifetime = 10;
  ps->duration = 2;
  ps->looping = false;
  EXPECT_TRUE(ps->isPlaying());  // plays on awake
  engine.StepFrames(60);
  // 60 frames of 1/60 s at 30 per second give 30; the margin of one allows for rounding in the
  // adding up of frame times.
  EXPECT_NEAR(ps->particleCount(), 30, 1);
  engine.StepFrames(120);  // the two-second cycle ended after about 60 particles
  EXPECT_NEAR(ps->particleCount(), 60, 1);
  EXPECT_FALSE(ps->isEmitting());
  EXPECT_TRUE(ps->isPlaying());  // its particles still live

  // At time scale 0 nothing moves or is born.
  ps->Play();
  // Play comes first so that an unchanged count is due to the time scale and not to the finished
  // cycle. The scale is set back to 1 below.
  Time::SetTimeScale(0);
  int before = ps->particleCount();
  Vector3 firstPosition = ps->particles()[0].position;
  engine.StepFrames(30);
  EXPECT_EQ(ps->particleCount(), before);
  EXPECT_EQ(ps->particles()[0].position, firstPosition);
  Time::SetTimeScale(1);

  // Passing true removes the living particles as well, whereas the end of the cycle left them to
  // live on.
  ps->Stop(true);
  EXPECT_EQ(ps->particleCount(), 0);
  EXPECT_FALSE(ps->isPlaying());
}

struct BurstCase {
  const char* name;
  int emit;
  int maxParticles;
  int expected;
};

TEST(ParticleSystemTest, BurstsAreCappedByTheMaximum) {
  const std::vector<BurstCase> cases = {
      {"burst", 25, 1000, 25}, {"capped", 25, 10, 10}, {"nothing", 0, 1000, 0}, {"negative", -5, 1000, 0}};
  for (const auto& c : cases) {
    Engine engine;
    auto* ps = GameObject::Create("P")->AddComponent<ParticleSystem>();
    ps->playOnAwake = false;
    // The system already plays once it is added, and its steady emission would otherwise mix with
    // the burst being counted.
    ps->Stop(true);
    ps->maxParticles = c.maxParticles;
    ps->Emit(c.emit);
    EXPECT_EQ(ps->particleCount(), c.expected) << c.name;
    // Living particles alone make a system count as playing, so a burst of 25 does and a burst of
    // 0 or −5 does not.
    EXPECT_EQ(ps->isPlaying(), c.expected > 0) << c.name;
    EXPECT_FALSE(ps->isEmitting()) << c.name;  // a burst does not start the steady emission
  }
}

TEST(ParticleSystemTest, ParticlesDieAfterTheirLifetimeOrWhenKilled) {
  Engine engine;
  auto* ps = GameObject::Create("P")->AddComponent<ParticleSystem>();
  ps->Stop(true);
  ps->startLifetime = 0.5f;
  ps->Emit(10);
  // After this step 0.1 s of the 0.5 s lifetime is left. The step of 0.01 s then removes only the
  // particle set to 0, and the step of 0.2 s outlasts the other nine.
  ps->Simulate(0.4f);
  EXPECT_EQ(ps->particleCount(), 10);
  ps->MutableParticles()[3].remainingLifetime = 0;
  ps->Simulate(0.01f);
  EXPECT_EQ(ps->particleCount(), 9);
  ps->Simulate(0.2f);
  EXPECT_EQ(ps->particleCount(), 0);
  EXPECT_FALSE(ps->isPlaying());
}

TEST(ParticleSystemTest, GravityAndSpeedMoveParticlesAsBallistics) {
  Engine engine;
  GameObject* o = GameObject::Create("P");
  o->transform().SetEulerAngles({-90, 0, 0});  // forward points up
  auto* ps = o->AddComponent<ParticleSystem>();
  ps->Stop(true);
  // With no angle and no radius the cone shrinks to a single ray, so the particle starts at the
  // origin and flies exactly along forward.
  ps->shapeAngle = 0;
  ps->shapeRadius = 0;
  ps->startSpeed = 10;
  ps->startLifetime = 5;
  ps->gravityModifier = 1;
  ps->Emit(1);
  ASSERT_EQ(ps->particleCount(), 1);
  EXPECT_NEAR(ps->particles()[0].velocity.y, 10, 1e-4f);
  ps->Simulate(1);
  // v = v0 − g t; semi-implicit Euler lands within a step's worth of the exact height v0 t − g t²/2.
  EXPECT_NEAR(ps->particles()[0].velocity.y, 10 - 9.81f, 1e-3f);
  // The exact height is 5.095. A single step of one second would land at 0.19, so passing needs
  // Simulate to split long steps: at 1/60 s the error is about 0.08.
  EXPECT_NEAR(ps->particles()[0].position.y, 10 - 9.81f / 2, 0.2f);
}

TEST(ParticleSystemTest, ForceFieldsPullParticlesIn) {
  Engine engine;
  GameObject* target = GameObject::Create("Counter");
  target->transform().SetPosition({0, 10, 0});
  auto* field = target->AddComponent<ParticleForceField>();
  field->gravity = 30;
  // Drag takes away the speed gained on the way in; without it the particles would keep swinging
  // through the field's centre instead of gathering there.
  field->drag = 3;

  auto makeCloud = [](const char* name) {
    GameObject* o = GameObject::Create(name);
    auto* ps = o->AddComponent<ParticleSystem>();
    ps->Stop(true);
    ps->shape = ParticleShape::Sphere;
    ps->shapeRadius = 1;
    ps->startSpeed = 1;
    ps->startLifetime = 20;
    ps->randomSeed = 9;
    // Clearing bit 3 hides that other field from every cloud, so only the cloud that lists it
    // explicitly can feel it.
    ps->forceFieldMask = ~(1u << 3);  // the other field lives on layer 3
    ps->Emit(50);
    return ps;
  };
  ParticleSystem* pulled = makeCloud("Pulled");
  ParticleSystem* free = makeCloud("Free");
  free->externalForces = false;
  ParticleSystem* listed = makeCloud("Listed");
  GameObject* other = GameObject::Create("OtherField");
  other->SetLayer(3);
  other->transform().SetPosition({0, -10, 0});
  auto* otherField = other->AddComponent<ParticleForceField>();
  otherField->gravity = 30;
  otherField->drag = 3;
  // The list works although the mask excludes layer 3, so a listed field is not filtered by the
  // mask.
  listed->forceFields.push_back(otherField);

  auto meanDistance = [&](const ParticleSystem& ps, Vector3 to) {
    float sum = 0;
    for (const Particle& p : ps.particles())
      sum += Vector3::Distance(p.position, to);
    // The lifetime of 20 s outlasts every run here, so the count stays at 50 and is never zero.
    return sum / float(ps.particleCount());
  };
  float start = meanDistance(*pulled, {0, 10, 0});
  for (int i = 0; i < 240; ++i)
    for (ParticleSystem* ps : {pulled, free, listed})
      ps->Simulate(1.0f / 60.0f);
  EXPECT_LT(meanDistance(*pulled, {0, 10, 0}), 1.5f);
  // At speed 1 for 4 s in all directions the cloud spreads, but its mean distance stays near the
  // starting value.
  EXPECT_GT(meanDistance(*free, {0, 10, 0}), start * 0.8f);
  // A system with its own list of fields answers to those only.
  EXPECT_LT(meanDistance(*listed, {0, -10, 0}), 1.5f);

  // A field with a range leaves particles outside it alone; a disabled field pulls nothing.
  field->range = 0.5f;
  ParticleSystem* far = makeCloud("Far");
  for (int i = 0; i < 60; ++i)
    far->Simulate(1.0f / 60.0f);
  EXPECT_GT(meanDistance(*far, {0, 10, 0}), 9);
  field->range = 0;
  field->SetEnabled(false);
  ParticleSystem* off = makeCloud("Off");
  for (int i = 0; i < 60; ++i)
    off->Simulate(1.0f / 60.0f);
  EXPECT_GT(meanDistance(*off, {0, 10, 0}), 9);
}

TEST(ParticleSystemTest, LocalSimulationMovesWithTheObjectAndSpritesAreBuilt) {
  Engine engine;
  GameObject* o = GameObject::Create("Local");
  auto* ps = o->AddComponent<ParticleSystem>();
  ps->Stop(true);
  ps->worldSpace = false;
  ps->shape = ParticleShape::Point;
  ps->startSpeed = 0;
  ps->startColor = Color::Red();
  ps->colorOverLifetime = true;
  ps->startLifetime = 2;
  ps->Emit(3);
  // Moved after the particles were emitted, which is the case where local and world simulation
  // differ.
  o->transform().SetPosition({5, 0, 0});
  ps->Simulate(1);
  for (const Particle& p : ps->particles())
    EXPECT_EQ(p.position, Vector3{});  // local: the object's move carries them along when drawn
  const Mesh& sprites = ps->BuildRenderMesh();
  // Three sprites of 4 vertices and 2 triangles: 12 vertices and 18 indices.
  EXPECT_EQ(sprites.vertices.size(), 12u);
  EXPECT_EQ(sprites.indices.size(), 18u);
  // Half-way through its life the colour is half-way to the end colour's transparent white.
  EXPECT_NEAR(sprites.colors[0].a, 0.5f, 1e-3f);
  // Red and white both have full red, so the mix keeps it at 1 while only alpha falls.
  EXPECT_NEAR(sprites.colors[0].r, 1.0f, 1e-3f);
}

}  // namespace
}  // namespace sky
