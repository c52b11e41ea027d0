#pragma once
// Draws the inventory's flying gems and keys, over every screen: put it on the effects object, beside its
// InventoryEffectsManager, with a rectangle covering the canvas. Gems are small turning diamonds with a
// rim and a highlight, keys a bow, a shaft and two teeth; all flat shapes in one draw.
#include "engine/ui/Graphic.h"

namespace sky {

class InventoryEffectsManager;
struct GemParticleEffect;

class GemParticleLayer : public ui::Graphic {
 public:
  static void Describe(FieldTable<GemParticleLayer>& fields);

  void Awake() override;
  void Populate(ui::DrawListBuilder& builder, const Rect& rect,
                const ui::GraphicDrawContext& context) override;
  [[nodiscard]] bool HitTest(Vector2 /*localPoint*/, const Rect& /*rect*/) const override { return false; }
};

}  // namespace sky
