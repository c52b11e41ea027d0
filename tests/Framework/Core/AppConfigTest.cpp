/*
 * Checks how the static App getters answer from the current AppConfig, and what they answer when
 * there is none. The fixture points the resource root at the project's assets and clears
 * App::currentConfig, which all tests here share. A test then installs a config directly through
 * Use, lets an App component install its asset, or reads a config from JSON.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Framework/Core/App.h"
#include "engine/data/Resources.h"
#include "tests/Framework/Core/CoreFixture.h"

namespace sky::test {

namespace {

using sky::test::CoreFixture;
using Store = App::Store;

class AppConfigTest : public CoreFixture {
 protected:
  // previousRoot is filled in the initializer list, before SetRoot replaces the value it has to
  // remember.
  AppConfigTest() : previousRoot(sky::Resources::Root()) {
    sky::Resources::SetRoot(std::string(SKYSTAIRS_SOURCE_DIR) + "/assets");
    App::currentConfig.reset();
  }
  // Both are process-wide, so a config or root left behind would leak into later tests.
  ~AppConfigTest() override {
    App::currentConfig.reset();
    sky::Resources::SetRoot(previousRoot);
  }
  // Stores a copy, so the caller's local config may change or go out of scope afterwards.
  void Use(const AppConfig& config) { App::currentConfig = std::make_shared<const AppConfig>(config); }

  std::string previousRoot;
};

// With Store::UNDEFINED the requirement is ignored even when the config asks for it; with a store
// set, the flag decides.
TEST_F(AppConfigTest, OnlyAStoreBuildCanRequireAConnection) {
  struct Case {
    Store store;
    bool require;
    bool expected;
  };
  const Case cases[] = {{Store::UNDEFINED, true, false},
                        {Store::UNDEFINED, false, false},
                        {Store::GOOGLE_PLAY, true, true},
                        {Store::GOOGLE_PLAY, false, false},
                        {Store::MYKET, true, true}};
  for (const Case& c : cases) {
    AppConfig config;
    config.targetStore = c.store;
    config.requireInternetConnection = c.require;
    Use(config);
    EXPECT_EQ(App::RequireInternetConnection(), c.expected)
        << static_cast<int>(c.store) << " requireInternetConnection=" << c.require;
  }
}

TEST_F(AppConfigTest, BannersNeedAdsToo) {
  struct Case {
    bool ads, bannerAds, expected;
  };
  // Banner ads need both flags: with ads off, bannerAds = true still gives false.
  for (const Case& c : {Case{true, true, true}, Case{true, false, false}, Case{false, true, false}}) {
    AppConfig config;
    config.ads = c.ads;
    config.bannerAds = c.bannerAds;
    Use(config);
    EXPECT_EQ(App::AreAdsEnabled(), c.ads);
    EXPECT_EQ(App::AreBannerAdsEnabled(), c.expected);
  }
}

TEST_F(AppConfigTest, WithoutAnAppTheDefaultsAnswer) {
  EXPECT_EQ(App::GetTargetStore(), Store::UNDEFINED);
  EXPECT_EQ(App::GetCrossPromotionLevelIncrement(), 2);
  EXPECT_EQ(App::GetTransitionColor(), sky::Color(0, 0, 0, 0));
  EXPECT_EQ(App::GetSignatureColor(), sky::Color(0.08f, 0.4f, 1, 1));
  EXPECT_EQ(App::GetInstagramId(), "corvel_games");
  EXPECT_EQ(App::GetDefaultLanguage(), "English");
  EXPECT_FALSE(App::IsRecordMode());
  EXPECT_TRUE(App::IsDebugDrawEnabled());
  // No authored curve: the standard pop, which overshoots and settles at 1.
  const sky::AnimationCurve& ease = App::GetUiElasticEase();
  EXPECT_FALSE(ease.empty());
  EXPECT_FLOAT_EQ(ease.Evaluate(ease.EndTime()), 1.0f);
}

TEST_F(AppConfigTest, TheAppMakesItsAuthoredAssetCurrentAndRecordModeStaysOff) {
  auto* app = managers->AddComponent<App>();
  EXPECT_FALSE(app->config);
  EXPECT_EQ(App::GetTargetStore(), Store::UNDEFINED);  // no asset: defaults, with a warning
  EXPECT_EQ(log.Count(sky::LogLevel::Warning), 1);

  std::shared_ptr<AppConfig> shipped = sky::Resources::LoadAsset<AppConfig>("Configs/AppConfig");
  ASSERT_NE(shipped, nullptr) << log.Dump();
  shipped->recordMode = true;
  auto* configured = sky::GameObject::Create("App");
  // Kept inactive until config is assigned, so that the app finds its asset when it is activated.
  // The first app was added to an active object and had none.
  configured->SetActive(false);
  configured->AddComponent<App>()->config = sky::AssetRef<AppConfig>(shipped);
  configured->SetActive(true);
  // Compares pointers: the app must share the loaded asset, not copy it.
  EXPECT_EQ(App::currentConfig, shipped);
  EXPECT_EQ(App::GetTransitionColor(), shipped->transitionColor);
  EXPECT_FALSE(App::RequireInternetConnection());  // the desktop build targets no store
  // The asset has recordMode set to true at this point, yet the getter still answers false.
  EXPECT_FALSE(App::IsRecordMode());
  // Undoes the change on the loaded object itself, as it was edited in place.
  shipped->recordMode = false;
}

TEST_F(AppConfigTest, StoresReadByName) {
  AppConfig config;
  ASSERT_TRUE(sky::Resources::ReadAsset(sky::Json::parse(R"({"targetStore": "CAFE_BAZAAR", "ads": false})"),
                                        "Configs/Test.json", config));
  EXPECT_EQ(config.targetStore, Store::CAFE_BAZAAR);
  EXPECT_FALSE(config.ads);
  EXPECT_TRUE(config.bannerAds);  // left out: the default
  // An unknown store name makes the whole read fail instead of falling back to a default.
  EXPECT_FALSE(sky::Resources::ReadAsset(sky::Json::parse(R"({"targetStore": "STEAM"})"), "Configs/Test.json",
                                         config));
}

}  // namespace

}  // namespace sky::test
