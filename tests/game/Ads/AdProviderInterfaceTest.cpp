/*
 * Exercises the ad adapter alone on an engine whose virtual clock moves a sixtieth of a second per
 * step, so ad latency is measured in stepped time, not real time. The fixture creates the adapter
 * but does not start its SDK: tests that wait for load answers call Initialise first, while the
 * refusal test depends on its not having run. Requests enter through the adapter's load and show
 * calls and are answered through callbacks. Fill rate, latency and the failure switch are settings
 * of the SDK, reached through the adapter or through console commands.
 */
#include "game/Ads/AdProviderInterface.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "Framework/Core/AdManager.h"
#include "Framework/Core/DebugConsole.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace sky::test {

namespace {

using sky::AdError;
using sky::AdProviderInterface;

// An engine on a virtual clock with the adapter alone: its SDK, its screen and its commands.
class AdProviderInterfaceTest : public ::testing::Test {
 protected:
  AdProviderInterfaceTest() {
    engine.UseVirtualClock(1.0f / 60.0f);
    adapter = sky::GameObject::Create("AdProvider")->AddComponent<AdProviderInterface>();
  }

  // Init does not make the SDK ready by itself: readiness appears in sdkInitialized while the
  // engine steps. The loop allows 60 frames, one second of game time, before the test fails.
  void Initialise() {
    adapter->Init();
    for (int frame = 0; frame < 60 && !adapter->sdkInitialized; ++frame)
      engine.Step();
    ASSERT_TRUE(adapter->sdkInitialized);
  }

  // Members are destroyed in reverse order, so the engine goes down while the log is still
  // captured, and the sink outlives the scope that refers to it.
  sky::CaptureLogSink log;
  sky::ScopedLogSink scope{log};
  sky::Engine engine;
  AdProviderInterface* adapter = nullptr;
};

// Zone names match exactly and by case. The numbered rewarded zones share one unit, but a number
// past the known ones, such as "rewarded-4", gives "undefined", as do "Banner" and an empty name.
TEST_F(AdProviderInterfaceTest, ZonesMapToTheirAdUnits) {
  struct Case {
    const char* zone;
    const char* unit;
  };
  for (const Case& c : {Case{"interstitial", "house-interstitial"}, Case{"banner", "house-banner"},
                        Case{"rewarded-1", "house-rewarded"}, Case{"rewarded-3", "house-rewarded"},
                        Case{"interstitial-video", "undefined"}, Case{"rewarded-4", "undefined"},
                        Case{"Banner", "undefined"}, Case{"", "undefined"}})
    EXPECT_EQ(adapter->GetZoneId(c.zone), c.unit) << c.zone;
}

TEST_F(AdProviderInterfaceTest, LoadsBeforeTheSdkIsReadyFailAtOnceWithTryLater) {
  std::vector<std::string> failures;
  auto failed = [&](const std::string& zone, AdError error) {
    failures.push_back(zone + (error == AdError::TRY_LATER ? ": try later" : ": other"));
  };
  adapter->LoadRewardedAd("rewarded-1", {}, failed);
  adapter->LoadInterstitialAd("interstitial", {}, failed);
  adapter->ShowBannerAd("banner", {}, failed);
  // No frame is stepped between the requests and this check, so each failure callback has to run
  // inside its own call.
  EXPECT_EQ(failures, (std::vector<std::string>{"rewarded-1: try later", "interstitial: try later",
                                                "banner: try later"}));
  EXPECT_FALSE(adapter->bottomBanner);
}

TEST_F(AdProviderInterfaceTest, LoadAnswersArriveOnTheMainLoopAfterTheLatency) {
  Initialise();
  ASSERT_TRUE(adapter->SetLatency(1));
  std::vector<std::string> answers;
  const std::thread::id main = std::this_thread::get_id();
  adapter->LoadRewardedAd(
      "rewarded-2",
      [&](const std::string& zone, sky::AdObject ad) {
        EXPECT_EQ(std::this_thread::get_id(), main);
        answers.push_back(zone + (ad ? " loaded" : " empty"));
      },
      [&](const std::string& zone, AdError) { answers.push_back(zone + " failed"); });
  // With a latency of 1 s, nothing may arrive by 0.9 s; the next 0.2 s brings the total to 1.1 s,
  // past the answer.
  engine.StepSeconds(0.9f);
  EXPECT_TRUE(answers.empty());
  engine.StepSeconds(0.2f);
  EXPECT_EQ(answers, std::vector<std::string>{"rewarded-2 loaded"});
}

TEST_F(AdProviderInterfaceTest, AFailedBannerLoadLeavesNoStoredBanner) {
  Initialise();
  ASSERT_TRUE(adapter->SetFillRate(0));
  int failures = 0, loads = 0;
  adapter->ShowBannerAd(
      "banner", [&](const std::string&) { ++loads; }, [&](const std::string&, AdError) { ++failures; });
  // The banner view is stored as soon as it is requested, before any answer. A failed load has to
  // clear it again, or the adapter would go on holding a banner that shows nothing.
  EXPECT_TRUE(adapter->bottomBanner);
  engine.StepSeconds(1);
  EXPECT_EQ(failures, 1);
  EXPECT_FALSE(adapter->bottomBanner);
  // The next request makes a new view, which loads.
  ASSERT_TRUE(adapter->SetFillRate(1));
  adapter->ShowBannerAd(
      "banner", [&](const std::string&) { ++loads; }, [&](const std::string&, AdError) { ++failures; });
  engine.StepSeconds(1);
  EXPECT_EQ(loads, 1);
  EXPECT_TRUE(adapter->bottomBanner);
}

// The rows build on one another: a refused value warns and leaves the setting from the row before.
// After "ads.fill 0.25", the line "ads.fill 1.5" still expects 0.25. The first row also pins the
// starting latency of 0.5 s and the failure switch being off.
TEST_F(AdProviderInterfaceTest, ConsoleCommandsSetTheNetworkAndRefuseValuesOutOfRange) {
  struct Case {
    const char* line;
    double fill, latency;
    bool fail, warned;
  };
  const Case cases[] = {
      {"ads.fill 0.25", 0.25, 0.5, false, false}, {"ads.fill 1.5", 0.25, 0.5, false, true},
      {"ads.fill -0.1", 0.25, 0.5, false, true},  {"ads.latency 30", 0.25, 30, false, false},
      {"ads.latency 601", 0.25, 30, false, true}, {"ads.latency -2", 0.25, 30, false, true},
      {"ads.latency inf", 0.25, 30, false, true}, {"ads.fail on", 0.25, 30, true, false},
      {"ads.fail maybe", 0.25, 30, true, true},   {"ads.fail off", 0.25, 30, false, false},
  };
  for (const Case& c : cases) {
    // Emptied for each row, so that a warning from an earlier command cannot count for this one.
    log.Clear();
    DebugConsole::Execute(c.line);
    sky::AdsSdkSettings settings = adapter->sdk()->settings();
    EXPECT_NEAR(settings.fillRate, c.fill, 1e-6) << c.line;
    EXPECT_NEAR(settings.latencySeconds, c.latency, 1e-6) << c.line;
    EXPECT_EQ(settings.fail, c.fail) << c.line;
    EXPECT_EQ(log.Contains(sky::LogLevel::Warning, ""), c.warned) << c.line;
  }
}

}  // namespace

}  // namespace sky::test
