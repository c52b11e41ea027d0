/*
 * Registers the fields of the sound group types for authored data and looks up a sound by its id.
 */
#include "Framework/Core/SfxConfig.h"

#include "engine/data/Registry.h"

namespace sky {

SKY_STRUCT(SfxConfig::Clip) {
  fields.Add("audioClip", &Clip::audioClip)
      .Add("volume", &Clip::volume)
      .Add("probability", &Clip::probability);
}

SKY_STRUCT(SfxConfig::SoundEffect) {
  fields.Add("id", &SoundEffect::id).Add("volume", &SoundEffect::volume).Add("clips", &SoundEffect::clips);
}

SKY_STRUCT(SfxConfig) {
  fields.Add("id", &SfxConfig::id).Add("soundEffects", &SfxConfig::soundEffects);
}

// With duplicate ids the first wins. The pointer refers into `soundEffects`, so it lasts only
// while that vector is unchanged.
const SfxConfig::SoundEffect* SfxConfig::Find(const std::string& soundId) const {
  for (const SoundEffect& effect : soundEffects)
    if (effect.id == soundId) return &effect;
  return nullptr;
}

}  // namespace sky
