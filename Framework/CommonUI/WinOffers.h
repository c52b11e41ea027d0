#pragma once
// What the win screens ask of the owners of offers, the chest room and challenges. Each owner links its
// answers when it is created (and unlinks them when it goes); an answer nobody linked is "no offer", and
// the challenge questions fall back to the level sequence (no challenge is ever active without one).
//
//   WinOffers::Link({.owner = Ref<Object>(this), .isChestAvailable = [this] { return HasChest(); }});
#include <functional>

#include "engine/core/Object.h"

namespace sky {

struct WinOffers {
  // The answers last as long as their owner; an empty owner means they last until unlinked.
  Ref<Object> owner{};

  std::function<bool()> isChestAvailable{};
  std::function<bool()> shouldShowSkinOffer{};
  std::function<void()> onShowSkinOffer{};
  std::function<bool()> shouldShowInstagramOffer{};
  std::function<void()> onShowInstagramOffer{};
  std::function<void()> onInstagramOfferAccepted{};
  std::function<bool()> isChallengeActive{};
  std::function<bool()> wasCurrentChallengeFinishedForFirstTime{};
  std::function<int()> activeChallengeNumber{};

  static void Link(WinOffers offers);
  static void Unlink() { Link({}); }

  // The answers, each safe to ask whether or not anybody linked it.
  [[nodiscard]] static bool IsChestAvailable();
  [[nodiscard]] static bool ShouldShowSkinOffer();
  static void OnShowSkinOffer();
  [[nodiscard]] static bool ShouldShowInstagramOffer();
  static void OnShowInstagramOffer();
  static void OnInstagramOfferAccepted();
  [[nodiscard]] static bool IsChallengeActive();
  // Unanswered: true, so that a missing answer never holds a reward back.
  [[nodiscard]] static bool WasCurrentChallengeFinishedForFirstTime();
  // Unanswered: 0.
  [[nodiscard]] static int ActiveChallengeNumber();
};

}  // namespace sky
