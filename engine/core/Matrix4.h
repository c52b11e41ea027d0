#pragma once
// Column-major 4x4 float matrix (m[column * 4 + row]), the layout OpenGL reads without transposing.
#include <array>

#include "engine/core/Quaternion.h"
#include "engine/core/Vector.h"

namespace sky {

struct Matrix4 {
  std::array<float, 16> m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

  [[nodiscard]] constexpr float& At(int row, int column) { return m[column * 4 + row]; }
  [[nodiscard]] constexpr float At(int row, int column) const { return m[column * 4 + row]; }

  [[nodiscard]] static constexpr Matrix4 Identity() { return {}; }
  [[nodiscard]] static Matrix4 Translate(Vector3 t);
  [[nodiscard]] static Matrix4 Rotate(Quaternion q);
  [[nodiscard]] static Matrix4 Scale(Vector3 s);
  [[nodiscard]] static Matrix4 TRS(Vector3 t, Quaternion r, Vector3 s);
  // Right-handed clip space from a left-handed view, as OpenGL expects (camera looks down +z in view space).
  [[nodiscard]] static Matrix4 Perspective(float fovYDegrees, float aspect, float nearClip, float farClip);
  [[nodiscard]] static Matrix4 Orthographic(float halfHeight, float aspect, float nearClip, float farClip);

  [[nodiscard]] Matrix4 operator*(const Matrix4& o) const;
  [[nodiscard]] Vector3 MultiplyPoint(Vector3 p) const;     // with perspective divide
  [[nodiscard]] Vector3 MultiplyPoint3x4(Vector3 p) const;  // affine only
  [[nodiscard]] Vector3 MultiplyVector(Vector3 v) const;    // no translation
  [[nodiscard]] Matrix4 Inverse() const;
  [[nodiscard]] Matrix4 Transposed() const;
};

}  // namespace sky
