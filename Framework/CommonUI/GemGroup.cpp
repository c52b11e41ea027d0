/*
 * Keeps the gem counter in step with the gem manager while letting the shown number lag behind for
 * effect. Count events store the new total and mark it as changed, and the next Update decides how
 * to show it: a step of one at once, a larger fall as a count down, a larger rise as a count up
 * that waits for the first gem particle to arrive. Single gems and arriving particles also play a
 * rising sound and pop the icon. Init must run before the rest, as it finds the label and icon and
 * records their resting scales; Show calls it when needed.
 */
#include "Framework/CommonUI/GemGroup.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "Framework/CommonUI/HudText.h"
#include "Framework/Core/AudioManager.h"
#include "Framework/Core/EventManager.h"
#include "Framework/Core/Events.h"
#include "Framework/Core/SfxManager.h"
#include "Framework/Core/Singleton.h"
#include "Framework/Core/Ui.h"
#include "Framework/Core/UiFind.h"
#include "Framework/Core/VibrationManager.h"
#include "Framework/Progression/GemManager.h"
#include "Framework/Progression/LevelManager.h"
#include "engine/core/Time.h"
#include "engine/data/Registry.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Text.h"

namespace sky {

Ref<GemGroup> GemGroup::instance;

SKY_COMPONENT(GemGroup, "GemGroup") {
  fields.Inherit<UiElement>();
}

namespace {

[[nodiscard]] float RealNow() {
  return Time::unscaledTime();
}

[[nodiscard]] int CurrentGemCount() {
  const GemManager* gems = GemManager::instance.Get();
  return gems ? gems->GetGemCount() : 0;
}

[[nodiscard]] bool IsBonusLevel() {
  const LevelManager* levels = LevelManager::instance.Get();
  return levels != nullptr && levels->IsBonusLevel();
}

}  // namespace

void GemGroup::Init() {
  Singleton::SetInstance(this, instance);
  if (ui::Text* label = ChildText(*this, "Text")) {
    text_ = label;
    // The resting scale that pops return to, so it has to be read while no pop is running.
    initialTextScale_ = label->transform().localScale();
  }
  if (Transform* found = FindDescendant(transform(), "Icon")) {
    icon_ = &found->gameObject();
    initialIconScale_ = found->localScale();
  }
  // Init can run more than once; a second set of listeners would handle the same event twice.
  if (!listenersInitialized_) {
    listenersInitialized_ = true;
    EventManager::Listen<Events::Core::Init>(this, [this] { Reinitialise(); });
    EventManager::Listen<Events::Progression::AddGems>(this, [this](const Events::Progression::AddGems& add) {
      // A single gem gets its sound and icon pop here. For larger amounts they come with the
      // particles as these are absorbed.
      if (add.count == 1) {
        PlayCollectSound();
        PopIcon();
      }
    });
    EventManager::Listen<Events::Progression::GemCountChanged>(
        this, [this](const Events::Progression::GemCountChanged& e) { OnCountChanged(e.gemCount); });
    EventManager::Listen<Events::UI::GemParticleAbsorbed>(this, [this] { OnGemParticleAbsorbed(); });
  }
  Reinitialise();
}

void GemGroup::OnDestroy() {
  // A newer counter may have taken the slot already, and then it must stay.
  if (instance.Get() == this) instance = nullptr;
}

void GemGroup::Reinitialise() {
  count_ = CurrentGemCount();
  ShowCount(count_);
  countChanged_ = false;
  countTweener_.Kill();
  countScaleTweener_.Kill();
  // Killing the pop leaves the label at whatever scale it had reached, so the resting scale is put
  // back.
  if (ui::Text* label = text_.Get()) label->transform().SetLocalScale(initialTextScale_);
  StopWaiting();
  currentGemPitch_ = 1;
  particleWaitStartTime_ = 0;
  countAfterAnimation_ = count_;
}

Transform* GemGroup::icon() const {
  GameObject* object = icon_.Get();
  return object ? &object->transform() : nullptr;
}

// ---- showing --------------------------------------------------------------------------------------------

void GemGroup::Show() {
  if (!listenersInitialized_) Init();
  Ui::SetActive(gameObject(), true);
  OnCountChanged(CurrentGemCount());
}

void GemGroup::Hide() {
  Ui::SetActive(gameObject(), false);
}

bool GemGroup::IsShowing() const {
  return gameObject().activeSelf();
}

// ---- the number -----------------------------------------------------------------------------------------

void GemGroup::OnCountChanged(int newCount) {
  // Both flags compare with the old count_, so they must be set before it is overwritten. From 40
  // to 41 is a small rise, from 40 to 65 a large one.
  countIncreased_ = newCount > count_;
  // Widened before subtracting, so that two counts far apart can't overflow an int.
  largeCountChange_ = std::llabs(static_cast<long long>(newCount) - count_) > 1;
  count_ = newCount;
  countChanged_ = true;
}

void GemGroup::Update() {
  const float now = RealNow();
  if (waitingForParticles_ && now - particleWaitStartTime_ > MAX_PARTICLE_WAIT) {
    // The burst never reached the counter (or there was none): count up anyway.
    StopWaiting();
    AnimateCount();
  }
  if (!countChanged_) return;
  if (largeCountChange_) {
    // Updated even during a wait, so a second large rise joins the first and one count up covers
    // both.
    countAfterAnimation_ = count_;
    if (!countIncreased_) {
      countTweener_.Kill();
      StopWaiting();
      AnimateCount();
    } else if (!waitingForParticles_) {
      // The number stays as it is until a particle is absorbed or MAX_PARTICLE_WAIT has passed.
      // The start time is not renewed by further rises, so they can't put the count off again and
      // again.
      waitingForParticles_ = true;
      particleWaitStartTime_ = now;
    }
  } else {
    // A small change overrides a running count and shows the exact total, or the old tween would
    // write over it in later frames.
    countTweener_.Kill();
    StopWaiting();
    countAfterAnimation_ = count_;
    ShowCount(count_);
  }
  // Finishes the last text pop first, so that two tweens never drive the same scale.
  if (countScaleTweener_.IsActive()) countScaleTweener_.Complete();
  if (countIncreased_ && !largeCountChange_) PopText();
  countChanged_ = false;
}

void GemGroup::ShowCount(int value) {
  shownCount_ = value;
  if (ui::Text* label = text_.Get()) label->text = std::to_string(value);
}

void GemGroup::AnimateCount() {
  // Starts from the number on screen, not from the old total, so a count that is cut short
  // continues without a jump.
  const int from = shownCount_;
  countTweener_.Kill();
  const float seconds = countAfterAnimation_ >= from ? COUNT_UP_SECONDS : COUNT_DOWN_SECONDS;
  Ref<GemGroup> self(this);
  countTweener_ = Tweens::Value(this, float(from), float(countAfterAnimation_), seconds,
                                [self](float value) {
                                  if (GemGroup* group = self.Get())
                                    group->ShowCount(static_cast<int>(std::lround(value)));
                                })
                      .SetEase(Ease::OutQuad)
                      .SetUpdate(true);
}

void GemGroup::PopText() {
  ui::Text* label = text_.Get();
  if (label == nullptr) return;
  Transform& t = label->transform();
  t.SetLocalScale(ADD_GEM_TEXT_SCALE);
  countScaleTweener_ =
      Tweens::Scale(t, initialTextScale_, TEXT_POP_SECONDS).SetEase(Ease::Linear).SetUpdate(true);
}

void GemGroup::ForceFinishAnimations() {
  if (waitingForParticles_) {
    // Finishing means the number the counter is heading for, even if its gems are still in flight.
    StopWaiting();
    AnimateCount();
  }
  // Comes after the block above, so that a count up started there is completed as well.
  countTweener_.Complete();
  countScaleTweener_.Complete();
}

// ---- arriving gems --------------------------------------------------------------------------------------

void GemGroup::OnGemParticleAbsorbed() {
  PlayCollectSound();
  PopIcon();
  // The first particle of a burst starts the count; later ones find no wait and add just sound,
  // icon pop and vibration.
  if (waitingForParticles_) {
    StopWaiting();
    AnimateCount();
  }
  const float now = RealNow();
  if (now - lastGemParticleVibrateTime_ > GEM_PARTICLE_VIBRATE_MIN_INTERVAL) {
    lastGemParticleVibrateTime_ = now;
    VibrationManager::Selection();
  }
}

void GemGroup::PlayCollectSound() {
  const float now = RealNow();
  // A bonus level's gems keep climbing for the whole level; elsewhere a pause starts the scale again.
  if (now - lastGemPitchTime_ > GEM_PITCH_TIMEOUT && !IsBonusLevel()) currentGemPitch_ = 1;
  // Returns before the pitch step, so a gem that comes too soon to be heard does not raise the
  // pitch of the next one.
  if (now - lastGemSoundTime_ <= GEM_SOUND_MIN_INTERVAL) return;
  if (SfxManager* sfx = AudioManager::Sfx()) {
    if (auto sound = sfx->Play(GEM_SOUND)) sound->SetPitch(currentGemPitch_);
  }
  currentGemPitch_ += GEM_PITCH_STEP;
  lastGemPitchTime_ = now;
  lastGemSoundTime_ = now;
}

void GemGroup::PopIcon() {
  Transform* target = icon();
  if (target == nullptr) return;
  const float now = RealNow();
  // Gems arriving in quick succession share one pop, instead of holding the icon at its enlarged
  // scale.
  if (now - lastScaleTime_ < GEM_SCALE_MIN_INTERVAL) return;
  lastScaleTime_ = now;
  // The old pop must end before the scale is set, or it would go on writing its own values over
  // the new one.
  if (gemScaleTweener_.IsActive()) gemScaleTweener_.Complete();
  target->SetLocalScale(GEM_ABSORB_SCALE);
  gemScaleTweener_ =
      Tweens::Scale(*target, initialIconScale_, ICON_POP_SECONDS).SetEase(Ease::Linear).SetUpdate(true);
}

}  // namespace sky
