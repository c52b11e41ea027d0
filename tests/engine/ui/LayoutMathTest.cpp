/*
 * Checks the arithmetic behind UI layout with plain numbers and no engine, canvas or components.
 * The first group of tests covers rectangles: placing one in its parent, the scale for a screen
 * size, and anchors that cover a given area. The second covers sharing space among children in a
 * row, across it and in a grid, and the totals a container asks for. Most tests are tables of
 * inputs with results worked out by hand, compared within a small tolerance because the code works
 * in floats.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/ui/LayoutMath.h"
#include "engine/ui/RectLayout.h"

namespace sky::test {
namespace {

using ui::AxisSlot;
using ui::LayoutProperties;

constexpr float EPS = 1e-3f;
// Given as x, y, width and height with the origin in the middle, so the edges lie at ±288 and
// ±640. These are the coordinates the expected pivot positions use.
const Rect CANVAS{-288, -640, 576, 1280};

// The expected rect is measured from the element's own pivot, while pivotPosition is measured in
// the parent's coordinates. For the top-left case the anchor is (-288, 640), the offset {20, -30}
// moves the pivot to (-268, 610), and the rect hangs below it from y -50 to 0.
struct PlacementCase {
  const char* name;
  Vector2 anchorMin, anchorMax, pivot, position, sizeDelta;
  Rect rect;
  Vector2 pivotPosition;
};

TEST(RectLayoutTest, AnchorsPivotsAndOffsetsPlaceTheRectangle) {
  // The size is the span between the anchors plus sizeDelta. Anchors that coincide span nothing,
  // so sizeDelta is the whole size; stretched over the canvas, a delta of -40 gives 576 - 40 =
  // 536.
  const std::vector<PlacementCase> cases = {
      {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100}, {-50, -50, 100, 100}, {0, 0}},
      {"top-left corner", {0, 1}, {0, 1}, {0, 1}, {20, -30}, {100, 50}, {0, -50, 100, 50}, {-268, 610}},
      {"stretched with margins",
       {0, 0},
       {1, 1},
       {0.5f, 0.5f},
       {0, 0},
       {-40, -100},
       {-268, -590, 536, 1180},
       {0, 0}},
      {"bottom bar", {0, 0}, {1, 0}, {0.5f, 0}, {0, 10}, {0, 200}, {-288, 0, 576, 200}, {0, -630}},
      {"right edge, pivot right",
       {1, 0.5f},
       {1, 0.5f},
       {1, 0.5f},
       {-10, 0},
       {80, 40},
       {-80, -20, 80, 40},
       {278, 0}},
  };
  for (const PlacementCase& c : cases) {
    SCOPED_TRACE(c.name);
    ui::RectPlacement p =
        ui::PlaceInParent(CANVAS, c.anchorMin, c.anchorMax, c.pivot, c.position, c.sizeDelta);
    EXPECT_NEAR(p.rect.x, c.rect.x, EPS);
    EXPECT_NEAR(p.rect.y, c.rect.y, EPS);
    EXPECT_NEAR(p.rect.width, c.rect.width, EPS);
    EXPECT_NEAR(p.rect.height, c.rect.height, EPS);
    EXPECT_NEAR(p.pivotPosition.x, c.pivotPosition.x, EPS);
    EXPECT_NEAR(p.pivotPosition.y, c.pivotPosition.y, EPS);
  }
}

TEST(RectLayoutTest, ScalerFollowsHeightWidthOrTheirMix) {
  struct Case {
    Vector2 screen;
    float match;
    float scale;
  };
  // A match of 1 follows the height (2400 / 1280 = 1.875) and 0 the width (1080 / 576 = 1.875). In
  // between, the ratios mix as powers and not as a plain average: 1152 × 1280 has ratios 2 and 1,
  // and halfway gives √2, not 1.5.
  const std::vector<Case> cases = {
      {{576, 1280}, 1, 1},       {{1080, 2400}, 1, 1.875f},      {{1080, 1920}, 1, 1.5f},
      {{1080, 1920}, 0, 1.875f}, {{1152, 1280}, 0.5f, 1.41421f}, {{288, 640}, 1, 0.5f},
      {{0, 640}, 1, 1},  // no screen yet: neutral
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.screen.x << "x" << c.screen.y << " match " << c.match);
    EXPECT_NEAR(ui::ScreenMatchScale(c.screen, {576, 1280}, c.match), c.scale, 1e-4f);
  }
}

TEST(RectLayoutTest, AnchorsCoveringAnAreaAreClampedToTheParent) {
  struct Case {
    Rect area;
    Vector2 min, max;
  };
  // Anchors are fractions of the parent measured from its bottom-left corner: a top edge at 540 is
  // (540 + 640) / 1280 = 0.921875. An area reaching past the parent is cut to 0..1, so the result
  // never leaves it.
  const std::vector<Case> cases = {
      {CANVAS, {0, 0}, {1, 1}},
      {{-288, -640, 576, 1180}, {0, 0}, {1, 0.921875f}},               // a 100-unit notch on top
      {{-268, -590, 556, 1230}, {20.0f / 576, 50.0f / 1280}, {1, 1}},  // left and bottom insets
      {{-400, -700, 900, 2000}, {0, 0}, {1, 1}},                       // larger than the parent
  };
  for (const Case& c : cases) {
    ui::AnchorBox box = ui::AnchorsCovering(CANVAS, c.area);
    EXPECT_NEAR(box.min.x, c.min.x, 1e-5f);
    EXPECT_NEAR(box.min.y, c.min.y, 1e-5f);
    EXPECT_NEAR(box.max.x, c.max.x, 1e-5f);
    EXPECT_NEAR(box.max.y, c.max.y, 1e-5f);
  }
}

// One row of children as input and their slots as output. Each child is {min, preferred,
// flexible}, and spacing reads as leading padding, trailing padding, gap and alignment from 0 to
// 1. The ownSizes are what a child keeps when control is off.
struct RowCase {
  const char* name;
  std::vector<LayoutProperties> children;
  std::vector<float> ownSizes;
  float available;
  ui::AxisSpacing spacing;
  bool control;
  std::vector<AxisSlot> expected;
};

void ExpectSlots(const std::vector<AxisSlot>& actual, const std::vector<AxisSlot>& expected) {
  // Has to end the helper on a mismatch, because the loop indexes both vectors up to the expected
  // length. The looser tolerance below suits expected values written with two decimals.
  ASSERT_EQ(actual.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(testing::Message() << "child " << i);
    EXPECT_NEAR(actual[i].position, expected[i].position, 0.01f);
    EXPECT_NEAR(actual[i].size, expected[i].size, 0.01f);
  }
}

TEST(LayoutMathTest, RowSharesSpaceByMinPreferredAndFlexible) {
  const std::vector<LayoutProperties> fixed = {{100, 100, 0}, {50, 50, 0}, {80, 80, 0}};
  const std::vector<LayoutProperties> expanded = {{100, 100, 1}, {50, 50, 1}, {80, 80, 1}};
  const std::vector<float> own = {100, 50, 80};
  const ui::AxisSpacing padded{10, 20, 5, 0};
  // With padding 10 and 20, the three children and two gaps take 240 of 370, leaving 130.
  // Alignment 0.5 starts them at 10 + 65 = 75 and alignment 1 at 140. With equal flexible weights
  // each child gets 130 / 3 = 43.33 more. Squeezed into 150, each goes the same share, (150 - 60)
  // / (230 - 60) = 0.529, of the way from min to preferred: 20 + 80 × 0.529 = 62.35.
  const std::vector<RowCase> cases = {
      {"fixed, leading", fixed, own, 400, padded, false, {{10, 100}, {115, 50}, {170, 80}}},
      {"fixed, centred", fixed, own, 400, {10, 20, 5, 0.5f}, false, {{75, 100}, {180, 50}, {235, 80}}},
      {"fixed, trailing", fixed, own, 400, {10, 20, 5, 1}, false, {{140, 100}, {245, 50}, {300, 80}}},
      {"controlled and expanded",
       expanded,
       own,
       400,
       padded,
       true,
       {{10, 143.33f}, {158.33f, 93.33f}, {256.67f, 123.33f}}},
      {"expanded cells, own sizes",
       expanded,
       own,
       400,
       padded,
       false,
       {{10, 100}, {158.33f, 50}, {256.67f, 80}}},
      {"squeezed between min and preferred",
       {{20, 100, 0}, {20, 50, 0}, {20, 80, 0}},
       own,
       150,
       {},
       true,
       {{0, 62.35f}, {62.35f, 35.88f}, {98.24f, 51.76f}}},
      {"below the minimum keeps the minimum",
       {{60, 100, 0}, {60, 100, 0}},
       {0, 0},
       100,
       {},
       true,
       {{0, 60}, {60, 60}}},
  };
  for (const RowCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The caller provides one slot per child, sized before the call, and the function fills them
    // in.
    std::vector<AxisSlot> slots(c.children.size());
    ui::ArrangeAlongAxis(c.children, c.ownSizes, c.available, c.spacing, c.control, slots);
    ExpectSlots(slots, c.expected);
  }
}

TEST(LayoutMathTest, AcrossTheRowEachChildFillsWithinItsLimits) {
  const ui::AxisSpacing padded{10, 10, 0, 0.5f};
  // Padding leaves 80 of 100. A preferred 50 is centred at 10 + 15 = 25, a flexible child takes
  // all 80, and a minimum of 120 is kept even though it runs past the far edge.
  const std::vector<RowCase> cases = {
      {"preferred smaller than the space", {{0, 50, 0}}, {50}, 100, padded, true, {{25, 50}}},
      {"flexible fills", {{0, 50, 1}}, {50}, 100, padded, true, {{10, 80}}},
      {"own size, trailing", {{30, 30, 0}}, {30}, 100, {10, 10, 0, 1}, false, {{60, 30}}},
      {"minimum wider than the space", {{120, 150, 0}}, {0}, 100, {10, 10, 0, 0}, true, {{10, 120}}},
  };
  for (const RowCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<AxisSlot> slots(c.children.size());
    ui::ArrangeAcrossAxis(c.children, c.ownSizes, c.available, c.spacing, c.control, slots);
    ExpectSlots(slots, c.expected);
  }
}

TEST(LayoutMathTest, TotalsAddAlongAndTakeTheLargestAcross) {
  const std::vector<LayoutProperties> children = {{10, 100, 1}, {20, 50, 2}};
  // Along the axis the gap counts once between the two children, and padding adds 5 + 5. Across it
  // the children lie side by side, so the gap plays no part and the largest value of each kind is
  // taken.
  ui::AxisSpacing s{5, 5, 10, 0};
  LayoutProperties along = ui::TotalAlongAxis(children, s);
  EXPECT_FLOAT_EQ(along.min, 10 + 20 + 10 + 10);
  EXPECT_FLOAT_EQ(along.preferred, 100 + 50 + 10 + 10);
  EXPECT_FLOAT_EQ(along.flexible, 3);
  LayoutProperties across = ui::TotalAcrossAxis(children, s);
  EXPECT_FLOAT_EQ(across.min, 20 + 10);
  EXPECT_FLOAT_EQ(across.preferred, 100 + 10);
  EXPECT_FLOAT_EQ(across.flexible, 2);
}

TEST(LayoutMathTest, GridPlacesCellsByConstraintAndStartAxis) {
  struct Case {
    const char* name;
    ui::GridSpec grid;
    int count;
    float width, height;
    std::vector<Vector2> positions;  // leading-edge distances of each cell
  };
  // The cell size is left at its default, which the size check in the loop expects to be 100 wide.
  ui::GridSpec base;
  base.spacingX = base.spacingY = 10;
  ui::GridSpec columns = base;
  columns.constraint = ui::GridConstraint::FixedColumnCount;
  columns.constraintCount = 2;
  ui::GridSpec rowsVertical = base;
  rowsVertical.constraint = ui::GridConstraint::FixedRowCount;
  rowsVertical.constraintCount = 2;
  rowsVertical.startAxis = ui::GridAxis::Vertical;
  ui::GridSpec centred = columns;
  centred.alignmentX = centred.alignmentY = 0.5f;
  // Three columns need 3 × 100 + 2 × 10 = 320 and fit into 350, a fourth would need 430. In the
  // centred case two cells make a block of 210 × 100, so it starts at (350 - 210) / 2 = 70 and
  // (500 - 100) / 2 = 200.
  const std::vector<Case> cases = {
      {"as many as fit", base, 5, 350, 500, {{0, 0}, {110, 0}, {220, 0}, {0, 110}, {110, 110}}},
      {"two columns", columns, 5, 350, 500, {{0, 0}, {110, 0}, {0, 110}, {110, 110}, {0, 220}}},
      {"two rows, column by column",
       rowsVertical,
       5,
       350,
       500,
       {{0, 0}, {0, 110}, {110, 0}, {110, 110}, {220, 0}}},
      {"centred", centred, 2, 350, 500, {{70, 200}, {180, 200}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<AxisSlot> x(size_t(c.count)), y(size_t(c.count));
    ui::ArrangeGrid(c.grid, c.count, c.width, c.height, x, y);
    for (size_t i = 0; i < c.positions.size(); ++i) {
      EXPECT_NEAR(x[i].position, c.positions[i].x, EPS) << "cell " << i;
      EXPECT_NEAR(y[i].position, c.positions[i].y, EPS) << "cell " << i;
      EXPECT_FLOAT_EQ(x[i].size, 100);
    }
  }
}

TEST(LayoutMathTest, GridAsksForItsRowsAndColumns) {
  ui::GridSpec grid;
  grid.spacingX = grid.spacingY = 10;
  grid.paddingLeft = grid.paddingRight = grid.paddingTop = grid.paddingBottom = 5;
  grid.constraint = ui::GridConstraint::FixedColumnCount;
  grid.constraintCount = 3;
  // Third argument 0 asks for the width and 1 for the height. Three columns need 3 × 100 + 2 × 10
  // + 10 = 330, and seven cells in three columns make three rows, hence the same height.
  EXPECT_FLOAT_EQ(ui::GridLayoutProperties(grid, 7, 0, 0).preferred, 330);
  EXPECT_FLOAT_EQ(ui::GridLayoutProperties(grid, 7, 1, 0).preferred, 330);
  grid.constraint = ui::GridConstraint::Flexible;
  // Without a fixed count the height depends on the width passed in: 230 less 10 of padding holds
  // two columns (210), so seven cells need four rows, 4 × 100 + 3 × 10 + 10 = 440.
  EXPECT_FLOAT_EQ(ui::GridLayoutProperties(grid, 7, 1, 230).preferred, 440);  // 2 columns → 4 rows
}

}  // namespace
}  // namespace sky::test
