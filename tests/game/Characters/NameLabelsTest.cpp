// Name labels on a 576 x 1280 screen: two at one spot (the player's stays, the other fades), one past the
// right edge (moved back inside), one behind the camera (hidden).
#include "game/Characters/NameLabels.h"

#include <gtest/gtest.h>

namespace sky {
namespace {

constexpr Vector2 SCREEN{576, 1280};
constexpr float MARGIN = 8;

TEST(NameLabelsTest, OverlapsFadeAndEdgesPushLabelsBackOnScreen) {
  const std::vector<NameLabelBox> labels = {
      {.centre = {300, 600},
       .size = {120, 30},
       .depth = 10,
       .isPlayer = false},  // nearer, but not the player
      {.centre = {310, 605}, .size = {120, 30}, .depth = 14, .isPlayer = true},
      {.centre = {600, 1300},
       .size = {100, 30},
       .depth = 20,
       .isPlayer = false},                                                        // past the top-right corner
      {.centre = {200, 200}, .size = {100, 30}, .depth = -3, .isPlayer = false},  // behind the camera
  };
  const std::vector<NameLabelPlacement> placed = PlaceNameLabels(labels, SCREEN, MARGIN);
  ASSERT_EQ(placed.size(), labels.size());

  struct Expected {
    Vector2 centre;
    float opacity;
  };
  const Expected expected[] = {
      {{300, 600}, NAME_LABEL_OVERLAPPED_OPACITY},
      {{310, 605}, 1},
      {{SCREEN.x - MARGIN - 50, SCREEN.y - MARGIN - 15}, 1},
      {{200, 200}, 0},
  };
  for (size_t i = 0; i < labels.size(); ++i) {
    EXPECT_FLOAT_EQ(placed[i].centre.x, expected[i].centre.x) << i;
    EXPECT_FLOAT_EQ(placed[i].centre.y, expected[i].centre.y) << i;
    EXPECT_FLOAT_EQ(placed[i].opacity, expected[i].opacity) << i;
  }
}

TEST(NameLabelsTest, NearerLabelsWinAmongOpponentsAndApartLabelsStayShown) {
  const std::vector<NameLabelBox> labels = {
      {.centre = {100, 100}, .size = {80, 20}, .depth = 30},
      {.centre = {120, 105}, .size = {80, 20}, .depth = 12},  // nearer: it stays
      {.centre = {400, 900}, .size = {80, 20}, .depth = 40},  // far from both
  };
  const std::vector<NameLabelPlacement> placed = PlaceNameLabels(labels, SCREEN, MARGIN);
  EXPECT_FLOAT_EQ(placed[0].opacity, NAME_LABEL_OVERLAPPED_OPACITY);
  EXPECT_FLOAT_EQ(placed[1].opacity, 1);
  EXPECT_FLOAT_EQ(placed[2].opacity, 1);
}

TEST(NameLabelsTest, ALabelWiderThanTheScreenIsCentred) {
  const std::vector<NameLabelPlacement> placed =
      PlaceNameLabels({{.centre = {10, 640}, .size = {700, 30}, .depth = 5}}, SCREEN, MARGIN);
  EXPECT_FLOAT_EQ(placed[0].centre.x, SCREEN.x * 0.5f);
}

}  // namespace
}  // namespace sky
