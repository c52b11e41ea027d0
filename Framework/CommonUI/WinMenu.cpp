/*
 * Runs the screen after a won level, from the banner through the reward to the next level. Begin
 * resets the state of the previous show and starts routines that reveal the banner texts, the
 * perfect bonus and the reward in turn. The buttons lead to Payout, with or without a multiplier
 * earned by an ad, and Payout ends in an offer panel or a scene reload. Flags shared by the button
 * handlers keep a reward from being paid twice in one show, and showCount_ ties a late ad answer
 * to the show that asked for it.
 */
#include "Framework/CommonUI/WinMenu.h"

#include <cmath>
#include <string>

#include "Framework/CommonUI/CommonUi.h"
#include "Framework/CommonUI/HudText.h"
#include "Framework/CommonUI/WinOffers.h"
#include "Framework/Core/App.h"
#include "Framework/Core/Ui.h"
#include "Framework/Core/UiFind.h"
#include "Framework/Core/UiManagerBase.h"
#include "Framework/Progression/LevelManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/data/Registry.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"

namespace sky {

SKY_COMPONENT(WinMenu, "WinMenu") {
  fields.Inherit<UiElement>();
}

namespace {

constexpr const char* BANNER_TEXT = "Banner/Texts/Text";
constexpr const char* BANNER_LEVEL_NUMBER = "Banner/Texts/LevelNumber";
constexpr const char* PERFECT_REWARD = "Perfect/Reward";
constexpr const char* PERFECT_REWARD_TEXT = "Perfect/Reward/Text";
constexpr const char* REWARD_BUTTON_TEXT = "RewardButton/Text";
constexpr const char* CLAIM_TEXT = "ClaimButton/Text";
constexpr const char* MULTIPLIER_TEXT = "ClaimButton/MultiplierIndicator/Text";
constexpr const char* NO_THANKS_TEXT = "ClaimNoThanksButton/Text";
constexpr const char* POINTER = "Oscillator/Pointer";
constexpr float PERFECT_FADE_SECONDS = 0.5f;
constexpr float PERFECT_FADE_DELAY = 0.3f;
constexpr float PERFECT_DELAY = 0.4f;
constexpr float REWARD_FIRST_WAIT = 0.8f;
constexpr float REWARD_SECOND_WAIT = 0.1f;
constexpr float OSCILLATOR_DELAY = 0.2f;

// The group of an object, added when it has none (an offer panel authored without one).
ui::CanvasGroup& GroupOf(GameObject& object) {
  // Fading needs a group to act on, so this adds one on first use and returns the same one
  // afterwards.
  if (auto* group = object.GetComponent<ui::CanvasGroup>()) return *group;
  return *object.AddComponent<ui::CanvasGroup>();
}

// Fades a group's opacity in game time (the perfect bonus shows and goes with the world).
Tween FadeGroup(ui::CanvasGroup& group, float to, float seconds) {
  Ref<ui::CanvasGroup> target(&group);
  return Tweens::FadeTo(
      &group, [target] { return target ? target->alpha : 0.0f; },
      [target](float a) {
        if (ui::CanvasGroup* g = target.Get()) g->alpha = a;
      },
      to, seconds);
}

}  // namespace

// Picks the multiplier by the pointer's distance from the centre, alike on both sides. The bands
// are tested from the inside out and include their limits, so the limits must rise from X5_LIMIT
// to X3_LIMIT; anything farther out gives 2.
int WinMenu::MultiplierAt(float pointerX) {
  const float x = std::fabs(pointerX);
  if (x <= X5_LIMIT) return 5;
  if (x <= X4_LIMIT) return 4;
  if (x <= X3_LIMIT) return 3;
  return 2;
}

void WinMenu::Awake() {
  UiElement::Awake();
  BindButton(CLAIM_BUTTON, &WinMenu::OnClaimPressed);
  // The no-thanks and the plain reward button share one handler, since both pay the reward without
  // a multiplier.
  BindButton(CLAIM_NO_THANKS_BUTTON, &WinMenu::OnGetRewardsPressed);
  BindButton(REWARD_BUTTON, &WinMenu::OnGetRewardsPressed);
  BindButton(NEXT_BUTTON, &WinMenu::OnNextPressed);
  BindButton(SKIN_OFFER_ACCEPT, &WinMenu::OnSkinOfferAccepted);
  BindButton(SKIN_OFFER_DECLINE, &WinMenu::OnSkinOfferDeclined);
  BindButton(CHEST_ROOM_OPEN, &WinMenu::OnChestRoomButtonPressed);
  BindButton(INSTAGRAM_FOLLOW, &WinMenu::OnInstagramOfferAccepted);
}

// Resolves the path once and attaches the handler to the button found there. A missing button is
// logged and skipped, so the rest of the menu still gets bound.
void WinMenu::BindButton(const char* path, void (WinMenu::*action)()) {
  GameObject* object = Child(path);
  auto* button = object ? object->GetComponent<ui::Button>() : nullptr;
  if (button == nullptr) {
    Log::Warning(std::string("WinMenu has no button at \"") + path + "\"", this);
    return;
  }
  Ref<WinMenu> self(this);
  button->onClick.AddListener([self, action] {
    if (WinMenu* menu = self.Get()) (menu->*action)();
  });
}

// Looks the object up afresh on each call and returns null when the path is absent; the callers
// treat that as nothing to do or use a fallback.
GameObject* WinMenu::Child(const char* path) const {
  Transform* found = FindDescendant(transform(), path);
  return found ? &found->gameObject() : nullptr;
}

void WinMenu::SetActive(const char* path, bool active) {
  if (GameObject* object = Child(path)) Ui::SetActive(*object, active);
}

void WinMenu::LetAppear(const char* path) {
  GameObject* object = Child(path);
  if (object == nullptr) return;
  // The group is made visible before the object is switched on, so an opacity left by an earlier
  // hide does not carry over into the appear animation.
  if (auto* group = object->GetComponent<ui::CanvasGroup>()) Ui::MakeVisible(*group);
  Ui::SetActive(*object, true);
  Ui::PlayAppearAnimation(*object);
}

void WinMenu::ShowPanel(const char* path) {
  if (GameObject* object = Child(path)) Ui::Show(GroupOf(*object), false, true);
}

void WinMenu::HidePanel(const char* path) {
  if (GameObject* object = Child(path); object && Ui::IsActive(*object))
    Ui::Hide(GroupOf(*object), true, true);
}

void WinMenu::SetText(const std::string& path, const std::string& text) {
  // UpdateMultiplier comes through here on each step of the pointer tween, so an unchanged text is
  // not written again.
  if (ui::Text* label = ChildText(*this, path); label && label->text != text) label->text = text;
}

// RewardRoutine chooses which buttons to show by this, and Payout asks again to find the button
// the gems fly from. The answer should therefore stay the same within one show.
bool WinMenu::UsesMultiplier() const {
  return App::AreAdsEnabled() && CommonUi::Current().showLevelRewardsMultiplier;
}

// ---- showing --------------------------------------------------------------------------------------------

void WinMenu::OnShow() {
  // A win with no reward takes the short path in RewardRoutine, which ends at the next button or
  // the chest room offer.
  Begin(Events::Progression::Win(0, false, 0));
}

void WinMenu::OnShow(const std::any& data) {
  if (const auto* win = std::any_cast<Events::Progression::Win>(&data)) {
    Begin(*win);
    return;
  }
  Log::Warning("WinMenu: its data is not a Win event; it shows without a reward", this);
  Begin(Events::Progression::Win(0, false, 0));
}

void WinMenu::OnHide() {
  // The pointer tween loops without end, so it has to be stopped by hand.
  StopPointer();
}

void WinMenu::Begin(const Events::Progression::Win& win) {
  // Routines of an earlier show could still be waiting and would reveal their parts in the middle
  // of this one.
  StopAllRoutines();
  StopPointer();
  // Ad callbacks compare this number with the one they captured, so an answer to an earlier show
  // is dropped.
  ++showCount_;
  win_ = win;
  // Remembered for the whole show, so that the texts, the gem source and the choice of offers all
  // follow the same answer.
  wasChallenge_ = WinOffers::IsChallengeActive();

  SetActive(TEXTS, false);
  SetText(BANNER_TEXT, wasChallenge_ ? "Challenge\nComplete" : "Level\nComplete");
  const LevelManager* levels = LevelManager::instance.Get();
  // The sequence has already moved on to the next level when a win shows this screen.
  const int levelNumber =
      wasChallenge_ ? WinOffers::ActiveChallengeNumber() : (levels ? levels->commonLevelNumber - 1 : 0);
  // With commonLevelNumber at 13 the banner reads 12; without a LevelManager it reads 0.
  SetText(BANNER_LEVEL_NUMBER, std::to_string(levelNumber));
  if (GameObject* banner = Child(BANNER)) {
    Transform& t = banner->transform();
    // A scale tween still running from the last show would work against the reset to 0 below.
    Tweens::KillTweensOf(t);
    t.SetLocalScale({0, 0, 0});
    t.SetLocalEulerAngles({0, 0, 0});
    Tweens::Scale(t, 1, BANNER_SCALE_SECONDS).SetEase(Ease::InQuad).SetUpdate(true);
  }
  StartRoutine(BannerTexts());

  SetActive(PERFECT, false);
  wasPerfect_ = win.perfect;
  if (wasPerfect_ && !wasChallenge_) StartRoutine(PerfectRoutine(win));

  // All the flags that block the reward buttons are cleared together; one left set would make the
  // handlers ignore presses in this show.
  rewardsButtonPressed_ = claimButtonPressed_ = adRewardClaimed_ = false;
  claimAdInFlight_ = rewardPaid_ = false;
  levelRewardGems_ = 0;
  oscillatorMultiplier_ = 1;
  for (const char* path : {REWARD_BUTTON, CLAIM_BUTTON, CLAIM_NO_THANKS_BUTTON, OSCILLATOR, NEXT_BUTTON})
    SetActive(path, false);
  // OnNextPressed switches the button off as its guard against a second press, so each show has to
  // switch it on again.
  if (GameObject* next = Child(NEXT_BUTTON))
    if (auto* button = next->GetComponent<ui::Button>()) button->interactable = true;
  for (const char* path : {SKIN_OFFER, CHEST_ROOM_OFFER, INSTAGRAM_OFFER})
    SetActive(path, false);

  // Both offers are decided here, once per show, and RewardRoutine and Payout rely on the stored
  // answers later.
  shouldShowChestRoom_ = WinOffers::IsChestAvailable();
  shouldShowSkinOffer_ = WinOffers::ShouldShowSkinOffer();

  // A challenge that was finished before pays nothing: the scene reloads after a short wait and no
  // reward button appears.
  if (wasChallenge_ && !WinOffers::WasCurrentChallengeFinishedForFirstTime()) {
    StartRoutine(RepeatRoutine());
  } else {
    StartRoutine(RewardRoutine(win));
  }
}

Routine WinMenu::BannerTexts() {
  co_await WaitRealSeconds(TEXTS_DELAY);
  LetAppear(TEXTS);
}

// Takes the event by value because the routine outlives the call that starts it; a reference could
// dangle after the first wait.
Routine WinMenu::PerfectRoutine(Events::Progression::Win win) {
  co_await WaitRealSeconds(PERFECT_DELAY);
  if (GameObject* reward = Child(PERFECT_REWARD)) {
    Ui::SetActive(*reward, true);
    SetText(PERFECT_REWARD_TEXT, "+" + std::to_string(win.perfectReward));
    ui::CanvasGroup& group = GroupOf(*reward);
    // The fade-out begun by an earlier Payout could still be pulling the alpha down to 0.
    Tweens::KillTweensOf(&group);
    group.alpha = 0;
    // At normal game speed the bonus is fully visible about 1.2 s after the win: 0.4 s wait, 0.3 s
    // delay and 0.5 s fade.
    FadeGroup(group, 1, PERFECT_FADE_SECONDS).SetDelay(PERFECT_FADE_DELAY);
  }
  LetAppear(PERFECT);
}

Routine WinMenu::RepeatRoutine() {
  co_await WaitRealSeconds(REPEAT_RELOAD_DELAY);
  links.ReloadScene(*this);
}

Routine WinMenu::RewardRoutine(Events::Progression::Win win) {
  co_await WaitRealSeconds(REWARD_FIRST_WAIT);
  // The social offer gives way to the chest room and skin offers and stays out of challenges. It
  // comes up 0.8 s into the show, 0.1 s before the reward is dealt with.
  if (!shouldShowChestRoom_ && !shouldShowSkinOffer_ && !wasChallenge_ &&
      WinOffers::ShouldShowInstagramOffer())
    ShowInstagramOffer();

  co_await WaitRealSeconds(REWARD_SECOND_WAIT);
  if (win.reward <= 0) {
    if (shouldShowChestRoom_ && !wasChallenge_) {
      ShowPanel(CHEST_ROOM_OFFER);
    } else {
      LetAppear(NEXT_BUTTON);
    }
    co_return;
  }

  // The sum is the base that Payout multiplies: a reward of 20 with a perfect bonus of 10 gives
  // 30. It has to be set before any button that can pay appears.
  levelRewardGems_ = win.reward + (win.perfect ? win.perfectReward : 0);
  if (!UsesMultiplier()) {
    SetText(REWARD_BUTTON_TEXT, std::to_string(win.reward));
    LetAppear(REWARD_BUTTON);
    co_return;
  }

  co_await WaitRealSeconds(OSCILLATOR_DELAY);
  StopPointer();
  if (GameObject* pointer = Child(POINTER)) {
    auto& rect = ui::RectTransform::Of(*pointer);
    // An x other than 0 means the start was saved by an earlier show. It is restored because the
    // pointer may have been stopped anywhere, and starting from there would distort the swing.
    if (oscillatorPointerInitialPosition_.x != 0) {
      rect.anchoredPosition = oscillatorPointerInitialPosition_;
    } else {
      oscillatorPointerInitialPosition_ = rect.anchoredPosition;
    }
    SetActive(OSCILLATOR, true);
    UpdateMultiplier();
    Ref<ui::RectTransform> target(&rect);
    Ref<WinMenu> self(this);
    // Swings to the mirror image of the start and back: from -200 to 200, for example. OnUpdate
    // keeps the multiplier and the claim text in step with the pointer.
    pointerTween_ = Tweens::To(
                        pointer, [target] { return target ? target->anchoredPosition.x : 0.0f; },
                        [target](float x) {
                          if (ui::RectTransform* r = target.Get()) r->anchoredPosition.x = x;
                        },
                        -oscillatorPointerInitialPosition_.x, SWING_SECONDS)
                        .SetEase(Ease::InOutQuad)
                        .SetLoops(-1, LoopType::Yoyo)
                        .OnUpdate([self] {
                          if (WinMenu* menu = self.Get()) menu->UpdateMultiplier();
                        });
  } else {
    SetActive(OSCILLATOR, true);
    UpdateMultiplier();
  }
  LetAppear(OSCILLATOR);
  LetAppear(CLAIM_BUTTON);

  co_await WaitRealSeconds(NO_THANKS_DELAY);
  // The ad may have paid out during the wait, and then the way to take the reward without it must
  // not appear.
  if (!adRewardClaimed_) {
    SetText(NO_THANKS_TEXT, std::to_string(levelRewardGems_));
    if (GameObject* noThanks = Child(CLAIM_NO_THANKS_BUTTON))
      Ui::Show(GroupOf(*noThanks), true, false, NO_THANKS_FADE_SPEED);
  }
}

// Derives the multiplier and both labels from the pointer's present position, so the claim button
// shows the amount a claim would pay: 30 gems at x4 read 120.
void WinMenu::UpdateMultiplier() {
  GameObject* pointer = Child(POINTER);
  const float x = pointer ? ui::RectTransform::Of(*pointer).anchoredPosition.x : 0;
  oscillatorMultiplier_ = MultiplierAt(x);
  SetText(MULTIPLIER_TEXT, "<size=70%>x</size>" + std::to_string(oscillatorMultiplier_));
  SetText(CLAIM_TEXT, std::to_string(levelRewardGems_ * oscillatorMultiplier_));
}

// Stops the swing and drops the handle. oscillatorMultiplier_ keeps its last value, which is what
// Payout uses after a claim.
void WinMenu::StopPointer() {
  pointerTween_.Kill();
  pointerTween_.Reset();
}

// ---- rewards --------------------------------------------------------------------------------------------

void WinMenu::OnClaimPressed() {
  if (rewardsButtonPressed_ || claimButtonPressed_ || rewardPaid_) return;
  claimButtonPressed_ = true;
  // While this is set, OnGetRewardsPressed refuses to pay. It is set before the request goes out,
  // so even an answer that arrives within the call finds it.
  claimAdInFlight_ = true;
  // The multiplier stays at what the pointer showed when the player pressed.
  StopPointer();
  Ref<WinMenu> self(this);
  const int show = showCount_;
  // Yields the menu if it still exists, is in the same show and still awaits this ad; otherwise
  // null, and the answer is ignored. A request made in show 3 thus does nothing once show 4 has
  // begun.
  auto current = [self, show]() -> WinMenu* {
    WinMenu* menu = self.Get();
    return menu && menu->showCount_ == show && menu->claimAdInFlight_ ? menu : nullptr;
  };
  links.RequestRewardedAd(
      MULTIPLIER_AD_ZONE,
      [current] {
        WinMenu* menu = current();
        if (menu == nullptr || menu->rewardPaid_) return;
        // Clearing the flag makes a second answer to the same request fall out in current().
        menu->claimAdInFlight_ = false;
        menu->adRewardClaimed_ = true;
        menu->rewardPaid_ = true;
        menu->StartRoutine(menu->Payout(true));
      },
      [current] {
        WinMenu* menu = current();
        if (menu == nullptr) return;
        // The pointer stays stopped; claim may be tried again, or the reward taken without the ad.
        menu->claimAdInFlight_ = false;
        // rewardPaid_ stays false here, which leaves both the claim and the plain reward open.
        menu->claimButtonPressed_ = false;
      },
      *this);
}

void WinMenu::OnGetRewardsPressed() {
  // claimButtonPressed_ is not tested, because what blocks this path is an ad still pending or a
  // reward already paid.
  if (rewardsButtonPressed_ || claimAdInFlight_ || rewardPaid_) return;
  rewardsButtonPressed_ = true;
  rewardPaid_ = true;
  StartRoutine(Payout(false));
}

// Pays the gems, clears the reward controls away and moves on. The callers set rewardPaid_ before
// starting it, as it has no guard of its own against running twice.
Routine WinMenu::Payout(bool claimed) {
  const int m = claimed ? oscillatorMultiplier_ : 1;
  const int amount = m * levelRewardGems_;
  const Analytics::GemSource source =
      wasChallenge_ ? Analytics::GemSource::CHALLENGE_REWARD : Analytics::GemSource::LEVEL_REWARD;
  // Scales the particle bursts more gently than the gems: x5 gives 3 times the particles, x2 gives
  // 1.5 times, and an unclaimed reward 1.
  const float k = float(m - 1) * 0.5f + 1;
  const bool multiplier = UsesMultiplier();
  GameObject* from = Child(multiplier ? (claimed ? CLAIM_BUTTON : CLAIM_NO_THANKS_BUTTON) : REWARD_BUTTON);
  const int particles = multiplier ? int(k * REWARD_PARTICLES) : REWARD_PARTICLES;
  if (from != nullptr) {
    PayGems(amount, source, *from, particles);
  } else {
    // Without the expected button the gems are still paid, with the menu itself as their origin.
    PayGems(amount, source, gameObject(), particles);
  }

  if (wasPerfect_ && !wasChallenge_) {
    if (GameObject* reward = Child(PERFECT_REWARD)) {
      RaiseGemParticles(*reward, int(k * PERFECT_PARTICLES));
      ui::CanvasGroup& group = GroupOf(*reward);
      Tweens::KillTweensOf(&group);
      FadeGroup(group, 0, PERFECT_FADE_SECONDS);
    }
  }
  // A bigger multiplier gets a longer pause before the next step: x5 adds 1.1 s, x2 adds 0.5 s,
  // and an unclaimed reward adds nothing.
  const float extraWait = claimed ? float(m) * 0.2f + 0.1f : 0;

  if (multiplier) {
    // A quick claim can be paid before the no-thanks button has come up, and then there is nothing
    // to hide.
    if (GameObject* noThanks = Child(CLAIM_NO_THANKS_BUTTON); noThanks && Ui::IsActive(*noThanks))
      Ui::Hide(GroupOf(*noThanks), true, false);
    if (GameObject* claim = Child(CLAIM_BUTTON)) Ui::PlayDisappearAnimation(*claim);
    if (GameObject* oscillator = Child(OSCILLATOR)) Ui::PlayDisappearAnimation(*oscillator);
    StopPointer();
  } else if (GameObject* button = Child(REWARD_BUTTON)) {
    Ui::PlayDisappearAnimation(*button);
  }

  // At most one offer follows, the chest room before the skin. After an offer no reload happens
  // here; the panel's own buttons or the back key lead on.
  if (shouldShowChestRoom_ && !wasChallenge_) {
    co_await WaitRealSeconds(extraWait + OFFER_DELAY);
    ShowPanel(CHEST_ROOM_OFFER);
  } else if (shouldShowSkinOffer_ && !wasChallenge_) {
    co_await WaitRealSeconds(extraWait + OFFER_DELAY);
    ShowSkinOffer();
  } else {
    co_await WaitRealSeconds(extraWait + RELOAD_DELAY);
    links.ReloadScene(*this);
  }
}

// ---- offers and the way on ------------------------------------------------------------------------------

void WinMenu::ShowSkinOffer() {
  WinOffers::OnShowSkinOffer();
  ShowPanel(SKIN_OFFER);
}

void WinMenu::ShowInstagramOffer() {
  WinOffers::OnShowInstagramOffer();
  ShowPanel(INSTAGRAM_OFFER);
}

void WinMenu::OnNextPressed() {
  GameObject* next = Child(NEXT_BUTTON);
  auto* button = next ? next->GetComponent<ui::Button>() : nullptr;
  if (button != nullptr) {
    // The button's interactable state serves as a latch, so a second tap or a back key press does
    // not reload again.
    if (!button->interactable) return;
    button->interactable = false;
  }
  links.ReloadScene(*this);
}

void WinMenu::OnSkinOfferAccepted() {
  OpenMenuOrGoOn(SKINS_MENU_OPERATION);
}

void WinMenu::OnSkinOfferDeclined() {
  HidePanel(SKIN_OFFER);
  links.ReloadScene(*this);
}

void WinMenu::OnChestRoomButtonPressed() {
  HidePanel(CHEST_ROOM_OFFER);
  OpenMenuOrGoOn(CHEST_ROOM_MENU_OPERATION);
}

// Opens a menu by its operation name if the main UI manager knows it, and leaves going on to that
// menu; otherwise it reloads the scene itself.
void WinMenu::OpenMenuOrGoOn(const char* operation) {
  UiManagerBase* main = UiManagerBase::Main();
  if (main != nullptr && main->HasOperation(operation)) {
    main->Invoke(operation);
    return;
  }
  // The level is over: without the menu the player still goes on to the next level.
  Log::Warning(std::string("WinMenu: \"") + operation + "\" has no screen yet; going on to the next level",
               this);
  links.ReloadScene(*this);
}

void WinMenu::OnInstagramOfferAccepted() {
  // Begin does not clear this flag, so the offer pays once for the lifetime of this menu object,
  // however often it is shown.
  if (instagramOfferAcceptedOnce_) return;
  instagramOfferAcceptedOnce_ = true;
  Analytics::OnInstagram();
  WinOffers::OnInstagramOfferAccepted();
  StartRoutine(LinkRoutine());
  // The payment runs in a routine of its own and does not depend on whether either link opened.
  StartRoutine(InstagramReward());
}

Routine WinMenu::InstagramReward() {
  co_await WaitRealSeconds(INSTAGRAM_PAY_DELAY);
  GameObject* offer = Child(INSTAGRAM_OFFER);
  Transform* first = offer && offer->transform().childCount() > 0 ? offer->transform().GetChild(0) : nullptr;
  // The gems start from the panel's first child, else from the panel, else from the menu, so the
  // reward is paid even when the panel is missing.
  GameObject& from = first ? first->gameObject() : (offer ? *offer : gameObject());
  PayGems(INSTAGRAM_REWARD, Analytics::GemSource::SOCIAL, from, REWARD_PARTICLES);
  Ui::PlayDisappearAnimation(from);
}

Routine WinMenu::LinkRoutine() {
  // Must be cleared before the link is opened, or an earlier pause would be taken for the app
  // having opened.
  gameLostFocus_ = false;
  const std::string& account = App::GetInstagramId();
  links.OpenUrl(INSTAGRAM_APP_LINK + account, *this);
  co_await WaitRealSeconds(INSTAGRAM_APP_WAIT);
  // Still in front: the social app did not open, so the web page does instead.
  if (!gameLostFocus_) links.OpenUrl(INSTAGRAM_WEB_LINK + account + "/", *this);
}

void WinMenu::OnApplicationPause(bool paused) {
  // Coming back does not clear the flag, so LinkRoutine also notices a short absence that ended
  // before its wait did.
  if (paused) gameLostFocus_ = true;
}

bool WinMenu::HandleBackButton() {
  // The level is over: the back key takes whichever way on is showing, and never leaves the game.
  auto showing = [this](const char* path) {
    GameObject* object = Child(path);
    return object != nullptr && Ui::IsActive(*object);
  };
  // Offers are checked before the buttons, so an open panel is answered first. The claim button is
  // left out: with the multiplier showing, the back key takes the reward without an ad.
  if (showing(SKIN_OFFER)) {
    OnSkinOfferDeclined();
  } else if (showing(CHEST_ROOM_OFFER)) {
    HidePanel(CHEST_ROOM_OFFER);
    links.ReloadScene(*this);
  } else if (showing(NEXT_BUTTON)) {
    OnNextPressed();
  } else if (showing(CLAIM_NO_THANKS_BUTTON) || showing(REWARD_BUTTON)) {
    OnGetRewardsPressed();
  }
  // The key counts as handled even when no way on is showing yet, as in the first moments of the
  // screen.
  return true;
}

}  // namespace sky
