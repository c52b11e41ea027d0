#pragma once
// The sun: one directional light shining along its object's forward axis. The first enabled light of the
// scene lights it; ambient light and fog are scene-wide and live in RenderSettings.
#include "engine/core/Color.h"
#include "engine/core/Component.h"

namespace sky {

template <class T>
class FieldTable;

class Light : public Component {
 public:
  static void Describe(FieldTable<Light>& fields);
  ~Light() override;

  Color color = Color::White();
  float intensity = 1;
  bool shadows = true;
  float shadowStrength = 0.55f;  // 0 no shadow, 1 only ambient in the shadow

  // The light that lights the current engine's scenes, or null.
  [[nodiscard]] static Light* main();

  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace sky
