#pragma once
// A view into the scene: perspective or orthographic, drawn into the screen (or a render texture) inside its
// viewport rectangle, after clearing to its background colour. Screen points are pixels with the origin at
// the bottom-left and y up; viewport points are 0..1 across the camera's rectangle; the z of a screen or
// viewport point is the distance in front of the camera along its forward axis.
#include <cstdint>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Matrix4.h"
#include "engine/platform/Screen.h"
#include "engine/render/Ray.h"
#include "engine/render/RenderTexture.h"

namespace sky {

template <class T>
class FieldTable;

enum class CameraClearFlags : uint8_t { SolidColor, Depth, Nothing };

class Camera : public Component {
 public:
  static void Describe(FieldTable<Camera>& fields);
  ~Camera() override;

  bool orthographic = false;
  float fieldOfView = 60;      // vertical, degrees
  float orthographicSize = 5;  // half the view's height in world units
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000;
  CameraClearFlags clearFlags = CameraClearFlags::SolidColor;
  Color backgroundColor = Color::FromHex(0x3A6EA5);
  uint32_t cullingMask = 0xFFFFFFFFu;  // bit n draws objects on layer n
  float depth = 0;                     // cameras draw in increasing depth
  Rect rect{0, 0, 1, 1};               // normalised viewport
  RenderTexturePtr targetTexture;      // null: the screen
  bool allowShadows = true;

  // The enabled camera tagged "MainCamera", else the first enabled camera; null when there is none.
  [[nodiscard]] static Camera* main();
  // Enabled cameras of the current engine, by depth (ties in enabling order).
  [[nodiscard]] static std::vector<Camera*> allCameras();

  [[nodiscard]] bool CullsLayer(int layer) const {
    return layer >= 0 && layer < 32 && (cullingMask & (1u << unsigned(layer))) != 0;
  }

  // Size of what the camera draws into, and its viewport in pixels of that target.
  [[nodiscard]] int targetWidth() const;
  [[nodiscard]] int targetHeight() const;
  [[nodiscard]] Rect pixelRect() const;
  [[nodiscard]] float aspect() const;

  [[nodiscard]] Matrix4 worldToCameraMatrix() const;
  [[nodiscard]] Matrix4 cameraToWorldMatrix() const;
  [[nodiscard]] Matrix4 projectionMatrix() const;

  [[nodiscard]] Vector3 WorldToScreenPoint(Vector3 world) const;
  [[nodiscard]] Vector3 WorldToViewportPoint(Vector3 world) const;
  [[nodiscard]] Vector3 ScreenToWorldPoint(Vector3 screen) const;
  [[nodiscard]] Vector3 ViewportToWorldPoint(Vector3 viewport) const;
  [[nodiscard]] Vector3 ScreenToViewportPoint(Vector3 screen) const;
  [[nodiscard]] Vector3 ViewportToScreenPoint(Vector3 viewport) const;
  // From the near plane through the point (perspective), or along forward from the point (orthographic).
  [[nodiscard]] Ray ScreenPointToRay(Vector2 screen) const;
  [[nodiscard]] Ray ViewportPointToRay(Vector2 viewport) const;

  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace sky
