#pragma once
// Keeps a rounded image's corners at a steady radius whatever its size: `roundness` 1 is a pill (the radius
// half the shorter side), smaller values tighten the corners. The radius is set through the image's
// pixels-per-unit multiplier, as for a sliced sprite, at creation and once more a frame later (when the
// layout has sized it). An outline drawn around a rounded image follows its roundness.
#include "engine/ui/Image.h"
#include "engine/ui/UiBehaviour.h"

namespace sky {

class RoundedImage : public ui::UiBehaviour {
 public:
  static void Describe(FieldTable<RoundedImage>& fields);
  static constexpr float ROUNDNESS_SCALE = 200;

  float roundness = 1;  // 0..1

  void Awake() override;
  void Start() override { Apply(); }
  void Update() override;
  [[nodiscard]] float GetRoundness() const { return roundness; }
  // The roundness a pixels-per-unit multiplier gives at the image's size; 1 for a vanishing multiplier.
  [[nodiscard]] float GetRoundnessFromPpu(float ppu);
  // The multiplier for `value` at the image's current size.
  [[nodiscard]] float MultiplierFor(float value);
  void Apply();

 protected:
  [[nodiscard]] virtual float EffectiveRoundness() { return roundness; }

 private:
  bool appliedAfterLayout_ = false;
};

class RoundedOutline : public RoundedImage {
 public:
  static void Describe(FieldTable<RoundedOutline>& fields);
  Ref<RoundedImage> target;

 protected:
  [[nodiscard]] float EffectiveRoundness() override;
};

// Scales the pixels per unit of an image (sharper or softer corners) without touching the shared look.
class ImagePpuModifier : public ui::UiBehaviour {
 public:
  static void Describe(FieldTable<ImagePpuModifier>& fields);
  float ppuScale = 1;

  void Awake() override;
  void OnDestroy() override;
  void SetPpuScale(float scale);
  [[nodiscard]] float GetPpu() const;

 private:
  void Apply();
  float originalPpu_ = ui::Image::REFERENCE_PIXELS_PER_UNIT;
  bool created_ = false;
};

}  // namespace sky
