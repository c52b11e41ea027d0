#include "game/Characters/NameLabels.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/data/Registry.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/TextMesh.h"
#include "game/Characters/Character.h"
#include "game/Characters/PlayerCharacter.h"
#include "game/Characters/Roster.h"
#include "game/Race/RaceState.h"

namespace sky {

SKY_COMPONENT(NameLabels, "NameLabels") {}

namespace {

constexpr float REFERENCE_HEIGHT = 1280;

// Centre of a box of `extent` inside [margin, limit - margin], or the middle when it cannot fit.
float KeepInside(float centre, float extent, float limit, float margin) {
  const float low = margin + extent * 0.5f, high = limit - margin - extent * 0.5f;
  if (low > high) return limit * 0.5f;
  return std::clamp(centre, low, high);
}

bool Overlap(const NameLabelPlacement& a, Vector2 aSize, const NameLabelPlacement& b, Vector2 bSize) {
  return std::fabs(a.centre.x - b.centre.x) * 2 < aSize.x + bSize.x &&
         std::fabs(a.centre.y - b.centre.y) * 2 < aSize.y + bSize.y;
}

}  // namespace

std::vector<NameLabelPlacement> PlaceNameLabels(const std::vector<NameLabelBox>& labels, Vector2 screenSize,
                                                float margin) {
  std::vector<NameLabelPlacement> placed(labels.size());
  std::vector<size_t> order(labels.size());
  std::iota(order.begin(), order.end(), size_t{0});
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    if (labels[a].isPlayer != labels[b].isPlayer) return labels[a].isPlayer;
    return labels[a].depth < labels[b].depth;
  });
  std::vector<size_t> shown;  // fully shown so far, in priority order
  for (size_t index : order) {
    const NameLabelBox& label = labels[index];
    NameLabelPlacement& place = placed[index];
    place.centre = {KeepInside(label.centre.x, label.size.x, screenSize.x, margin),
                    KeepInside(label.centre.y, label.size.y, screenSize.y, margin)};
    if (label.depth <= 0) {
      place.opacity = 0;
      continue;
    }
    const bool covered = std::any_of(shown.begin(), shown.end(), [&](size_t other) {
      return Overlap(place, label.size, placed[other], labels[other].size);
    });
    place.opacity = covered ? NAME_LABEL_OVERLAPPED_OPACITY : 1.0f;
    if (!covered) shown.push_back(index);
  }
  return placed;
}

namespace {

struct LiveLabel {
  TextMesh* text = nullptr;
  Vector3 anchor;  // world, the foot of the text
  float pixelsPerMetre = 0;
};

// The name's foot: where the template puts it, or higher when the stack reaches past it.
Vector3 LabelAnchor(const Character& character, const Transform& name) {
  Vector3 anchor = name.position();
  const GameObject* stack = character.collectiblesParent.Get();
  const int blocks = stack != nullptr ? stack->transform().childCount() : 0;
  if (blocks > 0) {
    const float top = stack->transform().GetChild(blocks - 1)->position().y;
    anchor.y = std::max(anchor.y, top + NameLabels::ABOVE_STACK);
  }
  return anchor;
}

void SetOpacity(TextMesh& text, float target, float step) {
  const float now = text.color.a;
  const float next = now < target ? std::min(target, now + step) : std::max(target, now - step);
  text.color.a = next;
  text.outlineColor.a = next;
}

}  // namespace

void NameLabels::LateUpdate() {
  Camera* camera = Camera::main();
  const RaceState* race = RaceState::Current();
  if (camera == nullptr || race == nullptr) return;
  std::vector<LiveLabel> live;
  std::vector<NameLabelBox> boxes;
  const Vector3 right = camera->transform().right();
  for (Character* character : Roster(*race)) {
    if (character == nullptr || !character->gameObject().activeInHierarchy()) continue;
    GameObject* name = character->nameTransform.Get();
    Transform* textTransform = name != nullptr ? name->transform().Find("Text") : nullptr;
    TextMesh* text =
        textTransform != nullptr ? textTransform->gameObject().GetComponent<TextMesh>() : nullptr;
    if (text == nullptr || text->text.empty()) continue;
    const Vector3 anchor = LabelAnchor(*character, name->transform());
    const Vector3 foot = camera->WorldToScreenPoint(anchor);
    // The text is drawn as far from the camera as the character's own head, wherever its stack lifts it:
    // at the top of a tall stack, close under the camera, it would otherwise grow to fill the screen.
    const Vector3 head = camera->WorldToScreenPoint(name->transform().position());
    const Vector3 side = camera->WorldToScreenPoint(name->transform().position() + right);
    const float pixelsPerMetre = std::hypot(side.x - head.x, side.y - head.y);
    const Vector3 scale = textTransform->lossyScale();
    const Vector2 size = text->size();
    const Vector2 pixels{size.x * scale.x * pixelsPerMetre, size.y * scale.y * pixelsPerMetre};
    // The text stands on its foot (its anchor is the lower centre): the box's centre is half its height up.
    const bool isPlayer = character == static_cast<const Character*>(race->player.Get());
    const float depth = foot.z > 0 ? head.z : foot.z;
    boxes.push_back({{foot.x, foot.y + pixels.y * 0.5f}, pixels, depth, isPlayer});
    live.push_back({text, anchor, pixelsPerMetre});
  }
  const Vector2 screen{static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
  const std::vector<NameLabelPlacement> placed =
      PlaceNameLabels(boxes, screen, SCREEN_MARGIN * screen.y / REFERENCE_HEIGHT);
  const float step = FADE_PER_SECOND * Time::unscaledDeltaTime();
  for (size_t i = 0; i < live.size(); ++i) {
    const Vector3 footOnScreen{placed[i].centre.x, placed[i].centre.y - boxes[i].size.y * 0.5f,
                               boxes[i].depth};
    if (boxes[i].depth > 0) live[i].text->transform().SetPosition(camera->ScreenToWorldPoint(footOnScreen));
    SetOpacity(*live[i].text, placed[i].opacity, step);
  }
}

}  // namespace sky
