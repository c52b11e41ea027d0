/*
 * Shows a bridge step in its builder's colour and manages the materials this takes. SetActive
 * borrows a material from the class-wide pool and tweens it from white to the draw colour; when
 * the tween completes or is killed, SetStaticColor gives it back and switches the mesh to the
 * material shared by that colour. borrowedMaterial_ is set only while a piece holds a pool
 * material, and this is how the callbacks and OnDestroy avoid returning it twice. All pieces share
 * the pool and the colour map, so a shared material must not be repainted for one piece.
 */
#include "game/Bridges/CraftPiece.h"

#include <functional>

#include "Framework/Core/CColor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/data/Registry.h"
#include "engine/physics/Collider.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/tween/Tweens.h"
#include "game/Bridges/CraftableBridge.h"

namespace sky {

std::unordered_map<sky::Color, std::shared_ptr<sky::Material>, ColorHash> CraftPiece::staticMaterials;
std::vector<std::shared_ptr<sky::Material>> CraftPiece::animatedMaterialPool;
bool CraftPiece::animatedMaterialPoolFilled = false;

// The shift mixing makes the order of channels count, so pure red and pure green get different
// seeds although they hold the same values.
size_t ColorHash::operator()(const sky::Color& c) const noexcept {
  // Boost's hash_combine over the four channels (exact floats, like Color's ==).
  size_t seed = 0;
  for (float channel : {c.r, c.g, c.b, c.a})
    seed ^= std::hash<float>{}(channel) + 0x9e3779b9u + (seed << 6) + (seed >> 2);
  return seed;
}

SKY_COMPONENT(CraftPiece, "CraftPiece") {
  fields.Add("blocker", &CraftPiece::blocker).Add("model", &CraftPiece::model);
}

// ---- life cycle ---------------------------------------------------------------------------------------

void CraftPiece::Awake() {
  meshRenderer = gameObject().GetComponentInChildren<sky::MeshRenderer>(true);
}

void CraftPiece::Start() {
  // Filled once per run from the first piece that starts; later levels reuse it.
  if (!animatedMaterialPoolFilled) {
    // A flag is needed because an empty pool is no sign of a first start: the pool is also empty
    // while all its materials are out on loan.
    animatedMaterialPoolFilled = true;
    std::shared_ptr<sky::Material> base = BaseMaterial();
    for (int i = 0; i < ANIMATED_MATERIALS_POOL_SIZE; ++i)
      animatedMaterialPool.push_back(base->Copy());
  }
  // A piece built before its Start ran must stay visible.
  if (!Active) SetVisible(false);
}

void CraftPiece::OnDestroy() {
  // The tween's kill callback can no longer reach this piece once it is gone: hand the material back now.
  ReturnBorrowedMaterial();
  // borrowedMaterial_ is already empty here, so the kill callback has nothing left to do.
  colorTween.Kill();
}

// ---- building -----------------------------------------------------------------------------------------

void CraftPiece::SetActive(const sky::Color& owner) {
  SetActive(owner, owner);
}

void CraftPiece::SetActive(const sky::Color& owner, const sky::Color& overrideColor) {
  // Only the owner is compared: a second call with the same owner and another override changes
  // nothing. An owner change on a built piece goes through and replays the animation.
  if (Active && color == owner) return;
  color = owner;
  Active = true;
  SetVisible(true);
  // Must come before the new loan. The kill callback returns whatever borrowedMaterial_ holds, so
  // a later kill would take back the new material; drawColor_ is also still the old colour at this
  // point.
  colorTween.Kill();
  drawColor_ = overrideColor;
  sky::MeshRenderer* renderer = meshRenderer.Get();
  if (renderer == nullptr) return;

  std::shared_ptr<sky::Material> material = TakePooledMaterial(*BaseMaterial());
  borrowedMaterial_ = material;
  renderer->SetSharedMaterial(0, material);
  Utils::CColor::SetMaterialColor(*material, sky::Color::White());
  // The callbacks go through a Ref because the piece may be destroyed before they run; the
  // material is captured as a shared pointer and lives as long as the tween needs it.
  sky::Ref<CraftPiece> self = this;
  colorTween = sky::Tweens::ColorTo(
                   this, [material] { return material->GetColor(Utils::CColor::COLOR); },
                   [material](sky::Color c) { Utils::CColor::SetMaterialColor(*material, c); }, overrideColor,
                   COLOR_ANIMATION_DURATION)
                   .OnComplete([self, overrideColor] {
                     // This empties borrowedMaterial_, so a kill callback after completion is a
                     // no-op.
                     if (CraftPiece* piece = self.Get()) piece->SetStaticColor(overrideColor);
                   })
                   .OnKill([self] {
                     // Killed before the end (a newer build, the level going): the borrowed material goes
                     // back to the pool and the piece shows its final colour, so it never keeps a material
                     // another piece animates.
                     CraftPiece* piece = self.Get();
                     if (piece != nullptr && piece->borrowedMaterial_)
                       piece->SetStaticColor(piece->drawColor_);
                   });
}

// The first piece to end in a colour makes the copy and paints it; later pieces of that colour
// reuse it. The base is fetched first because it may be the borrowed material itself.
void CraftPiece::SetStaticColor(const sky::Color& drawColor) {
  std::shared_ptr<sky::Material> base = BaseMaterial();
  ReturnBorrowedMaterial();
  std::shared_ptr<sky::Material>& shared = staticMaterials[drawColor];
  if (!shared) {
    shared = base->Copy();
    Utils::CColor::SetMaterialColor(*shared, drawColor);
  }
  if (sky::MeshRenderer* renderer = meshRenderer.Get()) renderer->SetSharedMaterial(0, shared);
}

void CraftPiece::ReturnBorrowedMaterial() {
  if (!borrowedMaterial_) return;
  // Returned at the back and taken from the front, so the material just given back is the last to
  // be reused.
  animatedMaterialPool.push_back(std::move(borrowedMaterial_));
  borrowedMaterial_.reset();
}

std::shared_ptr<sky::Material> CraftPiece::TakePooledMaterial(const sky::Material& base) {
  // An empty pool never blocks a build. With 12 pieces animating at once, 10 use the pool and 2
  // get fresh copies; these join the pool on return, which then holds 12.
  if (animatedMaterialPool.empty()) return base.Copy();
  std::shared_ptr<sky::Material> taken = std::move(animatedMaterialPool.front());
  animatedMaterialPool.erase(animatedMaterialPool.begin());
  return taken;
}

std::shared_ptr<sky::Material> CraftPiece::BaseMaterial() const {
  if (sky::MeshRenderer* renderer = meshRenderer.Get()) {
    if (const std::shared_ptr<sky::Material>& current = renderer->sharedMaterial()) return current;
  }
  // One fallback serves all pieces without a material. Callers copy it before painting, and so
  // must new ones.
  static const std::shared_ptr<sky::Material> fallback = sky::Material::Create(sky::Shader::Lit);
  return fallback;
}

// ---- level start --------------------------------------------------------------------------------------

void CraftPiece::SetModelAngles() {
  sky::GameObject* object = model.Get();
  if (object == nullptr) return;
  sky::Transform& t = object->transform();
  sky::Vector3 angles = t.eulerAngles();
  // Only the tilt about X is removed: (30, 90, 0) becomes (0, 90, 0), so the step keeps its
  // heading.
  t.SetEulerAngles({0, angles.y, angles.z});
}

void CraftPiece::SetVisible(bool visible) {
  if (sky::MeshRenderer* renderer = meshRenderer.Get()) renderer->SetVisible(visible);
}

CraftableBridge* CraftPiece::GetBridge() const {
  return gameObject().GetComponentInParent<CraftableBridge>();
}

void CraftPiece::ResetSharedMaterials() {
  staticMaterials.clear();
  animatedMaterialPool.clear();
  // Cleared together with the pool, so that the next piece to start fills it again.
  animatedMaterialPoolFilled = false;
}

}  // namespace sky
