/*
 * Checks how a camera maps points between world, viewport and screen, which rays it casts, and how
 * cameras are chosen and ordered. Objects are created after an Engine and belong to it, so each
 * test, or each table row, builds its engine first. The expected numbers rest on the 576 × 1280
 * screen set by the fixture, an aspect of 0.45, with the origin at the bottom left.
 */
#include "engine/render/Camera.h"

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/platform/Screen.h"
#include "tests/support/Expect.h"

namespace sky {
namespace {

using sky::test::ExpectNear;

// Screen state is process-wide; each test puts it back.
class CameraTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = Screen::State();
    Screen::SetSize(576, 1280);
  }
  void TearDown() override { Screen::State() = saved_; }
  ScreenState saved_;
};

struct ProjectionCase {
  const char* name;
  bool orthographic;
  Vector3 position;
  Vector3 euler;
  Rect viewport;
  Vector3 world;  // a point in front of the camera
};

// Takes a point to the screen and back, then casts a ray through the same pixel, for both
// projections with turned cameras and partial viewports. An error in one direction shows up as a
// mismatch.
TEST_F(CameraTest, WorldToScreenAndBackReturnsThePointAndRaysPassThroughIt) {
  const std::vector<ProjectionCase> cases = {
      {"perspective at origin", false, {0, 0, 0}, {0, 0, 0}, {0, 0, 1, 1}, {1.5f, -2, 10}},
      {"perspective looking down", false, {0, 12, -9}, {50, 20, 0}, {0, 0, 1, 1}, {2, 0.5f, 6}},
      {"perspective in a corner viewport",
       false,
       {3, 1, -4},
       {5, -30, 10},
       {0.5f, 0.25f, 0.5f, 0.5f},
       {-1, 2, 3}},
      {"orthographic", true, {0, 10, 0}, {90, 0, 0}, {0, 0, 1, 1}, {3, 0, -4}},
      {"orthographic tilted, half viewport", true, {-2, 5, -5}, {30, 45, 0}, {0, 0.5f, 1, 0.5f}, {1, 1, 1}},
  };
  for (const auto& c : cases) {
    // A new engine per row keeps the previous row's camera out of this one.
    Engine engine;
    GameObject* o = GameObject::Create("Camera");
    o->transform().SetPosition(c.position);
    o->transform().SetEulerAngles(c.euler);
    Camera* camera = o->AddComponent<Camera>();
    camera->orthographic = c.orthographic;
    camera->orthographicSize = 7;
    camera->rect = c.viewport;

    Vector3 screen = camera->WorldToScreenPoint(c.world);
    // Screen z is the distance along the camera's forward axis, not the straight line to the
    // point: the first row gives 10, though the point is about 10.3 away.
    float depth = Vector3::Dot(c.world - c.position, o->transform().forward());
    EXPECT_NEAR(screen.z, depth, 1e-3f) << c.name;
    Rect pixels = camera->pixelRect();
    EXPECT_TRUE(pixels.Contains({screen.x, screen.y}))
        << c.name << " lands at " << screen.x << ", " << screen.y;
    ExpectNear(camera->ScreenToWorldPoint(screen), c.world, 2e-3f, c.name);

    Ray ray = camera->ScreenPointToRay({screen.x, screen.y});
    EXPECT_NEAR(ray.direction.Magnitude(), 1.0f, 1e-5f) << c.name;
    // The point lies on the ray, in front of its origin.
    Vector3 toPoint = c.world - ray.origin;
    // The direction has length 1, so this dot product is the distance along the ray to the spot
    // nearest the point. That spot equals the point just when the ray passes through it.
    float along = Vector3::Dot(toPoint, ray.direction);
    EXPECT_GT(along, 0) << c.name;
    ExpectNear(ray.GetPoint(along), c.world, 5e-3f, c.name);

    Vector3 viewport = camera->WorldToViewportPoint(c.world);
    ExpectNear(camera->ViewportToScreenPoint(viewport), screen, 1e-2f, c.name);
  }
}

struct ScreenPlaceCase {
  const char* name;
  Vector3 world;
  Vector2 expectedViewport;  // where a camera at the origin looking along +z must put it
};

TEST_F(CameraTest, ScreenOriginIsBottomLeftWithYUp) {
  Engine engine;
  Camera* camera = GameObject::Create("Camera")->AddComponent<Camera>();
  camera->fieldOfView = 90;  // tan(45°) = 1: at depth d the view spans ±d vertically, ±d·aspect across
  float aspect = 576.0f / 1280.0f;
  const std::vector<ScreenPlaceCase> cases = {
      {"centre", {0, 0, 5}, {0.5f, 0.5f}},
      {"top edge", {0, 5, 5}, {0.5f, 1.0f}},
      {"bottom edge", {0, -5, 5}, {0.5f, 0.0f}},
      {"right edge", {5 * aspect, 0, 5}, {1.0f, 0.5f}},
      {"bottom left quarter", {-2.5f * aspect, -2.5f, 5}, {0.25f, 0.25f}},
  };
  for (const auto& c : cases) {
    // For the last row, y = -2.5 in a view spanning -5 to 5 gives 2.5 / 10 = 0.25, which is pixel
    // 320 of 1280; x lands at 0.25 × 576 = 144.
    Vector3 v = camera->WorldToViewportPoint(c.world);
    EXPECT_NEAR(v.x, c.expectedViewport.x, 1e-4f) << c.name;
    EXPECT_NEAR(v.y, c.expectedViewport.y, 1e-4f) << c.name;
    Vector3 s = camera->WorldToScreenPoint(c.world);
    EXPECT_NEAR(s.x, c.expectedViewport.x * 576, 1e-2f) << c.name;
    EXPECT_NEAR(s.y, c.expectedViewport.y * 1280, 1e-2f) << c.name;
  }
}

TEST_F(CameraTest, OrthographicRaysAreParallelAndStartOnTheNearPlane) {
  Engine engine;
  GameObject* o = GameObject::Create("Camera");
  o->transform().SetPosition({0, 10, 0});
  o->transform().SetEulerAngles({90, 0, 0});  // looking straight down
  Camera* camera = o->AddComponent<Camera>();
  camera->orthographic = true;
  camera->orthographicSize = 4;
  camera->nearClipPlane = 1;
  for (Vector2 p : {Vector2{0, 0}, Vector2{288, 640}, Vector2{575, 1279}}) {
    Ray ray = camera->ScreenPointToRay(p);
    ExpectNear(ray.direction, {0, -1, 0}, 1e-5f, "down");
    // The camera is at height 10 and the near plane is 1 below it, whichever pixel is asked for.
    EXPECT_NEAR(ray.origin.y, 9, 1e-4f);
  }
  // The view is 8 units tall and 8 × 576/1280 wide, centred under the camera.
  Ray corner = camera->ScreenPointToRay({0, 0});
  // Half the height is 4 and the aspect 0.45, so the left edge is at x = -1.8.
  EXPECT_NEAR(corner.origin.x, -4 * 576.0f / 1280.0f, 1e-3f);
}

// A tagged camera wins over an earlier one, but it must be enabled and its object active; failing
// either, the choice falls back to the first camera.
TEST_F(CameraTest, MainIsTheTaggedEnabledCameraOrTheFirst) {
  Engine engine;
  EXPECT_EQ(Camera::main(), nullptr);
  Camera* first = GameObject::Create("A")->AddComponent<Camera>();
  EXPECT_EQ(Camera::main(), first);
  GameObject* taggedObject = GameObject::Create("B");
  taggedObject->SetTag("MainCamera");
  Camera* tagged = taggedObject->AddComponent<Camera>();
  EXPECT_EQ(Camera::main(), tagged);
  tagged->SetEnabled(false);
  EXPECT_EQ(Camera::main(), first);
  taggedObject->SetActive(true);
  tagged->SetEnabled(true);
  taggedObject->SetActive(false);
  EXPECT_EQ(Camera::main(), first);
  {
    // The newest engine is the current one while it lives; after this block the outer engine's
    // cameras are found again.
    Engine other;  // another engine's cameras are not this one's
    EXPECT_EQ(Camera::main(), nullptr);
  }
  EXPECT_EQ(Camera::main(), first);

  first->depth = 5;
  Camera* early = GameObject::Create("C")->AddComponent<Camera>();
  early->depth = -2;
  std::vector<Camera*> order = Camera::allCameras();
  // The tagged camera is left out because its object is inactive. The other two are sorted by
  // rising depth, so -2 comes before 5 although it was created later.
  ASSERT_EQ(order.size(), 2u);
  EXPECT_EQ(order[0], early);
  EXPECT_EQ(order[1], first);
}

// Despite its name, CullsLayer answers true for a layer the camera draws. Layers outside 0 to 31
// have no bit in the mask and must give false; shifting a 32-bit value by -1 or 32 would be
// undefined.
TEST_F(CameraTest, CullingMaskSelectsLayers) {
  Engine engine;
  Camera* camera = GameObject::Create("Camera")->AddComponent<Camera>();
  camera->cullingMask = (1u << 0) | (1u << 5);
  EXPECT_TRUE(camera->CullsLayer(0));
  EXPECT_TRUE(camera->CullsLayer(5));
  EXPECT_FALSE(camera->CullsLayer(4));
  EXPECT_FALSE(camera->CullsLayer(-1));
  EXPECT_FALSE(camera->CullsLayer(32));
}

}  // namespace
}  // namespace sky
