#pragma once
// Binds a button of a screen template to a named operation of the main UI manager ("ShowSettingsMenu"), so
// templates wire their buttons without code.
#include <string>

#include "engine/ui/UiBehaviour.h"

namespace sky {

class UiActionButton : public ui::UiBehaviour {
 public:
  static void Describe(FieldTable<UiActionButton>& fields);
  std::string operation;

  void Awake() override;
  // What a click does: invokes the operation through the main UI manager.
  void Run() const;
};

}  // namespace sky
