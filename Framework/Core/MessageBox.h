#pragma once
// A short message in a box ("No video available"), closed by its button, a tap outside the box, or the back
// key. Shown by the UI manager's "ShowMessage" operation.
#include <string>

#include "Framework/Core/UiElement.h"

namespace sky {

class MessageBox : public UiElement {
 public:
  static void Describe(FieldTable<MessageBox>& fields);

  // Writes the text into "Box/Text".
  void ShowMessage(const std::string& message);
  // Hides itself through the main UI manager (fade off, animated).
  void Hide();
  bool HandleBackButton() override;

  void Awake() override;
};

}  // namespace sky
