#pragma once
// Keeps the names over the characters readable: each label is lifted clear of its character's stack, kept
// inside the screen, and fades while it overlaps a label that matters more (the player's, then nearer
// ones). The text itself draws over the world (TextMesh::overWorld), so no block ever hides it.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Vector.h"

namespace sky {

template <class T>
class FieldTable;

// A label as the screen shows it, in pixels (origin bottom-left).
struct NameLabelBox {
  Vector2 centre;
  Vector2 size;
  float depth = 1;  // distance in front of the camera; 0 or less: behind it
  bool isPlayer = false;
};

struct NameLabelPlacement {
  Vector2 centre;
  float opacity = 1;  // the target: 1 shown, OVERLAPPED_OPACITY behind another label, 0 behind the camera
};

constexpr float NAME_LABEL_OVERLAPPED_OPACITY = 0.25f;

// Where each label goes (same order as `labels`): moved inside the screen by at least `margin` pixels, and
// faded where it overlaps a label placed before it in priority (the player's first, then by depth).
[[nodiscard]] std::vector<NameLabelPlacement> PlaceNameLabels(const std::vector<NameLabelBox>& labels,
                                                              Vector2 screenSize, float margin);

class NameLabels : public Component {
 public:
  static constexpr float SCREEN_MARGIN = 8;       // pixels at the reference height of 1280
  static constexpr float ABOVE_STACK = 0.6f;      // metres from the top block's foot to the name's
  static constexpr float FADE_PER_SECOND = 4.0f;  // opacity change, so labels fade rather than blink

  static void Describe(FieldTable<NameLabels>& fields);

 protected:
  void LateUpdate() override;
};

}  // namespace sky
