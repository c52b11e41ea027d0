/*
 * Picks the cameras that should draw and converts points between world, viewport and screen space.
 * Each conversion is computed afresh from the public fields and the transform, so there is no
 * cached matrix to invalidate. Screen conversions pass through viewport space and take the pixel
 * rectangle from one place. Going back to the world rebuilds the view-space point from the field
 * of view or orthographic size instead of inverting the projection, so both directions must keep
 * the same clamps.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/render/RenderRegistry.h"

namespace sky {

Camera::~Camera() {
  RenderRegistry<Camera>::Remove(this);
}

void Camera::OnEnable() {
  RenderRegistry<Camera>::Add(this);
}

void Camera::OnDisable() {
  RenderRegistry<Camera>::Remove(this);
}

Camera* Camera::main() {
  Camera* first = nullptr;
  for (Camera* c : RenderRegistry<Camera>::All()) {
    // Being registered is not enough: a camera waiting for destruction or belonging to another
    // engine is passed over as well.
    if (!c->isActiveAndEnabled() || c->IsDestroyRequested() || !IsInCurrentEngine(*c)) continue;
    if (c->gameObject().tag() == "MainCamera") return c;
    if (first == nullptr) first = c;
  }
  return first;
}

std::vector<Camera*> Camera::allCameras() {
  std::vector<Camera*> out;
  for (Camera* c : RenderRegistry<Camera>::All())
    if (c->isActiveAndEnabled() && !c->IsDestroyRequested() && IsInCurrentEngine(*c)) out.push_back(c);
  // The sort must be stable, since cameras of equal depth keep their registry order and so
  // overdraw each other consistently.
  std::stable_sort(out.begin(), out.end(),
                   [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
  return out;
}

int Camera::targetWidth() const {
  return targetTexture ? targetTexture->width() : std::max(1, Screen::width());
}

int Camera::targetHeight() const {
  return targetTexture ? targetTexture->height() : std::max(1, Screen::height());
}

Rect Camera::pixelRect() const {
  float w = float(targetWidth()), h = float(targetHeight());
  // The corners are clamped rather than the size, so a rectangle hanging off the target is cut: x
  // = -0.25 with width 0.5 covers 0 to 0.25 of the target.
  float x0 = std::clamp(rect.x, 0.0f, 1.0f), y0 = std::clamp(rect.y, 0.0f, 1.0f);
  float x1 = std::clamp(rect.x + rect.width, 0.0f, 1.0f), y1 = std::clamp(rect.y + rect.height, 0.0f, 1.0f);
  return {x0 * w, y0 * h, std::max(0.0f, x1 - x0) * w, std::max(0.0f, y1 - y0) * h};
}

float Camera::aspect() const {
  Rect r = pixelRect();
  return r.width > 0 && r.height > 0 ? r.width / r.height : 1.0f;
}

Matrix4 Camera::cameraToWorldMatrix() const {
  // The object's own scale is left out, which keeps view-space distances in world units.
  return Matrix4::TRS(transform().position(), transform().rotation(), {1, 1, 1});
}

Matrix4 Camera::worldToCameraMatrix() const {
  return cameraToWorldMatrix().Inverse();
}

Matrix4 Camera::projectionMatrix() const {
  // The clamps keep a positive near plane and a depth range that is not empty, whatever the fields
  // hold.
  float nearClip = std::max(nearClipPlane, 1e-4f);
  float farClip = std::max(farClipPlane, nearClip + 1e-3f);
  if (orthographic) return Matrix4::Orthographic(orthographicSize, aspect(), nearClip, farClip);
  return Matrix4::Perspective(std::clamp(fieldOfView, 1e-3f, 179.0f), aspect(), nearClip, farClip);
}

Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
  Vector3 view = worldToCameraMatrix().MultiplyPoint3x4(world);
  Vector3 ndc = projectionMatrix().MultiplyPoint(view);
  // The z is the view-space distance, not the projected depth, so ViewportToWorldPoint can take
  // the result back.
  return {ndc.x * 0.5f + 0.5f, ndc.y * 0.5f + 0.5f, view.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
  return ViewportToScreenPoint(WorldToViewportPoint(world));
}

Vector3 Camera::ViewportToScreenPoint(Vector3 viewport) const {
  Rect r = pixelRect();
  return {r.x + viewport.x * r.width, r.y + viewport.y * r.height, viewport.z};
}

Vector3 Camera::ScreenToViewportPoint(Vector3 screen) const {
  Rect r = pixelRect();
  // An empty rectangle yields 0 instead of a division by zero.
  return {r.width > 0 ? (screen.x - r.x) / r.width : 0, r.height > 0 ? (screen.y - r.y) / r.height : 0,
          screen.z};
}

// In view space a viewport point (u, v) at depth z lies at x = (2u − 1)·z·tan(fov/2)·aspect and
// y = (2v − 1)·z·tan(fov/2) for a perspective camera, and at x = (2u − 1)·size·aspect, y = (2v − 1)·size for
// an orthographic one.
Vector3 Camera::ViewportToWorldPoint(Vector3 viewport) const {
  float nx = viewport.x * 2 - 1, ny = viewport.y * 2 - 1, z = viewport.z;
  Vector3 view;
  if (orthographic) {
    view = {nx * orthographicSize * aspect(), ny * orthographicSize, z};
  } else {
    float t = std::tan(std::clamp(fieldOfView, 1e-3f, 179.0f) * Mathf::DEG_TO_RAD * 0.5f);
    view = {nx * z * t * aspect(), ny * z * t, z};
  }
  return cameraToWorldMatrix().MultiplyPoint3x4(view);
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
  return ViewportToWorldPoint(ScreenToViewportPoint(screen));
}

Ray Camera::ViewportPointToRay(Vector2 viewport) const {
  Vector3 origin = ViewportToWorldPoint({viewport.x, viewport.y, nearClipPlane});
  if (orthographic) return Ray(origin, transform().forward());
  // A second point one unit deeper on the same line of sight gives the direction in perspective.
  Vector3 further = ViewportToWorldPoint({viewport.x, viewport.y, nearClipPlane + 1});
  return Ray(origin, further - origin);
}

Ray Camera::ScreenPointToRay(Vector2 screen) const {
  Vector3 v = ScreenToViewportPoint({screen.x, screen.y, 0});
  return ViewportPointToRay({v.x, v.y});
}

}  // namespace sky
