#pragma once
// Small single-purpose widgets: a colour setter for an image and its label, a texture that tiles at a
// fixed aspect, and the loading screen's root.
#include "engine/core/Color.h"
#include "engine/ui/UiBehaviour.h"

namespace sky {

class ColoredUiElement : public ui::UiBehaviour {
 public:
  static void Describe(FieldTable<ColoredUiElement>& fields);
  // The colour of the image and of the text on this object, whichever exist.
  void SetColor(const Color& color);
};

class TiledTextureRawImage : public ui::UiBehaviour {
 public:
  static void Describe(FieldTable<TiledTextureRawImage>& fields);
  void OnEnable() override;
};

// Covers its parent; its child "Version" shows the app's version, clear of a notch.
class LoadingUi : public ui::UiBehaviour {
 public:
  static void Describe(FieldTable<LoadingUi>& fields);
  void Awake() override;
};

}  // namespace sky
