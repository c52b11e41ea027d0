#pragma once
// How long the player took for a won common level, shown with the win screen.
#include <string>

#include "Framework/Core/UiElement.h"

namespace sky {

class TimeCount : public UiElement {
 public:
  static void Describe(FieldTable<TimeCount>& fields);

  static constexpr const char* TEXT = "Pill/Text";

  void SetText(const std::string& text);
  [[nodiscard]] std::string GetText() const;
};

}  // namespace sky
