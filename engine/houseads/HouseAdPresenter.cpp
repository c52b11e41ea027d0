/*
 * Each Update applies the SDK's presentations in order, then moves the full-screen card on by real
 * time. showing_ holds the one card that is up and banners_ the banner views, and the outcome of a
 * card goes back to the SDK by ad id. Putting up a card freezes the time scale, so every path that
 * clears showing_ also has to release it, as DismissFullScreen and OnDestroy do.
 */
#include "engine/houseads/HouseAdPresenter.h"

#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/data/Registry.h"
#include "engine/data/Resources.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/Utf8.h"

namespace sky {

SKY_STRUCT(HouseAdCreative) {
  fields.Add("title", &HouseAdCreative::title)
      .Add("tagline", &HouseAdCreative::tagline)
      .Add("callToAction", &HouseAdCreative::callToAction)
      .Add("icon", &HouseAdCreative::icon)
      .Add("from", &HouseAdCreative::from)
      .Add("to", &HouseAdCreative::to);
}

namespace {

// Null both when the path is not found and when the object there has no T. Callers skip a null, so
// a template may leave parts out.
template <class T>
T* Part(GameObject& root, std::string_view path) {
  Transform* found = root.transform().Find(path);
  return found != nullptr ? found->gameObject().GetComponent<T>() : nullptr;
}

void SetText(GameObject& root, std::string_view path, const std::string& text) {
  if (auto* label = Part<ui::Text>(root, path)) label->text = text;
}

void SetActive(GameObject& root, std::string_view path, bool active) {
  if (Transform* found = root.transform().Find(path)) found->gameObject().SetActive(active);
}

// The creative's look on a card or a banner: the gradient, the icon and the texts.
void Dress(GameObject& root, std::string_view surface, std::string_view icon,
           const HouseAdCreative& creative) {
  if (auto* image = Part<ui::Image>(root, surface)) {
    image->gradientFrom = creative.from;
    image->gradientTo = creative.to;
  }
  if (auto* glyph = Part<ui::Text>(root, icon)) {
    // The text holds UTF-8, so the code point is encoded first: the default icon 0xF0D0 becomes
    // the bytes EF 83 90.
    glyph->text = ui::EncodeUtf8(static_cast<char32_t>(creative.icon));
  }
}

}  // namespace

const HouseAdCreative& HouseAdPresenter::CreativeFor(int32_t index) const {
  // Only the three texts are given; the icon and both colours keep the struct's defaults.
  static const HouseAdCreative plain{"Skystairs", "Race, build and climb to the top", "PLAY NOW"};
  if (creatives.empty()) return plain;
  const auto count = static_cast<int64_t>(creatives.size());
  // The second modulo keeps negative indices in range. With 3 creatives, index 7 gives 1, and
  // index -1 gives (-1 + 3) % 3 = 2.
  return creatives[static_cast<size_t>(((index % count) + count) % count)];
}

void HouseAdPresenter::Update() {
  if (std::shared_ptr<AdsSdk> sdk = Sdk()) {
    for (const AdPresentation& presentation : sdk->TakePresentations())
      Apply(presentation);
  }
  // Runs even when the SDK is gone, so a card still closes and releases the game. The delta must
  // be unscaled, because the card's own time scale of 0 would stop its countdown.
  if (showing_) AdvanceCard(Time::unscaledDeltaTime());
}

void HouseAdPresenter::OnDestroy() {
  // The game must not stay frozen under a card that is gone.
  if (showing_ && Time::timeScale() == 0) Time::SetTimeScale(showing_->heldTimeScale);
  showing_.reset();
}

void HouseAdPresenter::Apply(const AdPresentation& presentation) {
  switch (presentation.kind) {
    case AdPresentation::Kind::SHOW_FULL_SCREEN:
      ShowFullScreen(presentation);
      break;
    case AdPresentation::Kind::DISMISS_FULL_SCREEN:
      // The id check keeps a dismissal meant for another ad from closing the current card. The SDK
      // asked for this one, so nothing is reported back.
      if (showing_ && showing_->adId == presentation.adId) DismissFullScreen(false);
      break;
    case AdPresentation::Kind::SHOW_BANNER:
      ShowBanner(presentation);
      break;
    case AdPresentation::Kind::HIDE_BANNER:
      // The view is kept, and ShowBanner switches the same one on again.
      if (GameObject* view = banner(presentation.adId)) view->SetActive(false);
      break;
    case AdPresentation::Kind::REMOVE_BANNER:
      RemoveBanner(presentation.adId);
      break;
  }
}

// ---- full-screen cards ----------------------------------------------------------------------------------

void HouseAdPresenter::ShowFullScreen(const AdPresentation& presentation) {
  std::shared_ptr<AdsSdk> sdk = Sdk();
  // The SDK shows one full-screen ad at a time; a second card would be a presenter fault.
  if (showing_) {
    Log::Warning("HouseAdPresenter: a card is already up; ad " + std::to_string(presentation.adId) +
                     " is closed at once",
                 this);
    if (sdk) sdk->ReportClosed(presentation.adId);
    return;
  }
  GameObject* card = Resources::Instantiate(CARD_TEMPLATE, &transform());
  if (card == nullptr) {
    // Instantiate logged why; closing at once lets the game go on.
    if (sdk) sdk->ReportClosed(presentation.adId);
    return;
  }
  const HouseAdCreative& creative = CreativeFor(presentation.creative);
  Dress(*card, "Card", "Card/Hero/Icon", creative);
  SetText(*card, "Card/Title", creative.title);
  SetText(*card, "Card/Tagline", creative.tagline);
  SetText(*card, "Card/CallToAction/Text", creative.callToAction);
  if (auto* action = Part<ui::Text>(*card, "Card/CallToAction/Text")) action->color = creative.from;
  if (auto* close = Part<ui::Button>(*card, "CloseButton")) {
    // The listener holds a Ref instead of a bare this, so a tap arriving after the presenter is
    // destroyed does nothing.
    Ref<HouseAdPresenter> self(this);
    close->onClick.AddListener([self] {
      if (self) self->PressClose();
    });
  }
  FullScreen shown;
  shown.presentation = presentation;
  shown.adId = presentation.adId;
  shown.card = card;
  // Read before the scale is set to 0 below; the other way round the card would remember 0 and
  // closing it would leave the game frozen.
  shown.heldTimeScale = Time::timeScale();
  showing_ = shown;
  Time::SetTimeScale(0);
  // A zero step brings the new card to its starting state, with alpha 0 and the full countdown,
  // instead of the template's values. showing_ must be set by now, since AdvanceCard dereferences
  // it.
  AdvanceCard(0);
}

bool HouseAdPresenter::IsCloseAvailable() const {
  return showing_ && showing_->elapsed >= showing_->presentation.closeDelaySeconds;
}

void HouseAdPresenter::PressClose() {
  // Checked here too, so a direct call before the close delay has passed does nothing.
  if (IsCloseAvailable()) DismissFullScreen(true);
}

void HouseAdPresenter::AdvanceCard(float realSeconds) {
  // This refers into showing_, which DismissFullScreen resets, so each dismissal below is followed
  // by a return.
  FullScreen& shown = *showing_;
  // A negative, infinite or NaN delta counts as 0, so elapsed never runs backwards.
  shown.elapsed += std::isfinite(realSeconds) && realSeconds > 0 ? realSeconds : 0;
  const AdPresentation& ad = shown.presentation;
  const bool rewarded = ad.format == AdFormat::REWARDED;
  const float remaining = std::max(0.0f, ad.countdownSeconds - shown.elapsed);
  if (!shown.countdownEnded && remaining <= 0) {
    // The flag makes this a single report per card, although remaining stays 0 on later frames.
    shown.countdownEnded = true;
    if (std::shared_ptr<AdsSdk> sdk = Sdk()) sdk->ReportCountdownEnded(shown.adId);
  }
  // With a 5 second countdown, the end is reported at 5 seconds and the card closes itself at 6.5.
  if (shown.countdownEnded && shown.elapsed >= ad.countdownSeconds + COUNTDOWN_END_HOLD) {
    DismissFullScreen(true);
    return;
  }
  GameObject* card = shown.card.Get();
  if (card == nullptr) {
    // Someone destroyed the card: the ad is over for the player.
    DismissFullScreen(true);
    return;
  }
  // At 0.05 seconds the alpha is 0.05 / 0.2 = 0.25, and it stays at 1 from 0.2 seconds on.
  if (auto* group = card->GetComponent<ui::CanvasGroup>())
    group->alpha = FADE_IN_SECONDS > 0 ? std::min(1.0f, shown.elapsed / FADE_IN_SECONDS) : 1;
  // Rounded up, so 1.8 seconds left reads "2" and "0" appears only once nothing is left.
  SetText(*card, "Countdown/Text", std::to_string(static_cast<int>(std::ceil(remaining))));
  if (auto* ring = Part<ui::Image>(*card, "Countdown/Ring"))
    ring->fillAmount = ad.countdownSeconds > 0 ? remaining / ad.countdownSeconds : 0;
  SetActive(*card, "Countdown", !shown.countdownEnded);
  SetActive(*card, "CloseButton", IsCloseAvailable());
  std::string status;
  if (rewarded) {
    status = shown.countdownEnded
                 ? "Reward earned!"
                 : "Reward in " + std::to_string(static_cast<int>(std::ceil(remaining))) + " s";
  }
  // Written for other formats as well, where the empty string clears the template's text.
  SetText(*card, "Status", status);
}

void HouseAdPresenter::DismissFullScreen(bool reportClosed) {
  if (!showing_) return;
  // Copied because the reset destroys the original, while the card, time scale and id are still
  // needed. Resetting before ReportClosed means the card no longer counts as up during that call.
  FullScreen shown = *showing_;
  showing_.reset();
  if (GameObject* card = shown.card.Get()) GameObject::Destroy(card);
  if (Time::timeScale() == 0) Time::SetTimeScale(shown.heldTimeScale);
  if (!reportClosed) return;
  if (std::shared_ptr<AdsSdk> sdk = Sdk()) sdk->ReportClosed(shown.adId);
}

// ---- banners --------------------------------------------------------------------------------------------

GameObject* HouseAdPresenter::banner(int64_t adId) const {
  for (const Banner& shown : banners_)
    if (shown.adId == adId) return shown.view.Get();
  return nullptr;
}

GameObject* HouseAdPresenter::VisibleBanner() const {
  // Searched in order of creation, so the earliest active banner wins.
  for (const Banner& shown : banners_)
    if (GameObject* view = shown.view.Get(); view != nullptr && view->activeSelf()) return view;
  return nullptr;
}

void HouseAdPresenter::ShowBanner(const AdPresentation& presentation) {
  if (GameObject* view = banner(presentation.adId)) {
    view->SetActive(true);
    return;
  }
  GameObject* view = Resources::Instantiate(BANNER_TEMPLATE, &transform());
  if (view == nullptr) return;  // logged by Instantiate; the SDK still counts the banner as shown
  // The ad id picks the creative, so with 3 creatives ad 7 gets number 1.
  const HouseAdCreative& creative = CreativeFor(static_cast<int32_t>(presentation.adId));
  Dress(*view, "Strip", "Strip/Icon/Glyph", creative);
  SetText(*view, "Strip/Title", creative.title);
  SetText(*view, "Strip/Tagline", creative.tagline);
  banners_.push_back(Banner{presentation.adId, view});
}

void HouseAdPresenter::RemoveBanner(int64_t adId) {
  for (auto it = banners_.begin(); it != banners_.end(); ++it) {
    if (it->adId != adId) continue;
    if (GameObject* view = it->view.Get()) GameObject::Destroy(view);
    banners_.erase(it);
    // The erase invalidates the iterator, so the loop must end here.
    return;
  }
}

}  // namespace sky
