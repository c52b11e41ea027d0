// The rewarded side of the ad manager: the three slots that keep rewarded ads loaded, and the flow a rewarded
// button runs, from the wait for an ad to the callback of its outcome.
#include <utility>

#include "Framework/Core/AdManager.h"
#include "Framework/Core/AdProviderInterfaceBase.h"
#include "Framework/Core/Analytics.h"
#include "Framework/Core/CRandom.h"
#include "engine/core/Log.h"

namespace sky {

namespace {

// Carried as a plain int through RewardOutcome, whose default branch treats whatever is not one of
// the first two as incomplete.
enum RewardOutcomeKind { REWARD_SUCCESSFUL, REWARD_FAILED, REWARD_INCOMPLETE };

void Report(const std::string& zone, const std::string& step) {
  Analytics::SendCustomEvent("Monetization", "RewardedAd", zone, step, 1);
}

// An owner whose destruction has been requested counts as gone even while the object still exists,
// so no callback reaches a screen that is closing.
bool IsGone(const Ref<Object>& owner) {
  const Object* target = owner.Get();
  return target == nullptr || target->IsDestroyRequested();
}

}  // namespace

// ---- rewarded slots -------------------------------------------------------------------------------------

Routine AdManager::RewardedSlotRoutine(std::string slot) {
  // The first check runs at once, later ones every 5.5 seconds. Timeouts are noticed only here, so
  // a load begun by the check at 0 s outlasts those at 5.5, 11 and 16.5 s and is abandoned at 22
  // s, the first one past the 20 s limit.
  while (true) {
    // A check that fails is tried again at the next period.
    try {
      CheckRewardedSlot(slot);
    } catch (...) {
    }
    co_await WaitRealSeconds(REWARDED_AD_LOAD_TRY_INTERVAL);
  }
}

void AdManager::CheckRewardedSlot(const std::string& slot) {
  auto found = rewardedAdZoneStates.find(slot);
  if (found == rewardedAdZoneStates.end()) return;
  RewardedAdZoneState& state = found->second;
  if (state.state == RewardedAdZoneState::State::IDLE) {
    LoadRewardedSlot(slot);
  } else if (state.state == RewardedAdZoneState::State::LOADING &&
             Now() - state.loadStartTime > REWARDED_AD_LOAD_REQUEST_TIMEOUT) {
    // Back to IDLE first, because LoadRewardedSlot returns early without an adapter and the slot
    // must not stay marked as loading.
    state.state = RewardedAdZoneState::State::IDLE;
    LoadRewardedSlot(slot);
  }
}

void AdManager::LoadRewardedSlot(const std::string& slot) {
  RewardedAdZoneState& state = rewardedAdZoneStates[slot];
  AdProviderInterfaceBase* adapter = Adapter();
  if (adapter == nullptr) {
    if (!adapterMissingLogged_)
      Log::Warning("AdManager: there is no ad network adapter; no ad will load", this);
    // The slot stays IDLE on this path, so every periodic check comes back here; the flag keeps
    // the warning from being logged each time.
    adapterMissingLogged_ = true;
    return;
  }
  Report(GetAdZoneNameCamelCase(slot), "Request");
  // State, start time and request number are all set before the adapter is called. If it answers
  // from inside the call, OnRewardedSlotLoaded would otherwise drop the ad as stale.
  state.state = RewardedAdZoneState::State::LOADING;
  state.loadStartTime = Now();
  state.request = ++nextRequest_;
  const int64_t request = state.request;
  Ref<AdManager> self(this);
  // The result is not needed here: if the adapter throws, the slot stays LOADING until the request
  // timeout, and a later check then loads it again.
  Guarded("LoadRewardedAd", [&] {
    adapter->LoadRewardedAd(
        slot,
        [self, request](const std::string& zone, AdObject ad) {
          if (self) self->OnRewardedSlotLoaded(zone, request, std::move(ad));
        },
        [self, request](const std::string& zone, AdError) {
          if (self) self->OnRewardedSlotFailed(zone, request);
        });
  });
}

void AdManager::OnRewardedSlotLoaded(const std::string& slot, int64_t request, AdObject ad) {
  auto found = rewardedAdZoneStates.find(slot);
  // The number rejects an abandoned request: if request 4 timed out and 5 replaced it, an answer
  // carrying 4 is dropped. The state test rejects a second answer to the same request once the
  // slot is READY.
  if (found == rewardedAdZoneStates.end() || found->second.request != request ||
      found->second.state != RewardedAdZoneState::State::LOADING) {
    Log::Info("AdManager: a late answer to an abandoned load of \"" + slot + "\" is ignored", this);
    return;
  }
  found->second.state = RewardedAdZoneState::State::READY;
  found->second.loadedAdHandle = std::move(ad);
  Report(GetAdZoneNameCamelCase(slot), "Load");
}

void AdManager::OnRewardedSlotFailed(const std::string& slot, int64_t request) {
  auto found = rewardedAdZoneStates.find(slot);
  // A failure of an abandoned request must not free a slot that has since loaded.
  if (found == rewardedAdZoneStates.end() || found->second.request != request ||
      found->second.state != RewardedAdZoneState::State::LOADING)
    return;
  // No new load is started from here; the slot waits for its next periodic check, which spaces out
  // retries after failures.
  found->second.state = RewardedAdZoneState::State::IDLE;
}

std::vector<std::string> AdManager::ReadySlots() const {
  std::vector<std::string> ready;
  for (const auto& [slot, state] : rewardedAdZoneStates)
    if (state.state == RewardedAdZoneState::State::READY) ready.push_back(slot);
  return ready;
}

bool AdManager::IsRewardedAdReady() const {
  if (!AreAdsEnabled()) return false;
  // The adapter can make this true while no slot holds an ad, so true does not promise a handle;
  // RewardedShowRoutine looks at ReadySlots again before it picks one.
  if (AdProviderInterfaceBase* adapter = Adapter();
      adapter != nullptr && adapter->IsUserWaitingForRewardedAdOk())
    return true;
  return !ReadySlots().empty();
}

// ---- the rewarded flow ----------------------------------------------------------------------------------

void AdManager::ShowRewardedAd(const std::string& zoneName, std::function<void()> success,
                               std::function<void()> failure) {
  ShowRewardedAd(zoneName, std::move(success), std::move(failure), nullptr);
}

void AdManager::ShowRewardedAd(const std::string& zoneName, std::function<void()> success,
                               std::function<void()> failure, const Object* owner) {
  if (rewardedInProgress_) {
    // Two flows at once would share the stored callbacks; the first one keeps them.
    Log::Warning("AdManager: a rewarded ad for \"" + rewardedZone_ + "\" is under way; \"" + zoneName +
                     "\" is refused",
                 this);
    if (failure) failure();
    return;
  }
  // Reported only past the refusal above, so a refused request leaves no "Start" in analytics.
  Report(GetAdZoneNameCamelCase(zoneName), "Start");
  rewardedAdSuccessCallback = std::move(success);
  rewardedAdFailureCallback = std::move(failure);
  rewardedOwner_ = const_cast<Object*>(owner);
  // Kept apart from the reference, since an empty reference alone could mean either that no owner
  // was given or that the owner is gone.
  rewardedHasOwner_ = owner != nullptr;
  rewardedZone_ = zoneName;
  rewardedInProgress_ = true;
  // The number is raised as it is handed over, so the routine and rewardedFlow_ agree until a
  // later flow begins.
  StartRoutine(RewardedShowRoutine(zoneName, ++rewardedFlow_));
}

Routine AdManager::RewardedShowRoutine(std::string zone, int64_t flow) {
  bool waiting = false;
  if (!IsRewardedAdReady()) {
    InvokeUi("OnAdRequested");
    waiting = true;
  }
  const float start = Now();
  // Checked at the end of each frame, so an ad that loads during the frame is taken at once.
  for (co_await WaitEndOfFrame(); !IsRewardedAdReady(); co_await WaitEndOfFrame()) {
    // Real seconds since the wait began; at 3 the player gets the message and the failure callback
    // runs.
    if (Now() - start >= REWARDED_AD_LOAD_USER_TIMEOUT) {
      ShowMessage(AdError::TRY_LATER);
      InvokeUi("OnAdRequestOver");
      EndRewardedFlow(false);
      co_return;
    }
  }
  if (waiting) InvokeUi("OnAdRequestOver");
  std::vector<std::string> ready = ReadySlots();
  if (ready.empty()) {
    // The adapter accepted a waiting player but no slot has an ad to show.
    ShowMessage(AdError::TRY_LATER);
    EndRewardedFlow(false);
    co_return;
  }
  // The slot is drawn from those that are ready, whatever zone the caller named; the zone itself
  // is only passed on to the adapter.
  const std::string slot = ready[static_cast<size_t>(Utils::CRandom::Index(static_cast<int>(ready.size())))];
  RewardedAdZoneState& state = rewardedAdZoneStates[slot];
  // The handle is taken out and the slot freed before the show, so the same ad cannot be offered
  // twice and the slot can be loaded again below.
  AdObject handle = std::move(state.loadedAdHandle);
  state.loadedAdHandle.reset();
  state.state = RewardedAdZoneState::State::IDLE;
  Ref<AdManager> self(this);
  // Builds one adapter callback per outcome, each stamped with this flow's number so that
  // RewardOutcome can tell a late report from a current one.
  auto outcome = [self, flow](int kind) {
    return [self, flow, kind](const std::string& adZone) {
      if (self) self->RewardOutcome(adZone, flow, kind);
    };
  };
  AdProviderInterfaceBase* adapter = Adapter();
  // False when there is no adapter or the call threw. The flow is checked again before it is
  // ended, because an outcome may already have arrived inside the call and its callback may have
  // started another flow.
  const bool asked = adapter != nullptr && Guarded("ShowRewardedAd", [&] {
                       adapter->ShowRewardedAd(zone, slot, outcome(REWARD_SUCCESSFUL), outcome(REWARD_FAILED),
                                               outcome(REWARD_INCOMPLETE), handle);
                     });
  // An adapter that threw will never report: the caller's button must not wait for it.
  if (!asked && rewardedInProgress_ && rewardedFlow_ == flow) EndRewardedFlow(false);
  const float shownAt = Now();
  co_await NextFrame();
  rewardedAdInterstitialDisableActive = true;
  interstitialTimerStart = Now();
  co_await WaitRealSeconds(REWARDED_SLOT_RELOAD_DELAY);
  // Refills the slot without waiting for its periodic check. That check may have run during the
  // short delay, hence the test for IDLE.
  if (rewardedAdZoneStates[slot].state == RewardedAdZoneState::State::IDLE) LoadRewardedSlot(slot);
  // The flow number is compared as well as the flag: a callback may start the next flow at once,
  // which leaves the flag true for a flow that is not this one.
  co_await WaitUntil([this, flow, shownAt] {
    return !rewardedInProgress_ || rewardedFlow_ != flow || Now() - shownAt >= REWARDED_AD_SHOW_TIMEOUT;
  });
  if (rewardedInProgress_ && rewardedFlow_ == flow) {
    Log::Warning("AdManager: the rewarded ad \"" + zone + "\" never reported back; it counts as not watched",
                 this);
    EndRewardedFlow(false);
  }
}

void AdManager::RewardOutcome(const std::string& zone, int64_t flow, int outcome) {
  // If flow 3 timed out and flow 4 is running, a report stamped 3 stops here and cannot end flow
  // 4. A second report for the same flow is stopped by the cleared flag.
  if (!rewardedInProgress_ || flow != rewardedFlow_) {
    Log::Warning(
        "AdManager: an outcome of the rewarded ad \"" + zone + "\" came after its flow ended; ignored", this);
    return;
  }
  switch (outcome) {
    case REWARD_SUCCESSFUL:
      OnAdRewardSuccessful(zone);
      break;
    case REWARD_FAILED:
      OnAdRewardFail(zone);
      break;
    default:
      OnAdRewardIncomplete(zone);
      break;
  }
}

void AdManager::EndRewardedFlow(bool rewarded) {
  // Cleared before the callback runs, or a callback that asks for another rewarded ad would be
  // refused.
  rewardedInProgress_ = false;
  if (rewardedHasOwner_ && IsGone(rewardedOwner_)) {
    Log::Warning("AdManager: the screen that asked for the rewarded ad \"" + rewardedZone_ +
                     "\" is gone; its callback is not called",
                 this);
    return;
  }
  // Copies: a callback may start the next rewarded flow, which replaces the stored ones.
  std::function<void()> callback = rewarded ? rewardedAdSuccessCallback : rewardedAdFailureCallback;
  if (callback) callback();
}

void AdManager::OnAdRewardSuccessful(const std::string& zone) {
  // Repeated from RewardOutcome because this method is public and can be called directly, outside
  // any flow.
  if (!rewardedInProgress_) return;
  Report(GetAdZoneNameCamelCase(zone), "Finish");
  EndRewardedFlow(true);
}

void AdManager::OnAdRewardFail(const std::string&) {
  if (!rewardedInProgress_) return;
  EndRewardedFlow(false);
}

void AdManager::OnAdRewardIncomplete(const std::string&) {
  if (!rewardedInProgress_) return;
  EndRewardedFlow(false);
  // Shown after the failure callback has run, and even when the owner is gone; a failed show gives
  // no message.
  ShowMessage(AdError::WATCH_COMPLETELY);
}

}  // namespace sky
