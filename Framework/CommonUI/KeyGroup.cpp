/*
 * Draws the chest room's key count as a row of slots, each switching between an "Active" and an
 * "Inactive" child. Init finds the slots, subscribes once and reads the current count; later
 * counts arrive by event. Both paths end in UpdateSlots, which redraws from keyCount_, but the
 * event path alone can play the sound.
 */
#include "Framework/CommonUI/KeyGroup.h"

#include <string>

#include "Framework/ChestRoom/ChestRoomEvents.h"
#include "Framework/CommonUI/ChestRoomKeys.h"
#include "Framework/Core/AudioManager.h"
#include "Framework/Core/EventManager.h"
#include "Framework/Core/Events.h"
#include "Framework/Core/SfxManager.h"
#include "Framework/Core/Ui.h"
#include "engine/data/Registry.h"

namespace sky {

SKY_COMPONENT(KeyGroup, "KeyGroup") {
  fields.Inherit<UiElement>();
}

void KeyGroup::Init() {
  for (int i = 0; i < SLOT_COUNT; ++i) {
    Transform* slot = transform().Find("Key" + std::to_string(i + 1));
    keys_[size_t(i)] = slot ? &slot->gameObject() : nullptr;
  }
  // Init may run again to look the slots up afresh; the flag keeps a second run from doubling the
  // listeners and so the sound.
  if (!listenersInitialized_) {
    listenersInitialized_ = true;
    EventManager::Listen<Events::Core::Init>(this, [this] { Reinitialise(); });
    EventManager::Listen<Events::ChestRoom::KeyCountChanged>(
        this, [this](const Events::ChestRoom::KeyCountChanged& e) { OnKeyCountChanged(e.keyCount); });
  }
  Reinitialise();
}

void KeyGroup::Reinitialise() {
  keyCount_ = ChestRoomKeyCount();
  UpdateSlots();
}

void KeyGroup::OnKeyCountChanged(int keyCount) {
  // The old count is compared before it is overwritten: 1 to 2 plays the sound, 0 to 3 or 2 to 0
  // stays silent.
  if (keyCount == keyCount_ + 1) {
    if (SfxManager* sfx = AudioManager::Sfx()) (void)sfx->Play(SOUND_GROUP, KEY_SOUND);
  }
  keyCount_ = keyCount;
  UpdateSlots();
}

bool KeyGroup::IsSlotActive(int index) const {
  // With keyCount_ 2, slots 0 and 1 are active and slot 2 is not; a count above 3 simply fills the
  // row.
  return index >= 0 && index < keyCount_;
}

void KeyGroup::UpdateSlots() {
  for (int i = 0; i < SLOT_COUNT; ++i) {
    GameObject* slot = keys_[size_t(i)].Get();
    if (slot == nullptr) continue;
    if (Transform* active = slot->transform().Find("Active")) active->gameObject().SetActive(IsSlotActive(i));
    if (Transform* inactive = slot->transform().Find("Inactive"))
      inactive->gameObject().SetActive(!IsSlotActive(i));
  }
}

void KeyGroup::Show() {
  // Showing before anyone called Init still works, because the slots and listeners are set up here
  // first.
  if (!listenersInitialized_) Init();
  Ui::SetActive(gameObject(), true);
}

void KeyGroup::Hide() {
  Ui::SetActive(gameObject(), false);
}

bool KeyGroup::IsShowing() const {
  return gameObject().activeSelf();
}

}  // namespace sky
