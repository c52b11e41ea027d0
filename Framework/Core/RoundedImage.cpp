/*
 * Turns a roundness into the pixels-per-unit multiplier of the image on the same object, from the
 * image's current shorter side. Awake, Start and the first Update each apply it, and an outline
 * swaps in a roundness derived from its target through EffectiveRoundness. ImagePpuModifier works
 * separately: it scales the image's pixels per unit from a remembered original and restores that
 * on destruction.
 */
#include "Framework/Core/RoundedImage.h"

#include <algorithm>
#include <cmath>

#include "engine/data/Registry.h"

namespace sky {

SKY_COMPONENT(RoundedImage, "RoundedImage") {
  fields.Add("roundness", &RoundedImage::roundness);
}
SKY_COMPONENT(RoundedOutline, "RoundedOutline") {
  fields.Inherit<RoundedImage>();
  fields.Add("target", &RoundedOutline::target);
}
SKY_COMPONENT(ImagePpuModifier, "ImagePpuModifier") {
  fields.Add("ppuScale", &ImagePpuModifier::ppuScale);
}

namespace {

// The floor keeps later divisions finite for an element that has no size yet.
float MinSide(const ui::RectTransform& rt) {
  const Vector2 size = rt.size();
  return std::max(0.001f, std::min(size.x, size.y));
}

}  // namespace

void RoundedImage::Awake() {
  UiBehaviour::Awake();
  Apply();
}

void RoundedImage::Update() {
  // Applies once, on the first update; a later resize takes effect only when Apply is called.
  if (appliedAfterLayout_) return;
  appliedAfterLayout_ = true;
  Apply();
}

float RoundedImage::MultiplierFor(float value) {
  auto* image = gameObject().GetComponent<ui::Image>();
  const float ppu =
      image && image->pixelsPerUnit > 0 ? image->pixelsPerUnit : ui::Image::REFERENCE_PIXELS_PER_UNIT;
  const float minSide = std::max(0.001f, std::min(rectTransform().size().x, rectTransform().size().y));
  // Apart from the limits, ppu cancels out and leaves 200 / (minSide * value). A shorter side of
  // 50 at roundness 1 gives 4, and the reference radius of 100 over 4 is 25, half the side.
  // Roundness 0.5 gives 8.
  return std::max(0.0001f, ppu / minSide * ROUNDNESS_SCALE / std::max(0.001f, value)) / ppu;
}

void RoundedImage::Apply() {
  auto* image = gameObject().GetComponent<ui::Image>();
  if (image == nullptr) return;
  const float multiplier = MultiplierFor(EffectiveRoundness());
  if (image->pixelsPerUnitMultiplier != multiplier) image->pixelsPerUnitMultiplier = multiplier;
  // The corner radius the multiplier acts on: half of the reference slice, so roundness 1 is a pill.
  if (image->cornerRadius <= 0) image->cornerRadius = ROUNDNESS_SCALE / 2;
}

float RoundedImage::GetRoundnessFromPpu(float ppu) {
  if (ppu < 0.0001f) return 1;
  auto* image = gameObject().GetComponent<ui::Image>();
  const float spritePpu =
      image && image->pixelsPerUnit > 0 ? image->pixelsPerUnit : ui::Image::REFERENCE_PIXELS_PER_UNIT;
  const float minSide = std::max(0.001f, std::min(rectTransform().size().x, rectTransform().size().y));
  return std::clamp(1 / std::max(0.001f, ppu / (spritePpu / minSide * ROUNDNESS_SCALE)), 0.0f, 1.0f);
}

float RoundedOutline::EffectiveRoundness() {
  RoundedImage* inner = target.Get();
  if (inner == nullptr) return roundness;
  // An outline 60 across around an image of 50 with roundness 0.5 gets 60 / 50 * 0.5 = 0.6.
  return std::clamp(MinSide(rectTransform()) / MinSide(inner->rectTransform()) * inner->GetRoundness(), 0.0f,
                    1.0f);
}

void ImagePpuModifier::Awake() {
  UiBehaviour::Awake();
  Apply();
}

void ImagePpuModifier::Apply() {
  auto* image = gameObject().GetComponent<ui::Image>();
  if (image == nullptr) return;
  // Captured once, so repeated calls scale the original: 100 at scale 2 stays 200 however often
  // this runs.
  if (!created_) {
    created_ = true;
    originalPpu_ = image->pixelsPerUnit;
  }
  // A zero, negative or non-finite scale counts as 1.
  const float scale = std::isfinite(ppuScale) && ppuScale > 0 ? ppuScale : 1;
  image->pixelsPerUnit = originalPpu_ * scale;
}

void ImagePpuModifier::SetPpuScale(float scale) {
  ppuScale = scale;
  Apply();
}

float ImagePpuModifier::GetPpu() const {
  return originalPpu_ * ppuScale;
}

void ImagePpuModifier::OnDestroy() {
  if (!created_) return;
  if (auto* image = gameObject().GetComponent<ui::Image>()) image->pixelsPerUnit = originalPpu_;
}

}  // namespace sky
