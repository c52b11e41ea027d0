/*
 * Measures objects in world space and derives the scale or position that fits one to another.
 * GetBounds walks the hierarchy recursively, taking each box from the renderer or from the
 * transformed vertices, and the fitting methods build on its result. Nothing is cached, so each
 * call measures the scene as it stands.
 */
#include "Framework/Core/CMath.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Mathf.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"

namespace sky {

namespace Utils {

// Standard rotation matrix: (1, 0) turned by 90 degrees becomes about (0, 1).
sky::Vector2 CMath::RotateVector(sky::Vector2 v, float degrees) {
  float radians = degrees * sky::Mathf::DEG_TO_RAD;
  float c = std::cos(radians), s = std::sin(radians);
  return {v.x * c - v.y * s, v.x * s + v.y * c};
}

sky::MeshRenderer* CMath::GetRenderer(const sky::GameObject& object) {
  return object.GetComponent<sky::MeshRenderer>();
}

sky::Bounds CMath::GetMeshBounds(const sky::MeshRenderer& renderer) {
  if (!renderer.mesh || renderer.mesh->vertices.empty()) return renderer.bounds();
  const sky::Transform& transform = renderer.transform();
  sky::Matrix4 toWorld = transform.localToWorldMatrix();
  const auto& vertices = renderer.mesh->vertices;
  // The box starts at a real vertex; starting at the world origin would stretch it to include that
  // point.
  sky::Vector3 first = toWorld.MultiplyPoint3x4(vertices.front());
  sky::Bounds box(first, {});
  for (const sky::Vector3& v : vertices)
    box.Encapsulate(toWorld.MultiplyPoint3x4(v));
  return box;
}

sky::Bounds CMath::GetBounds(const sky::GameObject& object, bool superAccurate) {
  sky::Bounds box(object.transform().position(), {});
  // Tells whether the box holds real content yet. Without it, the placeholder at the object's
  // position would be merged into the children's boxes.
  bool hasContent = false;
  if (const sky::MeshRenderer* renderer = GetRenderer(object)) {
    box = superAccurate ? GetMeshBounds(*renderer) : renderer->bounds();
    hasContent = true;
  }
  for (const sky::Transform* child : object.transform().children()) {
    const sky::GameObject& childObject = child->gameObject();
    // An inactive child drops out with its whole subtree; the object passed in first is not
    // tested.
    if (!childObject.activeSelf()) continue;
    sky::Bounds childBox = GetBounds(childObject, superAccurate);
    // A subtree with nothing to show returns a zero-size box, which must not widen the result.
    if (childBox.size() == sky::Vector3::Zero()) continue;
    if (hasContent) {
      box.Encapsulate(childBox);
    } else {
      box = childBox;
      hasContent = true;
    }
  }
  return box;
}

float CMath::GetFitScaleMultiplier(const sky::Bounds& source, const sky::Bounds& target) {
  sky::Vector3 s = source.size(), t = target.size();
  // Comparing the largest side with the smallest makes the fit hold on every axis: a 2x4x1 source
  // and a 3x2x5 target give 2 / 4 = 0.5.
  float largestSource = std::max({s.x, s.y, s.z});
  float smallestTarget = std::min({t.x, t.y, t.z});
  return smallestTarget / (largestSource == 0 ? 1.0f : largestSource);
}

sky::Vector3 CMath::GetFitScale(const sky::GameObject& source, const sky::GameObject& target) {
  return source.transform().localScale() *
         GetFitScaleMultiplier(GetBounds(source, true), GetBounds(target, true));
}

sky::Vector3 CMath::GetCenteredPosition(const sky::GameObject& source, sky::Vector3 point) {
  // Corrects for a pivot away from the centre: pivot at 0, centre at 1 and point 5 put the pivot
  // at 4.
  return source.transform().position() + (point - GetBounds(source, true).center);
}

}  // namespace Utils

}  // namespace sky
