#include "engine/render/MeshPrimitives.h"

#include <algorithm>
#include <cmath>

namespace sky::Primitives {
namespace {

constexpr int MAX_SEGMENTS = 256;  // keeps a bad argument from asking for millions of vertices

// Collects vertices and triangles; each triangle is wound so that its edge cross product agrees with the
// average of its vertex normals, which keeps every generator's faces pointing outwards without hand-ordering.
class Builder {
 public:
  explicit Builder(const char* name) : mesh_(std::make_shared<Mesh>()) { mesh_->name = name; }

  uint32_t Vertex(Vector3 position, Vector3 normal, Vector2 uv) {
    mesh_->vertices.push_back(position);
    mesh_->normals.push_back(normal.Normalized());
    mesh_->uvs.push_back(uv);
    return uint32_t(mesh_->vertices.size() - 1);
  }

  void Triangle(uint32_t a, uint32_t b, uint32_t c) {
    const auto& v = mesh_->vertices;
    Vector3 cross = Vector3::Cross(v[b] - v[a], v[c] - v[a]);
    if (cross.SqrMagnitude() < 1e-14f) return;  // degenerate (pole or zero-width band)
    Vector3 normal = mesh_->normals[a] + mesh_->normals[b] + mesh_->normals[c];
    if (Vector3::Dot(cross, normal) < 0) std::swap(b, c);
    mesh_->indices.insert(mesh_->indices.end(), {a, b, c});
  }
  void Quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {  // a-b-c-d around the quad
    Triangle(a, b, c);
    Triangle(a, c, d);
  }
  // A flat quad from a corner and two edge vectors.
  void FlatQuad(Vector3 corner, Vector3 edgeU, Vector3 edgeV, Vector3 normal) {
    uint32_t a = Vertex(corner, normal, {0, 0});
    uint32_t b = Vertex(corner + edgeU, normal, {1, 0});
    uint32_t c = Vertex(corner + edgeU + edgeV, normal, {1, 1});
    uint32_t d = Vertex(corner + edgeV, normal, {0, 1});
    Quad(a, b, c, d);
  }

  MeshPtr Finish() {
    mesh_->MarkChanged();
    return mesh_;
  }
  Mesh& mesh() { return *mesh_; }

 private:
  MeshPtr mesh_;
};

int ClampSegments(int segments, int minimum) {
  return std::clamp(segments, minimum, MAX_SEGMENTS);
}

// Ring of points around y: angle 0 at +z, growing towards +x.
Vector3 RingDirection(int i, int segments) {
  float angle = 2.0f * Mathf::PI * float(i) / float(segments);
  return {std::sin(angle), 0, std::cos(angle)};
}

// A latitude/longitude sphere whose upper and lower halves are pushed apart by `halfGap` along y (0 gives a
// sphere, more gives a capsule). `rings` counts the latitude bands per hemisphere.
MeshPtr RoundSolid(const char* name, float radius, float halfGap, int segments, int ringsPerHalf) {
  Builder b(name);
  segments = ClampSegments(segments, 3);
  ringsPerHalf = ClampSegments(ringsPerHalf, 1);
  // Latitude rows from the south pole to the north pole; the equator row appears twice when there is a gap.
  struct Row {
    float latitude;  // radians, -pi/2..pi/2
    float yOffset;
  };
  std::vector<Row> rows;
  for (int r = 0; r <= ringsPerHalf; ++r)
    rows.push_back({-Mathf::PI / 2 + Mathf::PI / 2 * float(r) / float(ringsPerHalf), -halfGap});
  for (int r = halfGap > 0 ? 0 : 1; r <= ringsPerHalf; ++r)
    rows.push_back({Mathf::PI / 2 * float(r) / float(ringsPerHalf), halfGap});
  float totalHeight = 2 * (radius + halfGap);
  std::vector<uint32_t> previous;
  for (size_t row = 0; row < rows.size(); ++row) {
    std::vector<uint32_t> current;
    float c = std::cos(rows[row].latitude), s = std::sin(rows[row].latitude);
    for (int i = 0; i <= segments; ++i) {
      Vector3 around = RingDirection(i % segments, segments);
      Vector3 normal{around.x * c, s, around.z * c};
      Vector3 position = normal * radius + Vector3{0, rows[row].yOffset, 0};
      float v = totalHeight > 0 ? (position.y + totalHeight / 2) / totalHeight : 0.5f;
      current.push_back(b.Vertex(position, normal, {float(i) / float(segments), v}));
    }
    if (!previous.empty())
      for (int i = 0; i < segments; ++i)
        b.Quad(previous[size_t(i)], previous[size_t(i) + 1], current[size_t(i) + 1], current[size_t(i)]);
    previous = std::move(current);
  }
  return b.Finish();
}

}  // namespace

MeshPtr Box(Vector3 size) {
  Builder b("Box");
  Vector3 h = size * 0.5f;
  // Each face: a corner and the two edges spanning it.
  b.FlatQuad({-h.x, -h.y, h.z}, {size.x, 0, 0}, {0, size.y, 0}, Vector3::Forward());
  b.FlatQuad({h.x, -h.y, -h.z}, {-size.x, 0, 0}, {0, size.y, 0}, Vector3::Back());
  b.FlatQuad({h.x, -h.y, h.z}, {0, 0, -size.z}, {0, size.y, 0}, Vector3::Right());
  b.FlatQuad({-h.x, -h.y, -h.z}, {0, 0, size.z}, {0, size.y, 0}, Vector3::Left());
  b.FlatQuad({-h.x, h.y, h.z}, {size.x, 0, 0}, {0, 0, -size.z}, Vector3::Up());
  b.FlatQuad({-h.x, -h.y, -h.z}, {size.x, 0, 0}, {0, 0, size.z}, Vector3::Down());
  return b.Finish();
}

// Each face is a grid on the box's surface; every grid point p is pulled onto the rounded surface as
// inner + normalize(p - inner) × radius, where inner is p clamped to the box shrunk by the radius. Grid lines
// in the rounding band sit at inner + radius × tan(angle), so the steps are equal in angle and the
// 45° borders of neighbouring faces meet exactly.
MeshPtr RoundedBox(Vector3 size, float radius, int segments) {
  Builder b("RoundedBox");
  segments = ClampSegments(segments, 1);
  Vector3 half = size * 0.5f;
  radius = std::clamp(radius, 0.0f, std::min({half.x, half.y, half.z}));
  Vector3 inner = half - Vector3{radius, radius, radius};

  auto axisStops = [&](float innerHalf) {
    std::vector<float> stops;
    for (int k = segments; k >= 1; --k)
      stops.push_back(-innerHalf - radius * std::tan(Mathf::PI / 4 * float(k) / float(segments)));
    stops.push_back(-innerHalf);
    if (innerHalf > 1e-5f) stops.push_back(innerHalf);
    for (int k = 1; k <= segments; ++k)
      stops.push_back(innerHalf + radius * std::tan(Mathf::PI / 4 * float(k) / float(segments)));
    if (radius <= 1e-6f) return std::vector<float>{-innerHalf, innerHalf};
    return stops;
  };

  for (int axis = 0; axis < 3; ++axis) {
    int u = (axis + 1) % 3, v = (axis + 2) % 3;
    std::vector<float> us = axisStops(inner[u]), vs = axisStops(inner[v]);
    for (float sign : {1.0f, -1.0f}) {
      std::vector<uint32_t> grid;
      for (float sv : vs) {
        for (float su : us) {
          Vector3 p;
          p[axis] = sign * half[axis];
          p[u] = su;
          p[v] = sv;
          Vector3 clamped{std::clamp(p.x, -inner.x, inner.x), std::clamp(p.y, -inner.y, inner.y),
                          std::clamp(p.z, -inner.z, inner.z)};
          Vector3 faceNormal;
          faceNormal[axis] = sign;
          Vector3 normal = radius > 0 ? (p - clamped).Normalized() : faceNormal;
          Vector3 position = radius > 0 ? clamped + normal * radius : p;
          Vector2 uv{(su / half[u]) * 0.5f + 0.5f, (sv / half[v]) * 0.5f + 0.5f};
          grid.push_back(b.Vertex(position, normal, uv));
        }
      }
      size_t nu = us.size();
      for (size_t j = 0; j + 1 < vs.size(); ++j)
        for (size_t i = 0; i + 1 < nu; ++i)
          b.Quad(grid[j * nu + i], grid[j * nu + i + 1], grid[(j + 1) * nu + i + 1], grid[(j + 1) * nu + i]);
    }
  }
  return b.Finish();
}

MeshPtr Sphere(float radius, int segments, int rings) {
  return RoundSolid("Sphere", radius, 0, segments, std::max(1, rings / 2));
}

MeshPtr Capsule(float radius, float height, int segments, int capRings) {
  float halfGap = std::max(0.0f, height * 0.5f - radius);
  return RoundSolid("Capsule", radius, halfGap, segments, capRings);
}

MeshPtr Cylinder(float radius, float height, int segments) {
  Builder b("Cylinder");
  segments = ClampSegments(segments, 3);
  float h = height * 0.5f;
  std::vector<uint32_t> bottom, top;
  for (int i = 0; i <= segments; ++i) {
    Vector3 d = RingDirection(i % segments, segments);
    float u = float(i) / float(segments);
    bottom.push_back(b.Vertex(d * radius + Vector3{0, -h, 0}, d, {u, 0}));
    top.push_back(b.Vertex(d * radius + Vector3{0, h, 0}, d, {u, 1}));
  }
  for (int i = 0; i < segments; ++i)
    b.Quad(bottom[size_t(i)], bottom[size_t(i) + 1], top[size_t(i) + 1], top[size_t(i)]);
  for (float sign : {-1.0f, 1.0f}) {
    Vector3 normal{0, sign, 0};
    uint32_t centre = b.Vertex({0, sign * h, 0}, normal, {0.5f, 0.5f});
    std::vector<uint32_t> ring;
    for (int i = 0; i < segments; ++i) {
      Vector3 d = RingDirection(i, segments);
      ring.push_back(
          b.Vertex(d * radius + Vector3{0, sign * h, 0}, normal, {0.5f + d.x * 0.5f, 0.5f + d.z * 0.5f}));
    }
    for (int i = 0; i < segments; ++i)
      b.Triangle(centre, ring[size_t(i)], ring[size_t((i + 1) % segments)]);
  }
  return b.Finish();
}

MeshPtr Cone(float radius, float height, int segments) {
  Builder b("Cone");
  segments = ClampSegments(segments, 3);
  float h = height * 0.5f;
  // The side's normal leans up by the slope: for a radius r over a height H it is (H·d + r·y) normalised.
  auto slantNormal = [&](Vector3 d) { return (d * height + Vector3{0, radius, 0}).Normalized(); };
  for (int i = 0; i < segments; ++i) {
    Vector3 d0 = RingDirection(i, segments), d1 = RingDirection((i + 1) % segments, segments);
    float angleMid = 2.0f * Mathf::PI * (float(i) + 0.5f) / float(segments);
    Vector3 dm{std::sin(angleMid), 0, std::cos(angleMid)};
    uint32_t a = b.Vertex(d0 * radius + Vector3{0, -h, 0}, slantNormal(d0), {float(i) / float(segments), 0});
    uint32_t c =
        b.Vertex(d1 * radius + Vector3{0, -h, 0}, slantNormal(d1), {float(i + 1) / float(segments), 0});
    uint32_t tip = b.Vertex({0, h, 0}, slantNormal(dm), {(float(i) + 0.5f) / float(segments), 1});
    b.Triangle(a, c, tip);
  }
  Vector3 down = Vector3::Down();
  uint32_t centre = b.Vertex({0, -h, 0}, down, {0.5f, 0.5f});
  std::vector<uint32_t> ring;
  for (int i = 0; i < segments; ++i) {
    Vector3 d = RingDirection(i, segments);
    ring.push_back(b.Vertex(d * radius + Vector3{0, -h, 0}, down, {0.5f + d.x * 0.5f, 0.5f + d.z * 0.5f}));
  }
  for (int i = 0; i < segments; ++i)
    b.Triangle(centre, ring[size_t(i)], ring[size_t((i + 1) % segments)]);
  return b.Finish();
}

MeshPtr Plane(Vector2 size, int subdivisions) {
  Builder b("Plane");
  subdivisions = ClampSegments(subdivisions, 1);
  int n = subdivisions + 1;
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) {
      float u = float(i) / float(subdivisions), v = float(j) / float(subdivisions);
      b.Vertex({(u - 0.5f) * size.x, 0, (v - 0.5f) * size.y}, Vector3::Up(), {u, v});
    }
  for (int j = 0; j < subdivisions; ++j)
    for (int i = 0; i < subdivisions; ++i) {
      uint32_t a = uint32_t(j * n + i);
      b.Quad(a, a + 1, a + uint32_t(n) + 1, a + uint32_t(n));
    }
  return b.Finish();
}

// The side profile is cut into one column per step; each column's near edge has a corner where the riser
// meets it, so the column is a pentagon and neighbouring faces share whole edges (no T-junctions).
MeshPtr Stairs(int steps, float width, float stepHeight, float stepDepth) {
  Builder b("Stairs");
  steps = ClampSegments(steps, 1);
  float hw = width * 0.5f;
  float depth = steps * stepDepth, height = steps * stepHeight;
  for (int i = 0; i < steps; ++i) {
    float z0 = i * stepDepth, z1 = (i + 1) * stepDepth;
    float y0 = i * stepHeight, y1 = (i + 1) * stepHeight;
    // Tread and riser.
    b.FlatQuad({-hw, y1, z0}, {width, 0, 0}, {0, 0, stepDepth}, Vector3::Up());
    b.FlatQuad({-hw, y0, z0}, {width, 0, 0}, {0, stepHeight, 0}, Vector3::Back());
    // Bottom strip under this column.
    b.FlatQuad({-hw, 0, z0}, {width, 0, 0}, {0, 0, stepDepth}, Vector3::Down());
    // Side columns.
    for (float side : {-1.0f, 1.0f}) {
      Vector3 normal{side, 0, 0};
      float x = side * hw;
      auto uv = [&](float z, float y) { return Vector2{z / depth, y / height}; };
      uint32_t a = b.Vertex({x, 0, z0}, normal, uv(z0, 0));
      uint32_t bb = b.Vertex({x, 0, z1}, normal, uv(z1, 0));
      uint32_t c = b.Vertex({x, y1, z1}, normal, uv(z1, y1));
      uint32_t d = b.Vertex({x, y1, z0}, normal, uv(z0, y1));
      if (i == 0) {
        b.Quad(a, bb, c, d);
      } else {
        uint32_t e = b.Vertex({x, y0, z0}, normal, uv(z0, y0));
        b.Triangle(bb, c, d);
        b.Triangle(bb, d, e);
        b.Triangle(bb, e, a);
      }
    }
  }
  b.FlatQuad({-hw, 0, depth}, {width, 0, 0}, {0, height, 0}, Vector3::Forward());
  return b.Finish();
}

}  // namespace sky::Primitives
