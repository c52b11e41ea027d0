#pragma once
// Bounds and fitting maths for 3D previews (skins in menus, rewards in the chest room): the world box of an
// object with its children, and the scale and position that fit one object inside another's box.
#include "engine/core/GameObject.h"
#include "engine/core/Vector.h"
#include "engine/render/Bounds.h"

namespace sky {
class MeshRenderer;

namespace Utils {

class CMath {
 public:
  // `v` turned by `degrees` counter-clockwise.
  [[nodiscard]] static sky::Vector2 RotateVector(sky::Vector2 v, float degrees);
  // The object's mesh renderer, or null (particles and other renderers do not count).
  [[nodiscard]] static sky::MeshRenderer* GetRenderer(const sky::GameObject& object);
  // The box of the mesh's vertices in world space; the renderer's own box when the mesh is missing or empty.
  [[nodiscard]] static sky::Bounds GetMeshBounds(const sky::MeshRenderer& renderer);
  // The object's box (exact vertex boxes when `superAccurate`) grown by every active child's box that has a
  // size; an object without a renderer starts from an empty box at its position.
  [[nodiscard]] static sky::Bounds GetBounds(const sky::GameObject& object, bool superAccurate);
  // Smallest size of the target over the largest size of the source (over 1 when that is 0).
  [[nodiscard]] static float GetFitScaleMultiplier(const sky::Bounds& source, const sky::Bounds& target);
  // The local scale at which `source` fits inside `target`.
  [[nodiscard]] static sky::Vector3 GetFitScale(const sky::GameObject& source, const sky::GameObject& target);
  // Where to put `source` so that its box is centred on `point`.
  [[nodiscard]] static sky::Vector3 GetCenteredPosition(const sky::GameObject& source, sky::Vector3 point);
};

}  // namespace Utils

}  // namespace sky
