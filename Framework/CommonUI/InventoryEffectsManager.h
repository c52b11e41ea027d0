#pragma once
// The gems and keys that fly into the HUD's inventory. A gem burst (AddGems, or the AddGemParticlesWorld
// event) sprays particles from a point on the screen and pulls them into the gem counter; every particle
// that arrives raises GemParticleAbsorbed, which the counter turns into a tone, a pop and its count-up. A key
// picked up in the world flies to its slot and raises KeyCountChanged when it arrives.
//
// Positions are screen pixels (origin bottom-left, y up), the space RectTransform::GetWorldCorners gives; a
// burst's z is ignored. Bursts are pooled: three effects at start, one more whenever all are busy, and a busy
// effect is free again once its particles are gone. Emission and flight run in real time; the same shared
// random gives the same flight in every run. Headless runs simulate the same way without drawing.
#include <deque>
#include <vector>

#include "Framework/CommonUI/GemParticles.h"
#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/core/Vector.h"

namespace sky {

template <class T>
class FieldTable;

class InventoryEffectsManager : public Component {
 public:
  static void Describe(FieldTable<InventoryEffectsManager>& fields);

  static constexpr int GEM_PARTICLE_SYSTEMS_POOL_SIZE = 3;
  static constexpr float EMIT_INTERVAL = 0.03f;  // real seconds between two emissions of a burst
  static constexpr int PARTICLES_PER_EMIT = 2;
  static constexpr float FIELD_DELAY = 0.5f;  // real seconds, then FIELD_HOLD more, before a pair may
  static constexpr float FIELD_HOLD = 2.0f;   // go back to the pool (once its particles are gone)
  // A burst never asks for more than one effect's buffer.
  static constexpr int MAX_BURST_PARTICLES = static_cast<int>(GemParticleEffect::GEM_BUFFER_SIZE);
  static constexpr const char* INVENTORY_NAME = "Inventory";
  static constexpr const char* GEM_TARGET_PATH = "Gems/Icon";
  static constexpr const char* KEYS_NAME = "Keys";

  static Ref<InventoryEffectsManager> instance;

  GemParticleSettings gemSettings;
  GemParticleSettings keySettings = KeyDefaults();
  Color gemColor = Color(0.22f, 0.84f, 1.0f, 1.0f);
  Color gemRimColor = Color(0.07f, 0.36f, 0.78f, 1.0f);
  Color keyColor = Color(1.0f, 0.78f, 0.24f, 1.0f);
  Color keyRimColor = Color(0.72f, 0.42f, 0.05f, 1.0f);

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

  // A burst of `particleCount` gems from `position` (screen pixels) into the gem counter.
  void AddGems(Vector3 position, int particleCount);
  // One key from a point of the 3D world into the slot of the newest key. The chest room's count already
  // holds the new key.
  void AddKey(Vector3 worldPosition);
  // Screen pixels of a world point, as the main camera shows it (the screen centre without a camera).
  [[nodiscard]] static Vector2 WorldToUi(Vector3 worldPosition);
  // Removes every particle in flight and stops the bursts still emitting.
  void Clear();

  [[nodiscard]] const std::vector<GemParticleEffect>& gemEffects() const { return gemEffects_; }
  [[nodiscard]] const GemParticleEffect& keyEffect() const { return keyEffect_; }
  [[nodiscard]] size_t availableGemEffectCount() const { return availableGemEffects_.size(); }
  // Screen pixels per canvas unit of the canvas the effects are drawn on.
  [[nodiscard]] float PixelScale() const;
  // Where gems and the newest key fly to, in screen pixels.
  [[nodiscard]] Vector2 GemTarget() const;
  [[nodiscard]] Vector2 KeyTarget(int keyCount) const;

 private:
  [[nodiscard]] static GemParticleSettings KeyDefaults();
  [[nodiscard]] int TakeGemEffect();
  Routine EmitRoutine(int index, Vector2 position, int count);
  Routine ReleaseRoutine(int index);
  void ReleaseGemEffect(int index);
  void StepEffects(float dt);
  [[nodiscard]] Transform* Inventory() const;

  std::vector<GemParticleEffect> gemEffects_;
  std::deque<int> availableGemEffects_;
  GemParticleEffect keyEffect_{GemParticleEffect::KEY_BUFFER_SIZE};
};

}  // namespace sky
