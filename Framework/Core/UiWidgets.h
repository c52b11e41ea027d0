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

// The startup screen: covers its parent in the transition colour; its descendant "Fill" follows the loading
// queue and "Version" shows the app's version, clear of a notch. As a root object it outlives the startup
// scene, stays opaque until the game scene has been initialised under it, then fades with the overlay's
// uncovering and removes itself.
class LoadingUi : public ui::UiBehaviour {
 public:
  static void Describe(FieldTable<LoadingUi>& fields);
  void Awake() override;
  void Update() override;

  [[nodiscard]] bool IsUncovering() const { return uncovering_; }
  // The loading queue's progress the bar shows, 0 to 1.
  [[nodiscard]] float GetShownProgress() const { return shownProgress_; }

 private:
  void Refresh();

  bool uncovering_ = false;
  float shownProgress_ = 0;
};

}  // namespace sky
