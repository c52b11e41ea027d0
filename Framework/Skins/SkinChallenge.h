#pragma once
// The task that unlocks a skin. Whoever grants a skin (a purchase in the skins menu, a chest, the roulette)
// completes the skin's challenge, and finishing it unlocks the skin; nothing else unlocks skins in play.
//
//   if (SkinChallenge* challenge = SkinsManager::instance->FindChallenge("hat", "crown"))
//     challenge->SetProgress(challenge->GetTargetProgress());
#include <string>

#include "engine/core/Object.h"

namespace sky {

class SkinsManager;

class SkinChallenge {
 public:
  virtual ~SkinChallenge() = default;

  [[nodiscard]] virtual int GetTargetProgress() const = 0;
  // Runs once, the first time the progress reaches the target.
  virtual void OnFinished() = 0;

  [[nodiscard]] int GetProgress() const { return progress; }
  // Progress at or past the target is clamped to it and finishes the challenge (once).
  void SetProgress(int newProgress);
  [[nodiscard]] bool IsFinished() const { return finished; }
  // As created: no progress, not finished.
  void Reset() {
    progress = 0;
    finished = false;
  }

  int progress = 0;
  bool finished = false;
};

// A challenge that unlocks one skin of its manager's collection.
class SampleSkinChallenge : public SkinChallenge {
 public:
  SampleSkinChallenge(sky::Ref<SkinsManager> manager, std::string skinType_, std::string skinId_);

  void OnFinished() override;
  [[nodiscard]] const std::string& GetSkinType() const { return skinType; }
  [[nodiscard]] const std::string& GetId() const { return skinId; }

  std::string skinType;  // the pack id
  std::string skinId;

 private:
  sky::Ref<SkinsManager> manager_;
};

// Buying the skin: one step.
class SampleSkinChallengeBuy final : public SampleSkinChallenge {
 public:
  static constexpr int TARGET_PROGRESS = 1;

  using SampleSkinChallenge::SampleSkinChallenge;

  [[nodiscard]] int GetTargetProgress() const override { return TARGET_PROGRESS; }
};

}  // namespace sky
