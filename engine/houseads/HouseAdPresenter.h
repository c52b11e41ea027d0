#pragma once
// The house ads' screen: draws what the ads SDK asks for, a full-screen card for one of the game's features
// with a countdown and a close button, and banner strips, and tells the SDK when the player closed a card or
// its countdown ran out. The card is the template "UI/HouseAd" and the banner "UI/HouseBanner" (screens are
// data); both sit on canvases sorted above the game's own.
//
// A full-screen ad holds the game still, as an ad over a phone game does: the time scale is 0 while the card
// is up and goes back to what it was when the card closes (unless someone else changed it meanwhile). The
// card counts down in real time; its close button appears after the SDK's close delay; once the countdown
// has run out the card closes itself after COUNTDOWN_END_HOLD seconds, so an ad never keeps the game waiting
// for a tap.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/services/AdsSdk.h"

namespace sky {

template <class T>
class FieldTable;

// One feature of the game a house ad shows.
struct HouseAdCreative {
  std::string title;
  std::string tagline;
  std::string callToAction = "PLAY NOW";
  int32_t icon = 0xF0D0;  // a code point of the icon font
  Color from{0.42f, 0.17f, 0.85f, 1};
  Color to{0.75f, 0.29f, 0.91f, 1};

  static void Describe(FieldTable<HouseAdCreative>& fields);
};

class HouseAdPresenter : public Component {
 public:
  static constexpr const char* CARD_TEMPLATE = "UI/HouseAd";
  static constexpr const char* BANNER_TEMPLATE = "UI/HouseBanner";
  static constexpr float COUNTDOWN_END_HOLD = 1.5f;  // real seconds
  static constexpr float FADE_IN_SECONDS = 0.2f;

  // What the cards show, picked in turn; none: a plain card with the game's name.
  std::vector<HouseAdCreative> creatives;

  void SetSdk(std::weak_ptr<AdsSdk> sdk) { sdk_ = std::move(sdk); }

  void Update() override;
  void OnDestroy() override;

  // ---- what is on screen ---------------------------------------------------------------------------------
  [[nodiscard]] GameObject* card() const { return showing_ ? showing_->card.Get() : nullptr; }
  [[nodiscard]] bool IsCloseAvailable() const;
  [[nodiscard]] int64_t ShowingAdId() const { return showing_ ? showing_->adId : 0; }
  // The banner view of an ad, shown or hidden; null when there is none.
  [[nodiscard]] GameObject* banner(int64_t adId) const;
  [[nodiscard]] GameObject* VisibleBanner() const;
  // What a tap on the close button does (nothing until it may be tapped).
  void PressClose();

 private:
  struct FullScreen {
    AdPresentation presentation;
    int64_t adId = 0;
    Ref<GameObject> card;
    float elapsed = 0;
    bool countdownEnded = false;
    float heldTimeScale = 1;
  };
  struct Banner {
    int64_t adId = 0;
    Ref<GameObject> view;
  };

  void Apply(const AdPresentation& presentation);
  void ShowFullScreen(const AdPresentation& presentation);
  void DismissFullScreen(bool reportClosed);
  void AdvanceCard(float realSeconds);
  void ShowBanner(const AdPresentation& presentation);
  void RemoveBanner(int64_t adId);
  [[nodiscard]] const HouseAdCreative& CreativeFor(int32_t index) const;
  [[nodiscard]] std::shared_ptr<AdsSdk> Sdk() const { return sdk_.lock(); }

  std::weak_ptr<AdsSdk> sdk_;
  std::optional<FullScreen> showing_;
  std::vector<Banner> banners_;
};

}  // namespace sky
