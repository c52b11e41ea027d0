#pragma once
// The ear of the game, as far as a 2D game needs one: one volume over every sound and a pause that holds
// every voice where it is (the app going to the background). Both act on the current engine's audio module
// and do nothing without one. Scenes place the component on their camera, as a marker of where the ear is;
// the settings stay the same wherever it is.
#include "engine/core/Component.h"

namespace sky {

template <class T>
class FieldTable;

class AudioListener : public Component {
 public:
  static void Describe(FieldTable<AudioListener>& fields);
  [[nodiscard]] static float volume();
  static void SetVolume(float volume);  // clamped to [0, 1]
  [[nodiscard]] static bool pause();
  static void SetPause(bool paused);
};

}  // namespace sky
