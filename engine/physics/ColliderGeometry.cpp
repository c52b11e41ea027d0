/*
 * Turns boxes, spheres and capsules into triangles or line segments, appended to the caller's
 * arrays without touching what is already there. The triangle builders push their vertices first,
 * keep the old array size as a base for the indices, and hand their index triples to a shared step
 * that drops zero-area triangles and settles the winding. Box corners go through a shape-to-world
 * matrix, while capsules take end centres and a radius that are already in the output space. A
 * sphere is the capsule whose two ends coincide, which both capsule functions detect by a zero
 * axis.
 */
#include "engine/physics/internal/ColliderGeometry.h"

#include <cmath>

namespace sky::detail {
namespace {

constexpr int ROUND_SEGMENTS = 12;    // around the axis
constexpr int HEMISPHERE_RINGS = 3;   // from the pole to the equator
constexpr int OUTLINE_SEGMENTS = 24;  // per full circle

// Appends triangle (i0, i1, i2), flipped if needed so that its normal points away from `inside`.
void AddOutwardTriangle(std::vector<Vector3>& vertices, std::vector<int>& indices, int i0, int i1, int i2,
                        Vector3 inside) {
  Vector3 v0 = vertices[i0], v1 = vertices[i1], v2 = vertices[i2];
  Vector3 normal = Vector3::Cross(v1 - v0, v2 - v0);
  // The cross product is twice the triangle's area long, so this drops areas below about 5e-11.
  // The vertices stay in the array, merely unused, so indices already handed out remain valid.
  if (normal.SqrMagnitude() < 1e-20f) return;  // zero area
  Vector3 centroid = (v0 + v1 + v2) / 3.0f;
  // Swapping two corners reverses the cross product. Judging by position rather than by corner
  // order also keeps the winding outward under a mirroring scale.
  if (Vector3::Dot(normal, centroid - inside) < 0) std::swap(i1, i2);
  indices.insert(indices.end(), {i0, i1, i2});
}

// Two unit vectors perpendicular to `axis` and to each other.
void PerpendicularBasis(Vector3 axis, Vector3& u, Vector3& v) {
  // A helper nearly parallel to the axis would give a vanishing cross product, so steep axes
  // switch to Right. For axis (0, 1, 0), u becomes (0, 0, 1) and v (1, 0, 0); v needs no
  // normalising because `axis` must already be a unit vector.
  Vector3 helper = std::fabs(axis.y) < 0.9f ? Vector3::Up() : Vector3::Right();
  u = Vector3::Cross(helper, axis).Normalized();
  v = Vector3::Cross(axis, u);
}

// Projects p onto the line and clamps the fraction to the segment's ends. Coinciding ends return
// a, which avoids a division by zero for spheres.
Vector3 ClosestOnSegment(Vector3 p, Vector3 a, Vector3 b) {
  Vector3 ab = b - a;
  float len2 = ab.SqrMagnitude();
  if (len2 < 1e-12f) return a;
  return a + ab * Mathf::Clamp01(Vector3::Dot(p - a, ab) / len2);
}

void AppendCircle(Vector3 center, Vector3 u, Vector3 v, float radius, float fromAngle, float toAngle,
                  std::vector<LineSegment>& lines) {
  // The arc gets its share of the full-circle count: 24 segments for a full turn, 12 for a half
  // turn, and never fewer than 2.
  int segments =
      std::max(2, static_cast<int>(OUTLINE_SEGMENTS * std::fabs(toAngle - fromAngle) / (2 * Mathf::PI)));
  Vector3 previous = center + (u * std::cos(fromAngle) + v * std::sin(fromAngle)) * radius;
  for (int i = 1; i <= segments; ++i) {
    float angle = fromAngle + (toAngle - fromAngle) * static_cast<float>(i) / static_cast<float>(segments);
    Vector3 next = center + (u * std::cos(angle) + v * std::sin(angle)) * radius;
    lines.emplace_back(previous, next);
    previous = next;
  }
}

}  // namespace

float MaxAbs(Vector3 v) {
  return std::max({std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)});
}

void AppendBoxTriangles(const Matrix4& shapeToWorld, Vector3 size, std::vector<Vector3>& vertices,
                        std::vector<int>& indices) {
  const int base = static_cast<int>(vertices.size());
  Vector3 h = size * 0.5f;
  for (int corner = 0; corner < 8; ++corner) {
    Vector3 local{corner & 1 ? h.x : -h.x, corner & 2 ? h.y : -h.y, corner & 4 ? h.z : -h.z};
    vertices.push_back(shapeToWorld.MultiplyPoint3x4(local));
  }
  // The transformed local origin is the box's centre, which serves as the inner reference point
  // for the winding of all faces.
  Vector3 inside = shapeToWorld.MultiplyPoint3x4(Vector3::Zero());
  // Each face as a quad of corner numbers (bit 0 = +x, bit 1 = +y, bit 2 = +z).
  static constexpr int FACES[6][4] = {{0, 2, 6, 4}, {1, 5, 7, 3}, {0, 4, 5, 1},
                                      {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 6, 7, 5}};
  for (const auto& face : FACES) {
    AddOutwardTriangle(vertices, indices, base + face[0], base + face[1], base + face[2], inside);
    AddOutwardTriangle(vertices, indices, base + face[0], base + face[2], base + face[3], inside);
  }
}

void AppendBoxOutline(const Matrix4& shapeToWorld, Vector3 size, std::vector<LineSegment>& lines) {
  Vector3 h = size * 0.5f;
  Vector3 corners[8];
  // Starting an edge at the corner where the bit is clear yields it once: 8 corners times 3 bits,
  // halved, gives 12 edges.
  for (int corner = 0; corner < 8; ++corner)
    corners[corner] = shapeToWorld.MultiplyPoint3x4(
        {corner & 1 ? h.x : -h.x, corner & 2 ? h.y : -h.y, corner & 4 ? h.z : -h.z});
  // Edges join corners that differ in exactly one bit.
  for (int corner = 0; corner < 8; ++corner)
    for (int bit = 1; bit < 8; bit <<= 1)
      if (!(corner & bit)) lines.emplace_back(corners[corner], corners[corner | bit]);
}

// Builds a pole, rings of 12 vertices and a second pole, then stitches them together. The
// latitudes are 60, 30 and 0 degrees around b, then 0, -30 and -60 around a. That makes 6 rings
// and 74 vertices for a capsule; a sphere skips the second equator and has 5 rings and 62
// vertices.
void AppendCapsuleTriangles(Vector3 a, Vector3 b, float radius, std::vector<Vector3>& vertices,
                            std::vector<int>& indices) {
  Vector3 axis = (b - a).Normalized();
  const bool sphere = axis == Vector3::Zero();
  if (sphere) axis = Vector3::Up();
  Vector3 u, v;
  PerpendicularBasis(axis, u, v);

  const int base = static_cast<int>(vertices.size());
  // Rings from the top pole (around b) down to the bottom pole (around a); the two equator rings bound the
  // cylinder and collapse into one for a sphere.
  std::vector<std::pair<float, Vector3>> rings;  // latitude in radians, sphere centre
  for (int i = 1; i <= HEMISPHERE_RINGS; ++i)
    rings.emplace_back(Mathf::PI * 0.5f * (1.0f - static_cast<float>(i) / HEMISPHERE_RINGS), b);
  for (int i = sphere ? 1 : 0; i < HEMISPHERE_RINGS; ++i)
    rings.emplace_back(-Mathf::PI * 0.5f * static_cast<float>(i) / HEMISPHERE_RINGS, a);

  vertices.push_back(b + axis * radius);  // top pole
  for (const auto& [latitude, centre] : rings)
    for (int s = 0; s < ROUND_SEGMENTS; ++s) {
      float angle = 2 * Mathf::PI * static_cast<float>(s) / ROUND_SEGMENTS;
      Vector3 around = u * std::cos(angle) + v * std::sin(angle);
      vertices.push_back(centre + (around * std::cos(latitude) + axis * std::sin(latitude)) * radius);
    }
  vertices.push_back(a - axis * radius);  // bottom pole
  const int ringCount = static_cast<int>(rings.size());
  const int bottomPole = base + 1 + ringCount * ROUND_SEGMENTS;
  // The modulo joins the last segment of a ring back to its first vertex, so s + 1 may be passed
  // without a check.
  auto ringVertex = [&](int ring, int s) { return base + 1 + ring * ROUND_SEGMENTS + s % ROUND_SEGMENTS; };
  auto addOutward = [&](int i0, int i1, int i2) {
    // Outward is measured from the nearest point of the core segment, so the corner order in the
    // calls below does not matter.
    Vector3 centroid = (vertices[i0] + vertices[i1] + vertices[i2]) / 3.0f;
    AddOutwardTriangle(vertices, indices, i0, i1, i2, ClosestOnSegment(centroid, a, b));
  };
  for (int s = 0; s < ROUND_SEGMENTS; ++s) {
    addOutward(base, ringVertex(0, s), ringVertex(0, s + 1));
    for (int ring = 0; ring + 1 < ringCount; ++ring) {
      addOutward(ringVertex(ring, s), ringVertex(ring + 1, s), ringVertex(ring + 1, s + 1));
      addOutward(ringVertex(ring, s), ringVertex(ring + 1, s + 1), ringVertex(ring, s + 1));
    }
    addOutward(bottomPole, ringVertex(ringCount - 1, s + 1), ringVertex(ringCount - 1, s));
  }
}

void AppendCapsuleOutline(Vector3 a, Vector3 b, float radius, std::vector<LineSegment>& lines) {
  Vector3 axis = (b - a).Normalized();
  if (axis == Vector3::Zero()) {
    AppendCircle(a, Vector3::Right(), Vector3::Up(), radius, 0, 2 * Mathf::PI, lines);
    AppendCircle(a, Vector3::Right(), Vector3::Forward(), radius, 0, 2 * Mathf::PI, lines);
    AppendCircle(a, Vector3::Up(), Vector3::Forward(), radius, 0, 2 * Mathf::PI, lines);
    return;
  }
  Vector3 u, v;
  PerpendicularBasis(axis, u, v);
  AppendCircle(a, u, v, radius, 0, 2 * Mathf::PI, lines);
  AppendCircle(b, u, v, radius, 0, 2 * Mathf::PI, lines);
  for (Vector3 side : {u, -u, v, -v})
    lines.emplace_back(a + side * radius, b + side * radius);
  // Caps: half circles over each end in the two planes through the axis.
  AppendCircle(b, u, axis, radius, 0, Mathf::PI, lines);
  // The angle runs from v over the tip at the axis to -v; the caps around a use the negated axis
  // so that they bulge the other way.
  AppendCircle(b, v, axis, radius, 0, Mathf::PI, lines);
  AppendCircle(a, u, -axis, radius, 0, Mathf::PI, lines);
  AppendCircle(a, v, -axis, radius, 0, Mathf::PI, lines);
}

}  // namespace sky::detail
