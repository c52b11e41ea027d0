#pragma once
// A flat shape: a rectangle in a solid colour, optionally with rounded corners (a procedural nine-slice
// sprite: the corners keep their radius at any size), drawn whole or filled part-way (progress bars, radial
// timers), hollow as an outline, and shaded by a two-colour gradient.
//
// Corner radius in canvas units = cornerRadius × 100 / (pixelsPerUnit × pixelsPerUnitMultiplier), so raising
// the multiplier tightens the corners the way it does for a sliced sprite; a radius larger than half the
// shorter side becomes a pill or a circle.
#include "engine/ui/Graphic.h"
#include "engine/ui/Shapes.h"

namespace sky::ui {

class Image : public Graphic {
 public:
  static void Describe(FieldTable<Image>& fields);
  enum class Type { Simple, Filled };
  enum class FillMethod { Horizontal, Vertical, Radial360 };
  // Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top. Radial360: 0 bottom, 1 right, 2 top, 3 left.
  using Gradient = VertexColoring::Gradient;

  static constexpr float REFERENCE_PIXELS_PER_UNIT = 100;

  Type type = Type::Simple;
  float cornerRadius = 0;  // in sprite pixels
  float pixelsPerUnit = 100;
  float pixelsPerUnitMultiplier = 1;
  float outlineWidth = 0;  // canvas units; 0 fills the shape

  FillMethod fillMethod = FillMethod::Horizontal;
  int fillOrigin = 0;
  bool fillClockwise = true;
  float fillAmount = 1;

  Gradient gradient = Gradient::None;
  Color gradientFrom = Color::White();  // left or bottom, multiplied with the colour
  Color gradientTo = Color::White();    // right or top

  // The corner radius in canvas units for a rectangle of this size.
  [[nodiscard]] float EffectiveCornerRadius(const Rect& rect) const;

  void Populate(DrawListBuilder& builder, const Rect& rect, const GraphicDrawContext& context) override;
};

// A texture (an Image or a render texture) shown through a UV rectangle.
class RawImage : public Graphic {
 public:
  static void Describe(FieldTable<RawImage>& fields);
  TextureRef texture;
  Rect uvRect{0, 0, 1, 1};

  void Populate(DrawListBuilder& builder, const Rect& rect, const GraphicDrawContext& context) override;
};

}  // namespace sky::ui
