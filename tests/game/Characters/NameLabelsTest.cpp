// Name labels on a 576 x 1280 screen: two at one spot (the player's stays, the other fades), one past the
// right edge (moved back inside), one behind the camera (hidden).
#include "game/Characters/NameLabels.h"

#include <gtest/gtest.h>

#include "app/AppHost.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/TextMesh.h"
#include "game/Characters/PlayerCharacter.h"
#include "game/Flow/GameManager.h"
#include "game/Level/LevelGenerator.h"
#include "tests/support/TestApp.h"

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

// The player's name on screen: its foot and its height in pixels.
struct LabelOnScreen {
  Vector3 foot;
  float height = 0;
};

LabelOnScreen PlayerLabel() {
  PlayerCharacter* player = LevelGenerator::instance->GetPlayer();
  Transform* text = player->nameTransform.Get()->transform().Find("Text");
  auto* mesh = text->gameObject().GetComponent<TextMesh>();
  Camera* camera = Camera::main();
  const Vector3 foot = text->position();
  const float height = mesh->size().y * text->lossyScale().y;
  const Vector3 top = camera->WorldToScreenPoint(foot + camera->transform().up() * height);
  const Vector3 footOnScreen = camera->WorldToScreenPoint(foot);
  return {footOnScreen, top.y - footOnScreen.y};
}

// Lifted to the top of a tall stack, close under the camera, the name used to be drawn there at its
// world size and grew to fill the screen; it keeps the size it has over a bare head.
TEST(NameLabelsInPlayTest, ATallStackLiftsThePlayersNameButKeepsItsSize) {
  sky::app::AppOptions options;
  options.level = 1;
  options.seed = 1;
  options.autoplayIdle = true;
  sky::test::TestApp app(options);
  ASSERT_TRUE(app.Boot());
  for (int i = 0; i < 3600 && GameManager::CurrentState() != GameManager::State::PLAYING; ++i)
    app.StepFrames(1);
  ASSERT_EQ(GameManager::CurrentState(), GameManager::State::PLAYING);
  app.StepSeconds(0.5f);
  const LabelOnScreen bare = PlayerLabel();
  ASSERT_GT(bare.height, 0);
  LevelGenerator::instance->GetPlayer()->AddExtraBlocks(60, false);
  app.StepSeconds(0.5f);
  const LabelOnScreen tall = PlayerLabel();
  EXPECT_NEAR(tall.height / bare.height, 1.0f, 0.15f) << bare.height << " px bare, " << tall.height << " px";
  EXPECT_GT(tall.foot.y, bare.foot.y + bare.height) << "lifted over the stack";
}

}  // namespace
}  // namespace sky
