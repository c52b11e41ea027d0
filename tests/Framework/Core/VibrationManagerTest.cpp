/*
 * Plays the game's vibrations against a configurable haptics device and compares what Haptics
 * recorded with the expected effects. The fixture builds the preference, resource and vibration
 * components. UseDevice then describes a phone and runs Init, and the tests call the static play
 * functions and read Haptics::Played. Device, play record, amplitude flag and resource root are
 * static and outlive a test, so the destructor puts them back. The last test calls Haptics
 * directly, with an output attached, to pin down which requests it refuses and which it clamps.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Framework/Core/Preferences.h"
#include "Framework/Core/ResourceManager.h"
#include "Framework/Core/VibrationManager.h"
#include "engine/core/GameObject.h"
#include "engine/data/Resources.h"
#include "engine/services/Haptics.h"
#include "engine/services/PreferenceStore.h"
#include "tests/Framework/Core/CoreFixture.h"
#include "tests/support/TestApp.h"

namespace sky::test {

namespace {

using sky::HapticEffect;
using sky::Haptics;
using sky::test::CoreFixture;

class VibrationManagerTest : public CoreFixture {
 protected:
  VibrationManagerTest() {
    // The old root has to be read before SetRoot replaces it, because the destructor restores it
    // for the tests that follow.
    previousRoot = sky::Resources::Root();
    sky::Resources::SetRoot(std::string(SKYSTAIRS_SOURCE_DIR) + "/assets");
    sky::PreferenceStore::Shared().Open((folder.path() / "preferences.json").string());
    preferences = sky::GameObject::Create("Preferences")->AddComponent<Preferences>();
    managers->AddComponent<ResourceManager>();
    vibration = sky::GameObject::Create("VibrationManager")->AddComponent<VibrationManager>();
    vibration->config = sky::AssetRef<VibrationConfig>("Configs/VibrationConfig");
    Haptics::ClearPlayed();
  }
  ~VibrationManagerTest() override {
    Haptics::SetDevice({});
    Haptics::ClearPlayed();
    VibrationManager::androidAmplitudeSupported = false;
    sky::Resources::SetRoot(previousRoot);
  }

  // The device is set before Init, since androidAmplitudeSupported is expected to describe this
  // device once the call returns. Tests may call it repeatedly to change phones.
  void UseDevice(int platformVersion, bool amplitudeControl) {
    Haptics::SetDevice({platformVersion, amplitudeControl});
    vibration->Init();
  }

  sky::test::TemporaryFolder folder;
  std::string previousRoot;
  Preferences* preferences = nullptr;
  VibrationManager* vibration = nullptr;
};

// A one-shot has one duration and one strength. A pattern alternates waits and pulses, starting
// with a wait, so Win is five 40 ms pulses separated by 410, 635, 110 and 110 ms, 1465 ms in
// total.
struct Expected {
  std::string name;
  void (*play)();
  HapticEffect::Kind kind;
  std::vector<int> timings;
  std::vector<int> amplitudes;
};

TEST_F(VibrationManagerTest, EachVibrationPlaysItsEffect) {
  const std::vector<Expected> cases = {
      {"Selection", &VibrationManager::Selection, HapticEffect::Kind::OneShot, {30}, {25}},
      {"Light", &VibrationManager::Light, HapticEffect::Kind::OneShot, {30}, {63}},
      {"Medium", &VibrationManager::Medium, HapticEffect::Kind::OneShot, {30}, {127}},
      {"Heavy", &VibrationManager::Heavy, HapticEffect::Kind::OneShot, {30}, {255}},
      {"Fail", &VibrationManager::Fail, HapticEffect::Kind::OneShot, {30}, {127}},
      {"Win",
       &VibrationManager::Win,
       HapticEffect::Kind::Pattern,
       {0, 40, 410, 40, 635, 40, 110, 40, 110, 40},
       {0, 255, 0, 255, 0, 255, 0, 255, 0, 255}},
  };
  UseDevice(26, true);
  ASSERT_TRUE(VibrationManager::androidAmplitudeSupported);
  for (bool fromAsset : {true, false}) {
    // The second pass runs with no configuration asset and expects identical effects, so the
    // built-in defaults and the asset's values must be changed together.
    if (!fromAsset) vibration->config = sky::AssetRef<VibrationConfig>();
    for (const Expected& c : cases) {
      Haptics::ClearPlayed();
      c.play();
      // This must stop the test on failure, because front() on an empty list is undefined.
      ASSERT_EQ(Haptics::Played().size(), 1u) << c.name;
      const HapticEffect& played = Haptics::Played().front();
      EXPECT_EQ(played.kind, c.kind) << c.name;
      EXPECT_EQ(played.timingsMs, c.timings) << c.name;
      EXPECT_EQ(played.amplitudes, c.amplitudes) << c.name;
      EXPECT_EQ(played.repeat, -1) << c.name << " is not repeated";
    }
  }
}

TEST_F(VibrationManagerTest, SelectionNeedsAmplitudeControlTheOthersDoNot) {
  struct Device {
    int platformVersion;
    bool amplitudeControl;
    bool selectionPlays;
  };
  // Selection needs both version 26 and amplitude control: each of the first two devices lacks one
  // of them and stays silent.
  const std::vector<Device> devices = {
      {25, true, false}, {26, false, false}, {26, true, true}, {33, true, true}};
  for (const Device& d : devices) {
    UseDevice(d.platformVersion, d.amplitudeControl);
    Haptics::ClearPlayed();
    VibrationManager::Selection();
    EXPECT_EQ(Haptics::Played().size(), d.selectionPlays ? 1u : 0u) << "version " << d.platformVersion;
    VibrationManager::Light();
    VibrationManager::Win();
    // The record is not cleared after Selection, so Light and Win add two to its result: 1 + 2 = 3
    // or 0 + 2 = 2.
    EXPECT_EQ(Haptics::Played().size(), d.selectionPlays ? 3u : 2u) << "version " << d.platformVersion;
  }
}

TEST_F(VibrationManagerTest, VibrationOffSilencesEveryVibration) {
  UseDevice(30, true);
  // The preference changes after Init, and Heavy plays again below without another Init, so the
  // play functions must consult the current value.
  preferences->vibration = false;
  for (void (*play)() : {&VibrationManager::Selection, &VibrationManager::Light, &VibrationManager::Medium,
                         &VibrationManager::Heavy, &VibrationManager::Win, &VibrationManager::Fail})
    play();
  EXPECT_TRUE(Haptics::Played().empty());
  preferences->vibration = true;
  VibrationManager::Heavy();
  EXPECT_EQ(Haptics::Played().size(), 1u);
}

// The haptics service drops what a phone's vibrator would refuse, and hands the rest to the attached output.
class RecordingOutput : public sky::HapticsOutput {
 public:
  void Play(const HapticEffect& effect) override { played.push_back(effect); }
  void Cancel() override { ++cancels; }
  std::vector<HapticEffect> played;
  int cancels = 0;
};

TEST_F(VibrationManagerTest, HapticsRefusesMalformedRequestsAndClampsAmplitudes) {
  auto output = std::make_shared<RecordingOutput>();
  Haptics::SetOutput(output);
  struct Pattern {
    std::vector<int> timings;
    std::vector<int> amplitudes;
    int repeat;
    bool accepted;
  };
  // A pattern needs equally long, non-empty lists, no negative time, and a repeat index inside the
  // list or -1. With two entries, index 1 is accepted and 2 is refused. An excessive amplitude is
  // clamped, not refused.
  const std::vector<Pattern> patterns = {
      {{0, 40}, {0, 255}, -1, true},  {{}, {}, -1, false},           {{0, 40}, {255}, -1, false},
      {{0, -5}, {0, 255}, -1, false}, {{0, 40}, {0, 255}, 2, false}, {{0, 40}, {0, 255}, 1, true},
      {{0, 40}, {0, 900}, -1, true},
  };
  for (const Pattern& p : patterns) {
    Haptics::ClearPlayed();
    Haptics::VibratePattern(p.timings, p.amplitudes, p.repeat);
    EXPECT_EQ(Haptics::Played().size(), p.accepted ? 1u : 0u) << "repeat " << p.repeat;
  }
  // Each round clears the record, so what remains is the last pattern, whose 900 was lowered to
  // the maximum.
  EXPECT_EQ(Haptics::Played().back().amplitudes.back(), Haptics::MAX_AMPLITUDE);
  Haptics::ClearPlayed();
  // A negative amplitude becomes 0 and still plays, while a negative duration drops the request,
  // which leaves one record.
  Haptics::Vibrate(30, -4);
  Haptics::Vibrate(-30, 100);
  ASSERT_EQ(Haptics::Played().size(), 1u);
  EXPECT_EQ(Haptics::Played().front().amplitudes, std::vector<int>{0});
  EXPECT_EQ(output->played.size(), 4u) << "three accepted patterns and one one-shot reached the output";
  Haptics::Cancel();
  EXPECT_EQ(output->cancels, 1);
  // The output is attached to static state and would otherwise go on receiving effects from later
  // tests.
  Haptics::SetOutput(nullptr);
}

}  // namespace

}  // namespace sky::test
