/*
 * Builds small UI scenes through the fixture, has the module turn them into a draw list, and
 * checks the vertices, indices and commands that come out. The screen is 576 by 1280 pixels with y
 * pointing up, so an element without an offset is centred on (288, 640), and a 100 pixel square
 * spans x 238 to 338 and y 590 to 690; most expected numbers derive from this. Shapes are judged
 * by the area and bounds of their opaque triangles, so a test need not know how they were cut up.
 * Some tests also cast a pointer ray, since drawing and hit testing must agree on order and
 * clipping.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/Text.h"
#include "tests/engine/ui/UiFixture.h"

namespace sky::test {
namespace {

// Vertices and area of the fully opaque part of a draw list's triangles.
struct Coverage {
  // Inside out on purpose: the right edge is 1e9 - 2e9 = -1e9. A list without opaque vertices
  // gives the same rectangle, with its negative size.
  Rect bounds{1e9f, 1e9f, -2e9f, -2e9f};
  float area = 0;
  int opaqueVertices = 0;
};

Coverage OpaqueCoverage(const DrawList2D& list) {
  Coverage c;
  float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
  for (const UiVertex& v : list.vertices) {
    // Soft edges are made of vertices with zero alpha that lie outside the shape, and these would
    // widen the bounds.
    if (v.color.a <= 0) continue;
    ++c.opaqueVertices;
    x0 = std::fmin(x0, v.position.x), y0 = std::fmin(y0, v.position.y);
    x1 = std::fmax(x1, v.position.x), y1 = std::fmax(y1, v.position.y);
  }
  c.bounds = {x0, y0, x1 - x0, y1 - y0};
  // Indices come in threes; the condition also stops before an incomplete last triangle.
  for (size_t i = 0; i + 2 < list.indices.size(); i += 3) {
    const UiVertex& a = list.vertices[list.indices[i]];
    const UiVertex& b = list.vertices[list.indices[i + 1]];
    const UiVertex& d = list.vertices[list.indices[i + 2]];
    // One transparent corner is enough to make the triangle part of the soft edge, so it adds
    // nothing to the area.
    if (a.color.a <= 0 || b.color.a <= 0 || d.color.a <= 0) continue;
    // Half the cross product of two edges, made positive so that the winding does not matter. The
    // sum equals the covered area only while the triangles do not overlap.
    c.area += std::fabs((b.position.x - a.position.x) * (d.position.y - a.position.y) -
                        (d.position.x - a.position.x) * (b.position.y - a.position.y)) *
              0.5f;
  }
  return c;
}

class DrawListTest : public UiFixture {
 protected:
  // Passes on the module's list by reference and without a copy, so read what is needed from one
  // build before starting the next.
  const DrawList2D& Build() { return module->BuildDrawList(); }
};

TEST_F(DrawListTest, RoundedImageHasSoftRoundCornersInsideItsRectangle) {
  ui::Image& image = ImageElement("Rounded", nullptr, {100, 100});
  image.cornerRadius = 20;
  const DrawList2D& list = Build();
  ASSERT_EQ(list.commands.size(), 1u);
  EXPECT_EQ(list.commands[0].material, UiMaterial::Solid);
  // 8 segments per corner at this size: 36 outline points, each with a transparent fringe twin.
  EXPECT_EQ(list.vertices.size(), 72u);
  // A fan over 36 outline points has 34 triangles. The fringe adds two for each of the 36 edges,
  // which makes 72.
  EXPECT_EQ(list.commands[0].indexCount, (34u + 72u) * 3);
  // The corners take away (4 - π) · 400, about 343. The polygon's flat sides cost about 8 more,
  // which the area tolerance of 10 allows for.
  Coverage c = OpaqueCoverage(list);
  EXPECT_NEAR(c.bounds.x, 238, 1e-3f);
  EXPECT_NEAR(c.bounds.xMax(), 338, 1e-3f);
  // A square loses (4 − π) r² to round corners.
  EXPECT_NEAR(c.area, 10000 - (4 - Mathf::PI) * 400, 10);
  for (const UiVertex& v : list.vertices) {
    // The fringe may reach slightly beyond the rectangle, so the limit applies to transparent
    // vertices with 1.5 pixels to spare.
    EXPECT_GE(v.position.x, 238 - 1.5f);
    EXPECT_LE(v.position.y, 690 + 1.5f);
    // No opaque vertex near the cut-off corner.
    if (v.color.a > 0) {
      // With radius 20 the arc passes the square's corner at a distance of 20 · (√2 - 1), about
      // 8.28. A nearer opaque vertex would mean the corner was not rounded.
      EXPECT_GT(Vector2::Distance(v.position, {238, 590}), 8.2f);
    }
  }
}

TEST_F(DrawListTest, PixelsPerUnitMultiplierTightensTheCorners) {
  ui::Image& image = ImageElement("Pill", nullptr, {200, 60});
  image.cornerRadius = 100;  // wider than the bar is tall: a pill
  // The radius is limited to half the shorter side, here 60 / 2.
  EXPECT_FLOAT_EQ(image.EffectiveCornerRadius({0, 0, 200, 60}), 30);
  image.pixelsPerUnitMultiplier = 10;
  // The multiplier divides the requested radius before the limit applies: 100 / 10 = 10. Dividing
  // the limited 30 would give 3.
  EXPECT_FLOAT_EQ(image.EffectiveCornerRadius({0, 0, 200, 60}), 10);
}

TEST_F(DrawListTest, FillsShowTheRightPartOfTheShape) {
  struct Case {
    const char* name;
    ui::Image::FillMethod method;
    // For radial fills 0 is the bottom, 1 the right, 2 the top and 3 the left. For straight fills
    // 0 is the left or bottom and 1 the opposite side.
    int origin;
    bool clockwise;
    float amount;
    float area;
    Rect bounds;  // of the opaque part, relative to the image's bottom-left
  };
  using F = ui::Image::FillMethod;
  // Radial fills sweep by angle, not by area. An eighth from the right covers the triangle between
  // the centre, the middle of the right side and the top right corner: half of a 50 by 50
  // quadrant, so 1250, with the whole quadrant as its bounds.
  const std::vector<Case> cases = {
      {"quarter from the top, clockwise", F::Radial360, 2, true, 0.25f, 2500, {50, 50, 50, 50}},
      {"half from the bottom, anticlockwise", F::Radial360, 0, false, 0.5f, 5000, {50, 0, 50, 100}},
      {"three quarters from the left, clockwise", F::Radial360, 3, true, 0.75f, 7500, {0, 0, 100, 100}},
      {"an eighth from the right, anticlockwise", F::Radial360, 1, false, 0.125f, 1250, {50, 50, 50, 50}},
      {"full", F::Radial360, 0, true, 1, 10000, {0, 0, 100, 100}},
      {"horizontal from the left", F::Horizontal, 0, true, 0.3f, 3000, {0, 0, 30, 100}},
      {"horizontal from the right", F::Horizontal, 1, true, 0.3f, 3000, {70, 0, 30, 100}},
      {"vertical from the top", F::Vertical, 1, true, 0.5f, 5000, {0, 50, 100, 50}},
  };
  ui::Image& image = ImageElement("Fill", nullptr, {100, 100});
  image.type = ui::Image::Type::Filled;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    image.fillMethod = c.method;
    image.fillOrigin = c.origin;
    image.fillClockwise = c.clockwise;
    image.fillAmount = c.amount;
    Coverage cover = OpaqueCoverage(Build());
    EXPECT_NEAR(cover.area, c.area, 1);
    // 238 and 590 are the image's left and bottom on the screen; subtracting them makes the result
    // relative, like the table.
    EXPECT_NEAR(cover.bounds.x - 238, c.bounds.x, 1e-2f);
    EXPECT_NEAR(cover.bounds.y - 590, c.bounds.y, 1e-2f);
    EXPECT_NEAR(cover.bounds.width, c.bounds.width, 1e-2f);
    EXPECT_NEAR(cover.bounds.height, c.bounds.height, 1e-2f);
  }
  image.fillAmount = 0;
  // An empty fill must produce no command at all, not one with nothing in it.
  EXPECT_TRUE(Build().commands.empty());
}

TEST_F(DrawListTest, RadialFillOfACircleStaysRound) {
  ui::Image& image = ImageElement("Timer", nullptr, {100, 100});
  image.cornerRadius = 50;
  image.type = ui::Image::Type::Filled;
  image.fillMethod = ui::Image::FillMethod::Radial360;
  image.fillOrigin = 2;
  // The direction is left at its default, which is clockwise, so half a turn from the top covers
  // the right side.
  image.fillAmount = 0.5f;
  Coverage c = OpaqueCoverage(Build());
  EXPECT_NEAR(c.area, Mathf::PI * 2500 * 0.5f, 40);  // half a disc, up to the polygon's flat sides
  EXPECT_NEAR(c.bounds.x, 288, 1e-2f);               // the right half
}

TEST_F(DrawListTest, MasksClipTheirChildrenAndCullWhatIsOutside) {
  ui::RectTransform& outer = Element("Outer", nullptr, {200, 200});
  outer.gameObject().AddComponent<ui::RectMask2D>();
  ui::RectTransform& inner = Element("Inner", &outer.gameObject(), {100, 300}, {50, 0});
  inner.gameObject().AddComponent<ui::RectMask2D>();
  ImageElement("Clipped", &inner.gameObject(), {400, 400});
  ImageElement("Gone", &outer.gameObject(), {50, 50}, {500, 0});  // far outside the mask
  ImageElement("Free", nullptr, {10, 10});
  const DrawList2D& list = Build();
  // Clipped and unclipped images cannot share a command, because the clip rectangle belongs to the
  // command.
  ASSERT_EQ(list.commands.size(), 2u);
  const UiDrawCommand& clipped = list.commands[0];
  EXPECT_TRUE(clipped.clipped);
  // The outer mask spans x 188..388, y 540..740; the inner one x 288..388, y 490..790: they meet in between.
  EXPECT_EQ(clipped.clip, (Rect{288, 540, 100, 200}));
  // Two triangles: the image is not cut to the mask, but keeps its full quad and leaves the
  // cutting to the clip rectangle.
  EXPECT_EQ(clipped.indexCount, 6u);  // only "Clipped"; "Gone" was culled
  EXPECT_FALSE(list.commands[1].clipped);
}

TEST_F(DrawListTest, ClippedAwayPartsDoNotCatchThePointer) {
  ui::RectTransform& view = Element("View", nullptr, {200, 200});
  view.gameObject().AddComponent<ui::RectMask2D>();
  ImageElement("Wide", &view.gameObject(), {500, 100});
  EXPECT_NE(module->RaycastTopmost({288, 640}), nullptr);
  // The image reaches from x = 38 to 538, but the mask ends at 388.
  EXPECT_EQ(module->RaycastTopmost({480, 640}), nullptr);  // on the image, but outside the mask
}

TEST_F(DrawListTest, NeighboursWithTheSameLookShareOneCommand) {
  for (int i = 0; i < 10; ++i)
    ImageElement("Tile", nullptr, {20, 20}, {float(i * 25 - 100), 0});
  EXPECT_EQ(Build().commands.size(), 1u);
  ui::RectTransform& label = Element("Label", nullptr, {200, 50});
  auto* text = label.gameObject().AddComponent<ui::Text>();
  text->font = std::make_shared<FakeFont>();
  text->text = "AB";
  ImageElement("After", nullptr, {20, 20});
  const DrawList2D& list = Build();
  // The text needs another material and texture, so it splits the batch. The last image matches
  // the tiles, but it has to be drawn after the text and so cannot join their command.
  ASSERT_EQ(list.commands.size(), 3u);
  EXPECT_EQ(list.commands[1].material, UiMaterial::SdfText);
  EXPECT_EQ(list.commands[1].texture.image, text->font->Atlas());
  // Two glyphs with two triangles each.
  EXPECT_EQ(list.commands[1].indexCount, 12u);
}

TEST_F(DrawListTest, CanvasesDrawBySortingOrder) {
  GameObject* overlay = ui::RectTransform::CreateUiObject("Overlay", nullptr);
  overlay->AddComponent<ui::CanvasScaler>();
  auto* overlayCanvas = overlay->AddComponent<ui::Canvas>();
  ImageElement("Top", overlay, {10, 10}).color = Color::Red();
  ImageElement("Bottom", nullptr, {10, 10}).color = Color::Blue();
  overlayCanvas->sortingOrder = -1;
  // Later vertices are painted over earlier ones, so the last vertex tells which canvas is on top.
  EXPECT_EQ(Build().vertices.back().color, Color::Blue());
  overlayCanvas->sortingOrder = 1;
  EXPECT_EQ(Build().vertices.back().color, Color::Red());
  overlayCanvas->SetEnabled(false);
  // Only the quad of "Bottom" remains.
  EXPECT_EQ(Build().vertices.size(), 4u);
}

TEST_F(DrawListTest, NestedCanvasesHideTheirTreeOrSortOnTheirOwn) {
  ui::RectTransform& popup = Element("Popup", nullptr, {300, 300});
  auto* popupCanvas = popup.gameObject().AddComponent<ui::Canvas>();
  ImageElement("PopupBack", &popup.gameObject(), {100, 100}).color = Color::Red();
  GameObject* overlay = ui::RectTransform::CreateUiObject("Overlay", nullptr);
  overlay->AddComponent<ui::CanvasScaler>();
  overlay->AddComponent<ui::Canvas>()->sortingOrder = 5;
  ImageElement("OverlayBack", overlay, {100, 100}).color = Color::Blue();
  // Without overrideSorting a nested canvas keeps its place in the parent's order.
  EXPECT_EQ(Build().vertices.back().color, Color::Blue());  // part of the main canvas, below the overlay
  popupCanvas->overrideSorting = true;
  popupCanvas->sortingOrder = 10;
  EXPECT_EQ(Build().vertices.back().color, Color::Red());  // now above it
  // Both images cover the middle of the screen, so the ray must choose by the same order as the
  // drawing.
  EXPECT_EQ(module->RaycastTopmost({288, 640}), engine.Find("PopupBack"));
  popupCanvas->SetEnabled(false);
  EXPECT_EQ(Build().vertices.size(), 4u);  // only the overlay is left
  EXPECT_EQ(module->RaycastTopmost({288, 640}), engine.Find("OverlayBack"));
}

TEST_F(DrawListTest, GroupOpacityAndTintMultiplyIntoTheVertices) {
  ui::RectTransform& panel = Element("Panel", nullptr, {200, 200});
  auto* group = panel.gameObject().AddComponent<ui::CanvasGroup>();
  group->alpha = 0.5f;
  ui::Image& image = ImageElement("Image", &panel.gameObject(), {100, 100});
  image.color = {1, 0.5f, 1, 0.8f};
  image.SetTint({0.5f, 1, 1, 1});
  const DrawList2D& list = Build();
  ASSERT_FALSE(list.vertices.empty());
  // Alpha is 0.8 of the image times 0.5 of the group. Red is 1 · 0.5 and green 0.5 · 1, from
  // colour times tint.
  EXPECT_NEAR(list.vertices[0].color.a, 0.4f, 1e-6f);
  EXPECT_NEAR(list.vertices[0].color.r, 0.5f, 1e-6f);
  EXPECT_NEAR(list.vertices[0].color.g, 0.5f, 1e-6f);
  group->alpha = 0;
  EXPECT_TRUE(Build().commands.empty());  // nothing to draw, but it still catches the pointer
  EXPECT_EQ(module->RaycastTopmost({288, 640}), &image.gameObject());
}

TEST_F(DrawListTest, GradientsColourByPosition) {
  ui::Image& image = ImageElement("Sky", nullptr, {100, 100});
  image.gradient = ui::Image::Gradient::Vertical;
  image.gradientFrom = Color::Black();
  image.gradientTo = Color::White();
  for (const UiVertex& v : Build().vertices) {
    // Height within the image from 0 at the bottom to 1 at the top, which is also the expected
    // grey between black and white.
    float t = (v.position.y - 590) / 100;
    EXPECT_NEAR(v.color.r, t, 1e-5f);
    EXPECT_NEAR(v.color.a, 1, 1e-5f);
  }
}

TEST_F(DrawListTest, RawImageShowsItsTextureThroughTheUvRectangle) {
  ui::RectTransform& rt = Element("Picture", nullptr, {100, 50});
  auto* raw = rt.gameObject().AddComponent<ui::RawImage>();
  raw->texture.image = std::make_shared<sky::Image>();
  raw->uvRect = {0.25f, 0, 0.5f, 1};
  const DrawList2D& list = Build();
  ASSERT_EQ(list.commands.size(), 1u);
  EXPECT_EQ(list.commands[0].texture.image, raw->texture.image);
  ASSERT_EQ(list.vertices.size(), 4u);
  EXPECT_EQ(list.vertices[0].uv, (Vector2{0.25f, 0}));
  // Vertex 2 is the corner opposite vertex 0: u runs from 0.25 to 0.25 + 0.5, and v over the full
  // height.
  EXPECT_EQ(list.vertices[2].uv, (Vector2{0.75f, 1}));
}

TEST_F(DrawListTest, TextIsSharpAtTheSizeItIsShown) {
  ui::RectTransform& rt = Element("Label", nullptr, {300, 100});
  auto* text = rt.gameObject().AddComponent<ui::Text>();
  text->font = std::make_shared<FakeFont>();
  text->fontSize = 40;
  text->text = "A<size=20>B</size><b>C</b><color=#FF000080>D";
  const DrawList2D& small = Build();
  ASSERT_EQ(small.commands.size(), 3u);  // 40, 20, 40 px: a sharpness change each time
  // Sharpness grows with the size in screen pixels, one unit for every 4. It is stored per
  // command, so a change of font size starts a new one.
  EXPECT_FLOAT_EQ(small.commands[0].sdfSharpness, 40 / 4.0f);
  EXPECT_FLOAT_EQ(small.commands[1].sdfSharpness, 20 / 4.0f);
  // A, B and D take one quad each and the bold C two, at 4 vertices per quad.
  EXPECT_EQ(small.vertices.size(), 4u * 5);  // bold C is drawn twice
  // The last two hex digits of the colour tag are alpha: 80 is 128 of 255.
  EXPECT_NEAR(small.vertices.back().color.a, 128 / 255.0f, 1e-4f);
  EXPECT_EQ(small.vertices.back().color.r, 1);
  Screen::SetSize(1152, 2560);  // twice the pixels: twice as sharp
  EXPECT_FLOAT_EQ(Build().commands[0].sdfSharpness, 80 / 4.0f);
}

// Recolours what it is given and checks that the positions still lie within the element's own
// rectangle, with a little slack for rounding.
class RedModifier : public ui::VertexModifier {
 public:
  void ModifyVertices(std::span<UiVertex> vertices, const Rect& rect) override {
    for (UiVertex& v : vertices) {
      v.color = Color::Red();
      EXPECT_TRUE(v.position.x >= rect.x - 1e-3f && v.position.x <= rect.xMax() + 1e-3f);  // element space
    }
  }
};

TEST_F(DrawListTest, VertexModifiersSeeElementSpaceVertices) {
  // The offset of 100 moves the image away from the centre, so element and screen coordinates
  // clearly differ. On the screen its left edge is 288 + 100 - 50 = 338.
  ui::Image& image = ImageElement("Tinted", nullptr, {100, 100}, {100, 100});
  image.gameObject().AddComponent<RedModifier>();
  const DrawList2D& list = Build();
  ASSERT_EQ(list.vertices.size(), 4u);
  EXPECT_EQ(list.vertices[0].color, Color::Red());
  EXPECT_NEAR(OpaqueCoverage(list).bounds.x, 338, 1e-3f);  // mapped to the screen afterwards
}

TEST_F(DrawListTest, ASteadyFrameReusesTheListsMemory) {
  for (int i = 0; i < 50; ++i)
    ImageElement("Tile", nullptr, {20, 20}, {float(i), 0}).cornerRadius = 5;
  // The first build may still grow the buffers; only the later ones must manage without new
  // memory.
  Build();
  const DrawList2D& list = Build();
  const UiVertex* vertices = list.vertices.data();
  const uint32_t* indices = list.indices.data();
  Build();
  // An unchanged address shows that the buffer was refilled in place. A list that grew, or was
  // made anew for each frame, would normally have moved.
  EXPECT_EQ(list.vertices.data(), vertices);
  EXPECT_EQ(list.indices.data(), indices);
}

}  // namespace
}  // namespace sky::test
