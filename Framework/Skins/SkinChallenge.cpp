/*
 * Turns progress on a skin's task into the unlocking of that skin: SetProgress caps the value at
 * the target and, on first reaching it, calls OnFinished, which asks the skins manager to unlock.
 */
#include "Framework/Skins/SkinChallenge.h"

#include <utility>

#include "Framework/Skins/SkinsManager.h"
#include "engine/core/Log.h"

namespace sky {

void SkinChallenge::SetProgress(int newProgress) {
  progress = newProgress;
  const int target = GetTargetProgress();
  if (progress < target) return;
  progress = target;
  if (finished) return;
  // Set before OnFinished, so a nested SetProgress during the unlock cannot finish the challenge
  // twice.
  finished = true;
  OnFinished();
}

SampleSkinChallenge::SampleSkinChallenge(sky::Ref<SkinsManager> manager, std::string skinType_,
                                         std::string skinId_)
    : skinType(std::move(skinType_)), skinId(std::move(skinId_)), manager_(std::move(manager)) {}

void SampleSkinChallenge::OnFinished() {
  SkinsManager* manager = manager_.Get();
  if (manager == nullptr) manager = SkinsManager::instance.Get();
  if (manager == nullptr) {
    sky::Log::Warning("Skin \"" + skinId + "\" of pack \"" + skinType +
                      "\" was not unlocked: there is no skins manager");
    return;
  }
  manager->UnlockSkin(skinType, skinId);
}

}  // namespace sky
