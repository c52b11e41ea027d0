#pragma once
// The ads SDK the game talks to: house ads of our own, shaped like a mobile ads network's client. It is
// initialised once, creates ad objects (banner views, interstitials, rewarded ads) for ad units, loads
// them, shows them and destroys them, and reports every outcome through the ad object's events, called on
// the SDK's worker thread as a real network's client does. Whoever listens hands the events to the main
// loop (MainThreadQueue); nothing here touches the game.
//
// How the network behaves is a setting: the share of load requests that get an ad (fill rate), how long a
// request takes to answer (latency) and a switch that makes every load and show fail, so a test or a person
// can make ads fail, come late or never come.
//
// Time is the host's: Tick(now), once per frame on the main thread, moves the SDK's clock and delivers on
// the worker every event due by then, returning once they have been delivered. A run on a virtual clock
// therefore sees the same events in the same frames every time.
//
// Full-screen ads and banners are drawn by a presenter (the house-ad screen), which takes the SDK's
// presentation commands each frame and reports the player's close taps and countdown ends back.
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/services/SubtractiveRandom.h"

namespace sky {

enum class AdFormat { BANNER, INTERSTITIAL, REWARDED };

struct AdsSdkSettings {
  // A latency this long outlasts every wait of the game: a request that never answers, in practice.
  static constexpr double MAX_LATENCY_SECONDS = 600;

  double fillRate = 1;          // [0, 1]: share of load requests that get an ad
  double latencySeconds = 0.5;  // [0, MAX_LATENCY_SECONDS]: from a load request to its answer
  bool fail = false;            // every load and every show fails, as without a network
};

// Empty when every value is in range, else what is wrong with the first one that is not.
[[nodiscard]] std::string CheckAdsSdkSettings(const AdsSdkSettings& settings);

// One ad object. Its events are set on the main thread before it is loaded and called on the SDK's worker
// thread; an event without a handler is dropped. After Destroy no event is called any more.
class SdkAd {
 public:
  enum class State { CREATED, LOADING, LOADED, FAILED, SHOWING, SHOWN, DESTROYED };

  // The load events hand the ad over, so a listener never needs to hold its own ad (which holds the
  // listener).
  struct Events {
    std::function<void(const std::shared_ptr<SdkAd>& ad)> loaded;
    std::function<void(const std::shared_ptr<SdkAd>& ad, const std::string& reason)> failedToLoad;
    std::function<void()> earnedReward;  // rewarded ads: the countdown ran out
    std::function<void()> closed;        // full-screen ads: the screen went away
    std::function<void(const std::string& reason)> failedToShow;
  };

  SdkAd(int64_t id, AdFormat format, std::string adUnitId);

  [[nodiscard]] int64_t id() const { return id_; }
  [[nodiscard]] AdFormat format() const { return format_; }
  [[nodiscard]] const std::string& adUnitId() const { return adUnitId_; }
  [[nodiscard]] State state() const;
  // Main thread, before Load.
  void SetEvents(Events events);

 private:
  friend class AdsSdk;
  const int64_t id_;
  const AdFormat format_;
  const std::string adUnitId_;
  mutable std::mutex mutex_;
  State state_ = State::CREATED;
  bool rewardEarned_ = false;
  Events events_;
};

// What the presenter is asked to draw.
struct AdPresentation {
  enum class Kind { SHOW_FULL_SCREEN, DISMISS_FULL_SCREEN, SHOW_BANNER, HIDE_BANNER, REMOVE_BANNER };
  Kind kind = Kind::SHOW_FULL_SCREEN;
  int64_t adId = 0;
  AdFormat format = AdFormat::INTERSTITIAL;
  // Full-screen ads: which of the game's features the card shows (any value; the presenter picks from
  // its list by it), how long its countdown runs, and from when the close button may be tapped.
  int32_t creative = 0;
  float countdownSeconds = 0;
  float closeDelaySeconds = 0;
};

class AdsSdk {
 public:
  // Full-screen timings of the house ads, in seconds.
  static constexpr float INTERSTITIAL_COUNTDOWN = 5;
  static constexpr float INTERSTITIAL_CLOSE_DELAY = 2;
  static constexpr float REWARDED_COUNTDOWN = 5;
  static constexpr float REWARDED_CLOSE_DELAY = 1;
  static constexpr double INITIALISATION_SECONDS = 0.1;

  // `seed` drives the fill decisions, so a run repeats.
  explicit AdsSdk(int32_t seed = 1);
  // Stops the worker; events not yet delivered are dropped.
  ~AdsSdk();
  AdsSdk(const AdsSdk&) = delete;
  AdsSdk& operator=(const AdsSdk&) = delete;

  // Any thread.
  void SetSettings(const AdsSdkSettings& settings);
  [[nodiscard]] AdsSdkSettings settings() const;

  // ---- main thread ---------------------------------------------------------------------------------------
  // Starts the initialisation; `completed` is called on the worker when it is done. A second call only
  // reports completion again.
  void Initialize(std::function<void()> completed);
  [[nodiscard]] bool IsInitialized() const;
  // Consent to personalised advertising for one mediation network; recorded, as the house network serves
  // no personalised ads.
  void SetConsent(const std::string& mediationNetwork, bool personalised);
  [[nodiscard]] bool HasConsent(const std::string& mediationNetwork) const;

  [[nodiscard]] std::shared_ptr<SdkAd> CreateAd(AdFormat format, std::string adUnitId);
  // Requests an ad: answered after the latency with loaded or failed to load (at once when the SDK is not
  // initialised). An ad is loaded once; a second request fails.
  void Load(const std::shared_ptr<SdkAd>& ad);
  // Full-screen ads: shows a loaded ad, or reports failed to show (not loaded, already shown, another
  // full-screen ad up, failing network). Banners: shows a loaded banner view again after Hide.
  void Show(const std::shared_ptr<SdkAd>& ad);
  void Hide(const std::shared_ptr<SdkAd>& ad);
  // Removes the ad for good; a full-screen ad being shown is closed without an event.
  void Destroy(const std::shared_ptr<SdkAd>& ad);

  // Moves the clock to `nowSeconds` (never backwards) and delivers every event due by then on the worker
  // thread, returning once they ran (or after a second, logged, should a listener hang).
  void Tick(double nowSeconds);
  [[nodiscard]] double now() const;

  // ---- the presenter (main thread) -----------------------------------------------------------------------
  [[nodiscard]] std::vector<AdPresentation> TakePresentations();
  // The full-screen ad's countdown ran out: a rewarded ad earns its reward.
  void ReportCountdownEnded(int64_t adId);
  // The full-screen ad was closed (a tap on close, or the card closing itself).
  void ReportClosed(int64_t adId);
  // The full-screen ad on screen, or 0.
  [[nodiscard]] int64_t ShowingAdId() const;

 private:
  struct PendingEvent {
    double due = 0;
    std::shared_ptr<SdkAd> ad;  // null: the initialisation's completion
    enum class Kind { INITIALISED, LOADED, FAILED_TO_LOAD, EARNED_REWARD, CLOSED, FAILED_TO_SHOW } kind;
    std::string reason;
  };
  class Worker;

  // Applies an event's state change (main thread, in Tick) and returns the call to make on the worker;
  // empty when nothing is to be called.
  [[nodiscard]] std::function<void()> Settle(PendingEvent& event);

  mutable std::mutex mutex_;
  AdsSdkSettings settings_;
  SubtractiveRandom random_;
  double now_ = 0;
  int64_t nextAdId_ = 1;
  bool initializing_ = false;
  bool initialized_ = false;
  std::vector<std::function<void()>> initialisationListeners_;
  std::vector<std::pair<std::string, bool>> consents_;
  std::vector<PendingEvent> pending_;  // in scheduling order
  std::vector<AdPresentation> presentations_;
  std::shared_ptr<SdkAd> showing_;
  int32_t nextCreative_ = 0;
  std::unique_ptr<Worker> worker_;
};

}  // namespace sky
