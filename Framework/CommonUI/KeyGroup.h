#pragma once
// The HUD's three key slots ("Key1".."Key3", each with "Active" and "Inactive"): slot i shows its key when
// fewer than i + 1 are missing. The count comes from the chest room; a key that arrives in its slot (one
// more than before) plays the chest room's "key-collect", a jump by more (loading, an ad refill) does not.
// Lives at "Inventory/Keys"; the game's UI manager initialises, shows and hides it.
#include <array>

#include "Framework/Core/UiElement.h"

namespace sky {

class KeyGroup : public UiElement {
 public:
  static void Describe(FieldTable<KeyGroup>& fields);

  static constexpr int SLOT_COUNT = 3;
  static constexpr const char* SOUND_GROUP = "chest-room";
  static constexpr const char* KEY_SOUND = "key-collect";

  void Init();
  void Show();
  void Hide();
  [[nodiscard]] bool IsShowing() const;

  [[nodiscard]] int keyCount() const { return keyCount_; }
  // Whether slot `index` (0..2) shows its key.
  [[nodiscard]] bool IsSlotActive(int index) const;

 private:
  void Reinitialise();
  void OnKeyCountChanged(int keyCount);
  void UpdateSlots();

  std::array<Ref<GameObject>, SLOT_COUNT> keys_;
  int keyCount_ = 0;
  bool listenersInitialized_ = false;
};

}  // namespace sky
