#pragma once

namespace sky {

// The sounds and light haptics a figure gives when it picks up, builds, passes a gate or is in a knock-down.
// Only the player's own figure has them (it hands its Character one); opponents act in silence. Builds in
// quick succession rise in pitch; a pause of CRAFT_SOUND_RESET_TIME starts the scale again.

class CharacterFeedback {
 public:
  static constexpr float CRAFT_SOUND_RESET_TIME = 1.0f;  // seconds of game time without a build
  static constexpr float CRAFT_PITCH_INIT = 0.8f;
  static constexpr float CRAFT_PITCH_STEP = 0.025f;
  static constexpr float CRAFT_PITCH_MAX = 1.4f;
  static constexpr float COLLECT_PITCH_MIN = 0.8f;
  static constexpr float COLLECT_PITCH_MAX = 1.2f;

  // Runs the pause timer of the build sound; `deltaTime` is the game clock's frame time.
  void Update(float deltaTime);
  void OnCollected();
  void OnCrafted();
  void OnDoorPassed();
  // Knocked somebody over, or was knocked over.
  void OnKnock();
  // Took a power-up or a key.
  void OnPickUp();

  [[nodiscard]] float CraftSoundPitch() const { return craftSoundPitch_; }
  [[nodiscard]] bool IsCrafting() const { return isCrafting_; }

 private:
  float craftSoundPitch_ = CRAFT_PITCH_INIT;
  float craftTimer_ = 0;
  bool isCrafting_ = false;
};

}  // namespace sky
