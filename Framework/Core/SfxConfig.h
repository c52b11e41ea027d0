#pragma once
// One sound group: sounds asked for by id, each with one or more clips of which one is chosen at random.
#include <string>
#include <vector>

namespace sky {
template <class T>
class FieldTable;

struct SfxConfig {
  struct Clip {
    // A file under the assets folder, with its extension ("Sounds/click.wav").
    std::string audioClip;
    float volume = 1.0f;
    // Authored for weighting; the choice is uniform.
    float probability = 1.0f;
    static void Describe(sky::FieldTable<Clip>& fields);
  };

  struct SoundEffect {
    std::string id;
    float volume = 1.0f;
    std::vector<Clip> clips;
    static void Describe(sky::FieldTable<SoundEffect>& fields);
  };

  std::string id;
  std::vector<SoundEffect> soundEffects;

  // Null when the group has no sound `soundId`.
  [[nodiscard]] const SoundEffect* Find(const std::string& soundId) const;

  static void Describe(sky::FieldTable<SfxConfig>& fields);
};

}  // namespace sky
