/*
 * Checks where UI elements end up on the screen once canvas scale, anchors, transforms, layout
 * groups and the safe area have all had their say. Each test builds elements through the fixture,
 * changes their fields or the screen, and compares their corners in pixels with values worked out
 * by hand. Corners follow edits to the rectangle fields without a frame, while layout groups, the
 * safe area and the exchange with the Transform are read after an engine step. Pixel y grows
 * upwards, so the top of the screen is the largest y.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutGroup.h"
#include "tests/engine/ui/UiFixture.h"

namespace sky::test {
namespace {

using ui::RectTransform;

// Screen pixels of the bottom-left and top-right corners.
Rect ScreenRect(const RectTransform& rt) {
  // Corners run from bottom-left through top-left and top-right to bottom-right, so 0 and 2 are
  // opposite. Their difference is a proper rectangle only while the element is not rotated; the
  // rotation test reads the corners itself.
  Vector2 c[4];
  rt.GetWorldCorners(c);
  return {c[0].x, c[0].y, c[2].x - c[0].x, c[2].y - c[0].y};
}

void ExpectRect(const Rect& actual, const Rect& expected, float eps = 0.01f) {
  EXPECT_NEAR(actual.x, expected.x, eps);
  EXPECT_NEAR(actual.y, expected.y, eps);
  EXPECT_NEAR(actual.width, expected.width, eps);
  EXPECT_NEAR(actual.height, expected.height, eps);
}

// Adds nothing to the fixture; it gives these tests a name of their own.
class RectTransformTest : public UiFixture {};

TEST_F(RectTransformTest, CanvasScalesByHeightOnEveryScreen) {
  struct Case {
    int width, height;
    float scale;
    Vector2 canvasSize;
    Rect badge;  // top-left badge, 20 in and 30 down, 100 × 50, in screen pixels
  };
  // The scale is height / 1280, and the canvas is the screen divided by it: 1080 × 1920 gives 1.5
  // and a canvas of 720 × 1280. There the badge's top is at 1920 - 30 × 1.5 = 1875 and its bottom
  // 75 lower, at 1800.
  const std::vector<Case> cases = {
      {576, 1280, 1, {576, 1280}, {20, 1200, 100, 50}},
      {1080, 2400, 1.875f, {576, 1280}, {37.5f, 2250, 187.5f, 93.75f}},
      {720, 1280, 1, {720, 1280}, {20, 1200, 100, 50}},
      {1080, 1920, 1.5f, {720, 1280}, {30, 1800, 150, 75}},
  };
  RectTransform& badge = Element("Badge", nullptr, {100, 50}, {20, -30});
  // With anchors and pivot all in the top-left corner, the position is the distance from that
  // corner of the canvas, and the pivot is the badge's own top-left.
  badge.anchorMin = badge.anchorMax = badge.pivot = {0, 1};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
    Screen::SetSize(c.width, c.height);
    // Checked before the step on purpose: scale, canvas size and corners must already match the
    // new screen size. Only the Transform's position waits for a pass.
    EXPECT_NEAR(canvas->scaleFactor(), c.scale, 1e-5f);
    EXPECT_NEAR(canvas->canvasSize().x, c.canvasSize.x, 0.01f);
    EXPECT_NEAR(canvas->canvasSize().y, c.canvasSize.y, 0.01f);
    ExpectRect(ScreenRect(badge), c.badge);
    engine.Step();
    // After a pass the Transform's position is the pivot in screen pixels.
    EXPECT_NEAR(badge.transform().position().x, c.badge.x, 0.01f);
    // The pivot is at the top of the badge, so its height on the screen is the top edge and not y.
    EXPECT_NEAR(badge.transform().position().y, c.badge.yMax(), 0.01f);
  }
}

TEST_F(RectTransformTest, ChildrenArePlacedInTheirParentsRectangle) {
  RectTransform& panel = Element("Panel", nullptr, {300, 200}, {50, 100});
  struct Case {
    const char* name;
    Vector2 anchorMin, anchorMax, pivot, position, size;
    Rect screen;
  };
  // The panel spans x 188..488 and y 640..840 on the 576 × 1280 screen.
  const std::vector<Case> cases = {
      {"centre of the panel", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {20, 20}, {328, 730, 20, 20}},
      {"top-right corner, inset", {1, 1}, {1, 1}, {1, 1}, {-10, -10}, {40, 30}, {438, 800, 40, 30}},
      {"stretched, 10 inside", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -20}, {198, 650, 280, 180}},
      {"bottom half", {0, 0}, {1, 0.5f}, {0.5f, 0}, {0, 0}, {0, 0}, {188, 640, 300, 100}},
  };
  RectTransform& child = Element("Child", &panel.gameObject());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // One child is reused, so each case sets all five fields.
    child.anchorMin = c.anchorMin, child.anchorMax = c.anchorMax, child.pivot = c.pivot;
    child.anchoredPosition = c.position, child.sizeDelta = c.size;
    ExpectRect(ScreenRect(child), c.screen);
  }
}

TEST_F(RectTransformTest, OffsetsAndEdgeInsetsEditTheSameFields) {
  RectTransform& rt = Element("Bar");
  rt.StretchToParent();
  rt.SetOffsetMin({10, 20});
  rt.SetOffsetMax({-30, -40});
  // The offsets are the distances of the two corners from their anchors: 10 + 30 comes off the
  // width and 20 + 40 off the height.
  ExpectRect(ScreenRect(rt), {10, 20, 576 - 40, 1280 - 60});
  // Pins the vertical axis to the top edge, 1280 - 100 = 1180, with a height of 50. The horizontal
  // axis stays stretched, which the next call relies on.
  rt.SetInsetAndSizeFromParentEdge(ui::RectEdge::Top, 100, 50);
  Rect r = ScreenRect(rt);
  EXPECT_NEAR(r.yMax(), 1180, 0.01f);
  EXPECT_NEAR(r.height, 50, 0.01f);
  // Sets the resulting size, not sizeDelta. With anchors 576 apart, 200 wide means a sizeDelta of
  // 200 - 576 = -376.
  rt.SetSizeWithCurrentAnchors(0, 200);  // stretched across: 200 wide in total
  EXPECT_NEAR(ScreenRect(rt).width, 200, 0.01f);
}

TEST_F(RectTransformTest, MovingTheTransformMovesTheElement) {
  RectTransform& rt = Element("Moved", nullptr, {100, 100}, {10, 20});
  // This step brings the Transform's local position up to date with the layout, so the move below
  // starts from the element's real place.
  engine.Step();
  Vector3 p = rt.transform().localPosition();
  rt.transform().SetLocalPosition({p.x + 50, p.y - 5, p.z});  // what a position tween does
  engine.Step();
  // The move is carried into the anchored position as a difference, 10 + 50 and 20 - 5. Without
  // that the layout would put the element back.
  EXPECT_NEAR(rt.anchoredPosition.x, 60, 1e-4f);
  EXPECT_NEAR(rt.anchoredPosition.y, 15, 1e-4f);
  ExpectRect(ScreenRect(rt), {288 + 60 - 50, 640 + 15 - 50, 100, 100});
}

TEST_F(RectTransformTest, ScaleAndRotationTurnAroundThePivot) {
  RectTransform& rt = Element("Pop", nullptr, {100, 40}, {0, 0});
  // The pivot is the bottom-left corner, which therefore sits at the screen's centre and stays
  // there; scaling grows the element only up and to the right.
  rt.pivot = {0, 0};
  rt.transform().SetLocalScale({2, 3, 1});
  ExpectRect(ScreenRect(rt), {288, 640, 200, 120});
  // Resets the scale so that the rotation is measured on the plain 100 × 40 element.
  rt.transform().SetLocalScale({1, 1, 1});
  rt.transform().SetLocalEulerAngles({0, 0, 90});
  Vector2 c[4];
  rt.GetWorldCorners(c);
  EXPECT_NEAR(c[3].x, 288, 1e-3f);  // the bottom-right corner swung up above the pivot
  EXPECT_NEAR(c[3].y, 740, 1e-3f);
}

TEST_F(RectTransformTest, HorizontalGroupPlacesItsChildrenInARow) {
  RectTransform& row = Element("Row", nullptr, {400, 100});
  auto* group = row.gameObject().AddComponent<ui::HorizontalLayoutGroup>();
  group->padding = {10, 20, 5, 5};
  group->spacing = 5;
  // With expansion on, the spare 130 would be shared out as wider cells. Off, it stays outside the
  // three children, and the alignment decides where it goes.
  group->childForceExpandWidth = false;
  group->childAlignment = ui::TextAnchor::MiddleCenter;
  std::vector<RectTransform*> items = {&Element("A", &row.gameObject(), {100, 40}),
                                       &Element("B", &row.gameObject(), {50, 60}),
                                       &Element("C", &row.gameObject(), {80, 20})};
  engine.Step();
  // The row spans x 88..488, y 590..690; the three (230 wide + 10 spacing) are centred in the padded space.
  const float left = 88 + 10 + (400 - 30 - 240) * 0.5f;
  // Across the row each child is centred at y 640, the middle of the padded space 595..685, so a
  // height of 40 starts at 620 and a height of 60 at 610.
  ExpectRect(ScreenRect(*items[0]), {left, 620, 100, 40});
  ExpectRect(ScreenRect(*items[1]), {left + 105, 610, 50, 60});
  ExpectRect(ScreenRect(*items[2]), {left + 160, 630, 80, 20});
}

TEST_F(RectTransformTest, VerticalGroupSharesHeightByFlexibleWeight) {
  RectTransform& column = Element("Column", nullptr, {200, 300});
  auto* group = column.gameObject().AddComponent<ui::VerticalLayoutGroup>();
  group->childControlWidth = group->childControlHeight = true;
  // Without forced expansion the spare height follows the flexible weights alone. The header has
  // none and keeps its 50; the body takes the rest, 300 - 50 - 10 = 240.
  group->childForceExpandHeight = false;
  group->spacing = 10;
  RectTransform& header = Element("Header", &column.gameObject());
  auto* fixed = header.gameObject().AddComponent<ui::LayoutElement>();
  fixed->preferredHeight = 50;
  RectTransform& body = Element("Body", &column.gameObject());
  body.gameObject().AddComponent<ui::LayoutElement>()->flexibleHeight = 1;
  RectTransform& ignored = Element("Badge", &column.gameObject(), {30, 30});
  // An ignored child takes no height and adds no gap. Counting it would make the body shorter than
  // the 240 expected below.
  ignored.gameObject().AddComponent<ui::LayoutElement>()->ignoreLayout = true;
  engine.Step();
  // The column spans y 490..790.
  ExpectRect(ScreenRect(header), {188, 740, 200, 50});
  ExpectRect(ScreenRect(body), {188, 490, 200, 240});
  ExpectRect(ScreenRect(ignored), {273, 625, 30, 30});  // left where it was
}

TEST_F(RectTransformTest, GridWithFixedColumnsAndAFitterSizesItsContent) {
  // The width fits three columns exactly, 3 × 100 + 2 × 15 = 330. The height starts at 0 and has
  // to come from the fitter.
  RectTransform& content = Element("Content", nullptr, {330, 0});
  // A pivot on the top edge makes the content grow downwards when the fitter sets its height, so
  // the first row stays where it is.
  content.pivot = {0.5f, 1};
  auto* grid = content.gameObject().AddComponent<ui::GridLayoutGroup>();
  grid->cellSize = {100, 80};
  grid->spacing = {15, 10};
  grid->constraint = ui::GridConstraint::FixedColumnCount;
  grid->constraintCount = 3;
  auto* fitter = content.gameObject().AddComponent<ui::ContentSizeFitter>();
  fitter->verticalFit = ui::ContentSizeFitter::FitMode::PreferredSize;
  // The cells all share one name, so they are kept by pointer and picked by index.
  std::vector<RectTransform*> cells;
  for (int i = 0; i < 7; ++i)
    cells.push_back(&Element("Cell", &content.gameObject()));
  engine.Step();
  EXPECT_NEAR(content.rect().height, 3 * 80 + 2 * 10, 0.01f);
  // The top edge stays at the pivot (screen y 640); cell 4 is the middle of the second row.
  ExpectRect(ScreenRect(*cells[4]), {123 + 115, 640 - 90 - 80, 100, 80});
  ExpectRect(ScreenRect(*cells[6]), {123, 640 - 180 - 80, 100, 80});
}

TEST_F(RectTransformTest, SafeAreaFitsTheScreensSafeRectangle) {
  struct Case {
    const char* name;
    int width, height;
    Rect safe;
    Rect expected;
  };
  // Safe rectangles are in screen pixels from the bottom-left, so a top notch shortens the height
  // and leaves y at 0. The last one spans x -50..650 and is cut to the screen's 0..576.
  const std::vector<Case> cases = {
      {"no notch", 576, 1280, {0, 0, 576, 1280}, {0, 0, 576, 1280}},
      {"top notch", 576, 1280, {0, 0, 576, 1200}, {0, 0, 576, 1200}},
      {"notch and home bar on a big phone", 1080, 2400, {0, 60, 1080, 2250}, {0, 60, 1080, 2250}},
      {"landscape cut-out", 2400, 1080, {90, 0, 2220, 1080}, {90, 0, 2220, 1080}},
      {"bad report past the screen is clamped", 576, 1280, {-50, 0, 700, 1200}, {0, 0, 576, 1200}},
  };
  RectTransform& area = Element("SafeArea");
  area.gameObject().AddComponent<ui::SafeArea>();
  RectTransform& header = Element("Header", &area.gameObject(), {0, 100});
  // Stretched along the top edge of the safe area, the header shows that children follow it: its
  // top must stay at the safe top in each case.
  header.anchorMin = {0, 1}, header.anchorMax = {1, 1}, header.pivot = {0.5f, 1};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Screen::SetSize(c.width, c.height);
    Screen::SetSafeArea(c.safe);
    engine.Step();
    // The looser tolerance leaves room for rounding on the way from pixels to canvas units and
    // back on the large screens.
    ExpectRect(ScreenRect(area), c.expected, 0.05f);
    EXPECT_NEAR(ScreenRect(header).yMax(), c.expected.yMax(), 0.05f);
  }
}

TEST_F(RectTransformTest, SimulatedNotchSurvivesAResize) {
  RectTransform& area = Element("SafeArea");
  area.gameObject().AddComponent<ui::SafeArea>();
  // Here 80 is taken from the top and 40 from the bottom, so the area starts at y 40 and is 120
  // shorter than the screen.
  ui::SafeArea::SetSimulatedInsets({80, 40, 0, 0});
  engine.Step();
  ExpectRect(ScreenRect(area), {0, 40, 576, 1280 - 120});
  Screen::SetSize(720, 1600);
  engine.Step();
  // The insets are applied again to the new size, still in pixels and not scaled with it, and the
  // screen itself reports the reduced rectangle.
  ExpectRect(Screen::safeArea(), {0, 40, 720, 1600 - 120});
  ExpectRect(ScreenRect(area), {0, 40, 720, 1600 - 120});
  // The insets are set through the class and not on this element, so the test removes them itself
  // and checks that the full screen is back.
  ui::SafeArea::ClearSimulatedInsets();
  engine.Step();
  ExpectRect(ScreenRect(area), {0, 0, 720, 1600});
}

}  // namespace
}  // namespace sky::test
