/*
 * Keeps one program-wide set of callbacks behind the static questions. Each question goes through
 * Live(), which first drops a set whose owner has gone, then calls the matching callback or falls
 * back to a default when it is empty. Linking replaces the whole set, so callbacks from an earlier
 * link do not survive a later one.
 */
#include "Framework/CommonUI/WinOffers.h"

#include <utility>

#include "Framework/Progression/LevelManager.h"

namespace sky {

namespace {

struct Link {
  WinOffers offers;
  bool owned = false;  // linked with an owner: dropped once the owner is gone
};

Link& Linked() {
  static Link link;
  return link;
}

// The owner is tested at each question, so callbacks that captured a dead owner are dropped before
// they can be called.
const WinOffers& Live() {
  Link& link = Linked();
  if (link.owned && !link.offers.owner) link = {};
  return link.offers;
}

}  // namespace

void WinOffers::Link(WinOffers offers) {
  // Read before the move: braces are evaluated left to right, so testing the owner there would
  // look at a moved-from struct.
  const bool owned = bool(offers.owner);
  Linked() = {std::move(offers), owned};
}

bool WinOffers::IsChestAvailable() {
  const WinOffers& offers = Live();
  return offers.isChestAvailable && offers.isChestAvailable();
}

bool WinOffers::ShouldShowSkinOffer() {
  const WinOffers& offers = Live();
  return offers.shouldShowSkinOffer && offers.shouldShowSkinOffer();
}

void WinOffers::OnShowSkinOffer() {
  if (const WinOffers& offers = Live(); offers.onShowSkinOffer) offers.onShowSkinOffer();
}

bool WinOffers::ShouldShowInstagramOffer() {
  const WinOffers& offers = Live();
  return offers.shouldShowInstagramOffer && offers.shouldShowInstagramOffer();
}

void WinOffers::OnShowInstagramOffer() {
  if (const WinOffers& offers = Live(); offers.onShowInstagramOffer) offers.onShowInstagramOffer();
}

void WinOffers::OnInstagramOfferAccepted() {
  if (const WinOffers& offers = Live(); offers.onInstagramOfferAccepted) offers.onInstagramOfferAccepted();
}

bool WinOffers::IsChallengeActive() {
  const WinOffers& offers = Live();
  return offers.isChallengeActive ? offers.isChallengeActive() : LevelManager::IsChallengeActive();
}

bool WinOffers::WasCurrentChallengeFinishedForFirstTime() {
  const WinOffers& offers = Live();
  return !offers.wasCurrentChallengeFinishedForFirstTime || offers.wasCurrentChallengeFinishedForFirstTime();
}

int WinOffers::ActiveChallengeNumber() {
  const WinOffers& offers = Live();
  return offers.activeChallengeNumber ? offers.activeChallengeNumber() : 0;
}

}  // namespace sky
