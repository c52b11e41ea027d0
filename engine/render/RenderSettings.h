#pragma once
// Scene-wide lighting and fog. The render module of the current engine holds one; without a render module
// (headless tools) a process-wide instance stands in, so game code can always set them.
#include "engine/core/Color.h"

namespace sky {

template <class T>
class FieldTable;

enum class FogMode : uint8_t { Linear, Exponential, ExponentialSquared };

struct RenderSettings {
  Color ambientLight = Color(0.52f, 0.55f, 0.62f);  // flat ambient, added to every lit surface
  bool fog = false;
  FogMode fogMode = FogMode::Linear;
  Color fogColor = Color(0.75f, 0.85f, 0.95f);
  float fogStartDistance = 30;
  float fogEndDistance = 120;
  float fogDensity = 0.01f;
  // Shadows cover this far from the camera; beyond it nothing is shadowed.
  float shadowDistance = 45;
  int shadowResolution = 2048;

  [[nodiscard]] static RenderSettings& Current();
  // A level may keep its settings as a configuration asset (Resources::LoadAsset<RenderSettings>) and copy
  // them into Current().
  static void Describe(FieldTable<RenderSettings>& fields);
};

}  // namespace sky
