/*
 * Checks what a sound source does when played, paused, moved, muted, disabled and destroyed. The
 * fixture puts one source on a silent device driven by a virtual clock, so positions can be worked
 * out from the number of frames stepped: 60 frames are one second. Tests look at the source itself
 * and, through the module's device, at the voices and settings that it produced. The final tests
 * leave the fixture and cover a source without a module, one tied directly to a device, and the
 * default device under a virtual clock.
 */
#include "engine/audio/AudioSource.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioModule.h"
#include "engine/audio/SilentAudioDevice.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "tests/engine/audio/AudioTestSupport.h"

namespace sky {
namespace {

using test::MakeTone;

// In seconds, a little over four samples at 44,100 Hz; it absorbs float rounding and the
// last-sample clamp.
constexpr double TIME_TOLERANCE = 1e-4;

// An engine on a virtual clock of 60 frames a second with a silent audio device, and one sound source.
class AudioSourceTest : public ::testing::Test {
 protected:
  // The clock is chosen before the module is added, and the module is in place before the source
  // exists.
  AudioSourceTest() {
    engine.UseVirtualClock(1.0f / 60.0f);
    audio = engine.AddModule<AudioModule>(AudioSettings{.output = AudioOutput::Silent});
    speaker = GameObject::Create("Speaker");
    source = speaker->AddComponent<AudioSource>();
  }

  Engine engine;
  // These pointers are not owned by the fixture, and one test destroys the speaker itself; do not
  // use them after that.
  AudioModule* audio = nullptr;
  GameObject* speaker = nullptr;
  AudioSource* source = nullptr;
  AudioClipPtr halfSecond = MakeTone("half", 441, 0.5);
  // 0.2 s is 12 frames at pitch 1, the number behind the frame counts used with this clip.
  AudioClipPtr fifthSecond = MakeTone("fifth", 882, 0.2, 22050);
};

// Frames count from the previous checkpoint, not from the start, so they add up along a timeline.
struct Checkpoint {
  int frames;  // stepped before the check
  bool playing;
  double time;
};

struct Timeline {
  const char* label;
  float pitch;
  bool loop;
  std::vector<Checkpoint> checkpoints;
};

// In the first timeline 15 + 14 frames reach 0.48333 s; the 30th frame brings the clip to its end,
// which stops the source and resets its time to 0. When looping, 45 frames are 0.75 s and wrap to
// 0.25. At pitch 1.5, 35 frames cover 0.875 s and wrap to 0.375.
TEST_F(AudioSourceTest, PlaysInRealTimeAtItsPitchAndLoopsOrStops) {
  // The half-second clip is 22,050 samples; a frame plays 735 of them at pitch 1.
  const std::vector<Timeline> cases = {
      {"pitch 1 stops on the frame the clip ends",
       1.0f,
       false,
       {{0, true, 0.0}, {15, true, 0.25}, {14, true, 0.48333}, {1, false, 0.0}, {10, false, 0.0}}},
      {"pitch 2 ends in half the time", 2.0f, false, {{14, true, 0.46667}, {1, false, 0.0}}},
      {"pitch 0.5 takes twice as long",
       0.5f,
       false,
       {{30, true, 0.25}, {29, true, 0.49167}, {1, false, 0.0}}},
      {"a loop wraps instead of stopping",
       1.0f,
       true,
       {{45, true, 0.25}, {30, true, 0.25}, {600, true, 0.25}}},
      {"a loop at pitch 1.5", 1.5f, true, {{35, true, 0.375}}},
  };
  for (const Timeline& c : cases) {
    SCOPED_TRACE(c.label);
    source->SetClip(halfSecond);
    source->SetPitch(c.pitch);
    source->SetLoop(c.loop);
    source->Play();
    for (const Checkpoint& check : c.checkpoints) {
      engine.StepFrames(check.frames);
      SCOPED_TRACE(check.frames);
      EXPECT_EQ(source->isPlaying(), check.playing);
      EXPECT_NEAR(source->time(), check.time, TIME_TOLERANCE);
    }
    // The looping cases are still running here; stopping gives the next case a fresh start.
    source->Stop();
  }
}

TEST_F(AudioSourceTest, PauseHoldsThePlaceUnPauseResumesAndPlayStartsOver) {
  source->SetClip(halfSecond);
  source->Play();
  engine.StepFrames(10);
  source->Pause();
  EXPECT_FALSE(source->isPlaying());
  engine.StepFrames(20);
  // 10 frames were played before the pause; the 20 frames after it add nothing.
  EXPECT_NEAR(source->time(), 10 / 60.0, TIME_TOLERANCE);
  source->UnPause();
  EXPECT_TRUE(source->isPlaying());
  engine.StepFrames(5);
  EXPECT_NEAR(source->time(), 0.25, TIME_TOLERANCE);

  source->Pause();
  // Play on a paused source begins again at 0, unlike UnPause, which carries on from the held
  // position.
  source->Play();
  EXPECT_TRUE(source->isPlaying());
  EXPECT_NEAR(source->time(), 0.0, TIME_TOLERANCE);
  engine.StepFrames(3);
  source->Play();  // again while playing
  EXPECT_NEAR(source->time(), 0.0, TIME_TOLERANCE);

  source->Stop();
  EXPECT_FALSE(source->isPlaying());
  EXPECT_EQ(source->time(), 0.0f);
  source->UnPause();  // only a paused source resumes
  EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, TimeCanBeSetBeforeOrDuringPlay) {
  source->SetClip(halfSecond);
  // With nothing playing, the time is kept as the start position for the next Play.
  source->SetTime(0.3f);
  EXPECT_FLOAT_EQ(source->time(), 0.3f);
  source->Play();
  EXPECT_NEAR(source->time(), 0.3, TIME_TOLERANCE);
  engine.StepFrames(6);
  EXPECT_NEAR(source->time(), 0.4, TIME_TOLERANCE);
  source->SetTime(0.1f);
  engine.StepFrames(6);
  EXPECT_NEAR(source->time(), 0.2, TIME_TOLERANCE);
  source->SetTime(9.0f);  // clamped to the last sample
  // The last sample of the half-second clip starts at about 0.49998 s, within the tolerance of
  // 0.5. One more frame then runs past the end.
  EXPECT_NEAR(source->time(), 0.5, TIME_TOLERANCE);
  engine.StepFrames(1);
  EXPECT_FALSE(source->isPlaying());
  source->Play();  // a start position is used once
  EXPECT_NEAR(source->time(), 0.0, TIME_TOLERANCE);
}

TEST_F(AudioSourceTest, ChangingTheClipStopsIt) {
  source->SetClip(halfSecond);
  source->Play();
  engine.StepFrames(3);
  source->SetClip(fifthSecond);
  EXPECT_FALSE(source->isPlaying());
  source->Play();
  // The new clip lasts 12 frames, so it is still playing after 11 and over after one more.
  engine.StepFrames(11);
  EXPECT_TRUE(source->isPlaying());
  engine.StepFrames(1);
  EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, NothingToPlayStopsAtOnce) {
  source->Play();
  EXPECT_FALSE(source->isPlaying());
  source->SetClip(AudioClip::Create("empty", 1, 44100, {}));
  source->Play();
  EXPECT_FALSE(source->isPlaying());
  // The device is asked as well, so the source cannot merely report a stop while its voice goes
  // on.
  EXPECT_EQ(audio->device().State(source->voice()), VoiceState::Stopped);
}

TEST_F(AudioSourceTest, OneShotsOverlapTheClipAndEndOnTheirOwn) {
  source->SetClip(halfSecond);
  source->SetLoop(true);
  source->SetVolume(0.8f);
  source->Play();
  source->PlayOneShot(fifthSecond, 0.5f);
  source->PlayOneShot(fifthSecond, 0.25f);
  AudioDevice& device = audio->device();
  // The source's own voice and one for each one-shot.
  EXPECT_EQ(device.voiceCount(), 3);
  // Each one-shot plays at the source's volume times its own scale.
  std::vector<float> gains;
  // Relies on this device numbering its voices from 1 in the order they were made; an id without
  // settings is skipped, which would leave the list too short. The exact float comparison works
  // because the expected values come from the same multiplications.
  for (VoiceId voice = 1; voice <= 3; ++voice)
    if (const VoiceSettings* settings = device.Settings(voice)) gains.push_back(settings->gain);
  EXPECT_EQ(gains, (std::vector<float>{0.8f, 0.8f * 0.5f, 0.8f * 0.25f}));
  // 15 frames are 0.25 s, longer than the 0.2 s one-shots.
  engine.StepFrames(15);
  EXPECT_TRUE(source->isPlaying());   // the loop goes on
  EXPECT_EQ(device.voiceCount(), 1);  // the finished one-shots gave their voices back

  source->Stop();
  EXPECT_FALSE(source->isPlaying());
  // A one-shot alone keeps the source playing until it ends; Stop cuts it off.
  source->PlayOneShot(fifthSecond);
  // 10 of the clip's 12 frames, so Stop below interrupts a one-shot that is still sounding.
  engine.StepFrames(10);
  EXPECT_TRUE(source->isPlaying());
  source->Stop();
  EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, TooManyOneShotsCutOffTheOldest) {
  // No frame is stepped, so no one-shot can end by itself and the limit alone explains the count.
  // It also shows that one-shots do not need the source's own voice, as Play is never called.
  for (int i = 0; i < AudioSource::MAX_ONE_SHOTS + 4; ++i)
    source->PlayOneShot(halfSecond);
  EXPECT_EQ(audio->device().voiceCount(), AudioSource::MAX_ONE_SHOTS);
}

TEST_F(AudioSourceTest, GainFollowsVolumeMuteAndTheMixer) {
  AudioMixer& mixer = audio->mixer();
  AudioMixerGroupPtr sfx = audio->FindMixerGroup("Master/Sfx");
  ASSERT_NE(sfx, nullptr);
  source->SetClip(halfSecond);
  source->SetLoop(true);
  source->SetOutputAudioMixerGroup(sfx);
  source->SetVolume(0.5f);
  source->Play();
  // Looks the settings up on each call, so it sees the current gain. It dereferences the result
  // unchecked and so needs a live voice, which is why Play comes first.
  auto deviceGain = [&] { return audio->device().Settings(source->voice())->gain; };

  struct Case {
    const char* label;
    float masterDb, sfxDb, musicDb;
    bool mute;
    float gain;
  };
  // The source's volume of 0.5 is part of each result: with sfx at -6.0206 dB it is 0.5 * 0.5 =
  // 0.25, and with the master at -20 dB it is 0.5 * 0.1 = 0.05.
  const std::vector<Case> cases = {
      {"groups at 0 dB", 0, 0, 0, false, 0.5f},
      {"sfx down 6 dB", 0, -6.0206f, 0, false, 0.25f},
      {"music has no say over sfx", 0, 0, -80, false, 0.5f},
      {"master down 20 dB", -20, 0, 0, false, 0.05f},
      {"sfx off", 0, -80, 0, false, 0.0f},
      {"muted", 0, 0, 0, true, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    mixer.SetFloat("MasterVolume", c.masterDb);
    mixer.SetFloat("SfxVolume", c.sfxDb);
    mixer.SetFloat("MusicVolume", c.musicDb);
    source->SetMute(c.mute);
    // The source works out its gain on request and is right before any frame has passed; the
    // device is checked after the step.
    EXPECT_NEAR(source->gain(), c.gain, 1e-5f);
    engine.StepFrames(1);  // the device takes mixer changes at the end of the frame
    EXPECT_NEAR(deviceGain(), c.gain, 1e-5f);
    EXPECT_TRUE(source->isPlaying());  // a silent voice still plays, and keeps its place
  }
  source->SetVolume(3.0f);
  EXPECT_FLOAT_EQ(source->volume(), 1.0f);
  source->SetPitch(-1.0f);
  EXPECT_FLOAT_EQ(source->pitch(), AudioSource::MIN_PITCH);
  source->SetPitch(10.0f);
  EXPECT_FLOAT_EQ(source->pitch(), AudioSource::MAX_PITCH);
}

TEST_F(AudioSourceTest, PitchChangesWhilePlayingTakeEffectAtOnce) {
  source->SetClip(halfSecond);
  source->Play();
  engine.StepFrames(6);  // 0.1 s
  source->SetPitch(2.0f);
  // Read before another frame is stepped, so the change must have reached the device within the
  // call.
  EXPECT_FLOAT_EQ(audio->device().Settings(source->voice())->pitch, 2.0f);
  engine.StepFrames(6);  // 0.2 s more
  // 6 frames at pitch 1 give 0.1 s and 6 at pitch 2 give 0.2 s of the clip.
  EXPECT_NEAR(source->time(), 0.3, TIME_TOLERANCE);
}

TEST_F(AudioSourceTest, AudioIgnoresTheGameTimeScale) {
  source->SetClip(halfSecond);
  source->Play();
  // Stops scaled game time entirely; audio must still advance by 15 / 60 = 0.25 s.
  engine.time().timeScale = 0.0f;
  engine.StepFrames(15);
  EXPECT_NEAR(source->time(), 0.25, TIME_TOLERANCE);
}

TEST_F(AudioSourceTest, DisablingStopsAndDestroyingFreesTheVoice) {
  source->SetClip(halfSecond);
  source->Play();
  speaker->SetActive(false);
  EXPECT_FALSE(source->isPlaying());
  speaker->SetActive(true);
  EXPECT_FALSE(source->isPlaying());  // no playOnAwake

  // Set long after the object was created: the flag acts whenever the source becomes active again,
  // not just the first time.
  source->playOnAwake = true;
  speaker->SetActive(false);
  speaker->SetActive(true);
  EXPECT_TRUE(source->isPlaying());

  // While inactive it refuses to play: nothing would stop it when the object comes and goes again.
  speaker->SetActive(false);
  CaptureLogSink log;
  {
    ScopedLogSink attach(log);
    source->Play();
    source->PlayOneShot(fifthSecond);
  }
  EXPECT_FALSE(source->isPlaying());
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "cannot play")) << log.Dump();
  speaker->SetActive(true);
  // A disabled component on an active object must refuse as well, a separate condition from the
  // inactive object above.
  source->SetEnabled(false);
  source->Play();
  EXPECT_FALSE(source->isPlaying());
  source->SetEnabled(true);

  source->PlayOneShot(fifthSecond);
  // The source's own voice plus the one-shot; both have to go with the object.
  EXPECT_EQ(audio->device().voiceCount(), 2);
  GameObject::Destroy(speaker);
  // The count is read after one frame, so the voices need not be freed within Destroy itself.
  engine.StepFrames(1);
  EXPECT_EQ(audio->device().voiceCount(), 0);
}

TEST_F(AudioSourceTest, TheListenerPausesEverythingAndScalesIt) {
  source->SetClip(halfSecond);
  source->Play();
  engine.StepFrames(6);
  AudioListener::SetPause(true);
  EXPECT_TRUE(AudioListener::pause());
  // 30 frames would have run the half-second clip to its end had the pause not held it.
  engine.StepFrames(30);
  EXPECT_TRUE(source->isPlaying());  // held, not paused by the game
  EXPECT_NEAR(source->time(), 0.1, TIME_TOLERANCE);
  AudioListener::SetPause(false);
  engine.StepFrames(6);
  EXPECT_NEAR(source->time(), 0.2, TIME_TOLERANCE);

  AudioListener::SetVolume(0.25f);
  EXPECT_FLOAT_EQ(AudioListener::volume(), 0.25f);
  // Volume is limited to 1, so the listener can turn sound down but not boost it.
  AudioListener::SetVolume(4.0f);
  EXPECT_FLOAT_EQ(AudioListener::volume(), 1.0f);
}

// No module is added to this engine. Play is called twice and a single warning is expected, so a
// source played again and again does not flood the log.
TEST(AudioSourceWithoutModule, WarnsOnceAndPlaysNothing) {
  Engine engine;
  GameObject* object = GameObject::Create("Speaker");
  auto* source = object->AddComponent<AudioSource>();
  source->SetClip(MakeTone("t", 440, 0.1));
  CaptureLogSink log;
  ScopedLogSink attach(log);
  source->Play();
  source->Play();
  EXPECT_FALSE(source->isPlaying());
  EXPECT_EQ(log.Count(LogLevel::Warning), 1) << log.Dump();
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "no audio module")) << log.Dump();
}

TEST(AudioSourceAsPlainVoice, PlaysOnAGivenDeviceWithoutAnEngine) {
  auto device = std::make_shared<SilentAudioDevice>();
  AudioClipPtr clip = MakeTone("t", 440, 0.1);
  {
    AudioSource voice(device);
    voice.SetClip(clip);
    voice.Play();
    EXPECT_TRUE(voice.isPlaying());
    // With no engine to drive it, the device is advanced by hand. Two steps of 0.05 s add up to
    // the clip's full length, so the second one ends it.
    device->Advance(0.05);
    EXPECT_NEAR(voice.time(), 0.05, TIME_TOLERANCE);
    device->Advance(0.05);
    EXPECT_FALSE(voice.isPlaying());
    // A finished voice is still held by its source; it is given back when the source is destroyed
    // at the end of this block.
    EXPECT_EQ(device->voiceCount(), 1);
  }
  EXPECT_EQ(device->voiceCount(), 0);

  // A voice whose device is gone does nothing, and says so once.
  AudioSource orphan{std::shared_ptr<AudioDevice>(std::make_shared<SilentAudioDevice>())};
  CaptureLogSink log;
  ScopedLogSink attach(log);
  orphan.SetClip(clip);
  orphan.Play();
  EXPECT_FALSE(orphan.isPlaying());
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "device is gone")) << log.Dump();
}

TEST(AudioModuleDevice, AVirtualClockGetsTheSilentDevice) {
  Engine engine;
  // Comes before AddModule, with default settings, so the clock alone decides which device the
  // module opens.
  engine.UseVirtualClock();
  auto* audio = engine.AddModule<AudioModule>();
  EXPECT_EQ(audio->device().kind(), AudioDeviceKind::Silent);
  EXPECT_EQ(AudioModule::Current(), audio);
}

}  // namespace
}  // namespace sky
