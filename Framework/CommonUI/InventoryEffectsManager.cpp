/*
 * Runs pooled gem bursts and one shared key effect from launch to arrival. AddGems claims a pool
 * index and starts two routines on it: one feeds in particles in small batches, the other hands
 * the index back once the effect is empty. Update meanwhile steps the active effects towards the
 * HUD, counts arrivals and raises their events last. The pool vector can grow and move its
 * elements, so the routines hold an index and look the effect up again after each wait.
 */
#include "Framework/CommonUI/InventoryEffectsManager.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "Framework/ChestRoom/ChestRoomEvents.h"
#include "Framework/CommonUI/ChestRoomKeys.h"
#include "Framework/Core/EventManager.h"
#include "Framework/Core/Events.h"
#include "Framework/Core/Singleton.h"
#include "Framework/Core/UiFind.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/data/Registry.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace sky {

Ref<InventoryEffectsManager> InventoryEffectsManager::instance;

namespace {

[[nodiscard]] Vector2 ScreenCentreOf(const Transform& t) {
  auto* rect = t.gameObject().GetComponent<ui::RectTransform>();
  if (rect == nullptr) return {t.position().x, t.position().y};
  Vector2 corners[4];
  rect->GetWorldCorners(corners);
  return (corners[0] + corners[2]) * 0.5f;
}

[[nodiscard]] Vector2 ScreenCentre() {
  return {float(Screen::width()) * 0.5f, float(Screen::height()) * 0.5f};
}

}  // namespace

SKY_COMPONENT(InventoryEffectsManager, "InventoryEffectsManager") {
  fields.Add("gemSettings", &InventoryEffectsManager::gemSettings)
      .Add("keySettings", &InventoryEffectsManager::keySettings)
      .Add("gemColor", &InventoryEffectsManager::gemColor)
      .Add("gemRimColor", &InventoryEffectsManager::gemRimColor)
      .Add("keyColor", &InventoryEffectsManager::keyColor)
      .Add("keyRimColor", &InventoryEffectsManager::keyRimColor);
}

// Fields not set here keep the gem values, such as damping 3.5 and steer 7. A spin of zero leaves
// a key at its starting tilt.
GemParticleSettings InventoryEffectsManager::KeyDefaults() {
  GemParticleSettings key;
  key.size = 64;
  key.burstSpeedMin = 120;
  key.burstSpeedMax = 200;
  key.attractDelay = 0.15f;
  key.attractRamp = 0.4f;
  key.attractSpeed = 1300;
  key.spinMax = 0;
  key.lifetime = 3;
  key.absorbRadius = 30;
  return key;
}

void InventoryEffectsManager::Awake() {
  Singleton::SetInstance(this, instance);
  EventManager::Listen<Events::Core::End>(this, [this] { Clear(); });
  EventManager::Listen<Events::UI::AddGemParticlesWorld>(
      this, [this](const Events::UI::AddGemParticlesWorld& e) { AddGems(e.position, e.particleCount); });
  gemEffects_.reserve(GEM_PARTICLE_SYSTEMS_POOL_SIZE);
  // The queue holds positions in gemEffects_, so elements must not be removed or reordered.
  for (int i = 0; i < GEM_PARTICLE_SYSTEMS_POOL_SIZE; ++i) {
    gemEffects_.emplace_back();
    availableGemEffects_.push_back(i);
  }
}

void InventoryEffectsManager::OnDestroy() {
  if (instance.Get() == this) instance = nullptr;
}

// ---- gem bursts -----------------------------------------------------------------------------------------

int InventoryEffectsManager::TakeGemEffect() {
  if (!availableGemEffects_.empty()) {
    const int index = availableGemEffects_.front();
    availableGemEffects_.pop_front();
    return index;
  }
  // Every pair is busy: one more joins the pool for good.
  gemEffects_.emplace_back();
  // The new index is not queued here; it enters the queue on its first release.
  return static_cast<int>(gemEffects_.size()) - 1;
}

void InventoryEffectsManager::AddGems(Vector3 position, int particleCount) {
  if (particleCount <= 0) return;
  // With NaN the distance test never passes and steering is skipped, so such gems would drift
  // until they expire.
  if (!std::isfinite(position.x) || !std::isfinite(position.y)) {
    Log::Warning("Gem burst at a position that is not a number ignored", this);
    return;
  }
  const int count = std::min(particleCount, MAX_BURST_PARTICLES);
  const int index = TakeGemEffect();
  // Bound only after TakeGemEffect, which may reallocate the vector and leave an earlier reference
  // dangling.
  GemParticleEffect& effect = gemEffects_[size_t(index)];
  effect.active = true;
  effect.fieldActive = true;
  // Set before the routines start, so IsDone stays false while the burst still has particles to
  // emit.
  effect.pendingEmits = count;
  effect.emitterPosition = {position.x, position.y};
  effect.target = GemTarget();
  StartRoutine(EmitRoutine(index, effect.emitterPosition, count));
  StartRoutine(ReleaseRoutine(index));
}

Routine InventoryEffectsManager::EmitRoutine(int index, Vector2 position, int count) {
  int remaining = count;
  // The cap only guards against a burst that can never finish.
  for (int round = 0; remaining > 0 && round <= MAX_BURST_PARTICLES; ++round) {
    GemParticleEffect& effect = gemEffects_[size_t(index)];
    effect.emitterPosition = position;
    const int batch = std::min(PARTICLES_PER_EMIT, remaining);
    (void)EmitParticles(effect, batch, gemSettings, PixelScale());
    // The full batch is subtracted even when a full buffer took fewer, so the loop ends. Seven
    // gems go out as 2, 2, 2 and 1, with pendingEmits at 5, 3, 1 and 0 and three waits between.
    remaining -= batch;
    effect.pendingEmits = remaining;
    if (remaining > 0) co_await WaitRealSeconds(EMIT_INTERVAL);
  }
  gemEffects_[size_t(index)].pendingEmits = 0;
}

Routine InventoryEffectsManager::ReleaseRoutine(int index) {
  co_await WaitRealSeconds(FIELD_DELAY);
  co_await WaitRealSeconds(FIELD_HOLD);
  // Reached after 2.5 seconds at the earliest; the lambda captures the index because the pool may
  // grow during the wait.
  co_await WaitUntil([this, index] { return gemEffects_[size_t(index)].IsDone(); });
  ReleaseGemEffect(index);
}

void InventoryEffectsManager::ReleaseGemEffect(int index) {
  GemParticleEffect& effect = gemEffects_[size_t(index)];
  // Clear also releases idle effects, whose index is already queued; without this test it would be
  // queued twice and two bursts could share one effect.
  const bool wasBusy = effect.active;
  effect.active = false;
  effect.fieldActive = false;
  effect.pendingEmits = 0;
  effect.particles.clear();
  if (wasBusy) availableGemEffects_.push_back(index);
}

// ---- keys -----------------------------------------------------------------------------------------------

void InventoryEffectsManager::AddKey(Vector3 worldPosition) {
  keyEffect_.active = true;
  keyEffect_.fieldActive = true;
  keyEffect_.emitterPosition = WorldToUi(worldPosition);
  if (!std::isfinite(keyEffect_.emitterPosition.x) || !std::isfinite(keyEffect_.emitterPosition.y))
    keyEffect_.emitterPosition = ScreenCentre();
  // Keys in flight share one target, so a new key redirects those before it to its slot.
  keyEffect_.target = KeyTarget(ChestRoomKeyCount());
  (void)EmitParticles(keyEffect_, 1, keySettings, PixelScale());
}

Vector2 InventoryEffectsManager::WorldToUi(Vector3 worldPosition) {
  const Camera* camera = Camera::main();
  if (camera == nullptr) return ScreenCentre();
  const Vector3 v = camera->WorldToViewportPoint(worldPosition);
  // Viewport coordinates run from 0 to 1 across the screen, so 0.5, 0.5 at 1920 by 1080 gives 960,
  // 540.
  return {v.x * float(Screen::width()), v.y * float(Screen::height())};
}

// ---- every frame ----------------------------------------------------------------------------------------

void InventoryEffectsManager::Update() {
  StepEffects(Time::unscaledDeltaTime());
}

void InventoryEffectsManager::StepEffects(float dt) {
  const float scale = PixelScale();
  // The counter may move (safe area, a resized window), so the target is read every frame.
  const Vector2 gemTarget = GemTarget();
  int absorbedGems = 0;
  for (GemParticleEffect& effect : gemEffects_) {
    if (!effect.active) continue;
    effect.target = gemTarget;
    StepParticles(effect, dt, gemSettings, scale);
    absorbedGems += AbsorbParticles(effect, gemSettings.absorbRadius * scale);
  }
  int absorbedKeys = 0;
  // Live particles alone decide whether keys are stepped, not the active flag. Their target stays
  // the one AddKey set.
  if (keyEffect_.HasLiveParticles()) {
    StepParticles(keyEffect_, dt, keySettings, scale);
    absorbedKeys = AbsorbParticles(keyEffect_, keySettings.absorbRadius * scale);
  }
  // Raised after the loops: a listener may start another burst, which can grow the pool.
  for (int i = 0; i < absorbedGems; ++i)
    EventManager::Raise<Events::UI::GemParticleAbsorbed>();
  for (int i = 0; i < absorbedKeys; ++i)
    EventManager::Raise(Events::ChestRoom::KeyCountChanged(ChestRoomKeyCount()));
}

void InventoryEffectsManager::Clear() {
  // Routines stop first; one still emitting would put gems into an effect just handed back to the
  // pool.
  StopAllRoutines();
  for (int i = 0; i < static_cast<int>(gemEffects_.size()); ++i)
    ReleaseGemEffect(i);
  keyEffect_.particles.clear();
}

// ---- places ---------------------------------------------------------------------------------------------

float InventoryEffectsManager::PixelScale() const {
  const auto* canvas = gameObject().GetComponentInParent<ui::Canvas>();
  const float scale = canvas ? canvas->scaleFactor() : 1.0f;
  // A zero or NaN scale would stop the particles or spoil their positions, so 1 is used instead.
  return std::isfinite(scale) && scale > 0 ? scale : 1.0f;
}

Transform* InventoryEffectsManager::Inventory() const {
  const Transform* canvas = transform().parent();
  return canvas ? canvas->Find(INVENTORY_NAME) : nullptr;
}

Vector2 InventoryEffectsManager::GemTarget() const {
  Transform* inventory = Inventory();
  Transform* icon = inventory ? FindDescendant(*inventory, GEM_TARGET_PATH) : nullptr;
  // Without the icon, gems fly to the top middle of the screen and still count as arrived there.
  if (icon == nullptr) return {ScreenCentre().x, float(Screen::height())};
  return ScreenCentreOf(*icon);
}

Vector2 InventoryEffectsManager::KeyTarget(int keyCount) const {
  Transform* inventory = Inventory();
  Transform* keys = inventory ? FindDescendant(*inventory, KEYS_NAME) : nullptr;
  if (keys == nullptr) return {ScreenCentre().x, float(Screen::height())};
  // The newest key's slot; a count outside the three slots goes to the nearest one.
  const int slot = std::clamp(keyCount - 1, 0, 2);
  // Count 2 gives slot 1 and so Key2; count 0 clamps to Key1 and count 5 to Key3. A missing slot
  // falls back to the centre of the whole key row.
  Transform* slotObject = keys->Find("Key" + std::to_string(slot + 1));
  return ScreenCentreOf(slotObject ? *slotObject : *keys);
}

}  // namespace sky
