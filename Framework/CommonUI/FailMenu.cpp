/*
 * Fills the fail screen from a Fail event and runs its second chance offer. Showing it writes the
 * banner, decides whether a revive may be offered and, if so, starts a countdown that withdraws
 * the offer at its end. A press on the ad button stops that countdown and requests an ad, whose
 * reward raises Revive; the decline button and the back key reload the game scene instead. The
 * revive count is kept by event listeners and outlasts a single showing, while the state of the
 * offer itself lives in the alpha and raycast flag of its canvas group.
 */
#include "Framework/CommonUI/FailMenu.h"

#include <exception>
#include <memory>
#include <string>

#include "Framework/CommonUI/HudText.h"
#include "Framework/Core/AdManager.h"
#include "Framework/Core/EventManager.h"
#include "Framework/Core/SceneTransitionManager.h"
#include "Framework/Core/UiFind.h"
#include "Framework/Core/UiManagerBase.h"
#include "Framework/Progression/LevelManager.h"
#include "Framework/Progression/ScoreManager.h"
#include "engine/core/Log.h"
#include "engine/data/Registry.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"

namespace sky {

SKY_COMPONENT(FailMenu, "FailMenu") {
  fields.Inherit<UiElement>();
}

namespace {

// The button is looked up once, at binding, while the menu is looked up at each press through the
// Ref. A missing button is logged and left unbound, and the rest of the screen still works.
void BindButton(Transform& root, const char* name, Ref<FailMenu> menu, void (FailMenu::*action)()) {
  Transform* found = FindDescendant(root, name);
  auto* button = found ? found->gameObject().GetComponent<ui::Button>() : nullptr;
  if (button == nullptr) {
    Log::Warning(std::string("FailMenu has no button \"") + name + "\"", menu.Get());
    return;
  }
  button->onClick.AddListener([menu, action] {
    if (FailMenu* self = menu.Get()) (self->*action)();
  });
}

void SetChildActive(Transform& root, const char* path, bool active) {
  if (Transform* found = FindDescendant(root, path)) found->gameObject().SetActive(active);
}

}  // namespace

void FailMenu::Awake() {
  UiElement::Awake();
  // Counted across the whole attempt, so the listeners live with the screen, not with its showing.
  EventManager::Listen<Events::Progression::Start>(this, [this] { reviveUseCount_ = 0; });
  EventManager::Listen<Events::Progression::Revive>(this, [this] { ++reviveUseCount_; });
  Ref<FailMenu> self(this);
  BindButton(transform(), SECOND_CHANCE_BUTTON, self, &FailMenu::OnAdButtonPressed);
  BindButton(transform(), DECLINE_BUTTON, self, &FailMenu::OnRestartPressed);
}

void FailMenu::OnShow() {
  // Without data the screen shows no progress line and, as canRevive is false, no offer.
  Show(Events::Progression::Fail(0, false));
}

void FailMenu::OnShow(const std::any& data) {
  if (const auto* fail = std::any_cast<Events::Progression::Fail>(&data)) {
    Show(*fail);
    return;
  }
  Log::Warning("FailMenu: its data is not a Fail event; it shows without a second chance", this);
  Show(Events::Progression::Fail(0, false));
}

void FailMenu::OnHide() {
  StopCountdown();
}

void FailMenu::Show(const Events::Progression::Fail& fail) {
  // Read first, because the banner, the record and the decline button's label below all depend on
  // it.
  challengeActive_ = LevelManager::IsChallengeActive();
  SetChildActive(transform(), BANNER_TEXTS, false);
  WriteBanner(fail.progressPercent);
  // Must come before the new countdown starts, since it stops all of the menu's routines and would
  // end that one too.
  StopCountdown();
  PlayBannerAppear();
  const bool offered = CanOfferSecondChance(fail);
  SetSecondChance(offered);
  if (offered) StartRoutine(CountdownRoutine());
  WriteNewRecord();
  SetChildText(*this, std::string(DECLINE_BUTTON) + "/Text",
               challengeActive_ ? "Tap to go home" : "Tap to restart");
}

void FailMenu::WriteBanner(int progressPercent) {
  const std::string texts = BANNER_TEXTS;
  if (challengeActive_) {
    SetChildText(*this, texts + "/Text", "Challenge\nFailed");
    SetChildText(*this, texts + "/LevelNumber", std::to_string(LevelManager::ActiveChallengeNumber()));
    SetChildText(*this, PROGRESS_INFO, "");
    return;
  }
  const LevelManager* levels = LevelManager::instance.Get();
  SetChildText(*this, texts + "/Text", "Level\nFailed");
  SetChildText(*this, texts + "/LevelNumber", std::to_string(levels ? levels->GetCommonLevelNumber() : 1));
  // A fail at 45 percent reads "45% Completed"; at 0 the line is left empty.
  SetChildText(*this, PROGRESS_INFO,
               progressPercent == 0 ? std::string() : std::to_string(progressPercent) + "% Completed");
}

void FailMenu::WriteNewRecord() {
  const ScoreManager* score = ScoreManager::instance.Get();
  // A challenge shows no record, whatever the score manager says.
  const bool record = !challengeActive_ && score != nullptr && score->IsHighscore();
  SetChildActive(transform(), NEW_RECORD_TITLE, record);
  SetChildActive(transform(), NEW_RECORD_SCORE, record);
  if (record) SetChildText(*this, NEW_RECORD_SCORE, std::to_string(score->GetHighscore()));
}

void FailMenu::PlayBannerAppear() {
  Transform* banner = FindDescendant(transform(), BANNER);
  if (banner != nullptr) {
    // A banner tween left from an earlier showing would keep writing the scale that is reset here.
    Tweens::KillTweensOf(*banner);
    banner->SetLocalScale({0, 0, 0});
    banner->SetLocalRotation(Quaternion::Identity());
    Tweens::Scale(*banner, Vector3{1, 1, 1}, BANNER_APPEAR_SECONDS).SetEase(Ease::InQuad).SetUpdate(true);
  }
  // Show switched the texts off before writing them, so they become active again with their new
  // content in place.
  SetChildActive(transform(), BANNER_TEXTS, true);
}

bool FailMenu::CanOfferSecondChance(const Events::Progression::Fail& fail) const {
  // With a maximum of 2, the offer can stand at 0 or 1 used revives and is gone at 2, until the
  // next Start event resets the count.
  return fail.canRevive && reviveUseCount_ < MAX_REVIVE_USE_COUNT && RewardedAdReady();
}

void FailMenu::SetSecondChance(bool offered) {
  ui::CanvasGroup* group = SecondChanceGroup();
  if (group == nullptr) return;
  // The fade at the end of a countdown is not stopped by StopCountdown, so it is killed here;
  // otherwise it could pull a new offer's alpha back to 0.
  Tweens::KillTweensOf(group);
  group->alpha = offered ? 1.0f : 0.0f;
  group->blocksRaycasts = offered;
}

bool FailMenu::IsSecondChanceOffered() const {
  Transform* found = FindDescendant(transform(), SECOND_CHANCE);
  const auto* group = found ? found->gameObject().GetComponent<ui::CanvasGroup>() : nullptr;
  // Both tests are needed: during the fade-out the group is still visible but no longer takes
  // taps, and that counts as not offered.
  return group != nullptr && group->alpha > 0 && group->blocksRaycasts;
}

Routine FailMenu::CountdownRoutine() {
  if (ui::Image* circle = Circle()) {
    circle->fillAmount = 1;
    Ref<ui::Image> target(circle);
    // The circle empties evenly over the same time as the wait below, so after 2.5 of the 10
    // seconds it stands at 0.75. The callbacks go through a Ref because the image may be destroyed
    // while the tween runs.
    circleTweener_ = Tweens::To(
                         circle, [target] { return target ? target->fillAmount : 0.0f; },
                         [target](float amount) {
                           if (ui::Image* image = target.Get()) image->fillAmount = amount;
                         },
                         0, SECOND_CHANCE_TIMEOUT)
                         .SetEase(Ease::Linear)
                         .SetUpdate(true);
  }
  co_await WaitRealSeconds(SECOND_CHANCE_TIMEOUT);
  if (reviveUseCount_ > MAX_REVIVE_USE_COUNT - 1) co_return;
  ui::CanvasGroup* group = SecondChanceGroup();
  if (group == nullptr) co_return;
  Tweens::KillTweensOf(group);
  // Taps are refused before the fade begins, so an offer that is already vanishing can't be taken.
  group->blocksRaycasts = false;
  Ref<ui::CanvasGroup> target(group);
  Tweens::FadeTo(
      group, [target] { return target ? target->alpha : 0.0f; },
      [target](float alpha) {
        if (ui::CanvasGroup* g = target.Get()) g->alpha = alpha;
      },
      0, SECOND_CHANCE_FADE)
      .SetEase(Ease::Linear)
      .SetUpdate(true);
}

void FailMenu::StopCountdown() {
  circleTweener_.Kill();
  // Dropping the handle makes IsCountingDown answer false from here on.
  circleTweener_ = {};
  StopAllRoutines();
}

void FailMenu::OnAdButtonPressed() {
  // The offer is checked again here because OnAdButtonPressed is public and can be called without
  // a tap on the button.
  if (adRequestInFlight_ || !IsSecondChanceOffered()) return;
  // Set before the request, so that an answer arriving within the call can clear it again.
  adRequestInFlight_ = true;
  Ref<FailMenu> self(this);
  RequestRewardedAd(challengeActive_ ? CHALLENGE_SECOND_CHANCE_ZONE : SECOND_CHANCE_ZONE, [self] {
    // The ad is over either way by now; a menu that went away meanwhile revives nobody.
    if (self.Get() != nullptr) EventManager::Raise<Events::Progression::Revive>();
  });
  // Watched or not, the offer no longer runs out on its own; restarting stays possible.
  StopCountdown();
}

void FailMenu::OnRestartPressed() {
  SceneTransitionManager* transitions = SceneTransitionManager::instance.Get();
  if (transitions == nullptr) {
    Log::Warning("FailMenu: no scene transition manager; the level cannot restart", this);
    return;
  }
  // A second tap while the scene reloads restarts nothing more.
  if (transitions->IsTransitionRunning()) return;
  transitions->RestartGameScene();
  // -1 stands for no challenge. In a challenge the main UI manager is also asked to show that
  // challenge once the scene has loaded.
  const int challenge = challengeActive_ ? LevelManager::ActiveChallengeNumber() : -1;
  if (challenge != -1) {
    if (UiManagerBase* main = UiManagerBase::Main())
      main->Invoke("ShowChallengeAfterSceneLoad", {std::any(challenge)});
  }
}

bool FailMenu::HandleBackButton() {
  OnRestartPressed();
  return true;
}

// ---- rewarded ads ---------------------------------------------------------------------------------------

bool FailMenu::RewardedAdReady() const {
  return sky::IsRewardedAdReady(isRewardedAdReady);
}

// Wraps the caller's reward so that both outcomes clear adRequestInFlight_. After an ad without a
// reward the offer is still up, with its countdown stopped, and the button can be pressed again.
void FailMenu::RequestRewardedAd(const std::string& zone, std::function<void()> onReward) {
  Ref<FailMenu> self(this);
  auto answered = [self] {
    if (FailMenu* menu = self.Get()) menu->adRequestInFlight_ = false;
  };
  auto reward = [answered, onReward = std::move(onReward)] {
    // The flag is cleared before the reward runs, so listeners to Revive find the menu with no ad
    // in flight.
    answered();
    onReward();
  };
  sky::RequestRewardedAd(requestRewardedAd, zone, reward, answered, this);
}

ui::CanvasGroup* FailMenu::SecondChanceGroup() {
  Transform* found = FindDescendant(transform(), SECOND_CHANCE);
  if (found == nullptr) return nullptr;
  auto* group = found->gameObject().GetComponent<ui::CanvasGroup>();
  // A missing group is added, so null means that the "SecondChance" object itself is absent.
  return group != nullptr ? group : found->gameObject().AddComponent<ui::CanvasGroup>();
}

ui::Image* FailMenu::Circle() {
  Transform* found = FindDescendant(transform(), CIRCLE);
  return found ? found->gameObject().GetComponent<ui::Image>() : nullptr;
}

}  // namespace sky
