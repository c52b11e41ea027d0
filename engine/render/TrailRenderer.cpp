/*
 * Records where an object has been and turns those points into a camera-facing ribbon that runs
 * from the object back to its oldest point. LateUpdate drops expired points and adds new ones,
 * keeping points_ in order from oldest to newest. BuildRenderMesh works on a copy with the
 * object's current position added, so drawing never changes the recorded trail. The mesh depends
 * on the camera position and the time, so it is rebuilt at every call.
 */
#include "engine/render/TrailRenderer.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/RenderRegistry.h"

namespace sky {
namespace {
constexpr size_t MAX_POINTS = 4096;  // a trail on a teleporting object must not grow without end
}

TrailRenderer::TrailRenderer() {
  mesh_.name = "Trail";
  mesh_.dynamic = true;
}

TrailRenderer::~TrailRenderer() {
  RenderRegistry<TrailRenderer>::Remove(this);
}

void TrailRenderer::OnEnable() {
  RenderRegistry<TrailRenderer>::Add(this);
}

void TrailRenderer::OnDisable() {
  RenderRegistry<TrailRenderer>::Remove(this);
}

Color TrailRenderer::startColor() const {
  return colorGradient.keys.empty() ? Color::White() : colorGradient.keys.front().color;
}

Color TrailRenderer::endColor() const {
  return colorGradient.keys.empty() ? Color::White() : colorGradient.keys.back().color;
}

void TrailRenderer::SetStartColor(Color c) {
  // An empty gradient first gets both ends in this colour. With a single key, front and back are
  // the same key, so setting either end changes both.
  if (colorGradient.keys.empty()) colorGradient = Gradient(c, c);
  colorGradient.keys.front().color = c;
}

void TrailRenderer::SetEndColor(Color c) {
  if (colorGradient.keys.empty()) colorGradient = Gradient(c, c);
  colorGradient.keys.back().color = c;
}

void TrailRenderer::Clear() {
  points_.clear();
}

Vector3 TrailRenderer::GetPosition(int index) const {
  // Index 0 is the oldest recorded point; the live head added for drawing is not included.
  if (index < 0 || index >= int(points_.size())) return {};
  return points_[size_t(index)].position;
}

void TrailRenderer::Expire(double now) {
  // Points are in time order, so everything before the first live one has expired and can go in a
  // single erase.
  auto firstAlive = std::find_if(points_.begin(), points_.end(),
                                 [&](const Point& p) { return now - p.time <= double(time); });
  points_.erase(points_.begin(), firstAlive);
  // Over the limit, the oldest points go first and the newest MAX_POINTS stay.
  if (points_.size() > MAX_POINTS) points_.erase(points_.begin(), points_.end() - long(MAX_POINTS));
}

// Points are laid down every minVertexDistance; between them the ribbon's head is the object itself (added
// when drawing), so it stays attached without a point every frame.
void TrailRenderer::LateUpdate() {
  double now = Time::timeAsDouble();
  // Runs before the emitting test, so a trail that has stopped emitting still fades out.
  Expire(now);
  if (!emitting) return;
  Vector3 here = transform().position();
  // The lower bound keeps a resting object from adding a point every frame when minVertexDistance
  // is 0.
  if (points_.empty() ||
      Vector3::Distance(points_.back().position, here) >= std::max(minVertexDistance, 1e-4f))
    points_.push_back({here, now});
}

const Mesh& TrailRenderer::BuildRenderMesh(Vector3 cameraPosition) {
  mesh_.vertices.clear();
  mesh_.normals.clear();
  mesh_.uvs.clear();
  mesh_.colors.clear();
  mesh_.indices.clear();
  double now = Time::timeAsDouble();
  std::vector<Point>& points = drawPoints_;
  points = points_;
  if (emitting && isActiveAndEnabled()) {
    Vector3 here = transform().position();
    // A head on top of the last point would add a segment with no length, and so no direction.
    if (points.empty() || Vector3::Distance(points.back().position, here) > 1e-5f)
      points.push_back({here, now});
  }
  size_t n = points.size();
  if (n >= 2) {
    for (size_t i = 0; i < n; ++i) {
      // t runs 0 at the object (newest) to 1 at the tail.
      float t = time > 0 ? Mathf::Clamp01(float((now - points[i].time) / double(time))) : 1;
      Vector3 p = points[i].position;
      // The direction comes from both neighbours, or from the point itself and its one neighbour
      // at either end.
      Vector3 tangent = points[std::min(i + 1, n - 1)].position - points[i > 0 ? i - 1 : 0].position;
      Vector3 toCamera = cameraPosition - p;
      // Perpendicular to both the trail and the line of sight, which turns the ribbon's width
      // towards the camera.
      Vector3 side = Vector3::Cross(tangent, toCamera).Normalized();
      float width = Mathf::Lerp(startWidth, endWidth, t);
      Color color = colorGradient.Evaluate(t);
      Vector3 normal = toCamera.Normalized();
      mesh_.vertices.push_back(p - side * (width * 0.5f));
      mesh_.vertices.push_back(p + side * (width * 0.5f));
      mesh_.normals.insert(mesh_.normals.end(), {normal, normal});
      mesh_.uvs.insert(mesh_.uvs.end(), {Vector2{t, 0}, Vector2{t, 1}});
      mesh_.colors.insert(mesh_.colors.end(), {color, color});
      if (i > 0) {
        // Point i owns vertices 2i and 2i + 1. For i = 1, a is 0 and the triangles 0, 1, 3 and 0,
        // 3, 2 join the first two pairs.
        auto a = uint32_t(2 * (i - 1));
        mesh_.indices.insert(mesh_.indices.end(), {a, a + 1, a + 3, a, a + 3, a + 2});
      }
    }
  }
  mesh_.MarkChanged();
  return mesh_;
}

const MaterialPtr& TrailRenderer::RenderMaterial() const {
  // Built once and shared by all trails without a material, so a change to it would show on each
  // of them.
  static const MaterialPtr fallback = [] {
    auto m = Material::Create(Shader::Unlit, Color::White(), "Default-Trail");
    m->blend = BlendMode::Transparent;
    m->cull = CullMode::Off;
    return m;
  }();
  return material ? material : fallback;
}

}  // namespace sky
