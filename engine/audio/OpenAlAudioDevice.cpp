/*
 * Plays voices through OpenAL, either on the system's default output or on a loopback device that
 * is mixed on request into memory. A voice id maps to an OpenAL source in sources_, and a clip to
 * a buffer in buffers_ that several sources can share. The Open functions create device and
 * context, the constructor takes them over and the destructor frees them. OpenAL acts on one
 * current context, so the entry points make theirs current before AL calls and read the error
 * state afterwards. BackendAdvance frees unused buffers and, for loopback, renders the elapsed
 * time.
 */
#include "engine/audio/OpenAlAudioDevice.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"

namespace sky {

// The last three are extension functions looked up at run time; they stay null where the extension
// or the device kind does not offer them, and are tested before use.
struct OpenAlAudioDevice::Handles {
  ALCdevice* device = nullptr;
  ALCcontext* context = nullptr;
  LPALCRENDERSAMPLESSOFT render = nullptr;
  LPALCDEVICEPAUSESOFT pauseDevice = nullptr;
  LPALCDEVICERESUMESOFT resumeDevice = nullptr;
};

namespace {

std::string AlcErrorText(ALCdevice* device) {
  ALCenum error = alcGetError(device);
  if (error == ALC_NO_ERROR) return "no error reported";
  const ALCchar* text = alcGetString(device, error);
  return text ? text : ("ALC error " + std::to_string(error));
}

}  // namespace

std::shared_ptr<OpenAlAudioDevice> OpenAlAudioDevice::OpenDefault(bool logFailureAsWarning) {
  auto report = [&](const std::string& message) {
    Log::Write(logFailureAsWarning ? LogLevel::Warning : LogLevel::Info, message);
  };
  ALCdevice* device = alcOpenDevice(nullptr);
  if (!device) {
    report("Audio: OpenAL opened no output device; sound plays silently");
    return nullptr;
  }
  ALCcontext* context = alcCreateContext(device, nullptr);
  if (!context) {
    report("Audio: OpenAL could not create a context (" + AlcErrorText(device) + "); sound plays silently");
    alcCloseDevice(device);
    return nullptr;
  }
  // From here on the object owns device and context. The function pointers not listed start as
  // null, and the constructor fills them in.
  return std::shared_ptr<OpenAlAudioDevice>(
      new OpenAlAudioDevice(std::make_unique<Handles>(Handles{device, context}), false, false));
}

std::shared_ptr<OpenAlAudioDevice> OpenAlAudioDevice::OpenLoopback(int frequency, bool capture) {
  if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) {
    Log::Error("Audio: this OpenAL has no loopback devices (ALC_SOFT_loopback)");
    return nullptr;
  }
  auto openLoopback =
      reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
  auto formatSupported = reinterpret_cast<LPALCISRENDERFORMATSUPPORTEDSOFT>(
      alcGetProcAddress(nullptr, "alcIsRenderFormatSupportedSOFT"));
  if (!openLoopback || !formatSupported) {
    Log::Error("Audio: OpenAL's loopback functions are missing");
    return nullptr;
  }
  ALCdevice* device = openLoopback(nullptr);
  if (!device) {
    Log::Error("Audio: OpenAL could not open a loopback device");
    return nullptr;
  }
  if (frequency <= 0) frequency = 44'100;
  if (!formatSupported(device, frequency, ALC_STEREO_SOFT, ALC_FLOAT_SOFT)) {
    Log::Error("Audio: OpenAL cannot mix stereo floats at " + std::to_string(frequency) + " Hz");
    alcCloseDevice(device);
    return nullptr;
  }
  // Pairs of name and value ended by 0. Format and rate have to be set for a loopback context, and
  // stereo floats must match renderScratch_, which Render sizes at two values a frame.
  const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT,
                               ALC_STEREO_SOFT,
                               ALC_FORMAT_TYPE_SOFT,
                               ALC_FLOAT_SOFT,
                               ALC_FREQUENCY,
                               frequency,
                               0};
  ALCcontext* context = alcCreateContext(device, attributes);
  if (!context) {
    Log::Error("Audio: OpenAL could not create a loopback context (" + AlcErrorText(device) + ")");
    alcCloseDevice(device);
    return nullptr;
  }
  return std::shared_ptr<OpenAlAudioDevice>(
      new OpenAlAudioDevice(std::make_unique<Handles>(Handles{device, context}), true, capture));
}

OpenAlAudioDevice::OpenAlAudioDevice(std::unique_ptr<Handles> handles, bool loopback, bool capture)
    : al_(std::move(handles)), loopback_(loopback), capture_(capture) {
  MakeCurrent();
  ALCint frequency = 0;
  // The device may run at another rate than asked for, so the real one is read back; frequency_
  // keeps its initial value if that fails. BackendAdvance turns seconds into frames with it.
  alcGetIntegerv(al_->device, ALC_FREQUENCY, 1, &frequency);
  if (alcGetError(al_->device) == ALC_NO_ERROR && frequency > 0) frequency_ = frequency;
  const ALCchar* name = alcGetString(al_->device, ALC_DEVICE_SPECIFIER);
  description_ =
      std::string(loopback_ ? "OpenAL loopback" : "OpenAL") + (name ? std::string(" '") + name + "'" : "");
  if (loopback_) {
    al_->render =
        reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(al_->device, "alcRenderSamplesSOFT"));
    if (!al_->render)
      Log::Error("Audio: OpenAL's alcRenderSamplesSOFT is missing; the loopback device is mute");
  } else if (alcIsExtensionPresent(al_->device, "ALC_SOFT_pause_device")) {
    al_->pauseDevice =
        reinterpret_cast<LPALCDEVICEPAUSESOFT>(alcGetProcAddress(al_->device, "alcDevicePauseSOFT"));
    al_->resumeDevice =
        reinterpret_cast<LPALCDEVICERESUMESOFT>(alcGetProcAddress(al_->device, "alcDeviceResumeSOFT"));
  }
  alGetError();  // start from a clean error state
  // Voices never pan or fade with distance: the game's sounds are 2D.
  alDistanceModel(AL_NONE);
  Check("alDistanceModel");
}

// The order matters: a buffer cannot be deleted while a source uses it, a context should not be
// destroyed while current, and alcCloseDevice fails while contexts or buffers remain.
OpenAlAudioDevice::~OpenAlAudioDevice() {
  MakeCurrent();
  for (auto& [voice, source] : sources_) {
    alSourceStop(source);
    alSourcei(source, AL_BUFFER, 0);
    alDeleteSources(1, &source);
  }
  Check("alDeleteSources");
  for (auto& [id, buffer] : buffers_)
    alDeleteBuffers(1, &buffer.name);
  Check("alDeleteBuffers");
  alcMakeContextCurrent(nullptr);
  alcDestroyContext(al_->context);
  if (!alcCloseDevice(al_->device)) Log::Warning("Audio: OpenAL could not close its device");
}

void OpenAlAudioDevice::MakeCurrent() const {
  // Several devices may live at once (tests, a loopback next to speakers); OpenAL talks to one at a time.
  if (alcGetCurrentContext() != al_->context && !alcMakeContextCurrent(al_->context))
    LogLimited("Audio: OpenAL could not make its context current (" + AlcErrorText(al_->device) + ")");
}

// A failure may repeat on each update, so the log is capped: MAX_LOGGED_ERRORS messages, then one
// closing line, then nothing, while the count goes on.
void OpenAlAudioDevice::LogLimited(const std::string& message) const {
  if (errorsLogged_ < MAX_LOGGED_ERRORS) {
    Log::Error(message);
  } else if (errorsLogged_ == MAX_LOGGED_ERRORS) {
    Log::Error("Audio: further OpenAL errors are not logged");
  }
  ++errorsLogged_;
}

// alGetError returns the first error since it was last read and clears it, so one Check covers a
// run of calls. Leaving it out after a call would blame that call's error on the next one checked.
bool OpenAlAudioDevice::Check(const char* what) const {
  ALenum error = alGetError();
  if (error == AL_NO_ERROR) return true;
  const ALchar* text = alGetString(error);
  LogLimited(std::string("Audio: OpenAL ") + what + " failed: " + (text ? text : std::to_string(error)));
  return false;
}

uint32_t OpenAlAudioDevice::SourceOf(VoiceId voice) const {
  auto found = sources_.find(voice);
  // 0 is not a valid source name, so OpenAL turns a call on an unknown voice into an error that
  // Check logs.
  return found == sources_.end() ? 0 : found->second;
}

bool OpenAlAudioDevice::BackendCreateVoice(VoiceId voice) {
  MakeCurrent();
  ALuint source = 0;
  alGenSources(1, &source);
  if (!Check("alGenSources")) return false;
  // Relative to the listener and at distance zero, the source stays on the listener wherever that
  // is. AL_MAX_GAIN defaults to 1 and caps the gain, so it is set to the device's own limit.
  alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
  alSource3f(source, AL_POSITION, 0.0f, 0.0f, 0.0f);
  alSourcef(source, AL_MAX_GAIN, AudioDevice::MAX_VOLUME);
  Check("alSource (voice set-up)");
  sources_[voice] = source;
  return true;
}

void OpenAlAudioDevice::BackendDestroyVoice(VoiceId voice) {
  MakeCurrent();
  ALuint source = SourceOf(voice);
  alSourceStop(source);
  alSourcei(source, AL_BUFFER, 0);
  alDeleteSources(1, &source);
  Check("alDeleteSources");
  sources_.erase(voice);
}

// The entry holds the clip weakly, so the cache does not keep sounds alive; voices with the same
// clip share its buffer.
uint32_t OpenAlAudioDevice::BufferFor(const AudioClipPtr& clip) {
  auto found = buffers_.find(clip->id());
  if (found != buffers_.end() && !found->second.clip.expired()) return found->second.name;
  ALuint buffer = 0;
  alGenBuffers(1, &buffer);
  if (!Check("alGenBuffers")) return 0;
  std::span<const int16_t> data = clip->data();
  alBufferData(buffer, clip->channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, data.data(),
               ALsizei(data.size_bytes()), clip->frequency());
  if (!Check("alBufferData")) {
    alDeleteBuffers(1, &buffer);
    Check("alDeleteBuffers");
    return 0;
  }
  buffers_[clip->id()] = Buffer{clip, buffer};
  return buffer;
}

void OpenAlAudioDevice::ReleaseUnusedBuffers() {
  // A voice holds its clip, so a clip nobody holds any more is on no source.
  for (auto it = buffers_.begin(); it != buffers_.end();) {
    if (it->second.clip.expired()) {
      alDeleteBuffers(1, &it->second.name);
      Check("alDeleteBuffers");
      it = buffers_.erase(it);
    } else {
      ++it;
    }
  }
}

void OpenAlAudioDevice::BackendSetClip(VoiceId voice, const AudioClipPtr& clip) {
  MakeCurrent();
  // Buffer 0 detaches the sound, both for a null clip and when the upload failed. OpenAL refuses a
  // buffer change on a playing or paused source, so the voice has to be stopped first.
  ALuint buffer = clip ? BufferFor(clip) : 0;
  alSourcei(SourceOf(voice), AL_BUFFER, ALint(buffer));
  Check("alSourcei(AL_BUFFER)");
}

void OpenAlAudioDevice::BackendSetGain(VoiceId voice, float gain) {
  MakeCurrent();
  alSourcef(SourceOf(voice), AL_GAIN, gain);
  Check("alSourcef(AL_GAIN)");
}

void OpenAlAudioDevice::BackendSetPitch(VoiceId voice, float pitch) {
  MakeCurrent();
  alSourcef(SourceOf(voice), AL_PITCH, pitch);
  Check("alSourcef(AL_PITCH)");
}

void OpenAlAudioDevice::BackendSetLooping(VoiceId voice, bool loop) {
  MakeCurrent();
  alSourcei(SourceOf(voice), AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
  Check("alSourcei(AL_LOOPING)");
}

void OpenAlAudioDevice::BackendPlay(VoiceId voice) {
  MakeCurrent();
  alSourcePlay(SourceOf(voice));
  Check("alSourcePlay");
}

void OpenAlAudioDevice::BackendPause(VoiceId voice) {
  MakeCurrent();
  alSourcePause(SourceOf(voice));
  Check("alSourcePause");
}

void OpenAlAudioDevice::BackendStop(VoiceId voice) {
  MakeCurrent();
  alSourceStop(SourceOf(voice));
  Check("alSourceStop");
}

// On a source that is not playing, OpenAL keeps the offset and uses it at the next alSourcePlay,
// which lets a position be set before the start.
void OpenAlAudioDevice::BackendSetTime(VoiceId voice, double seconds) {
  MakeCurrent();
  alSourcef(SourceOf(voice), AL_SEC_OFFSET, float(seconds));
  Check("alSourcef(AL_SEC_OFFSET)");
}

VoiceState OpenAlAudioDevice::BackendState(VoiceId voice) const {
  MakeCurrent();
  ALint state = AL_INITIAL;
  alGetSourcei(SourceOf(voice), AL_SOURCE_STATE, &state);
  // A voice whose state cannot be read must not pass for a playing one.
  if (!Check("alGetSourcei(AL_SOURCE_STATE)")) return VoiceState::Stopped;
  switch (state) {
    case AL_PLAYING:
      return VoiceState::Playing;
    case AL_PAUSED:
      return VoiceState::Paused;
    case AL_STOPPED:
      return VoiceState::Stopped;
    default:
      return VoiceState::Initial;
  }
}

double OpenAlAudioDevice::BackendTime(VoiceId voice) const {
  MakeCurrent();
  ALfloat seconds = 0;
  alGetSourcef(SourceOf(voice), AL_SEC_OFFSET, &seconds);
  return Check("alGetSourcef(AL_SEC_OFFSET)") ? double(seconds) : 0.0;
}

void OpenAlAudioDevice::BackendSetMasterGain(float gain) {
  MakeCurrent();
  alListenerf(AL_GAIN, gain);
  Check("alListenerf(AL_GAIN)");
}

void OpenAlAudioDevice::BackendSetPaused(bool paused) {
  if (loopback_) return;  // a loopback device simply is not advanced while paused
  auto call = paused ? al_->pauseDevice : al_->resumeDevice;
  if (!call) {
    Log::Warning("Audio: this OpenAL device cannot be paused (no ALC_SOFT_pause_device)");
    return;
  }
  call(al_->device);
  if (alcGetError(al_->device) != ALC_NO_ERROR)
    Log::Error("Audio: OpenAL could not pause or resume its device");
}

void OpenAlAudioDevice::Render(int64_t frames) {
  constexpr int64_t CHUNK_FRAMES = 1024;
  renderScratch_.resize(size_t(CHUNK_FRAMES) * 2);
  // Counted in floats, two per frame: at 48000 Hz, ten seconds would be 960000. Once captured_
  // reaches the limit, rendering goes on but nothing more is kept.
  const auto captureLimit = size_t(MAX_CAPTURE_SECONDS * frequency_) * 2;
  // Mixed in pieces so that the scratch buffer stays small: 2500 frames become 1024, 1024 and 452.
  for (int64_t done = 0; done < frames;) {
    int64_t chunk = std::min(CHUNK_FRAMES, frames - done);
    al_->render(al_->device, renderScratch_.data(), int(chunk));
    done += chunk;
    if (capture_ && captured_.size() < captureLimit) {
      size_t take = std::min(size_t(chunk) * 2, captureLimit - captured_.size());
      captured_.insert(captured_.end(), renderScratch_.begin(), renderScratch_.begin() + ptrdiff_t(take));
    }
  }
}

void OpenAlAudioDevice::BackendAdvance(double seconds) {
  MakeCurrent();
  // Runs before the early return so that speaker devices and paused ones drop unused buffers too.
  ReleaseUnusedBuffers();
  if (!loopback_ || !al_->render || paused()) return;
  // The fraction of a frame is carried over so that rounding does not add up: at 22050 Hz, steps
  // of 1/60 s are 367.5 frames and render 367, then 368. While paused no time is added, so
  // resuming does not catch up.
  frameCarry_ += seconds * frequency_;
  auto frames = int64_t(std::floor(frameCarry_));
  frameCarry_ -= double(frames);
  if (frames > 0) Render(frames);
}

}  // namespace sky
