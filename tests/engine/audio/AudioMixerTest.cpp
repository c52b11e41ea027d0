/*
 * Checks the mixer's arithmetic and its bookkeeping. Volumes are set in decibels on a tree of
 * groups under a master, and a group's gain is the product of the gains from itself up to that
 * master. Exposed parameters are names through which the same volumes are set, read and reset.
 * Invalid requests change nothing and leave a message in the log, which the tests capture.
 */
#include "engine/audio/AudioMixer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "engine/core/Log.h"

namespace sky {
namespace {

// Gain is 10^(dB / 20), so -20 dB gives 0.1 and 6.0206 dB gives 2. From -80 dB down the result is
// exactly 0, above 20 dB it stays at 10, and NaN counts as silence.
TEST(AudioMixer, DecibelsMapToGain) {
  struct Case {
    float decibels;
    float gain;
  };
  const std::vector<Case> cases = {
      {-80.0f, 0.0f}, {-120.0f, 0.0f}, {-60.0f, 0.001f}, {-20.0f, 0.1f}, {-6.0206f, 0.5f},
      {0.0f, 1.0f},   {6.0206f, 2.0f}, {20.0f, 10.0f},   {35.0f, 10.0f}, {std::nanf(""), 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.decibels);
    // The tolerance grows with the gain: 1e-4 up to a gain of 1, and 1e-3 at 10.
    EXPECT_NEAR(DecibelsToGain(c.decibels), c.gain, 1e-4f * std::max(c.gain, 1.0f));
  }
  // And back, clamped to the mixer's range.
  EXPECT_FLOAT_EQ(GainToDecibels(0.0f), MIXER_SILENT_DB);
  EXPECT_NEAR(GainToDecibels(0.5f), -6.0206f, 1e-3f);
  EXPECT_FLOAT_EQ(GainToDecibels(1.0f), 0.0f);
  // A gain of 1000 would be 60 dB, so this reaches the upper clamp; the zero above would be minus
  // infinity without the lower one.
  EXPECT_FLOAT_EQ(GainToDecibels(1000.0f), MIXER_MAX_DB);
}

TEST(AudioMixer, AGroupsGainIsTheProductUpItsChain) {
  AudioMixer mixer("Test");
  AudioMixerGroupPtr sfx = mixer.AddGroup("Sfx");
  AudioMixerGroupPtr game = mixer.AddGroup("Game", sfx, -6.0206f);
  // No volume is given or set later, so this leaf stays at 0 dB and shows just what its parents
  // contribute.
  AudioMixerGroupPtr ui = mixer.AddGroup("UI", sfx);
  ASSERT_TRUE(sfx && game && ui);
  EXPECT_EQ(game->path(), "Master/Sfx/Game");

  struct Case {
    const char* label;
    float masterDb, sfxDb, gameDb;
    float gameGain, uiGain;
  };
  // In the third case the middle group gives 0.1 and the leaf 0.5, so the game gain is 0.05 while
  // the UI gain is 0.1. In the last, 2 * 2 * 0.5 gives 2, and the UI gets 2 * 2 = 4.
  const std::vector<Case> cases = {
      {"all at 0 dB", 0, 0, 0, 1.0f, 1.0f},
      {"leaf down 6 dB", 0, 0, -6.0206f, 0.5f, 1.0f},
      {"middle down 20 dB reaches both leaves", 0, -20, -6.0206f, 0.05f, 0.1f},
      {"master silent silences everything", -80, 0, 0, 0.0f, 0.0f},
      {"boosts multiply too", 6.0206f, 6.0206f, -6.0206f, 2.0f, 4.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    mixer.master()->SetVolumeDb(c.masterDb);
    sfx->SetVolumeDb(c.sfxDb);
    game->SetVolumeDb(c.gameDb);
    EXPECT_NEAR(game->gain(), c.gameGain, 1e-4f);
    EXPECT_NEAR(ui->gain(), c.uiGain, 1e-4f);
  }
}

TEST(AudioMixer, VolumesAreClampedAndNaNIsIgnored) {
  AudioMixer mixer;
  CaptureLogSink log;
  ScopedLogSink attach(log);
  mixer.master()->SetVolumeDb(-200.0f);
  EXPECT_FLOAT_EQ(mixer.master()->volumeDb(), MIXER_SILENT_DB);
  mixer.master()->SetVolumeDb(50.0f);
  EXPECT_FLOAT_EQ(mixer.master()->volumeDb(), MIXER_MAX_DB);
  // Relies on the maximum set just before: an ignored NaN must leave that value standing.
  mixer.master()->SetVolumeDb(std::nanf(""));
  EXPECT_FLOAT_EQ(mixer.master()->volumeDb(), MIXER_MAX_DB);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "NaN")) << log.Dump();
}

TEST(AudioMixer, ExposedParametersSetGetAndClear) {
  std::shared_ptr<AudioMixer> mixer = CreateStandardMixer();
  AudioMixerGroupPtr sfx = mixer->FindGroup("Master/Sfx");
  AudioMixerGroupPtr music = mixer->FindGroup("Music");
  ASSERT_TRUE(sfx && music);
  EXPECT_EQ(mixer->ExposedParameters(),
            (std::vector<std::string>{"MasterVolume", "MusicVolume", "SfxVolume"}));

  EXPECT_TRUE(mixer->SetFloat("SfxVolume", -80.0f));
  EXPECT_FLOAT_EQ(sfx->gain(), 0.0f);
  EXPECT_FLOAT_EQ(music->gain(), 1.0f);
  float value = 123.0f;
  EXPECT_TRUE(mixer->GetFloat("SfxVolume", value));
  EXPECT_FLOAT_EQ(value, -80.0f);
  EXPECT_TRUE(mixer->SetFloat("MasterVolume", -6.0206f));
  EXPECT_NEAR(music->gain(), 0.5f, 1e-4f);
  // Clearing returns the group to 0 dB, but its gain is 0.5 and not 1 because the master is still
  // at -6.0206 dB.
  EXPECT_TRUE(mixer->ClearFloat("SfxVolume"));
  EXPECT_NEAR(sfx->gain(), 0.5f, 1e-4f);

  CaptureLogSink log;
  ScopedLogSink attach(log);
  // A marker value: a failed GetFloat must leave the caller's variable untouched.
  value = 7.0f;
  EXPECT_FALSE(mixer->SetFloat("VoiceVolume", 0.0f));
  EXPECT_FALSE(mixer->GetFloat("VoiceVolume", value));
  EXPECT_FLOAT_EQ(value, 7.0f);
  EXPECT_FALSE(mixer->ClearFloat("VoiceVolume"));
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "no exposed parameter 'VoiceVolume'")) << log.Dump();
}

TEST(AudioMixer, BadGroupsAndExposuresAreRefused) {
  AudioMixer mixer("Main");
  AudioMixer other("Other");
  AudioMixerGroupPtr sfx = mixer.AddGroup("Sfx");
  ASSERT_NE(sfx, nullptr);
  CaptureLogSink log;
  ScopedLogSink attach(log);
  struct Case {
    const char* label;
    std::function<bool()> attempt;
    const char* reason;
  };
  const std::vector<Case> cases = {
      {"empty name", [&] { return mixer.AddGroup("") != nullptr; }, "non-empty and without '/'"},
      {"slash in name", [&] { return mixer.AddGroup("a/b") != nullptr; }, "non-empty and without '/'"},
      {"sibling name taken", [&] { return mixer.AddGroup("Sfx") != nullptr; },
       "already has a group named 'Sfx'"},
      {"parent of another mixer", [&] { return mixer.AddGroup("X", other.master()) != nullptr; },
       "another mixer"},
      {"expose a foreign group", [&] { return mixer.ExposeVolume("V", other.master()); },
       "group of this mixer"},
      {"expose a taken name",
       [&] { return mixer.ExposeVolume("SfxVolume", sfx) && mixer.ExposeVolume("SfxVolume", sfx); }, "taken"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Needed because some cases share a reason text; an old message could otherwise satisfy a
    // later case.
    log.Clear();
    EXPECT_FALSE(c.attempt());
    EXPECT_TRUE(log.Contains(LogLevel::Error, c.reason)) << log.Dump();
  }
  // The same name under another parent is fine, and lookups by name take the first made.
  AudioMixerGroupPtr nested = mixer.AddGroup("Sfx", sfx);
  ASSERT_NE(nested, nullptr);
  EXPECT_EQ(mixer.FindGroup("Sfx"), sfx);
  EXPECT_EQ(mixer.FindGroup("Master/Sfx/Sfx"), nested);
  EXPECT_EQ(mixer.FindGroup("Master/Nothing"), nullptr);
}

TEST(AudioMixer, GroupsOutliveTheirMixer) {
  AudioMixerGroupPtr leaf;
  {
    AudioMixer mixer;
    AudioMixerGroupPtr middle = mixer.AddGroup("Sfx", nullptr, -6.0206f);
    leaf = mixer.AddGroup("Game", middle);
  }
  ASSERT_NE(leaf, nullptr);
  EXPECT_EQ(leaf->path(), "Master/Sfx/Game");
  EXPECT_NEAR(leaf->gain(), 0.5f, 1e-4f);
}

}  // namespace
}  // namespace sky
