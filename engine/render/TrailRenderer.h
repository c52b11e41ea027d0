#pragma once
// A ribbon left behind a moving object: positions are recorded as the object moves and fade out after
// `time` seconds of game time. Width and colour run from the object (start) to the tail (end). The ribbon is
// turned to face each camera that draws it.
#include <vector>

#include "engine/core/Component.h"
#include "engine/render/Gradient.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace sky {

template <class T>
class FieldTable;

class TrailRenderer : public Component {
 public:
  static void Describe(FieldTable<TrailRenderer>& fields);
  TrailRenderer();
  ~TrailRenderer() override;

  float time = 0.5f;  // seconds a point lives
  float startWidth = 0.3f;
  float endWidth = 0.0f;
  Gradient colorGradient{Color::White(), Color::White().WithAlpha(0)};
  float minVertexDistance = 0.1f;
  bool emitting = true;  // off: no new points, the existing ones still fade
  MaterialPtr material;  // null: unlit vertex colours, alpha blended

  [[nodiscard]] Color startColor() const;
  [[nodiscard]] Color endColor() const;
  // Replace the gradient's first / last key colour (the whole gradient keeps its inner keys).
  void SetStartColor(Color c);
  void SetEndColor(Color c);

  void Clear();
  [[nodiscard]] int positionCount() const { return int(points_.size()); }
  [[nodiscard]] Vector3 GetPosition(int index) const;

  // The ribbon facing a viewer at `cameraPosition`; empty when fewer than two points.
  [[nodiscard]] const Mesh& BuildRenderMesh(Vector3 cameraPosition);
  [[nodiscard]] const MaterialPtr& RenderMaterial() const;

  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;

 private:
  struct Point {
    Vector3 position;
    double time;
  };
  void Expire(double now);
  std::vector<Point> points_;  // recorded points, oldest first
  std::vector<Point> drawPoints_;
  Mesh mesh_;
};

}  // namespace sky
