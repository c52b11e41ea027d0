/*
 * Checks the geometry that trails and text produce, without drawing anything. The first trail test
 * moves an object under a virtual clock, so that frame counts translate into exact times, and
 * looks at the recorded points and the ribbon built from them. The text tests set fields on a
 * TextMesh, ask for its mesh and read glyph corners by index, which relies on four vertices per
 * glyph in reading order.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/render/TextMesh.h"
#include "engine/render/TrailRenderer.h"

namespace sky {
namespace {

class Mover final : public Component {
 public:
  Vector3 velocity{6, 0, 0};
  void Update() override { transform().Translate(velocity * Time::deltaTime()); }
};

TEST(TrailRendererTest, PointsFollowTheObjectAndExpireAfterTheTrailTime) {
  Engine engine;
  // Fixes the frame time, so 30 frames are 0.5 s however fast the machine runs.
  engine.UseVirtualClock(1.0f / 60.0f);
  GameObject* o = GameObject::Create("Block");
  auto* mover = o->AddComponent<Mover>();
  auto* trail = o->AddComponent<TrailRenderer>();
  trail->time = 0.5f;
  trail->minVertexDistance = 0.25f;
  engine.StepFrames(30);  // 3 units in 0.5 s: a point every 0.25 units
  // Movement comes in steps of 0.1, so the first frame past a spacing of 0.25 is at 0.3. That
  // makes 3 / 0.3 = 10 points instead of the ideal 12, and the tolerance admits both.
  EXPECT_NEAR(trail->positionCount(), 12, 2);
  // Starts at 1 because each point is compared with the one before it; the small allowance is for
  // float rounding.
  for (int i = 1; i < trail->positionCount(); ++i)
    EXPECT_GE(Vector3::Distance(trail->GetPosition(i), trail->GetPosition(i - 1)), 0.25f - 1e-4f);

  const Mesh& ribbon = trail->BuildRenderMesh({0, 0, -10});
  // Two points with two vertices each is the least that makes a ribbon, and the lookups from the
  // back need them.
  ASSERT_GE(ribbon.vertices.size(), 4u);
  // Full width at the object, thinning to nothing at the tail; the tail is transparent.
  float headWidth = Vector3::Distance(ribbon.vertices[ribbon.vertices.size() - 2], ribbon.vertices.back());
  EXPECT_NEAR(headWidth, trail->startWidth, 0.02f);
  EXPECT_LT(ribbon.colors.front().a, 0.3f);
  EXPECT_NEAR(ribbon.colors.back().a, 1.0f, 0.05f);

  trail->emitting = false;
  // 40 frames are about 0.67 s, longer than the trail time.
  engine.StepFrames(40);  // everything older than 0.5 s is gone and nothing new came
  EXPECT_EQ(trail->positionCount(), 0);
  EXPECT_TRUE(trail->BuildRenderMesh({0, 0, -10}).indices.empty());

  trail->emitting = true;
  engine.StepFrames(10);
  EXPECT_GT(trail->positionCount(), 0);
  // Clear takes effect at once, with no step needed.
  trail->Clear();
  EXPECT_EQ(trail->positionCount(), 0);
  mover->velocity = {};
}

TEST(TrailRendererTest, StartAndEndColoursAreTheGradientEnds) {
  Engine engine;
  auto* trail = GameObject::Create("T")->AddComponent<TrailRenderer>();
  trail->SetStartColor(Color::Red());
  trail->SetEndColor(Color::Blue().WithAlpha(0));
  EXPECT_EQ(trail->startColor(), Color::Red());
  EXPECT_EQ(trail->colorGradient.Evaluate(1), Color::Blue().WithAlpha(0));
  // Halfway between opaque red and transparent blue, both red and alpha are (1 + 0) / 2 = 0.5.
  Color middle = trail->colorGradient.Evaluate(0.5f);
  EXPECT_NEAR(middle.r, 0.5f, 1e-5f);
  EXPECT_NEAR(middle.a, 0.5f, 1e-5f);
}

// The block lies on the opposite side of its anchor: anchored at the upper right, it extends left
// and down, so its centre is at -0.5 of its size on both axes.
struct AnchorCase {
  TextAnchor anchor;
  float expectX;  // where the text block's centre sits, in units of its size
  float expectY;
};

TEST(TextMeshTest, AnchorPlacesTheBlockAroundTheOrigin) {
  Engine engine;
  auto* text = GameObject::Create("Label")->AddComponent<TextMesh>();
  text->text = "Hello";
  text->characterSize = 2;
  const std::vector<AnchorCase> cases = {
      {TextAnchor::MiddleCenter, 0, 0},
      {TextAnchor::LowerLeft, 0.5f, 0.5f},
      {TextAnchor::UpperRight, -0.5f, -0.5f},
      {TextAnchor::MiddleLeft, 0.5f, 0},
  };
  for (const auto& c : cases) {
    text->anchor = c.anchor;
    const Mesh& mesh = text->BuildMesh();
    // Five glyphs, each a quad of two triangles with three indices apiece, make 30.
    ASSERT_EQ(mesh.indices.size(), 5u * 6u);
    Vector2 size = text->size();
    Bounds b = mesh.bounds();
    // Glyph quads carry a little padding, so compare loosely.
    EXPECT_NEAR(b.center.x, c.expectX * size.x, 0.15f * size.x) << int(c.anchor);
    EXPECT_NEAR(b.center.y, c.expectY * size.y, 0.2f * size.y) << int(c.anchor);
  }
}

TEST(TextMeshTest, LinesStackDownAndAlignmentLinesThemUp) {
  Engine engine;
  auto* text = GameObject::Create("Label")->AddComponent<TextMesh>();
  text->text = "One";
  float oneLine = text->size().y;
  text->text = "One\nlonger line";
  float twoLines = text->size().y;
  // Taking the difference isolates the line step from the height of a single line.
  EXPECT_NEAR(twoLines - oneLine, text->ResolvedFont()->LineHeight() * text->characterSize, 1e-4f);

  text->alignment = TextAlignment::Left;
  text->anchor = TextAnchor::UpperLeft;
  const Mesh& left = text->BuildMesh();
  // Copied out as a plain float, because the next BuildMesh may rewrite the mesh behind this
  // reference.
  float firstLineMinX = left.vertices[0].x;
  float secondLineMinX = left.vertices[3 * 4].x;  // first glyph of line two ("One" has three)
  EXPECT_NEAR(firstLineMinX, secondLineMinX, 0.05f);

  text->alignment = TextAlignment::Right;
  const Mesh& right = text->BuildMesh();
  // Third glyph, second corner: index 2 * 4 + 1 = 9. Counting back 3 from the end gives the same
  // corner of the last glyph.
  float firstLineMaxX = right.vertices[2 * 4 + 1].x;  // right edge of 'e'
  float lastMaxX = right.vertices[right.vertices.size() - 3].x;
  EXPECT_NEAR(firstLineMaxX, lastMaxX, 0.1f);

  // Unchanged text is not rebuilt.
  uint64_t version = text->BuildMesh().version();
  EXPECT_EQ(text->BuildMesh().version(), version);
  text->color = Color::Red();
  // Colour is stored per vertex, so changing it alone has to cause a rebuild.
  EXPECT_NE(text->BuildMesh().version(), version);
  EXPECT_EQ(text->BuildMesh().colors[0], Color::Red());
}

}  // namespace
}  // namespace sky
