#pragma once
// Something a UI element draws: a colour, whether it catches the pointer, and its geometry, written in
// element space (relative to the pivot) when the draw list is built.
#include <span>

#include "engine/core/Color.h"
#include "engine/render/DrawList2D.h"
#include "engine/ui/LayoutMath.h"
#include "engine/ui/UiBehaviour.h"

namespace sky::ui {

class DrawListBuilder;

struct GraphicDrawContext {
  Color color;                  // colour × tint × the groups' opacity
  Color tint = Color::White();  // the tint alone (for colours that replace the graphic's own)
  float alpha = 1;              // the groups' opacity alone
  float pixelsPerUnit = 1;      // screen pixels per element unit
  bool axisAligned = true;      // no rotation or flip on the way to the screen
};

class Graphic : public UiBehaviour {
 public:
  static void Describe(FieldTable<Graphic>& fields);
  Color color = Color::White();
  bool raycastTarget = true;

  // Multiplies the colour at draw time; buttons use it for their pressed and disabled looks.
  [[nodiscard]] Color tint() const { return tint_; }
  void SetTint(Color tint) { tint_ = tint; }

  // Appends the geometry for `rect` (element space) to the builder.
  virtual void Populate(DrawListBuilder& builder, const Rect& rect, const GraphicDrawContext& context) = 0;
  // Whether a point in element space hits; the whole rectangle by default.
  [[nodiscard]] virtual bool HitTest(Vector2 localPoint, const Rect& rect) const {
    return rect.Contains(localPoint);
  }
  // Whether the geometry may reach past the rectangle (overflowing text); others are culled by it.
  [[nodiscard]] virtual bool MayOverflowRect() const { return false; }
  // What the graphic asks of a layout group along `axis`; false when it has no size of its own.
  virtual bool GetLayoutProperties(int /*axis*/, float /*width*/, LayoutProperties& /*out*/) { return false; }

 private:
  Color tint_ = Color::White();
};

// Changes the vertices of the graphic on the same object after it built them (gradients, tints). Vertices are
// in element space; `rect` is the element's rectangle.
class VertexModifier : public UiBehaviour {
 public:
  virtual void ModifyVertices(std::span<UiVertex> vertices, const Rect& rect) = 0;
};

}  // namespace sky::ui
