#pragma once
// One step of a bridge: hidden until a character spends a block on it, then shown in that character's
// colour. Finished pieces share one material per colour; a piece that is changing colour borrows a private
// material from a pool for the half-second of its colour animation.
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/tween/Tween.h"

namespace sky {
class GameObject;
class Collider;
class Material;
class MeshRenderer;
class Transform;
template <class T>
class FieldTable;

class CraftableBridge;

struct ColorHash {
  size_t operator()(const sky::Color& c) const noexcept;
};

class CraftPiece : public sky::Component {
 public:
  static constexpr int ANIMATED_MATERIALS_POOL_SIZE = 10;
  static constexpr float COLOR_ANIMATION_DURATION = 0.5f;

  // Class-wide for the whole run, not per level.
  static std::unordered_map<sky::Color, std::shared_ptr<sky::Material>, ColorHash> staticMaterials;
  static std::vector<std::shared_ptr<sky::Material>> animatedMaterialPool;
  static bool animatedMaterialPoolFilled;

  // ---- template fields --------------------------------------------------------------------------------
  sky::Ref<sky::Collider> blocker;
  sky::Ref<sky::GameObject> model;

  // ---- run time ----------------------------------------------------------------------------------------
  sky::Ref<sky::MeshRenderer> meshRenderer;
  bool Active = false;
  sky::Color color{0, 0, 0, 0};
  sky::Tween colorTween;

  void SetActive(const sky::Color& owner);
  void SetActive(const sky::Color& owner, const sky::Color& overrideColor);
  void SetStaticColor(const sky::Color& drawColor);
  void SetModelAngles();
  void SetVisible(bool visible);
  [[nodiscard]] CraftableBridge* GetBridge() const;
  // Forgets the class-wide materials (tests start from a clean state).
  static void ResetSharedMaterials();

  static void Describe(sky::FieldTable<CraftPiece>& fields);

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  std::shared_ptr<sky::Material> borrowedMaterial_;
  void ReturnBorrowedMaterial();
  // The material finished pieces are copied from: the mesh's, or a plain lit one without a mesh.
  [[nodiscard]] std::shared_ptr<sky::Material> BaseMaterial() const;
  static std::shared_ptr<sky::Material> TakePooledMaterial(const sky::Material& base);
  // The colour the piece ends up drawn in (its owner's, or the override of bonus levels).
  sky::Color drawColor_{0, 0, 0, 0};
};

}  // namespace sky
