/*
 * Checks the geometry that colliders hand to other systems: world-space triangles, bounds and
 * debug outlines. A shared helper takes the triangles a shape appends and tests index range,
 * winding and bounds, and the shape tests call it after moving, turning or scaling the collider.
 * Mesh colliders are tested apart, since their triangles come from the caller and may be mirrored
 * or malformed.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "tests/engine/physics/PhysicsScene.h"

namespace sky::test {
namespace {

// Checks the triangles the navigation bake reads: indices in range, every normal pointing away from the
// shape's centre, and every vertex within the shape's bounds.
void ExpectClosedOutwardSurface(const Collider& collider, Vector3 centre, int minimumTriangles) {
  std::vector<Vector3> vertices{{100, 100, 100}};  // earlier content must be kept
  std::vector<int> indices{0, 0, 0};
  // The lists already hold one vertex and one triangle, so appended indices have to be shifted by
  // one. That is why an index below 1 is an error and why the loops begin after the first entries.
  collider.AppendWorldTriangles(vertices, indices);
  ASSERT_EQ(indices.size() % 3, 0u);
  // The subtraction takes out the triangle that was there before.
  ASSERT_GE(static_cast<int>(indices.size() / 3) - 1, minimumTriangles);
  EXPECT_EQ(vertices[0], (Vector3{100, 100, 100}));
  Aabb box = collider.bounds();
  for (size_t i = 3; i < indices.size(); i += 3) {
    for (int k = 0; k < 3; ++k) {
      ASSERT_GE(indices[i + k], 1);
      ASSERT_LT(indices[i + k], static_cast<int>(vertices.size()));
    }
    Vector3 a = vertices[indices[i]], b = vertices[indices[i + 1]], c = vertices[indices[i + 2]];
    Vector3 normal = Vector3::Cross(b - a, c - a);
    Vector3 middle = (a + b + c) / 3.0f;
    // The cross product gives the normal that the winding implies. Comparing it with the direction
    // from the centre works for convex shapes, which is what the callers pass.
    EXPECT_GT(Vector3::Dot(normal, middle - centre), 0) << "triangle " << i / 3;
  }
  for (size_t v = 1; v < vertices.size(); ++v) {
    Aabb slack{box.min - Vector3::One() * 1e-3f, box.max + Vector3::One() * 1e-3f};
    EXPECT_TRUE(slack.Contains(vertices[v])) << v;
  }
}

class GeometryTest : public PhysicsScene {};

TEST_F(GeometryTest, EveryShapeGivesAnOutwardSurfaceInWorldSpace) {
  BoxCollider* box = Box("Box", {1, 2, 3}, {2, 1, 0.5f});
  box->transform().SetRotation(Quaternion::Euler(0, 30, 0));
  box->SetCenter({0, 0.5f, 0});
  ExpectClosedOutwardSurface(*box, box->transform().TransformPoint({0, 0.5f, 0}), 12);
  Aabb boxBounds = box->bounds();
  // The centre is at 2 + 0.5 and the box is 1 high, giving 2 to 3; a turn about y leaves heights
  // alone.
  EXPECT_NEAR(boxBounds.min.y, 2.0f, 1e-4f);
  EXPECT_NEAR(boxBounds.max.y, 3.0f, 1e-4f);

  SphereCollider* sphere = Sphere("Sphere", {-2, 1, 0}, 0.5f);
  sphere->transform().SetLocalScale({2, 1, 1});  // the largest axis scales the radius
  ExpectClosedOutwardSurface(*sphere, {-2, 1, 0}, 24);
  // A radius of 0.5 scaled by 2 gives 1, so the sphere is 2 wide although two of the axes are not
  // scaled.
  EXPECT_NEAR(sphere->bounds().Size().x, 2.0f, 1e-4f);

  auto* capsule = Object("Capsule", {0, 0, 5})->AddComponent<CapsuleCollider>();
  capsule->SetRadius(0.25f);
  capsule->SetHeight(2);
  // Direction 2 lays the capsule along z. The height of 2 includes the round ends, as the bounds
  // below show.
  capsule->SetDirection(2);
  ExpectClosedOutwardSurface(*capsule, {0, 0, 5}, 24);
  EXPECT_NEAR(capsule->bounds().Size().z, 2.0f, 1e-4f);
  EXPECT_NEAR(capsule->bounds().Size().x, 0.5f, 1e-4f);

  CharacterController* controller = Controller({4, 0, 0});
  ExpectClosedOutwardSurface(*controller, {4, 0.9f, 0}, 24);
  EXPECT_NEAR(controller->bounds().min.y, 0.0f, 1e-4f);
}

TEST_F(GeometryTest, MeshTrianglesFollowTheTransformAndKeepTheirWinding) {
  auto* mesh = Object("Mesh", {10, 1, 0})->AddComponent<MeshCollider>();
  mesh->SetMesh({{0, 0, 0}, {0, 0, 1}, {1, 0, 0}}, {0, 1, 2});  // normal (0, 1, 0)
  struct Case {
    Vector3 scale;
    float normalY;
  };
  // Mirroring x alone would turn the normal to (0, -1, 0), so the last case passes only if the
  // winding is reversed for a negative scale.
  for (Case c : {Case{{1, 1, 1}, 1}, Case{{2, 2, 2}, 1}, Case{{-1, 1, 1}, 1}}) {
    mesh->transform().SetLocalScale(c.scale);
    std::vector<Vector3> vertices;
    std::vector<int> indices;
    mesh->AppendWorldTriangles(vertices, indices);
    ASSERT_EQ(indices.size(), 3u);
    Vector3 n = Vector3::Cross(vertices[indices[1]] - vertices[indices[0]],
                               vertices[indices[2]] - vertices[indices[0]]);
    EXPECT_NEAR(n.Normalized().y, c.normalY, 1e-5f);
    // The third vertex keeps its place in the list, at x 11, 12 and 9, so the reversal shows in
    // the indices and not in the vertices.
    EXPECT_NEAR(vertices[2].x, 10 + c.scale.x, 1e-5f);
  }
}

TEST_F(GeometryTest, BadMeshIndicesAreDroppedAndLogged) {
  auto* mesh = Object("Mesh", {})->AddComponent<MeshCollider>();
  // Ten indices are three triangles and one left over. Index 9 is beyond the four vertices, and
  // vertices 0, 2 and 3 lie on one line.
  mesh->SetMesh({{0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {2, 0, 0}}, {0, 1, 2, 0, 1, 9, 0, 2, 3, 1});
  EXPECT_EQ(mesh->triangleCount(), 1);  // out of range dropped, degenerate (0, 2, 3) dropped, tail cut
  EXPECT_TRUE(log.Contains(LogLevel::Error, "out of range"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "whole number"));
}

TEST_F(GeometryTest, TheModuleDrawsAnOutlineForEveryColliderInTheWorld) {
  Box("Box", {}, {1, 1, 1});
  Sphere("Sphere", {3, 0, 0}, 0.5f);
  BoxCollider* hidden = Box("Hidden", {6, 0, 0}, {1, 1, 1});
  hidden->SetEnabled(false);
  std::vector<LineSegment> lines;
  physics->AppendColliderOutlines(lines);
  int nearBox = 0, nearSphere = 0, nearHidden = 0;
  // A segment is counted by its first end. The corners of a unit box are 0.87 from its centre,
  // inside the radius of 1 used here.
  for (const auto& [a, b] : lines) {
    if (Vector3::Distance(a, {0, 0, 0}) < 1) ++nearBox;
    if (Vector3::Distance(a, {3, 0, 0}) < 0.6f) ++nearSphere;
    if (Vector3::Distance(a, {6, 0, 0}) < 1) ++nearHidden;
  }
  EXPECT_EQ(nearBox, 12);  // the box's edges
  EXPECT_GT(nearSphere, 24);
  EXPECT_EQ(nearHidden, 0);
}

}  // namespace
}  // namespace sky::test
