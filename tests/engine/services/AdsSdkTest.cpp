/*
 * Drives the ads SDK with a hand-moved clock and checks which events each ad reports and what is
 * handed over for the screen. Loads are answered after a set latency once Tick has moved the clock
 * far enough, and the events arrive on a worker thread, where a Recorder collects them. Showing an
 * ad produces presentations, which the tests take the way a host would, answering with
 * ReportCountdownEnded and ReportClosed. The SDK has to be initialised before a load can succeed,
 * which the fixture takes care of.
 */
#include "engine/services/AdsSdk.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace sky::test {

namespace {

using sky::AdFormat;
using sky::AdPresentation;
using sky::AdsSdk;
using sky::AdsSdkSettings;
using sky::SdkAd;

// What one ad object reported, with the threads the events came on.
struct Recorder {
  // Guards both lists, because the events arrive on the SDK's worker thread while the test reads
  // on its own.
  std::mutex mutex;
  std::vector<std::string> events;
  // Runs parallel to events: the entry at an index is the thread that delivered the event at that
  // index.
  std::vector<std::thread::id> threads;

  void Add(std::string event) {
    std::lock_guard lock(mutex);
    events.push_back(std::move(event));
    threads.push_back(std::this_thread::get_id());
  }
  // Returns a copy, so the caller can compare it without holding the lock.
  std::vector<std::string> Events() {
    std::lock_guard lock(mutex);
    return events;
  }
};

// The callbacks keep a reference to the recorder, so it must live for as long as the ad can still
// report something.
SdkAd::Events RecordingEvents(Recorder& recorder) {
  SdkAd::Events events;
  // A load that succeeds without passing an ad is written down differently, so the comparisons
  // with "loaded" would catch it.
  events.loaded = [&recorder](const std::shared_ptr<SdkAd>& ad) {
    recorder.Add(ad ? "loaded" : "loaded nothing");
  };
  events.failedToLoad = [&recorder](const std::shared_ptr<SdkAd>&, const std::string& reason) {
    recorder.Add("failed to load: " + reason);
  };
  events.earnedReward = [&recorder] { recorder.Add("earned reward"); };
  events.closed = [&recorder] { recorder.Add("closed"); };
  events.failedToShow = [&recorder](const std::string& reason) { recorder.Add("failed to show: " + reason); };
  return events;
}

// An initialised SDK whose loads answer after one second.
class AdsSdkTest : public ::testing::Test {
 protected:
  // The settings come first so that the latency of one second applies to the loads of all tests.
  // The clock is then moved past the initialisation, which leaves the SDK ready when a test body
  // starts.
  AdsSdkTest() {
    AdsSdkSettings settings;
    settings.latencySeconds = 1;
    sdk.SetSettings(settings);
    sdk.Initialize([this] { initialisedOn = std::this_thread::get_id(); });
    Advance(AdsSdk::INITIALISATION_SECONDS);
  }

  // Moves the clock and lets the SDK deliver what is due. Tests read the results right after it,
  // so they rely on the events having arrived when Tick returns. Advance(0) delivers waiting
  // events without letting time pass.
  void Advance(double seconds) {
    now += seconds;
    sdk.Tick(now);
  }

  // Sets the events before loading so that the answer is not missed, then waits out the latency of
  // one second. The ad is returned even when the load failed, which the fill rate test uses.
  std::shared_ptr<SdkAd> LoadedAd(AdFormat format, Recorder& recorder) {
    std::shared_ptr<SdkAd> ad = sdk.CreateAd(format, "unit");
    ad->SetEvents(RecordingEvents(recorder));
    sdk.Load(ad);
    Advance(1);
    return ad;
  }

  AdsSdk sdk;
  double now = 0;
  // Stays at the default id, which belongs to no thread, until the initialisation callback runs.
  std::thread::id initialisedOn;
};

TEST(AdsSdkSettingsTest, ValuesOutOfRangeAreNamed) {
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    double fill, latency;
    bool ok;
  };
  // The limits themselves are allowed: 0 and 1 for the fill rate, 0 and the maximum for the
  // latency. NaN and infinity are refused.
  for (const Case& c :
       {Case{0, 0, true}, Case{1, AdsSdkSettings::MAX_LATENCY_SECONDS, true}, Case{0.5, 3, true},
        Case{-0.01, 1, false}, Case{1.01, 1, false}, Case{std::nan(""), 1, false}, Case{1, -1, false},
        Case{1, AdsSdkSettings::MAX_LATENCY_SECONDS + 1, false}, Case{1, inf, false}}) {
    AdsSdkSettings settings;
    settings.fillRate = c.fill;
    settings.latencySeconds = c.latency;
    // An empty answer from the check means that the settings are accepted.
    EXPECT_EQ(sky::CheckAdsSdkSettings(settings).empty(), c.ok) << c.fill << " " << c.latency;
  }
}

TEST(AdsSdkInitialisationTest, LoadsBeforeTheEndOfInitialisationFailAtOnce) {
  AdsSdk sdk;
  Recorder recorder;
  std::shared_ptr<SdkAd> ad = sdk.CreateAd(AdFormat::REWARDED, "unit");
  ad->SetEvents(RecordingEvents(recorder));
  sdk.Initialize({});
  sdk.Load(ad);
  // The failure needs no waiting time, but it is still delivered by a Tick, here with the clock at
  // 0.
  sdk.Tick(0);
  EXPECT_EQ(recorder.Events(), std::vector<std::string>{"failed to load: the SDK is not initialised"});
  EXPECT_FALSE(sdk.IsInitialized());
  sdk.Tick(AdsSdk::INITIALISATION_SECONDS);
  EXPECT_TRUE(sdk.IsInitialized());
}

TEST_F(AdsSdkTest, EventsComeOnTheWorkerThreadWhenTheLatencyHasPassed) {
  // Differs from the default id only if the callback ran at all; the next line shows that it ran
  // on another thread.
  EXPECT_NE(initialisedOn, std::thread::id());
  EXPECT_NE(initialisedOn, std::this_thread::get_id());
  Recorder recorder;
  std::shared_ptr<SdkAd> ad = sdk.CreateAd(AdFormat::INTERSTITIAL, "unit");
  ad->SetEvents(RecordingEvents(recorder));
  sdk.Load(ad);
  // At 0.99 of the 1 second latency nothing may have been reported; the remaining 0.01 makes the
  // answer due.
  Advance(0.99);
  EXPECT_TRUE(recorder.Events().empty());
  EXPECT_EQ(ad->state(), SdkAd::State::LOADING);
  Advance(0.01);
  ASSERT_EQ(recorder.Events(), std::vector<std::string>{"loaded"});
  EXPECT_NE(recorder.threads.front(), std::this_thread::get_id());
  EXPECT_EQ(ad->state(), SdkAd::State::LOADED);
}

TEST_F(AdsSdkTest, FillRateAndFailureDecideWhatALoadGets) {
  struct Case {
    double fill;
    bool fail;
    std::string answer;
  };
  for (const Case& c : {Case{1, false, "loaded"}, Case{0, false, "failed to load: no fill"},
                        Case{1, true, "failed to load: network error"}}) {
    // Starts from the current settings, so the latency of one second that LoadedAd counts on is
    // kept.
    AdsSdkSettings settings = sdk.settings();
    settings.fillRate = c.fill;
    settings.fail = c.fail;
    sdk.SetSettings(settings);
    Recorder recorder;
    (void)LoadedAd(AdFormat::REWARDED, recorder);
    EXPECT_EQ(recorder.Events(), std::vector<std::string>{c.answer}) << c.fill << " " << c.fail;
  }
  // A partial fill serves about its share of the requests, the same ones in every run.
  AdsSdkSettings settings = sdk.settings();
  settings.fillRate = 0.5;
  settings.fail = false;
  sdk.SetSettings(settings);
  Recorder recorder;
  std::vector<std::shared_ptr<SdkAd>> ads;
  // The loads are all requested at the same clock time, so a single step of one second answers the
  // whole batch.
  for (int i = 0; i < 200; ++i) {
    ads.push_back(sdk.CreateAd(AdFormat::BANNER, "unit"));
    ads.back()->SetEvents(RecordingEvents(recorder));
    sdk.Load(ads.back());
  }
  Advance(1);
  int filled = 0;
  for (const std::string& event : recorder.Events())
    filled += event == "loaded";
  // Half of 200 requests is 100; the bounds leave 30 on either side, because the share is only
  // approximate.
  EXPECT_GT(filled, 70);
  EXPECT_LT(filled, 130);
}

TEST_F(AdsSdkTest, ARewardedAdRewardsOnlyWhenItsCountdownRanOut) {
  struct Case {
    bool countdownEnds;
    std::vector<std::string> events;
  };
  for (const Case& c :
       {Case{true, {"loaded", "earned reward", "closed"}}, Case{false, {"loaded", "closed"}}}) {
    Recorder recorder;
    std::shared_ptr<SdkAd> ad = LoadedAd(AdFormat::REWARDED, recorder);
    sdk.Show(ad);
    // Show reports no event when it succeeds. It queues a presentation, and taking the queue also
    // empties it.
    std::vector<AdPresentation> shown = sdk.TakePresentations();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].kind, AdPresentation::Kind::SHOW_FULL_SCREEN);
    EXPECT_EQ(shown[0].countdownSeconds, AdsSdk::REWARDED_COUNTDOWN);
    if (c.countdownEnds) {
      sdk.ReportCountdownEnded(ad->id());
      sdk.ReportCountdownEnded(ad->id());  // a second report earns nothing more
    }
    sdk.ReportClosed(ad->id());
    // The reports only queue events; this step delivers them.
    Advance(0);
    EXPECT_EQ(recorder.Events(), c.events);
    EXPECT_EQ(ad->state(), SdkAd::State::SHOWN);
    // 0 means that no full-screen ad is up, so the ad of the next case can be shown.
    EXPECT_EQ(sdk.ShowingAdId(), 0);
  }
}

TEST_F(AdsSdkTest, ShowsThatCannotHappenFailToShow) {
  Recorder first, second, unloaded;
  std::shared_ptr<SdkAd> up = LoadedAd(AdFormat::INTERSTITIAL, first);
  std::shared_ptr<SdkAd> waiting = LoadedAd(AdFormat::REWARDED, second);
  std::shared_ptr<SdkAd> notLoaded = sdk.CreateAd(AdFormat::REWARDED, "unit");
  notLoaded->SetEvents(RecordingEvents(unloaded));
  // Takes the screen, which is why the show of the waiting ad is refused although that ad is
  // loaded.
  sdk.Show(up);
  sdk.Show(waiting);    // two full-screen ads at once
  sdk.Show(notLoaded);  // never loaded
  Advance(0);
  EXPECT_EQ(second.Events(), (std::vector<std::string>{"loaded", "failed to show: another ad is on screen"}));
  EXPECT_EQ(unloaded.Events(), std::vector<std::string>{"failed to show: the ad is not loaded"});
  sdk.ReportClosed(up->id());
  sdk.Show(up);  // shown once already
  Advance(0);
  EXPECT_EQ(first.Events(),
            (std::vector<std::string>{"loaded", "closed", "failed to show: the ad was already shown"}));
  // With the network failing, even a loaded ad cannot be shown.
  AdsSdkSettings settings = sdk.settings();
  // The first ad has been closed by now, so the screen is free and the refusal below must come
  // from the network setting.
  settings.fail = true;
  sdk.SetSettings(settings);
  sdk.Show(waiting);
  Advance(0);
  EXPECT_EQ(second.Events().back(), "failed to show: network error");
}

TEST_F(AdsSdkTest, ADestroyedAdReportsNothingMore) {
  Recorder recorder;
  std::shared_ptr<SdkAd> ad = sdk.CreateAd(AdFormat::REWARDED, "unit");
  ad->SetEvents(RecordingEvents(recorder));
  sdk.Load(ad);
  // Destroyed while its load is still pending. The 5 seconds that follow are well past the
  // latency, so an answer that was not dropped would show.
  sdk.Destroy(ad);
  Advance(5);
  EXPECT_TRUE(recorder.Events().empty());
  EXPECT_EQ(ad->state(), SdkAd::State::DESTROYED);
}

TEST_F(AdsSdkTest, ABannerViewIsOnScreenOnceLoadedUntilHiddenOrRemoved) {
  Recorder recorder;
  // Loading alone puts a banner on screen: the first SHOW_BANNER expected below comes from here,
  // before any call to Show.
  std::shared_ptr<SdkAd> banner = LoadedAd(AdFormat::BANNER, recorder);
  sdk.Hide(banner);
  sdk.Show(banner);
  sdk.Destroy(banner);
  std::vector<AdPresentation::Kind> kinds;
  // The presentations come out in the order of the calls: loaded, hidden, shown again, removed.
  for (const AdPresentation& presentation : sdk.TakePresentations()) {
    EXPECT_EQ(presentation.adId, banner->id());
    kinds.push_back(presentation.kind);
  }
  EXPECT_EQ(kinds, (std::vector<AdPresentation::Kind>{
                       AdPresentation::Kind::SHOW_BANNER, AdPresentation::Kind::HIDE_BANNER,
                       AdPresentation::Kind::SHOW_BANNER, AdPresentation::Kind::REMOVE_BANNER}));
}

TEST_F(AdsSdkTest, ADestroyedFullScreenAdLeavesTheScreenWithoutAnEvent) {
  Recorder recorder;
  std::shared_ptr<SdkAd> ad = LoadedAd(AdFormat::INTERSTITIAL, recorder);
  sdk.Show(ad);
  (void)sdk.TakePresentations();
  sdk.Destroy(ad);
  std::vector<AdPresentation> after = sdk.TakePresentations();
  ASSERT_EQ(after.size(), 1u);
  EXPECT_EQ(after[0].kind, AdPresentation::Kind::DISMISS_FULL_SCREEN);
  // A close report that arrives after the ad is gone must not turn into a "closed" event.
  sdk.ReportClosed(ad->id());
  Advance(1);
  EXPECT_EQ(recorder.Events(), std::vector<std::string>{"loaded"});
  EXPECT_EQ(sdk.ShowingAdId(), 0);
}

TEST_F(AdsSdkTest, AClockGoingBackwardsDeliversNothingEarly) {
  Recorder recorder;
  std::shared_ptr<SdkAd> ad = sdk.CreateAd(AdFormat::REWARDED, "unit");
  ad->SetEvents(RecordingEvents(recorder));
  sdk.Load(ad);
  // Neither an earlier time nor NaN may move the SDK's clock or make the pending load due; it
  // keeps the last good time.
  sdk.Tick(now - 50);
  sdk.Tick(std::numeric_limits<double>::quiet_NaN());
  EXPECT_TRUE(recorder.Events().empty());
  EXPECT_DOUBLE_EQ(sdk.now(), now);
}

}  // namespace

}  // namespace sky::test
