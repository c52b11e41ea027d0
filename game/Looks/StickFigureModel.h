#pragma once
// Draws a stick figure: builds the skeleton under its object when created and gives every bone a mesh (a
// capsule or the head's sphere) that shares one material, so that one colour change recolours the figure.
#include <memory>

#include "engine/core/Color.h"
#include "engine/core/Component.h"

namespace sky {
class Material;
template <class T>
class FieldTable;
}  // namespace sky

class StickFigureModel : public sky::Component {
 public:
  sky::Color bodyColor{1, 1, 1, 1};
  float scale = 1;

  // The material every bone mesh shares.
  [[nodiscard]] const std::shared_ptr<sky::Material>& sharedMaterial() const { return material_; }
  // Gives the figure a new copy of its material in `color`.
  void SetColor(const sky::Color& color);

  static void Describe(sky::FieldTable<StickFigureModel>& fields);

 protected:
  void Awake() override;

 private:
  std::shared_ptr<sky::Material> material_;
};
