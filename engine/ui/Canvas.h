#pragma once
// The root of a UI tree drawn over the 3D frame (screen-space overlay), and the scaler that sizes it. Root
// canvases are drawn by sortingOrder, lowest first, ties in hierarchy order; a nested canvas belongs to its
// parent's tree unless it overrides the sorting. Disabling a canvas hides its whole tree.
#include "engine/core/Vector.h"
#include "engine/ui/UiBehaviour.h"

namespace sky::ui {

class Canvas : public UiBehaviour {
 public:
  static void Describe(FieldTable<Canvas>& fields);
  int sortingOrder = 0;
  bool overrideSorting = false;  // nested canvases only: drawn on their own at sortingOrder

  void OnEnable() override;

  // Screen pixels per canvas unit (from the root canvas's scaler; 1 without one).
  [[nodiscard]] float scaleFactor() const;
  // Canvas units covered by the screen.
  [[nodiscard]] Vector2 canvasSize() const;
  [[nodiscard]] bool isRootCanvas() const { return IsRootCanvasObject(gameObject()); }
  [[nodiscard]] Canvas* rootCanvas() const;
};

class CanvasScaler : public UiBehaviour {
 public:
  static void Describe(FieldTable<CanvasScaler>& fields);
  enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };

  static constexpr float REFERENCE_WIDTH = 576;
  static constexpr float REFERENCE_HEIGHT = 1280;

  ScaleMode uiScaleMode = ScaleMode::ScaleWithScreenSize;
  Vector2 referenceResolution{REFERENCE_WIDTH, REFERENCE_HEIGHT};
  float matchWidthOrHeight = 1;  // 0 follows the width, 1 the height
  float scaleFactor = 1;         // ConstantPixelSize
  float referencePixelsPerUnit = 100;

  [[nodiscard]] float ComputeScaleFactor(Vector2 screenSize) const;
};

}  // namespace sky::ui
