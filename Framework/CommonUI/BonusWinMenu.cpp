/*
 * Runs the bonus win screen as a timed reveal that ends in one of two ways out. A show starts a
 * routine that hides the parts, reads the level's gem count and brings the parts back in turn. The
 * claim button then asks for a rewarded ad, and either the paid reward or a press on "no thanks"
 * leads to a scene reload. The flags adInFlight_, rewardPaid_ and leaving_ keep these ways apart,
 * and showCount_ ties an ad's answer to the show that asked for it.
 */
#include "Framework/CommonUI/BonusWinMenu.h"

#include <string>

#include "Framework/CommonUI/HudText.h"
#include "Framework/Core/Singleton.h"
#include "Framework/Core/Ui.h"
#include "Framework/Core/UiFind.h"
#include "Framework/Progression/GemManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/data/Registry.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"

namespace sky {

Ref<BonusWinMenu> BonusWinMenu::instance;

SKY_COMPONENT(BonusWinMenu, "BonusWinMenu") {
  fields.Inherit<UiElement>();
}

namespace {

constexpr float BANNER_SETTLE = 0.6f;
constexpr float BEFORE_COLLECTED = 0.3f;
constexpr float BEFORE_CLAIM = 0.5f;

ui::CanvasGroup& GroupOf(GameObject& object) {
  if (auto* group = object.GetComponent<ui::CanvasGroup>()) return *group;
  return *object.AddComponent<ui::CanvasGroup>();
}

}  // namespace

void BonusWinMenu::Awake() {
  UiElement::Awake();
  BindButton(CLAIM_BUTTON, &BonusWinMenu::OnClaimPressed);
  BindButton(NO_THANKS_BUTTON, &BonusWinMenu::OnNoThanksPressed);
}

void BonusWinMenu::BindButton(const char* path, void (BonusWinMenu::*action)()) {
  GameObject* object = Child(path);
  auto* button = object ? object->GetComponent<ui::Button>() : nullptr;
  if (button == nullptr) {
    Log::Warning(std::string("BonusWinMenu has no button at \"") + path + "\"", this);
    return;
  }
  // The listener keeps a Ref and looks the menu up at the press, so a button that outlives the
  // menu calls nothing.
  Ref<BonusWinMenu> self(this);
  button->onClick.AddListener([self, action] {
    if (BonusWinMenu* menu = self.Get()) (menu->*action)();
  });
}

GameObject* BonusWinMenu::Child(const char* path) const {
  Transform* found = FindDescendant(transform(), path);
  return found ? &found->gameObject() : nullptr;
}

void BonusWinMenu::SetActive(const char* path, bool active) {
  if (GameObject* object = Child(path)) Ui::SetActive(*object, active);
}

void BonusWinMenu::ShowAnimated(const char* path) {
  if (GameObject* object = Child(path)) Ui::Show(GroupOf(*object), false, true);
}

void BonusWinMenu::OnShow() {
  Singleton::SetInstance(this, instance);
  showing_ = true;
  // Routines of an earlier show must end before the new one starts, or two reveals would switch
  // the same objects at different times. The new show number below also makes ad answers meant for
  // the earlier show stale.
  StopAllRoutines();
  ++showCount_;
  adInFlight_ = rewardPaid_ = leaving_ = false;
  StartRoutine(BonusRoutine());
}

void BonusWinMenu::OnHide() {
  showing_ = false;
}

// Counted in real seconds from the start of the show, the waits bring the banner at 0.5, its texts
// at 1.0, the collected gems at 0.5 + 0.6 + 0.3 = 1.4, the claim button at 1.9 and "no thanks" at
// 4.9.
Routine BonusWinMenu::BonusRoutine() {
  for (const char* path : {BANNER, TEXTS, CLAIM_BUTTON, NO_THANKS_BUTTON})
    SetActive(path, false);
  const GemManager* gems = GemManager::instance.Get();
  // Read once per show. The payout multiplies this same number, so it agrees with the one on the
  // screen; without a gem manager it is 0.
  collectedGems_ = gems ? gems->GetCurrentLevelCollectedGemCount() : 0;
  if (ui::Text* text = ChildText(*this, COLLECTED_TEXT)) text->text = std::to_string(collectedGems_);
  SetActive(COLLECTED_GROUP, false);
  co_await WaitRealSeconds(BANNER_DELAY);

  ShowAnimated(BANNER);
  if (GameObject* banner = Child(BANNER)) {
    Transform& t = banner->transform();
    Tweens::KillTweensOf(t);
    t.SetLocalScale({0, 0, 1});
    t.SetLocalEulerAngles({0, 0, 0});
    Tweens::Scale(t, 1, BANNER_SCALE_SECONDS).SetEase(Ease::InQuad).SetUpdate(true);
  }
  // A routine of its own, so the texts' delay runs beside the waits below instead of adding to
  // them.
  StartRoutine(BannerTexts());
  co_await WaitRealSeconds(BANNER_SETTLE);
  co_await WaitRealSeconds(BEFORE_COLLECTED);

  ShowAnimated(COLLECTED_GROUP);
  co_await WaitRealSeconds(BEFORE_CLAIM);

  if (ui::Text* text = ChildText(*this, CLAIM_TEXT))
    text->text = "CLAIM <size=80%>x</size>" + std::to_string(CLAIM_MULTIPLIER);
  ShowAnimated(CLAIM_BUTTON);
  co_await WaitRealSeconds(NO_THANKS_DELAY);

  if (GameObject* noThanks = Child(NO_THANKS_BUTTON)) Ui::Show(GroupOf(*noThanks), true, false);
}

Routine BonusWinMenu::BannerTexts() {
  co_await WaitRealSeconds(TEXTS_DELAY);
  if (GameObject* texts = Child(TEXTS)) {
    Ui::SetActive(*texts, true);
    Ui::PlayAppearAnimation(*texts);
  }
}

void BonusWinMenu::OnClaimPressed() {
  if (adInFlight_ || rewardPaid_ || leaving_) return;
  adInFlight_ = true;
  Ref<BonusWinMenu> self(this);
  const int show = showCount_;
  auto current = [self, show]() -> BonusWinMenu* {
    BonusWinMenu* menu = self.Get();
    // An answer counts while the menu exists, has not been shown again and still waits for an ad.
    // The last test drops a second answer to the same request.
    return menu && menu->showCount_ == show && menu->adInFlight_ ? menu : nullptr;
  };
  links.RequestRewardedAd(
      BONUS_AD_ZONE,
      [current] {
        if (BonusWinMenu* menu = current()) menu->OnClaimRewarded();
      },
      [current] {
        // Nothing more: "no thanks" stays the way on.
        if (BonusWinMenu* menu = current()) menu->adInFlight_ = false;
      },
      *this);
}

void BonusWinMenu::OnClaimRewarded() {
  adInFlight_ = false;
  rewardPaid_ = true;
  leaving_ = true;
  showing_ = false;
  // The collected gems were credited during the level, so nine more make it ten times.
  const int extra = collectedGems_ * (CLAIM_MULTIPLIER - 1);
  GameObject* claim = Child(CLAIM_BUTTON);
  // With 12 gems collected, extra is 12 * 9 = 108, which makes 120 in all.
  PayGems(extra, Analytics::GemSource::BONUS_AD, claim ? *claim : gameObject(), CLAIM_PARTICLES);
  SetActive(CLAIM_BUTTON, false);
  SetActive(NO_THANKS_BUTTON, false);
  StartRoutine(ReloadLater());
}

Routine BonusWinMenu::ReloadLater() {
  co_await WaitRealSeconds(RELOAD_DELAY);
  links.ReloadScene(*this);
}

void BonusWinMenu::OnNoThanksPressed() {
  if (adInFlight_ || leaving_) return;
  leaving_ = true;
  showing_ = false;
  links.ReloadScene(*this);
}

bool BonusWinMenu::HandleBackButton() {
  // Back acts as "no thanks" once that button is up. Before that the key is consumed without
  // effect, so it can't cut the reveal short.
  if (GameObject* noThanks = Child(NO_THANKS_BUTTON); noThanks && Ui::IsActive(*noThanks))
    OnNoThanksPressed();
  return true;
}

}  // namespace sky
