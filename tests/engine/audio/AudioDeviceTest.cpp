/*
 * Checks the audio devices at three levels. One script is run against the silent device and OpenAL
 * Soft's loopback device side by side, and their voices are compared after each step. Other tests
 * capture what the loopback device mixes and measure its pitch and peak, or drive the device
 * directly to check pausing and buffer release. The last test asks for real hardware and accepts a
 * silent fallback. Apart from that one, time moves by explicit steps, so results do not depend on
 * the speed of the machine.
 */
#include "engine/audio/AudioDevice.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "engine/audio/AudioModule.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/OpenAlAudioDevice.h"
#include "engine/audio/SilentAudioDevice.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "tests/engine/audio/AudioTestSupport.h"

namespace sky {
namespace {

using test::MakeTone;

// At 44,100 Hz one frame is exactly 735 samples, which the capture sizes below rely on.
constexpr double FRAME = 1.0 / 60.0;

// One step of a script run against a device: an action on voice 0 or 1, then some frames of time.
struct Step {
  const char* label;
  // Receives the device and voice as arguments instead of capturing them, so that one step can be
  // applied to both devices, each with its own voice id.
  std::function<void(AudioDevice&, VoiceId, const std::vector<AudioClipPtr>&)> action;
  int voiceIndex;
  // With 0 frames the voices are compared straight after the action, before time has passed.
  int frames;
};

// The silent device must keep voices exactly as OpenAL Soft does; the loopback device is OpenAL Soft
// mixing for real, so the same script must leave both in the same state after every step.
TEST(AudioDeviceParity, TheSilentDeviceKeepsVoicesAsOpenAlDoes) {
  std::shared_ptr<OpenAlAudioDevice> openAl = OpenAlAudioDevice::OpenLoopback(44100, false);
  ASSERT_NE(openAl, nullptr) << "OpenAL Soft's loopback device needs no sound hardware";
  SilentAudioDevice silent;

  // The script picks clips by their index here, so a new clip belongs at the end. They differ in
  // rate, channel count and length, and the third has no samples at all.
  const std::vector<AudioClipPtr> clips = {
      MakeTone("mono-22k", 441, 0.5, 22050),
      MakeTone("stereo-44k", 441, 0.3, 44100, 2),
      AudioClip::Create("empty", 1, 44100, {}),
      MakeTone("mono-48k", 300, 0.37, 48000),
  };
  // The helpers return lambdas that capture their argument by value, because the step runs long
  // after the helper has returned.
  auto clip = [](int index) {
    return [index](AudioDevice& d, VoiceId v, const std::vector<AudioClipPtr>& c) { d.SetClip(v, c[index]); };
  };
  auto pitch = [](float p) { return [p](AudioDevice& d, VoiceId v, const auto&) { d.SetPitch(v, p); }; };
  auto loop = [](bool l) { return [l](AudioDevice& d, VoiceId v, const auto&) { d.SetLooping(v, l); }; };
  auto seek = [](double s) { return [s](AudioDevice& d, VoiceId v, const auto&) { d.SetTime(v, s); }; };
  auto play = [](AudioDevice& d, VoiceId v, const auto&) { d.Play(v); };
  auto pause = [](AudioDevice& d, VoiceId v, const auto&) { d.Pause(v); };
  auto stop = [](AudioDevice& d, VoiceId v, const auto&) { d.Stop(v); };
  auto wait = [](AudioDevice&, VoiceId, const auto&) {};

  // State carries over from step to step, so the order matters. Time passes for both voices in
  // each step, whichever voice it acts on: voice 0 plays 7 + 5 frames at pitch 1, reaching 0.2 s,
  // then 9 frames at pitch 1.37 take it to 0.4055 s, where the pause holds it. Inserting a step or
  // changing a frame count therefore shifts the positions in the steps after it.
  const std::vector<Step> script = {
      {"play without a clip", play, 0, 1},
      {"stop a voice that never started", stop, 1, 0},
      {"clip", clip(0), 0, 0},
      {"play", play, 0, 7},
      {"second voice plays stereo", clip(1), 1, 0},
      {"second voice starts", play, 1, 5},
      {"raise pitch", pitch(1.37f), 0, 9},
      {"pause", pause, 0, 4},
      {"paused voice holds", wait, 0, 6},
      {"resume", play, 0, 3},
      {"second voice runs out", wait, 1, 14},
      {"restart while playing", play, 0, 2},
      {"seek while playing", seek(0.41), 0, 2},
      {"first voice ends", wait, 0, 12},
      {"loop on", loop(true), 0, 0},
      {"replay looping", play, 0, 40},
      {"pitch down in a loop", pitch(0.61f), 0, 33},
      {"seek before a start", stop, 1, 0},
      {"second voice start position", seek(0.2), 1, 0},
      {"start from there", play, 1, 3},
      {"pause on a stopped voice changes nothing", pause, 1, 0},
      {"empty clip", clip(2), 1, 0},
      {"empty clip plays nothing", play, 1, 2},
      {"48 kHz clip", clip(3), 1, 0},
      {"high pitch", pitch(2.9f), 1, 0},
      {"play it", play, 1, 6},
      {"loop stops", loop(false), 0, 30},
      {"stop the loop", stop, 0, 1},
  };

  // Each device hands out its own ids, so they are kept apart; the array index is what
  // Step::voiceIndex refers to.
  VoiceId openAlVoices[2] = {openAl->CreateVoice(), openAl->CreateVoice()};
  VoiceId silentVoices[2] = {silent.CreateVoice(), silent.CreateVoice()};
  for (const Step& step : script) {
    SCOPED_TRACE(step.label);
    step.action(*openAl, openAlVoices[step.voiceIndex], clips);
    step.action(silent, silentVoices[step.voiceIndex], clips);
    for (int f = 0; f < step.frames; ++f) {
      openAl->Advance(FRAME);
      silent.Advance(FRAME);
    }
    // Both voices are compared, not just the one acted on, so a side effect on the other voice is
    // caught too.
    for (int v = 0; v < 2; ++v) {
      SCOPED_TRACE(v);
      // Comparing names rather than enum values makes a mismatch readable in the test output.
      EXPECT_STREQ(VoiceStateName(silent.State(silentVoices[v])),
                   VoiceStateName(openAl->State(openAlVoices[v])));
      // The tolerance is shorter than one sample of even the 48 kHz clip, which lasts about 20.8
      // microseconds.
      EXPECT_NEAR(silent.Time(silentVoices[v]), openAl->Time(openAlVoices[v]), 2e-5);
    }
  }
}

// Plays `clip` on the loopback device with the source set up by `setUp`, for `frames` frames, and returns
// the left channel of what OpenAL mixed.
std::vector<double> Capture(const AudioClipPtr& clip, int frames,
                            const std::function<void(AudioSource&, AudioModule&)>& setUp) {
  // A new engine for each capture keeps mixer levels, listener gain and voices of one case out of
  // the next.
  Engine engine;
  engine.UseVirtualClock(float(FRAME));
  auto* audio =
      engine.AddModule<AudioModule>(AudioSettings{.output = AudioOutput::Loopback, .captureLoopback = true});
  auto* source = GameObject::Create("Speaker")->AddComponent<AudioSource>();
  source->SetClip(clip);
  source->SetLoop(true);
  // Runs before Play, so the settings are in place when the voice starts.
  setUp(*source, *audio);
  source->Play();
  engine.StepFrames(frames);
  auto* device = dynamic_cast<OpenAlAudioDevice*>(&audio->device());
  // An empty result makes the caller's size or peak check fail instead of dereferencing a null
  // device.
  if (!device) return {};
  return test::Channel(device->capturedOutput(), 2, 0);
}

TEST(AudioDeviceLoopback, MixesAtThePitchAndGainTheVoiceIsSetTo) {
  AudioClipPtr tone = MakeTone("tone", 441, 1.0);
  std::vector<double> reference = Capture(tone, 30, [](AudioSource&, AudioModule&) {});
  // 30 frames of 735 samples, counted for one channel: 22,050 in all.
  ASSERT_EQ(reference.size(), 30u * 735u);
  double referencePeak = test::Peak(reference);
  // The cases divide by this peak, so a silent reference has to stop being plausible here.
  EXPECT_GT(referencePeak, 0.2);
  EXPECT_NEAR(test::EstimateHertz(reference, 44100), 441.0, 2.0);

  struct Case {
    const char* label;
    std::function<void(AudioSource&, AudioModule&)> setUp;
    // 0 marks a case that should be silent; its pitch is not measured.
    double hertz;
    double peakRatio;
  };
  // Pitch scales frequency: 441 * 1.5 = 661.5 and 441 * 0.8 = 352.8. A level of -6.0206 dB is a
  // gain of 0.5, and gains along the group chain multiply, so two such groups give 0.25.
  const std::vector<Case> cases = {
      {"pitch 1.5", [](AudioSource& s, AudioModule&) { s.SetPitch(1.5f); }, 661.5, 1.0},
      {"pitch 0.8", [](AudioSource& s, AudioModule&) { s.SetPitch(0.8f); }, 352.8, 1.0},
      {"volume 0.5", [](AudioSource& s, AudioModule&) { s.SetVolume(0.5f); }, 441.0, 0.5},
      {"sfx group at -6 dB",
       [](AudioSource& s, AudioModule& a) {
         s.SetOutputAudioMixerGroup(a.FindMixerGroup("Sfx"));
         a.mixer().SetFloat("SfxVolume", -6.0206f);
       },
       441.0, 0.5},
      {"master and sfx at -6 dB each",
       [](AudioSource& s, AudioModule& a) {
         s.SetOutputAudioMixerGroup(a.FindMixerGroup("Sfx"));
         a.mixer().SetFloat("SfxVolume", -6.0206f);
         a.mixer().SetFloat("MasterVolume", -6.0206f);
       },
       441.0, 0.25},
      {"listener at half", [](AudioSource&, AudioModule& a) { a.device().SetMasterGain(0.5f); }, 441.0, 0.5},
      {"muted", [](AudioSource& s, AudioModule&) { s.SetMute(true); }, 0.0, 0.0},
      {"sfx off",
       [](AudioSource& s, AudioModule& a) {
         s.SetOutputAudioMixerGroup(a.FindMixerGroup("Sfx"));
         a.mixer().SetFloat("SfxVolume", -80.0f);
       },
       0.0, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    std::vector<double> left = Capture(tone, 30, c.setUp);
    // The first frame may still carry the gain the voice was made with; OpenAL takes changes per mix.
    left.erase(left.begin(), left.begin() + 735);
    EXPECT_NEAR(test::Peak(left) / referencePeak, c.peakRatio, 0.02);
    if (c.hertz > 0) {
      EXPECT_NEAR(test::EstimateHertz(left, 44100), c.hertz, c.hertz * 0.01);
    }
  }
}

TEST(AudioDeviceLoopback, APausedDeviceMixesNothingAndHoldsItsVoices) {
  std::shared_ptr<OpenAlAudioDevice> device = OpenAlAudioDevice::OpenLoopback(44100, true);
  ASSERT_NE(device, nullptr);
  VoiceId voice = device->CreateVoice();
  device->SetClip(voice, MakeTone("tone", 441, 1.0));
  device->Play(voice);
  device->Advance(0.1);
  size_t mixed = device->capturedOutput().size();
  // 0.1 s at 44,100 Hz is 4410 frames, stored as two interleaved channels.
  EXPECT_EQ(mixed, 4410u * 2);
  device->SetPaused(true);
  device->Advance(0.5);
  EXPECT_EQ(device->capturedOutput().size(), mixed);
  // Pausing the device leaves the voice's own state alone: it still counts as playing, but its
  // position stands still. The half second spent paused is missing from the 0.2 s checked at the
  // end.
  EXPECT_EQ(device->State(voice), VoiceState::Playing);
  EXPECT_NEAR(device->Time(voice), 0.1, 1e-4);
  device->SetPaused(false);
  device->Advance(0.1);
  EXPECT_NEAR(device->Time(voice), 0.2, 1e-4);
}

TEST(AudioDeviceLoopback, ClipBuffersAreReleasedWhenNoVoiceHoldsTheClip) {
  std::shared_ptr<OpenAlAudioDevice> device = OpenAlAudioDevice::OpenLoopback(44100, false);
  ASSERT_NE(device, nullptr);
  VoiceId voice = device->CreateVoice();
  // The clip is a temporary, so once the call returns the test holds no reference to it and
  // replacing the voice's clip can release it.
  device->SetClip(voice, MakeTone("a", 441, 0.1));
  EXPECT_EQ(device->bufferCount(), 1);
  device->SetClip(voice, MakeTone("b", 441, 0.1));
  // The count is read after an Advance, so a release may wait until the device next moves on.
  device->Advance(FRAME);
  EXPECT_EQ(device->bufferCount(), 1);  // "a" went with its last holder
  device->DestroyVoice(voice);
  device->Advance(FRAME);
  EXPECT_EQ(device->bufferCount(), 0);
}

// On build machines OpenAL opens nothing by default, and its null backend (ALSOFT_DRIVERS=null) opens an
// output that goes nowhere; either way asking for the hardware device must leave a working one.
TEST(AudioModuleDevice, HardwareOutputOrASilentFallback) {
  Engine engine;
  engine.UseRealClock();
  CaptureLogSink log;
  // Attached before the module is added, so that a warning logged while the device is being opened
  // is caught.
  ScopedLogSink attach(log);
  auto* audio = engine.AddModule<AudioModule>(AudioSettings{.output = AudioOutput::Hardware});
  AudioDevice& device = audio->device();
  const char* drivers = std::getenv("ALSOFT_DRIVERS");
  // The null test comes first because building a std::string from a null pointer is undefined. The
  // kind is fixed in advance just for this driver setting; otherwise either branch below is
  // accepted.
  if (drivers && std::string(drivers) == "null") {
    EXPECT_EQ(device.kind(), AudioDeviceKind::Hardware);
  }
  if (device.kind() == AudioDeviceKind::Hardware) {
    EXPECT_GT(device.outputFrequency(), 0);
    VoiceId voice = device.CreateVoice();
    // Two seconds is long enough that the voice cannot plausibly run out on the real clock before
    // its state is read.
    device.SetClip(voice, MakeTone("tone", 441, 2.0));
    device.Play(voice);
    EXPECT_EQ(device.State(voice), VoiceState::Playing);
    device.Stop(voice);
    EXPECT_EQ(device.State(voice), VoiceState::Stopped);
    EXPECT_EQ(log.Count(LogLevel::Error), 0) << log.Dump();
  } else {
    EXPECT_EQ(device.kind(), AudioDeviceKind::Silent);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "OpenAL opened no output device")) << log.Dump();
  }
}

}  // namespace
}  // namespace sky
