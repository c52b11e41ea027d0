#pragma once
// The HUD's gem counter: an icon and the number. A reward of many gems waits for the first gem of its burst
// to arrive (at most MAX_PARTICLE_WAIT) and then counts up; spending counts down at once; a single gem shows
// at once with a pop of the number. Every arriving gem plays a tone that rises while gems keep coming, pops
// the icon and ticks the haptics, each rate-limited so that a large burst does not flood them. Lives at
// "Inventory/Gems" with the children "Text" and "Icon"; the game's UI manager initialises, shows and hides
// it.
#include "Framework/Core/UiElement.h"
#include "engine/core/Vector.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Text.h"

namespace sky {

class GemGroup : public UiElement {
 public:
  static void Describe(FieldTable<GemGroup>& fields);

  static constexpr Vector3 ADD_GEM_TEXT_SCALE{1.2f, 1.2f, 1};
  static constexpr Vector3 GEM_ABSORB_SCALE{1.2f, 1.2f, 1};
  static constexpr float MAX_PARTICLE_WAIT = 2;  // real seconds
  static constexpr float GEM_PITCH_STEP = 0.02f;
  static constexpr float GEM_PITCH_TIMEOUT = 0.5f;
  static constexpr float GEM_SOUND_MIN_INTERVAL = 0.03f;
  static constexpr float GEM_SCALE_MIN_INTERVAL = 0.03f;
  static constexpr float GEM_PARTICLE_VIBRATE_MIN_INTERVAL = 0.05f;
  static constexpr float COUNT_UP_SECONDS = 0.75f;
  static constexpr float COUNT_DOWN_SECONDS = 0.4f;
  static constexpr float TEXT_POP_SECONDS = 0.2f;
  static constexpr float ICON_POP_SECONDS = 0.05f;
  static constexpr const char* GEM_SOUND = "gem-pickup";

  static Ref<GemGroup> instance;

  void Init();
  void Show();
  void Hide();
  [[nodiscard]] bool IsShowing() const;
  // Jumps the number to where it is going and ends its pop.
  void ForceFinishAnimations();

  void Update() override;
  void OnDestroy() override;

  // The target value, and the number the text shows now.
  [[nodiscard]] int count() const { return count_; }
  [[nodiscard]] int shownCount() const { return shownCount_; }
  [[nodiscard]] bool waitingForParticles() const { return waitingForParticles_; }
  [[nodiscard]] float currentGemPitch() const { return currentGemPitch_; }
  [[nodiscard]] ui::Text* text() const { return text_.Get(); }
  [[nodiscard]] Transform* icon() const;

 private:
  void Reinitialise();
  void OnCountChanged(int newCount);
  void OnGemParticleAbsorbed();
  void AnimateCount();
  void ShowCount(int value);
  void PlayCollectSound();
  void PopIcon();
  void PopText();
  void StopWaiting() { waitingForParticles_ = false; }

  Ref<ui::Text> text_;
  Ref<GameObject> icon_;
  int count_ = 0;
  int shownCount_ = 0;
  int countAfterAnimation_ = 0;
  bool countChanged_ = false;
  bool countIncreased_ = false;
  bool largeCountChange_ = false;
  bool waitingForParticles_ = false;
  float particleWaitStartTime_ = 0;
  float currentGemPitch_ = 1;
  // Far in the past, so the first gem of a run plays, pops and buzzes.
  float lastGemPitchTime_ = -1000;
  float lastGemSoundTime_ = -1000;
  float lastGemParticleVibrateTime_ = -1000;
  float lastScaleTime_ = -1000;
  Vector3 initialTextScale_{1, 1, 1};
  Vector3 initialIconScale_{1, 1, 1};
  Tween countScaleTweener_;
  Tween gemScaleTweener_;
  Tween countTweener_;
  bool listenersInitialized_ = false;
};

}  // namespace sky
