/*
 * Plays each event's sound through the shared sound manager, if it has one, and fires a light
 * vibration; only the build sound keeps state, advanced by OnCrafted and cleared by Update after a
 * pause.
 */
#include "game/Characters/CharacterFeedback.h"

#include <algorithm>

#include "Framework/Core/AudioManager.h"
#include "Framework/Core/CRandom.h"
#include "Framework/Core/SfxManager.h"
#include "Framework/Core/VibrationManager.h"

namespace sky {

namespace {

// Without a manager, or when Play returns nothing, no sound is heard, but the caller's vibration
// still fires.
void PlaySound(const char* id, float pitch) {
  if (SfxManager* sfx = AudioManager::Sfx())
    if (auto sound = sfx->Play("game", id)) sound->SetPitch(pitch);
}

}  // namespace

void CharacterFeedback::Update(float deltaTime) {
  if (!isCrafting_) return;
  craftTimer_ += deltaTime;
  if (craftTimer_ >= CRAFT_SOUND_RESET_TIME) {
    isCrafting_ = false;
    craftSoundPitch_ = CRAFT_PITCH_INIT;
    craftTimer_ = 0;
  }
}

void CharacterFeedback::OnCollected() {
  PlaySound("collect", Utils::CRandom::Range(COLLECT_PITCH_MIN, COLLECT_PITCH_MAX));
  VibrationManager::Light();
}

void CharacterFeedback::OnCrafted() {
  isCrafting_ = true;
  craftTimer_ = 0;
  // Played before the step is added, so a run is heard at 0.8, then 0.825, up to the 1.4 cap.
  PlaySound("craft", craftSoundPitch_);
  craftSoundPitch_ = std::min(craftSoundPitch_ + CRAFT_PITCH_STEP, CRAFT_PITCH_MAX);
  VibrationManager::Light();
}

void CharacterFeedback::OnDoorPassed() {
  PlaySound("door", 1);
  VibrationManager::Light();
}

void CharacterFeedback::OnKnock() {
  PlaySound("knock", 1);
  VibrationManager::Light();
}

void CharacterFeedback::OnPickUp() {
  VibrationManager::Light();
}

}  // namespace sky
