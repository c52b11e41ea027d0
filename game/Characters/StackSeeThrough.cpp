/*
 * Fades the carried blocks that cover the player on screen. Each LateUpdate first undoes the
 * previous swaps, then projects the bounds of the figure and of each enabled block renderer to
 * viewport boxes, and gives the blocks in front of the figure see-through copies of their
 * materials. The swap list records what to put back, and the cache lets later frames reuse the
 * copies.
 */
#include "game/Characters/StackSeeThrough.h"

#include <algorithm>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/data/Registry.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderModule.h"
#include "game/Characters/PlayerCharacter.h"
#include "game/Race/RaceState.h"

namespace sky {

SKY_COMPONENT(StackSeeThrough, "StackSeeThrough") {}

namespace {

// A headless run builds no views, so it swaps no materials either: its runs stay exactly as they were.
bool Drawing() {
  const sky::RenderModule* render = sky::RenderModule::Current();
  return render != nullptr && render->buildViewsWithoutRenderer;
}

// Strict comparisons: boxes that only share an edge, one ending at x 0.4 where the other begins,
// don't overlap.
bool Overlap(const StackSeeThrough::ScreenBox& a, const StackSeeThrough::ScreenBox& b) {
  return a.minX < b.maxX && b.minX < a.maxX && a.minY < b.maxY && b.minY < a.maxY;
}

}  // namespace

// Entry i of the result answers for blocks[i], which the caller relies on to find the renderer. A
// block at exactly the figure's depth doesn't count as hiding it.
std::vector<bool> StackSeeThrough::BlocksHidingFigure(const ScreenBox& figure,
                                                      const std::vector<ScreenBox>& blocks) {
  std::vector<bool> hiding(blocks.size(), false);
  for (size_t i = 0; i < blocks.size(); ++i)
    hiding[i] = blocks[i].depth < figure.depth && Overlap(blocks[i], figure);
  return hiding;
}

StackSeeThrough::ScreenBox StackSeeThrough::Project(const sky::Camera& camera, const sky::Bounds& bounds) {
  ScreenBox box;
  // Starts inside out, so the first corner sets all four edges.
  box.minX = box.minY = std::numeric_limits<float>::max();
  box.maxX = box.maxY = std::numeric_limits<float>::lowest();
  const sky::Vector3 lo = bounds.min(), hi = bounds.max();
  for (int corner = 0; corner < 8; ++corner) {
    // The three bits of the number pick the corner: 5 is binary 101, giving hi.x, lo.y, hi.z.
    const sky::Vector3 p{corner & 1 ? hi.x : lo.x, corner & 2 ? hi.y : lo.y, corner & 4 ? hi.z : lo.z};
    const sky::Vector3 v = camera.WorldToViewportPoint(p);
    box.minX = std::min(box.minX, v.x);
    box.maxX = std::max(box.maxX, v.x);
    box.minY = std::min(box.minY, v.y);
    box.maxY = std::max(box.maxY, v.y);
  }
  const sky::Transform& eye = camera.transform();
  // Measured along the view direction to the centre of the bounds, so each box has one depth
  // however large it is.
  box.depth = sky::Vector3::Dot(bounds.center - eye.position(), eye.forward());
  return box;
}

void StackSeeThrough::LateUpdate() {
  // Comes before the early returns, so no block stays faded once there is nothing to draw or no
  // player. It also means the code below reads original materials; otherwise a copy would be
  // copied again and fade further every frame.
  RestoreAll();
  if (!Drawing()) return;
  const sky::Camera* camera = gameObject().GetComponent<sky::Camera>();
  if (camera == nullptr) camera = sky::Camera::main();
  const sky::RaceState* race = sky::RaceState::Current();
  PlayerCharacter* player = race != nullptr ? race->player.Get() : nullptr;
  if (camera == nullptr || player == nullptr) return;
  const sky::GameObject* stack = player->collectiblesParent.Get();
  if (stack == nullptr || stack->transform().childCount() == 0) return;

  // The figure is every renderer of the player but the carried blocks.
  bool anyFigure = false;
  sky::Bounds figureBounds;
  for (sky::MeshRenderer* renderer : player->gameObject().GetComponentsInChildren<sky::MeshRenderer>()) {
    if (!renderer->enabled() || renderer->transform().IsChildOf(stack->transform())) continue;
    if (anyFigure) {
      figureBounds.Encapsulate(renderer->bounds());
    } else {
      figureBounds = renderer->bounds();
      anyFigure = true;
    }
  }
  if (!anyFigure) return;
  const ScreenBox figure = Project(*camera, figureBounds);

  std::vector<sky::MeshRenderer*> blocks;
  std::vector<ScreenBox> boxes;
  for (sky::MeshRenderer* renderer : stack->GetComponentsInChildren<sky::MeshRenderer>()) {
    if (!renderer->enabled()) continue;
    blocks.push_back(renderer);
    boxes.push_back(Project(*camera, renderer->bounds()));
  }
  const std::vector<bool> hiding = BlocksHidingFigure(figure, boxes);
  for (size_t i = 0; i < blocks.size(); ++i) {
    if (!hiding[i]) continue;
    // Held by value, so replacing slots in the loop can't alter the list being walked.
    const std::vector<MaterialPtr> materials = blocks[i]->sharedMaterials();
    for (size_t slot = 0; slot < materials.size(); ++slot) {
      if (!materials[slot]) continue;
      const int index = static_cast<int>(slot);
      // Asked before the swap, because the restore has to put the material back the same way, as
      // the renderer's own or as a shared one.
      const bool owned = blocks[i]->HasOwnMaterial(index);
      MaterialPtr seeThrough = SeeThroughOf(materials[slot]);
      blocks[i]->SetSharedMaterial(index, seeThrough);
      swapped_.push_back({blocks[i], index, owned, materials[slot], std::move(seeThrough)});
    }
  }
}

void StackSeeThrough::OnDisable() {
  RestoreAll();
}

void StackSeeThrough::RestoreAll() {
  for (const Swapped& s : swapped_) {
    sky::MeshRenderer* renderer = s.renderer.Get();
    if (renderer == nullptr) continue;
    const std::vector<MaterialPtr>& now = renderer->sharedMaterials();
    // A block recoloured meanwhile keeps its new material.
    if (static_cast<size_t>(s.slot) >= now.size() || now[size_t(s.slot)] != s.seeThrough) continue;
    if (s.owned) {
      renderer->SetMaterial(s.slot, s.original);
    } else {
      renderer->SetSharedMaterial(s.slot, s.original);
    }
  }
  // Entries skipped above are dropped too: a renderer that is gone or recoloured has nothing left
  // to restore.
  swapped_.clear();
}

MaterialPtr StackSeeThrough::SeeThroughOf(const MaterialPtr& original) {
  // The key is a bare address, which a new material could reuse after the old one is freed;
  // locking the stored reference catches that, and the version catches an original edited since
  // the copy was made.
  Cached& cached = cache_[original.get()];
  if (cached.seeThrough && cached.original.lock() == original && cached.version == original->version())
    return cached.seeThrough;
  MaterialPtr copy = original->Copy();
  copy->blend = BlendMode::Transparent;
  copy->SetColor(copy->color().WithAlpha(copy->color().a * SEE_THROUGH_ALPHA));
  cached = {original, original->version(), copy};
  return copy;
}

}  // namespace sky
