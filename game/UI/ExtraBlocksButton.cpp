/*
 * Offers the player extra blocks in return for a rewarded ad. The Init event shows the offer, a
 * press asks UiManager for the ad, and the reward callback adds the blocks to the race's player
 * and hides the offer.
 */
#include "game/UI/ExtraBlocksButton.h"

#include "Framework/Core/EventManager.h"
#include "Framework/Core/Events.h"
#include "Framework/Core/Ui.h"
#include "engine/data/Registry.h"
#include "engine/ui/Button.h"
#include "game/Characters/PlayerCharacter.h"
#include "game/Race/RaceState.h"
#include "game/UI/UiManager.h"

namespace sky {

SKY_COMPONENT(ExtraBlocksButton, "ExtraBlocksButton") {}

namespace {

// Adds the group when it is first needed, so the object can be authored without one.
ui::CanvasGroup& GroupOf(GameObject& object) {
  if (auto* group = object.GetComponent<ui::CanvasGroup>()) return *group;
  return *object.AddComponent<ui::CanvasGroup>();
}

}  // namespace

void ExtraBlocksButton::Awake() {
  UiBehaviour::Awake();
  EventManager::Listen<Events::Core::Init>(this, [this] { OnLevelInit(); });
  if (auto* button = gameObject().GetComponent<ui::Button>()) {
    Ref<ExtraBlocksButton> self(this);
    button->onClick.AddListener([self] {
      if (ExtraBlocksButton* offer = self.Get()) offer->OnPressed();
    });
  }
}

void ExtraBlocksButton::OnLevelInit() {
  // Shown directly, outside the manager's stack, so it never holds the level's start back.
  Ui::Show(GroupOf(gameObject()), false, true);
}

void ExtraBlocksButton::OnPressed() {
  UiManager* ui = UiManager::instance.Get();
  if (ui == nullptr) return;
  // The handle covers the time the ad takes: if the button is gone by then, the callback does
  // nothing.
  Ref<ExtraBlocksButton> self(this);
  ui->RequestRewardedAd(
      ZONE,
      [self] {
        if (ExtraBlocksButton* offer = self.Get()) offer->OnRewarded();
      },
      nullptr);
}

void ExtraBlocksButton::OnRewarded() {
  const RaceState* race = RaceState::Current();
  if (PlayerCharacter* player = race != nullptr ? race->player.Get() : nullptr)
    player->AddExtraBlocks(EXTRA_BLOCKS, true);
  // Hidden even when there was no race or player to receive the blocks.
  Ui::Hide(GroupOf(gameObject()), false, true);
}

}  // namespace sky
