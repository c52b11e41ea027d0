#pragma once
// Procedural solids with normals and UVs, built around the origin. Triangles face outwards (their edge cross
// product points along the outward normal), the convention the renderer culls by.
#include "engine/render/Mesh.h"

namespace sky::Primitives {

// Centred box.
[[nodiscard]] MeshPtr Box(Vector3 size = {1, 1, 1});
// Centred box whose edges and corners are rounded with `radius` (clamped to half the smallest side), each
// quarter round split into `segments` steps.
[[nodiscard]] MeshPtr RoundedBox(Vector3 size = {1, 1, 1}, float radius = 0.1f, int segments = 3);
[[nodiscard]] MeshPtr Sphere(float radius = 0.5f, int segments = 24, int rings = 16);
// Along y, total height including both caps (at least 2 × radius).
[[nodiscard]] MeshPtr Capsule(float radius = 0.5f, float height = 2.0f, int segments = 24, int capRings = 6);
// Along y, centred, with flat caps.
[[nodiscard]] MeshPtr Cylinder(float radius = 0.5f, float height = 2.0f, int segments = 24);
// Base of `radius` at y = -height/2, tip at +height/2.
[[nodiscard]] MeshPtr Cone(float radius = 0.5f, float height = 1.0f, int segments = 24);
// In the xz plane facing up, centred; `subdivisions` quads per side.
[[nodiscard]] MeshPtr Plane(Vector2 size = {10, 10}, int subdivisions = 1);
// A solid flight of `steps` steps, `width` wide (x, centred), each `stepHeight` high and `stepDepth` deep,
// starting at the origin and climbing towards +z.
[[nodiscard]] MeshPtr Stairs(int steps = 5, float width = 1.0f, float stepHeight = 0.2f,
                             float stepDepth = 0.3f);

}  // namespace sky::Primitives
