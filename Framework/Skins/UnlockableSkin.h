#pragma once
// One skin of a pack: its id (unique within the pack), the template that shows it, and the player's state of
// it. The state (locked, selected once) is not configuration: the skins manager sets it up and keeps it in
// "skins.bin". An unlocked skin that was never selected counts as new.
#include <string>

#include "engine/data/ResourceRef.h"

namespace sky {
template <class T>
class FieldTable;

class UnlockableSkin {
 public:
  // Authored: "id" and "template".
  std::string id;
  sky::TemplateRef skinTemplate;
  // Run time, saved.
  bool locked = false;
  bool selectedOnce = false;

  [[nodiscard]] const std::string& GetId() const { return id; }
  [[nodiscard]] const sky::TemplateRef& GetTemplate() const { return skinTemplate; }
  [[nodiscard]] bool IsLocked() const { return locked; }
  void SetLocked(bool value) { locked = value; }
  [[nodiscard]] bool HasBeenSelectedOnce() const { return selectedOnce; }
  void SetSelectedOnce(bool value) { selectedOnce = value; }

  static void Describe(sky::FieldTable<UnlockableSkin>& fields);
};

}  // namespace sky
