/*
 * Tests generated meshes as geometry, without drawing them. One table of solids goes through
 * shared checks on array sizes, bounds, unit normals, winding and closedness, and separate tests
 * then cover what depends on one shape, such as normals pointing away from the centre or the
 * heights of stair treads. Closedness is judged on welded positions, because a hard edge needs
 * several vertices at one point, each with its own normal. The last test edits a Mesh by hand and
 * follows its bounds, normals, validity and id.
 */
#include "engine/render/MeshPrimitives.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <tuple>

namespace sky {
namespace {

using Position = std::tuple<long, long, long>;

// Rounds to a grid of 1e-4 units so that tiny float differences vanish and the result can serve as
// a map key: 0.5 becomes 5000.
Position Weld(Vector3 p) {
  return {std::lround(p.x * 1e4), std::lround(p.y * 1e4), std::lround(p.z * 1e4)};
}

// A closed, consistently wound surface uses every edge (between welded positions) exactly once in each
// direction.
std::string ClosedSurfaceProblem(const Mesh& mesh) {
  // The key is an ordered pair, so a→b and b→a are counted apart. Triangles 0,1,2 and 0,2,3 share
  // a side as 2→0 and 0→2, which is one use in each direction.
  std::map<std::pair<Position, Position>, int> directed;
  for (size_t i = 0; i < mesh.indices.size(); i += 3) {
    for (int k = 0; k < 3; ++k) {
      Position a = Weld(mesh.vertices[mesh.indices[i + size_t(k)]]);
      Position b = Weld(mesh.vertices[mesh.indices[i + size_t((k + 1) % 3)]]);
      // Catches triangles collapsed to a line or point, as a sphere would have at its poles if it
      // kept two triangles per segment there.
      if (a == b) return "degenerate edge";
      directed[{a, b}]++;
    }
  }
  for (const auto& [edge, count] : directed) {
    if (count != 1) return "an edge is used " + std::to_string(count) + " times in one direction";
    // Finding the reverse edge is enough here, since its own count is checked when the loop
    // reaches it.
    auto reverse = directed.find({edge.second, edge.first});
    if (reverse == directed.end()) return "an open edge";
  }
  // An empty string means no problem, so a failing EXPECT_EQ prints the reason.
  return "";
}

struct PrimitiveCase {
  const char* name;
  MeshPtr mesh;
  bool closed;
  size_t vertices;   // 0: not checked
  size_t triangles;  // 0: not checked
  Vector3 size;      // of the bounds
};

TEST(MeshPrimitivesTest, SolidsAreClosedWithUnitNormalsFacingOut) {
  // The expected numbers follow from the arguments. A box has 6 faces of 4 vertices and 2
  // triangles. The sphere has 16 × 12 quads, but the two polar rings need one triangle per
  // segment, so 384 − 32 = 352. A plane cut in 3 has 4 × 4 vertices and 3 × 3 × 2 triangles. Five
  // stairs of 0.2 by 0.3 are 1 high and 1.5 deep.
  const std::vector<PrimitiveCase> cases = {
      {"box", Primitives::Box({1, 2, 3}), true, 24, 12, {1, 2, 3}},
      {"rounded box", Primitives::RoundedBox({2, 1, 1.5f}, 0.2f, 3), true, 0, 0, {2, 1, 1.5f}},
      {"rounded box, radius clamped to a sphere",
       Primitives::RoundedBox({1, 1, 1}, 5, 2),
       true,
       0,
       0,
       {1, 1, 1}},
      {"sphere", Primitives::Sphere(0.5f, 16, 12), true, 0, 16 * 12 * 2 - 2 * 16, {1, 1, 1}},
      {"capsule", Primitives::Capsule(0.5f, 2, 16, 4), true, 0, 0, {1, 2, 1}},
      {"short capsule is a sphere", Primitives::Capsule(0.5f, 0.5f, 12, 3), true, 0, 0, {1, 1, 1}},
      {"cylinder", Primitives::Cylinder(0.5f, 2, 20), true, 0, 20 * 2 + 20 * 2, {1, 2, 1}},
      {"cone", Primitives::Cone(0.5f, 1, 20), true, 0, 20 + 20, {1, 1, 1}},
      {"stairs", Primitives::Stairs(5, 1, 0.2f, 0.3f), true, 0, 0, {1, 1, 1.5f}},
      {"single step", Primitives::Stairs(1, 2, 0.5f, 0.5f), true, 0, 0, {2, 0.5f, 0.5f}},
      {"plane", Primitives::Plane({4, 6}, 3), false, 16, 18, {4, 0, 6}},
  };
  for (const auto& c : cases) {
    const Mesh& m = *c.mesh;
    // These are assertions because the loops below index all three arrays without checking ranges.
    ASSERT_TRUE(m.IsValid()) << c.name;
    ASSERT_EQ(m.normals.size(), m.vertices.size()) << c.name;
    ASSERT_EQ(m.uvs.size(), m.vertices.size()) << c.name;
    if (c.vertices) {
      EXPECT_EQ(m.vertices.size(), c.vertices) << c.name;
    }
    if (c.triangles) {
      EXPECT_EQ(m.indices.size() / 3, c.triangles) << c.name;
    }
    Vector3 size = m.bounds().size();
    EXPECT_NEAR(size.x, c.size.x, 1e-3f) << c.name;
    EXPECT_NEAR(size.y, c.size.y, 1e-3f) << c.name;
    EXPECT_NEAR(size.z, c.size.z, 1e-3f) << c.name;
    for (const Vector3& n : m.normals) {
      ASSERT_NEAR(n.Magnitude(), 1.0f, 1e-4f) << c.name;
    }
    // Every triangle's winding agrees with its vertex normals (the renderer culls by winding).
    for (size_t i = 0; i < m.indices.size(); i += 3) {
      uint32_t a = m.indices[i], b = m.indices[i + 1], d = m.indices[i + 2];
      // Only the sign of the dot product counts, so neither vector is normalized. A triangle
      // without area gives 0 and fails too.
      Vector3 face = Vector3::Cross(m.vertices[b] - m.vertices[a], m.vertices[d] - m.vertices[a]);
      Vector3 normal = m.normals[a] + m.normals[b] + m.normals[d];
      ASSERT_GT(Vector3::Dot(face, normal), 0) << c.name << " triangle " << i / 3;
    }
    if (c.closed) {
      EXPECT_EQ(ClosedSurfaceProblem(m), "") << c.name;
    }
  }
}

TEST(MeshPrimitivesTest, NormalsOfRoundSolidsPointAwayFromTheCentre) {
  const std::vector<std::pair<const char*, MeshPtr>> cases = {
      {"sphere", Primitives::Sphere(1, 20, 14)},
      {"rounded box", Primitives::RoundedBox({1, 1, 1}, 0.3f, 3)},
      {"capsule", Primitives::Capsule(0.5f, 3, 12, 4)},
  };
  // The dot product with the position works as a test for outwards because these solids are
  // centred on the origin.
  for (const auto& [name, mesh] : cases) {
    for (size_t i = 0; i < mesh->vertices.size(); ++i) {
      ASSERT_GT(Vector3::Dot(mesh->normals[i], mesh->vertices[i]), 0) << name << " vertex " << i;
    }
  }
  // On a sphere the normal is the direction of the point itself.
  MeshPtr sphere = Primitives::Sphere(2, 12, 8);
  for (size_t i = 0; i < sphere->vertices.size(); ++i) {
    EXPECT_NEAR(sphere->vertices[i].Magnitude(), 2, 1e-4f);
    EXPECT_NEAR(Vector3::Dot(sphere->normals[i], sphere->vertices[i].Normalized()), 1, 1e-4f);
  }
}

TEST(MeshPrimitivesTest, StairsClimbTowardsForwardFromTheOrigin) {
  // Four steps of 0.25 by 0.5 rise to 1 and reach z = 2.
  MeshPtr stairs = Primitives::Stairs(4, 2, 0.25f, 0.5f);
  Bounds b = stairs->bounds();
  EXPECT_NEAR(b.min().z, 0, 1e-5f);
  EXPECT_NEAR(b.max().z, 2, 1e-5f);
  EXPECT_NEAR(b.min().y, 0, 1e-5f);
  EXPECT_NEAR(b.max().y, 1, 1e-5f);
  // Treads face up at the heights of the steps.
  int treads = 0;
  for (size_t i = 0; i < stairs->vertices.size(); ++i)
    if (stairs->normals[i].y > 0.99f) {
      float y = stairs->vertices[i].y;
      // The small nudge keeps a height stored just under a multiple of 0.25 from leaving a
      // remainder of almost 0.25 instead of almost 0.
      EXPECT_NEAR(std::fmod(y + 1e-4f, 0.25f), 0, 1e-3f);
      ++treads;
    }
  // Each tread has four vertices of its own, since the risers next to it need other normals.
  EXPECT_EQ(treads, 4 * 4);
}

TEST(MeshPrimitivesTest, SillyArgumentsStayBounded) {
  // Unclamped, these counts would ask for about 2^40 vertices.
  EXPECT_LE(Primitives::Sphere(1, 1 << 20, 1 << 20)->vertices.size(), 600u * 600u);
  EXPECT_FALSE(Primitives::Cylinder(1, 1, -5)->indices.empty());  // clamped up to a triangle
  EXPECT_FALSE(Primitives::Stairs(0)->indices.empty());
}

TEST(MeshTest, BoundsFollowEditsAndNormalsCanBeRecalculated) {
  Mesh mesh;
  EXPECT_EQ(mesh.bounds().size(), Vector3{});
  mesh.vertices = {{0, 0, 0}, {2, 0, 0}, {0, 0, 4}};
  mesh.indices = {0, 2, 1};
  mesh.MarkChanged();
  // The bounds were already asked for while the mesh was empty, so an answer kept from then would
  // fail here.
  EXPECT_EQ(mesh.bounds().max(), (Vector3{2, 0, 4}));
  mesh.RecalculateNormals();
  ASSERT_EQ(mesh.normals.size(), 3u);
  for (const Vector3& n : mesh.normals)
    EXPECT_NEAR(n.y, 1, 1e-5f);  // (0,0,4)×(2,0,0) points up
  // Index 7 points past the three vertices, and a fourth index no longer makes whole triangles.
  mesh.indices.push_back(7);
  EXPECT_FALSE(mesh.IsValid());
  Mesh copy = mesh;
  EXPECT_NE(copy.id(), mesh.id());
}

}  // namespace
}  // namespace sky
