#pragma once
// Draws a stick figure: builds the skeleton under its object when created and gives every bone a mesh (a
// capsule or the head's sphere) that shares one material, so that one colour change recolours the figure.
//
// With `ragdoll` on it also gives the skeleton what a ragdoll needs: eleven kinematic rigid bodies (hips
// with the spine, chest with the neck, head, upper and lower arms with the hands, upper and lower legs with
// the feet) carrying capsule and sphere colliders on the "Bone" layer, joined by cone-twist joints whose
// limits let the figure flop like a soft toy. Knees and elbows rest half bent in their joints so that they
// fold only the natural way. The hat holder "Headgear" is marked NotBodyPart.
#include <memory>

#include "engine/core/Color.h"
#include "engine/core/Component.h"

namespace sky {
class Material;
template <class T>
class FieldTable;

class StickFigureModel : public sky::Component {
 public:
  sky::Color bodyColor{1, 1, 1, 1};
  float scale = 1;
  bool ragdoll = true;
  float ragdollMass = 29;             // kilograms, shared out over the bodies roughly as in a person
  float boneDrag = 0.1f;              // per second
  float boneAngularDrag = 0.8f;       // per second
  float boneMaxAngularVelocity = 12;  // radians per second
  // Colliders are this much thinner than the drawn limbs, so that limbs hanging side by side start apart.
  float colliderRadiusScale = 0.85f;

  // The material every bone mesh shares.
  [[nodiscard]] const std::shared_ptr<sky::Material>& sharedMaterial() const { return material_; }
  // Gives the figure a new copy of its material in `color`.
  void SetColor(const sky::Color& color);

  static void Describe(sky::FieldTable<StickFigureModel>& fields);

 protected:
  void Awake() override;

 private:
  // Marks the hat holder and, with `ragdoll`, adds the ragdoll if the skeleton has none yet.
  void FinishSkeleton();
  // The bodies, colliders and joints of the ragdoll, on a skeleton in its rest pose.
  void BuildRagdoll();
  std::shared_ptr<sky::Material> material_;
};

}  // namespace sky
