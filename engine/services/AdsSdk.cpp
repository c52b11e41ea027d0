/*
 * Simulates an ad network on a clock the host drives. Load, Show and the presenter's reports do
 * not call listeners themselves; they queue a PendingEvent with a due time, or a command for the
 * presenter to take. Tick moves the clock, takes out the due events, lets Settle apply their state
 * changes on the calling thread and hands the listener calls to the worker, waiting for them up to
 * a limit. The SDK's mutex_ guards the queues and is taken before an ad's own mutex_ wherever both
 * are held; Tick holds neither while it waits for listeners.
 */
#include "engine/services/AdsSdk.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <thread>

#include "engine/core/Log.h"

namespace sky {

std::string CheckAdsSdkSettings(const AdsSdkSettings& settings) {
  // NaN makes both range comparisons false, so they alone would let it through; isfinite catches
  // it.
  if (!std::isfinite(settings.fillRate) || settings.fillRate < 0 || settings.fillRate > 1)
    return "the fill rate must be between 0 and 1";
  if (!std::isfinite(settings.latencySeconds) || settings.latencySeconds < 0 ||
      settings.latencySeconds > AdsSdkSettings::MAX_LATENCY_SECONDS)
    return "the latency must be between 0 and " +
           std::to_string(static_cast<int>(AdsSdkSettings::MAX_LATENCY_SECONDS)) + " seconds";
  return {};
}

// ---- ad objects -----------------------------------------------------------------------------------------

SdkAd::SdkAd(int64_t id, AdFormat format, std::string adUnitId)
    : id_(id), format_(format), adUnitId_(std::move(adUnitId)) {}

SdkAd::State SdkAd::state() const {
  std::lock_guard lock(mutex_);
  return state_;
}

void SdkAd::SetEvents(Events events) {
  std::lock_guard lock(mutex_);
  events_ = std::move(events);
}

// ---- the worker thread ----------------------------------------------------------------------------------

// Runs batches of event calls, one batch after another, and lets the main thread wait for a batch.
class AdsSdk::Worker {
 public:
  Worker() : thread_([this] { Run(); }) {}
  // A batch already running is finished first; batches still queued are dropped, as Run checks
  // stopping_ before it takes one.
  ~Worker() {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    wake_.notify_all();
    thread_.join();
  }
  Worker(const Worker&) = delete;
  Worker& operator=(const Worker&) = delete;

  // False when the batch had not finished within `limit`; it then finishes on its own.
  bool RunAndWait(std::vector<std::function<void()>> calls, std::chrono::milliseconds limit) {
    // An empty batch returns at once and does not wait behind an earlier one that is still
    // running.
    if (calls.empty()) return true;
    std::unique_lock lock(mutex_);
    batches_.push_back(std::move(calls));
    const uint64_t batch = ++submitted_;
    wake_.notify_all();
    // Batches finish in order, so a count is enough: batch 2 is done once finished_ reaches 2,
    // even if batch 1 overran its limit.
    return done_.wait_for(lock, limit, [&] { return finished_ >= batch; });
  }
  // Listener calls that threw since the last ask; they cannot be logged from the worker.
  [[nodiscard]] int TakeFailedCalls() { return failedCalls_.exchange(0); }

 private:
  void Run() {
    std::unique_lock lock(mutex_);
    while (true) {
      wake_.wait(lock, [&] { return stopping_ || !batches_.empty(); });
      if (stopping_) return;
      std::vector<std::function<void()>> calls = std::move(batches_.front());
      batches_.pop_front();
      // Unlocked while listeners run: wait_for needs the mutex to return, so holding it would
      // defeat the time limit.
      lock.unlock();
      for (std::function<void()>& call : calls) {
        try {
          call();
        } catch (...) {
          // An exception leaving the thread would end the program; counted here, it lets the rest
          // of the batch run.
          ++failedCalls_;
        }
      }
      lock.lock();
      ++finished_;
      done_.notify_all();
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable done_;
  std::deque<std::vector<std::function<void()>>> batches_;
  uint64_t submitted_ = 0;
  uint64_t finished_ = 0;
  bool stopping_ = false;
  std::atomic<int> failedCalls_{0};
  std::thread thread_;  // last: starts once everything above exists
};

// ---- the SDK --------------------------------------------------------------------------------------------

namespace {

// Long enough for any listener that only hands its event on; a listener that blocks must not freeze the
// game.
constexpr std::chrono::milliseconds DELIVERY_WAIT_LIMIT{1000};

std::function<void()> WithReason(const std::function<void(const std::string&)>& handler, std::string reason) {
  // An empty result tells Tick there is nothing to run; a lambda around an empty handler would
  // look callable and throw.
  if (!handler) return {};
  return [handler, reason = std::move(reason)] { handler(reason); };
}

}  // namespace

AdsSdk::AdsSdk(int32_t seed) : random_(seed), worker_(std::make_unique<Worker>()) {}

AdsSdk::~AdsSdk() {
  // Joined before any member is destroyed, since a listener may still be running.
  worker_.reset();
}

// Affects later requests only: a load already queued keeps its due time and outcome.
void AdsSdk::SetSettings(const AdsSdkSettings& settings) {
  std::lock_guard lock(mutex_);
  settings_ = settings;
}

AdsSdkSettings AdsSdk::settings() const {
  std::lock_guard lock(mutex_);
  return settings_;
}

void AdsSdk::Initialize(std::function<void()> completed) {
  std::lock_guard lock(mutex_);
  if (completed) initialisationListeners_.push_back(std::move(completed));
  if (initializing_ || initialized_) {
    // While initialising, the event already queued will call this listener too; once initialised,
    // a new event is queued for the next Tick.
    if (initialized_) pending_.push_back(PendingEvent{now_, nullptr, PendingEvent::Kind::INITIALISED, {}});
    return;
  }
  initializing_ = true;
  pending_.push_back(
      PendingEvent{now_ + INITIALISATION_SECONDS, nullptr, PendingEvent::Kind::INITIALISED, {}});
}

bool AdsSdk::IsInitialized() const {
  std::lock_guard lock(mutex_);
  return initialized_;
}

void AdsSdk::SetConsent(const std::string& mediationNetwork, bool personalised) {
  std::lock_guard lock(mutex_);
  // One entry per network: a repeated call overwrites the earlier answer.
  for (auto& [network, given] : consents_) {
    if (network == mediationNetwork) {
      given = personalised;
      return;
    }
  }
  consents_.emplace_back(mediationNetwork, personalised);
}

bool AdsSdk::HasConsent(const std::string& mediationNetwork) const {
  std::lock_guard lock(mutex_);
  for (const auto& [network, given] : consents_)
    if (network == mediationNetwork) return given;
  return false;
}

std::shared_ptr<SdkAd> AdsSdk::CreateAd(AdFormat format, std::string adUnitId) {
  std::lock_guard lock(mutex_);
  return std::make_shared<SdkAd>(nextAdId_++, format, std::move(adUnitId));
}

void AdsSdk::Load(const std::shared_ptr<SdkAd>& ad) {
  if (!ad) return;
  std::lock_guard lock(mutex_);
  std::lock_guard adLock(ad->mutex_);
  using Kind = PendingEvent::Kind;
  if (ad->state_ != SdkAd::State::CREATED) {
    pending_.push_back(PendingEvent{now_, ad, Kind::FAILED_TO_LOAD, "the ad was already loaded"});
    return;
  }
  if (!initialized_) {
    // The ad is used up: settling turns LOADING into FAILED, so loading after initialisation needs
    // a new ad.
    ad->state_ = SdkAd::State::LOADING;
    pending_.push_back(PendingEvent{now_, ad, Kind::FAILED_TO_LOAD, "the SDK is not initialised"});
    return;
  }
  ad->state_ = SdkAd::State::LOADING;
  const double due = now_ + settings_.latencySeconds;
  // The outcome is decided now and only its delivery waits. With a fill rate of 0.3, a draw of 0.2
  // loads and 0.3 does not; a failing network makes no draw.
  if (settings_.fail) {
    pending_.push_back(PendingEvent{due, ad, Kind::FAILED_TO_LOAD, "network error"});
  } else if (random_.NextDouble() >= settings_.fillRate) {
    pending_.push_back(PendingEvent{due, ad, Kind::FAILED_TO_LOAD, "no fill"});
  } else {
    pending_.push_back(PendingEvent{due, ad, Kind::LOADED, {}});
  }
}

void AdsSdk::Show(const std::shared_ptr<SdkAd>& ad) {
  if (!ad) return;
  std::lock_guard lock(mutex_);
  std::lock_guard adLock(ad->mutex_);
  if (ad->format_ == AdFormat::BANNER) {
    // A banner stays LOADED, so it can be shown repeatedly; showing one that is not loaded does
    // nothing and reports nothing.
    if (ad->state_ == SdkAd::State::LOADED)
      presentations_.push_back(AdPresentation{AdPresentation::Kind::SHOW_BANNER, ad->id_, ad->format_});
    return;
  }
  auto fail = [&](std::string reason) {
    pending_.push_back(PendingEvent{now_, ad, PendingEvent::Kind::FAILED_TO_SHOW, std::move(reason)});
  };
  if (settings_.fail) return fail("network error");
  if (ad->state_ != SdkAd::State::LOADED)
    return fail(ad->state_ == SdkAd::State::SHOWN || ad->state_ == SdkAd::State::SHOWING
                    ? "the ad was already shown"
                    : "the ad is not loaded");
  // Only one full-screen ad at a time; showing_ holds it until ReportClosed or Destroy.
  if (showing_) return fail("another ad is on screen");
  ad->state_ = SdkAd::State::SHOWING;
  showing_ = ad;
  const bool rewarded = ad->format_ == AdFormat::REWARDED;
  AdPresentation presentation{AdPresentation::Kind::SHOW_FULL_SCREEN, ad->id_, ad->format_};
  presentation.creative = nextCreative_++;
  presentation.countdownSeconds = rewarded ? REWARDED_COUNTDOWN : INTERSTITIAL_COUNTDOWN;
  presentation.closeDelaySeconds = rewarded ? REWARDED_CLOSE_DELAY : INTERSTITIAL_CLOSE_DELAY;
  presentations_.push_back(presentation);
}

void AdsSdk::Hide(const std::shared_ptr<SdkAd>& ad) {
  if (!ad || ad->format() != AdFormat::BANNER) return;
  std::lock_guard lock(mutex_);
  presentations_.push_back(AdPresentation{AdPresentation::Kind::HIDE_BANNER, ad->id(), ad->format()});
}

void AdsSdk::Destroy(const std::shared_ptr<SdkAd>& ad) {
  if (!ad) return;
  std::lock_guard lock(mutex_);
  {
    std::lock_guard adLock(ad->mutex_);
    if (ad->state_ == SdkAd::State::DESTROYED) return;
    // Settle discards events still queued for a DESTROYED ad.
    ad->state_ = SdkAd::State::DESTROYED;
    // Releases whatever the handlers captured, even while others still hold the ad.
    ad->events_ = {};
  }
  if (ad->format() == AdFormat::BANNER) {
    presentations_.push_back(AdPresentation{AdPresentation::Kind::REMOVE_BANNER, ad->id(), ad->format()});
  } else if (showing_ == ad) {
    showing_.reset();
    presentations_.push_back(
        AdPresentation{AdPresentation::Kind::DISMISS_FULL_SCREEN, ad->id(), ad->format()});
  }
}

std::function<void()> AdsSdk::Settle(PendingEvent& event) {
  using Kind = PendingEvent::Kind;
  // This kind carries no ad, so it must be handled before event.ad is dereferenced.
  if (event.kind == Kind::INITIALISED) {
    std::vector<std::function<void()>> listeners;
    {
      std::lock_guard lock(mutex_);
      initialized_ = true;
      initializing_ = false;
      // Swapped out so that each registered listener is called for one completion only.
      listeners.swap(initialisationListeners_);
    }
    if (listeners.empty()) return {};
    return [listeners = std::move(listeners)] {
      for (const std::function<void()>& listener : listeners)
        listener();
    };
  }
  SdkAd& ad = *event.ad;
  std::lock_guard lock(mutex_);
  std::lock_guard adLock(ad.mutex_);
  if (ad.state_ == SdkAd::State::DESTROYED) return {};
  switch (event.kind) {
    case Kind::LOADED:
      ad.state_ = SdkAd::State::LOADED;
      // A banner view is on screen as soon as it has loaded.
      if (ad.format_ == AdFormat::BANNER)
        presentations_.push_back(AdPresentation{AdPresentation::Kind::SHOW_BANNER, ad.id_, ad.format_});
      if (!ad.events_.loaded) return {};
      // The handler is copied, so the worker needs neither the ad's lock nor its Events.
      return [handler = ad.events_.loaded, loaded = event.ad] { handler(loaded); };
    case Kind::FAILED_TO_LOAD:
      if (ad.state_ == SdkAd::State::LOADING) ad.state_ = SdkAd::State::FAILED;
      if (!ad.events_.failedToLoad) return {};
      return [handler = ad.events_.failedToLoad, failed = event.ad, reason = event.reason] {
        handler(failed, reason);
      };
    case Kind::EARNED_REWARD:
      return ad.events_.earnedReward;
    case Kind::CLOSED:
      ad.state_ = SdkAd::State::SHOWN;
      return ad.events_.closed;
    case Kind::FAILED_TO_SHOW:
      return WithReason(ad.events_.failedToShow, event.reason);
    case Kind::INITIALISED:
      break;
  }
  return {};
}

void AdsSdk::Tick(double nowSeconds) {
  std::vector<PendingEvent> due;
  {
    // The lock ends with this block because Settle takes it again and std::mutex is not recursive.
    std::lock_guard lock(mutex_);
    // A NaN or infinite time leaves the clock where it was; events already due are still
    // delivered.
    if (std::isfinite(nowSeconds)) now_ = std::max(now_, nowSeconds);
    // Stable: events due at the same time keep the order they were scheduled in.
    auto split = std::stable_partition(pending_.begin(), pending_.end(),
                                       [&](const PendingEvent& event) { return event.due <= now_; });
    due.assign(std::make_move_iterator(pending_.begin()), std::make_move_iterator(split));
    pending_.erase(pending_.begin(), split);
  }
  if (due.empty()) return;
  // pending_ is in scheduling order, not due order: a load due at 1.5 may be followed by a refused
  // show due at 1.0, and a Tick to 2.0 must deliver the refusal first. Ties keep their order, so a
  // reward precedes the close reported after it.
  std::stable_sort(due.begin(), due.end(),
                   [](const PendingEvent& a, const PendingEvent& b) { return a.due < b.due; });
  std::vector<std::function<void()>> calls;
  calls.reserve(due.size());
  // All state changes of the batch are applied before its first listener runs, so a listener may
  // see an ad in a later state than its event suggests.
  for (PendingEvent& event : due)
    if (std::function<void()> call = Settle(event)) calls.push_back(std::move(call));
  if (!worker_->RunAndWait(std::move(calls), DELIVERY_WAIT_LIMIT))
    Log::Warning("AdsSdk: an ad event listener has not returned within a second; the game goes on");
  // Failures in a batch that overran its limit show up in a later Tick that has events due.
  if (int failed = worker_->TakeFailedCalls(); failed > 0)
    Log::Warning("AdsSdk: " + std::to_string(failed) + " ad event listener(s) threw");
}

double AdsSdk::now() const {
  std::lock_guard lock(mutex_);
  return now_;
}

std::vector<AdPresentation> AdsSdk::TakePresentations() {
  std::lock_guard lock(mutex_);
  std::vector<AdPresentation> taken;
  taken.swap(presentations_);
  return taken;
}

void AdsSdk::ReportCountdownEnded(int64_t adId) {
  std::lock_guard lock(mutex_);
  // A report for another ad, or one after ReportClosed, is ignored: closing first forfeits the
  // reward.
  if (!showing_ || showing_->id() != adId || showing_->format() != AdFormat::REWARDED) return;
  std::lock_guard adLock(showing_->mutex_);
  // One reward per ad, however often the countdown's end is reported.
  if (showing_->rewardEarned_) return;
  showing_->rewardEarned_ = true;
  pending_.push_back(PendingEvent{now_, showing_, PendingEvent::Kind::EARNED_REWARD, {}});
}

void AdsSdk::ReportClosed(int64_t adId) {
  std::lock_guard lock(mutex_);
  if (!showing_ || showing_->id() != adId) return;
  pending_.push_back(PendingEvent{now_, showing_, PendingEvent::Kind::CLOSED, {}});
  // Cleared at once, so a repeated report queues no second close and another ad may be shown
  // before this one's event is settled; until then its state stays SHOWING.
  showing_.reset();
}

int64_t AdsSdk::ShowingAdId() const {
  std::lock_guard lock(mutex_);
  // CreateAd numbers ads from 1, which leaves 0 free to mean none.
  return showing_ ? showing_->id() : 0;
}

}  // namespace sky
