#include "tools/leveltool/LevelLayout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tools/leveltool/LevelConstants.h"

namespace sky::leveltool {
namespace {

// Both steps write to the same list, so a caller finds the message in one place whether the text
// failed to parse or the parsed level could not be laid out. A failed parse ends here and layout
// never sees half a description.
std::optional<LevelLayout> LayOut(const std::string& text, const std::string& file,
                                  std::vector<std::string>& errors) {
  std::optional<LevelDescription> description = ParseLevelDescription(text, file, errors);
  if (!description) return std::nullopt;
  return LayOutLevel(*description, errors);
}

// Read in binary so that the text reaches the parser byte for byte, without line-end conversion.
std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// A character standing at `point` has ground of `island` under its feet.
bool StandsOn(const IslandLayout& island, sky::Vector3 point) {
  const std::vector<GroundBox> ground = island.WorldGround();
  // The probe's centre is lifted by its own radius, so its lowest point is at the feet. Touching a
  // box is not enough: its top must also be within a millimetre of the point's height, which rules
  // out the flank of a higher box.
  for (const GroundBox* box : ProbeGround(point + sky::Vector3{0, GROUND_PROBE_RADIUS, 0}, ground))
    if (std::fabs(box->TopY() - point.y) < 1e-3f) return true;
  return false;
}

// What every laid-out level must be, whatever its description: the bridges climb exactly to the next
// island in whole steps, their feet and tops are on ground, the stages chain their inputs and have room for
// their characters' blocks.
void ExpectPlayable(const LevelLayout& level, const std::string& what) {
  // Adds the level's name to every failure below; the nested traces add the stage and the bridge.
  SCOPED_TRACE(what);
  ASSERT_FALSE(level.stages.empty());
  // The first island fixes the height of the whole level at 0, and its characters come from the
  // "level" line because no earlier stage feeds it.
  EXPECT_FLOAT_EQ(level.stages.front().island.origin.y, 0);
  EXPECT_EQ(level.stages.front().inputs, level.characters);
  EXPECT_EQ(level.stages.front().spawnPlaces.size(), size_t(level.characters));
  for (size_t i = 0; i < level.stages.size(); ++i) {
    const StageLayout& stage = level.stages[i];
    SCOPED_TRACE(stage.name);
    // The last stage climbs to the podium, so the same checks run on every stage without a special
    // case. The podium takes no inputs, hence the separate condition below.
    const IslandLayout& next = i + 1 < level.stages.size() ? level.stages[i + 1].island : level.podium.island;
    if (i + 1 < level.stages.size()) {
      // One character for each way the player can leave by.
      EXPECT_EQ(level.stages[i + 1].inputs,
                int(stage.bridges.size() + stage.elevators.size() + stage.trampolines.size()));
    }
    for (const ElevatorLayout& elevator : stage.elevators) {
      // The elevator's position is relative to the island, so the origin is added; worldExit is
      // already in world space. Ground is looked for half a metre further along +z, where the
      // player steps off.
      EXPECT_TRUE(StandsOn(stage.island, stage.island.origin + elevator.position));
      EXPECT_NEAR(elevator.worldExit.y, next.origin.y, 1e-4f);
      EXPECT_TRUE(StandsOn(next, elevator.worldExit + sky::Vector3{0, 0, 0.5f}));
    }
    for (const TrampolineLayout& trampoline : stage.trampolines) {
      EXPECT_TRUE(StandsOn(stage.island, stage.island.origin + trampoline.position));
      EXPECT_NEAR(trampoline.worldLand.y, next.origin.y, 1e-4f);
      EXPECT_TRUE(StandsOn(next, trampoline.worldLand));
    }
    EXPECT_EQ(stage.spawnPlaces.size(), size_t(stage.inputs));
    // Blocks are counted in grid cells that are free for them. With 8 blocks per character, a
    // stage taking 6 characters needs 48 cells.
    EXPECT_GE(stage.blockCells, stage.inputs * BLOCKS_PER_INPUT);
    EXPECT_GT(next.origin.y, stage.island.origin.y);
    for (const BridgeLayout& bridge : stage.bridges) {
      SCOPED_TRACE("Bridge" + std::to_string(bridge.number));
      float rise = next.origin.y - stage.island.origin.y;
      // Rounded rather than truncated, because a float quotient can fall just short of a whole
      // number. The next line then proves that the climb really is whole steps: 3.5 m gives 14
      // pieces, and 14 * 0.25 is 3.5 again.
      EXPECT_EQ(bridge.pieces, int(std::lround(rise / RISE)));
      EXPECT_FLOAT_EQ(float(bridge.pieces) * RISE, rise);
      EXPECT_NEAR(bridge.worldTop.y, next.origin.y, 1e-4f);
      // Turns go up to 40 degrees, whose cosine is about 0.77, so the steepest permitted turn
      // still passes.
      EXPECT_GT(bridge.forward.z, 0.7f);  // always climbing towards +z
      // Foot on the lower ground, with the Start marker behind it; past the top, the upper ground.
      EXPECT_TRUE(StandsOn(stage.island, bridge.worldFoot + bridge.forward * (RUN * 0.5f)));
      EXPECT_TRUE(StandsOn(stage.island, bridge.worldFoot - bridge.forward * START_BEHIND_FOOT));
      EXPECT_TRUE(StandsOn(next, bridge.worldTop + bridge.forward * 0.25f));
      // Where passing characters are put: the End marker moved one metre along +z.
      EXPECT_TRUE(StandsOn(next, bridge.worldTop + bridge.forward * END_PAST_TOP + sky::Vector3{0, 0, 1}));
      // No ground of the next island reaches into the bridge's last step.
      sky::Vector3 lastStep =
          bridge.worldTop - bridge.forward * (RUN * 0.5f) - sky::Vector3{0, RISE * 0.5f, 0};
      // The probed point lies half a tread back from the top and half a step below it. A box of
      // the next island that covers it, with its top above and its bottom below, would stand in
      // the way of a character on the final step.
      for (const GroundBox& box : next.WorldGround())
        EXPECT_FALSE(box.ContainsXZ(lastStep) && box.TopY() > lastStep.y && box.BottomY() < lastStep.y);
    }
  }
  ASSERT_EQ(level.podium.places.size(), 3u);
  // Places are ordered from first to third, each strictly lower than the one before.
  EXPECT_GT(level.podium.places[0].y, level.podium.places[1].y);
  EXPECT_GT(level.podium.places[1].y, level.podium.places[2].y);
}

// Runs over whatever .level files the folder holds, so a newly added level is checked without
// touching this test.
TEST(LevelLayoutTest, EveryCommittedDescriptionIsPlayable) {
  int described = 0;
  for (const auto& entry :
       std::filesystem::directory_iterator(std::string(SKYSTAIRS_SOURCE_DIR) + "/tools/leveltool/levels")) {
    if (entry.path().extension() != ".level") continue;
    ++described;
    std::vector<std::string> errors;
    std::optional<LevelLayout> level =
        LayOut(ReadFile(entry.path()), entry.path().filename().string(), errors);
    ASSERT_TRUE(level) << errors.front();
    ExpectPlayable(*level, entry.path().filename().string());
  }
  // Without a minimum, a moved or empty folder would let the loop check nothing and still pass.
  EXPECT_GE(described, 5);
}

// Mixes straight and turned bridges on one stage, from the smallest turn of 5 degrees to the
// largest of 40, so the tops end at different distances and the next island needs ground reaching
// out to the nearer ones.
TEST(LevelLayoutTest, TurnedBridgesLandOnJettiesOfTheNextIsland) {
  const std::string text = R"(level characters=3
stage width=18 depth=14 climb=4
bridge x=-5 dir=left angle=30
bridge x=0
bridge x=5 dir=right angle=12
stage width=26 depth=12 climb=2.5
bridge x=-4 dir=left angle=40
bridge x=4
bridge x=8 dir=right angle=5
podium width=24
)";
  std::vector<std::string> errors;
  std::optional<LevelLayout> level = LayOut(text, "Turns.level", errors);
  ASSERT_TRUE(level) << errors.front();
  ExpectPlayable(*level, "turns");
  const StageLayout& first = level->stages[0];
  // A climb of 4 m in steps of 0.25 m.
  EXPECT_EQ(first.bridges[0].pieces, 16);
  // Left turns have a negative yaw and right turns a positive one.
  EXPECT_FLOAT_EQ(first.bridges[0].yaw, -30);
  EXPECT_FLOAT_EQ(first.bridges[2].yaw, 12);
  // The next island stands back far enough for the furthest corner of any top edge.
  float backEdge = level->stages[1].island.origin.z - level->stages[1].island.depth * 0.5f;
  for (const BridgeLayout& bridge : first.bridges) {
    // A turned bridge's top edge is not parallel to the island's edge, so one corner sticks out
    // past its middle by sin(yaw) times half the width. At 30 degrees that is a quarter of
    // BRIDGE_WIDTH.
    float reach = std::fabs(std::sin(bridge.yaw * sky::Mathf::DEG_TO_RAD)) * BRIDGE_WIDTH * 0.5f;
    EXPECT_LE(bridge.worldTop.z + reach, backEdge + 1e-4f);
  }
}

TEST(LevelLayoutTest, StraightBridgesMeetTheNextIslandsEdgeWithoutJetties) {
  std::vector<std::string> errors;
  std::optional<LevelLayout> level =
      LayOut("level characters=2\nstage width=12 depth=12 climb=3\nbridge x=-3\nbridge x=3\npodium\n",
             "S.level", errors);
  ASSERT_TRUE(level) << errors.front();
  const IslandLayout& podium = level->podium.island;
  // With straight bridges of equal climb there is nothing to bridge over: the tops lie exactly on
  // the island's back edge, so no part of the ground may have the landing look.
  EXPECT_NEAR(podium.origin.z - podium.depth * 0.5f, level->stages[0].bridges[0].worldTop.z, 1e-4f);
  for (const BoxPart& part : podium.ground)
    EXPECT_NE(part.look, BoxLook::LANDING) << part.name;
}

// Same shape as the parser's table: a label, the level text, and the exact first message expected.
struct LayoutError {
  const char* what;
  std::string text;
  std::string error;
};

TEST(LevelLayoutTest, RefusesLevelsNobodyCouldPlay) {
  const std::string stage2 = "stage width=12 depth=12 climb=3\nbridge x=0\npodium\n";
  const std::vector<LayoutError> cases = {
      {"foot off the side", "level characters=1\nstage width=12 depth=12 climb=3\nbridge x=5.5\n" + stage2,
       "E.level:3: the foot of this bridge is off the stage (its foot must stay within x = -4.50 .. 4.50)"},
      {"bridges into each other",
       "level characters=2\nstage width=14 depth=14 climb=3\nbridge x=-1\nbridge x=1.5\n" + stage2,
       "E.level:4: this bridge runs into bridge 1 (line 3)"},
      {"converging turns",
       "level characters=2\nstage width=14 depth=14 climb=3\nbridge x=-3 dir=right angle=30\n"
       "bridge x=3 dir=left angle=30\nstage width=20 depth=12 climb=3\nbridge x=0\npodium\n",
       "E.level:4: this bridge runs into bridge 1 (line 3)"},
      {"top misses the next island",
       "level characters=1\nstage width=16 depth=12 climb=3\nbridge x=4\nstage width=12 "
       "depth=12 climb=3 x=-8\nbridge x=0\npodium\n",
       "E.level:3: the top of this bridge (x = 4.00) misses Stage2 (x from -12.50 to -3.50)"},
      {"too few blocks", "level characters=6\nstage width=14 depth=8 climb=3\nbridge x=0\npodium\n",
       "E.level:2: Stage1 has ground for 14 blocks; its 6 characters need at least 36"},
      {"more blocks asked for than the ground holds",
       "level characters=2\nstage width=12 depth=12 climb=3 blocks=20\nbridge x=-3\nbridge x=3\npodium\n",
       "E.level:2: Stage1 has ground for 24 blocks; its 2 characters need at least 40"},
      {"too narrow for the spawn row",
       "level characters=6\nstage width=10 depth=40 climb=3\nbridge x=0\npodium\n",
       "E.level:2: the stage is too narrow for a row of 6 spawn places (it needs a width of 12.00)"},
      {"dummy in the air",
       "level characters=1\nstage width=12 depth=12 climb=3\nbridge x=0\ndummy x=9 z=0\npodium\n",
       "E.level:4: the dummy is off the stage"},
      {"elevator into a bridge",
       "level characters=2\nstage width=16 depth=14 climb=3\nbridge x=0\nelevator x=2\n" + stage2,
       "E.level:4: this elevator runs into bridge 1 (line 3)"},
      {"elevator onto the podium",
       "level characters=1\nstage width=16 depth=14 climb=3\nbridge x=-4\nelevator x=4\npodium width=16\n",
       "E.level:4: an elevator on the last stage would lift the player onto the podium; it leads to a stage"},
      {"trampoline onto the podium",
       "level characters=1\nstage width=16 depth=14 climb=3\nbridge x=-4\ntrampoline x=3 z=-2\npodium\n",
       "E.level:4: a trampoline on the last stage would throw the player onto the podium; it leads to a "
       "stage"},
      {"trampoline on a bridge",
       "level characters=1\nstage width=16 depth=14 climb=3\nbridge x=0\ntrampoline x=0 z=6\n" + stage2,
       "E.level:4: the trampoline is off the stage"},
      {"slide off the stage",
       "level characters=1\nstage width=16 depth=12 climb=3\nbridge x=-5\nslide x=4 z=0\n" + stage2,
       "E.level:4: the slide (its steps, deck and chute) reaches off the stage"},
      {"spinner on the island",
       "level characters=1\nstage width=16 depth=12 climb=3\nbridge x=0\nspinner x=5 z=0\n" + stage2,
       "E.level:4: the spinner must turn beside the island (|x| at least 10.50)"},
      {"ladder wall across a turned bridge",
       "level characters=2\nstage width=16 depth=14 climb=4\nbridge x=-2 ladder\nbridge x=2 dir=left "
       "angle=25\n"
       "stage width=20 depth=12 climb=3\nbridge x=0\npodium\n",
       "E.level:4: this bridge runs into bridge 1 (line 3)"},
      {"patch off the edge",
       "level characters=1\nstage width=12 depth=12 climb=3\nbridge x=0\nnotcollectible x=5 z=0 "
       "width=4 depth=2\npodium\n",
       "E.level:4: the not-collectible patch reaches off the stage"},
  };
  for (const LayoutError& c : cases) {
    std::vector<std::string> errors;
    EXPECT_FALSE(LayOut(c.text, "E.level", errors)) << c.what;
    ASSERT_FALSE(errors.empty()) << c.what;
    EXPECT_EQ(errors.front(), c.error) << c.what;
  }
}

// Every prop of a stage, laid out where the game needs it.
TEST(LevelLayoutTest, PropsStandWhereThePlayerCanUseThem) {
  // One of each prop, spaced so that none runs into a bridge or another prop. A second stage is
  // needed because the elevator and the trampoline must lead to a stage.
  const std::string text = R"(level characters=4
water
stage width=22 depth=18 climb=3.5
bridge x=-7
bridge x=-2 ladder
bridge x=2.5
elevator x=7.5
trampoline x=-6 z=-3
slide x=5 z=-4
spinner x=-15 z=0 y=2 period=3
stage width=22 depth=14 climb=3
bridge x=-4
bridge x=4
podium width=14
)";
  std::vector<std::string> errors;
  std::optional<LevelLayout> level = LayOut(text, "Props.level", errors);
  ASSERT_TRUE(level) << errors.front();
  ExpectPlayable(*level, "props");
  EXPECT_TRUE(level->water);
  const StageLayout& first = level->stages[0];
  const IslandLayout& next = level->stages[1].island;
  EXPECT_EQ(level->stages[1].inputs, 5) << "three bridges, the elevator and the trampoline";

  // The ladder: its top a wall's depth ahead of the foot, on a wall that stands on the lower ground.
  const BridgeLayout& ladder = first.bridges[1];
  // The distances below hold only for a ladder, so the test stops if the flag was lost.
  ASSERT_TRUE(ladder.ladder);
  EXPECT_EQ(ladder.pieces, 14);
  // Unlike stairs, a ladder's horizontal reach does not grow with its climb: 14 pieces go up, yet
  // top and foot are only LADDER_WALL_Z apart.
  EXPECT_NEAR(ladder.worldTop.z - ladder.worldFoot.z, LADDER_WALL_Z, 1e-4f);
  bool wall = false;
  // Looks for one box just past the ladder's top that spans the whole climb, here from y = 0 to y
  // = 3.5. A thin slab at the upper level would carry a character but leave nothing behind the
  // rungs, so the bottom is compared as well as the top.
  for (const GroundBox& box : next.WorldGround())
    if (box.ContainsXZ(ladder.worldTop + sky::Vector3{0, 0, 0.25f}) &&
        std::fabs(box.BottomY() - first.island.origin.y) < 1e-3f &&
        std::fabs(box.TopY() - next.origin.y) < 1e-3f)
      wall = true;
  EXPECT_TRUE(wall) << "no wall from the lower ground up to the top of the ladder";

  // The elevator rises the stage's climb; the trampoline lands inside the next island.
  ASSERT_EQ(first.elevators.size(), 1u);
  EXPECT_FLOAT_EQ(first.elevators[0].rise, 3.5f);
  ASSERT_EQ(first.trampolines.size(), 1u);
  EXPECT_NEAR(first.trampolines[0].worldLand.z,
              next.origin.z - next.depth * 0.5f + TRAMPOLINE_LANDING_FROM_BACK, 1e-4f);

  // The slide's deck stands SLIDE_DECK_HEIGHT up, reached by steps of one RISE each; no block lies on any of
  // it, on the pads under the elevator and the trampoline, or on the chute's run-out.
  int steps = 0, notCollectible = 0;
  // Slide parts are recognised by name, so renaming them in the layout breaks these counts. The
  // number 1 refers to the stage's first slide.
  for (const BoxPart& part : first.island.ground) {
    if (part.name.find("Slide1Step") == 0) ++steps;
    if (part.name == "Slide1Deck") {
      EXPECT_FLOAT_EQ(part.center.y + part.size.y * 0.5f, SLIDE_DECK_HEIGHT);
    }
    if (part.notCollectible) ++notCollectible;
  }
  // The deck itself is the last rise, so there is one step fewer than rises: a deck four rises up
  // would have three steps.
  EXPECT_EQ(steps, int(SLIDE_DECK_HEIGHT / RISE) - 1);
  // Each step is closed to blocks too, which is why the count starts from the steps.
  EXPECT_EQ(notCollectible, steps + 4);  // the deck, the run-out and the two pads
  ASSERT_EQ(first.spinners.size(), 1u);
  EXPECT_FLOAT_EQ(first.spinners[0].period, 3);
}

TEST(LevelLayoutTest, MarkersKeepBlocksAway) {
  // Both levels share this base, so any difference in free cells comes from the dummy and the
  // patch alone.
  const std::string base = "level characters=1\nstage width=12 depth=12 climb=3\nbridge x=0\n";
  std::vector<std::string> errors;
  std::optional<LevelLayout> plain = LayOut(base + "podium\n", "P.level", errors);
  std::optional<LevelLayout> marked =
      LayOut(base + "dummy x=0 z=0\nnotcollectible x=-4 z=-2 width=3 depth=3\npodium\n", "P.level", errors);
  ASSERT_TRUE(plain && marked) << errors.front();
  // Grid x = -5, -3, ..., 5 and z = -3.5, -1.5, 0.5, 2.5. The dummy keeps blocks off x = ±1 at z = -1.5
  // and 0.5, the patch off x = -5 and -3 at z = -3.5 and -1.5.
  EXPECT_EQ(plain->stages[0].blockCells, 24);
  // The patch covers x from -5.5 to -2.5 and z from -3.5 to -0.5, so cells centred on its very
  // edge are lost as well. Its four cells and the dummy's four do not overlap, so both are
  // subtracted in full and 16 remain.
  EXPECT_EQ(marked->stages[0].blockCells, 24 - 4 - 4);
}

// The game shares a stage's blocks out evenly and never shows the remainder, so a stage line's block count
// is each character's share exactly, however much ground the island has.
TEST(LevelLayoutTest, ABlockCountIsEachCharactersShare) {
  const std::string first = "level characters=3\nstage width=22 depth=18 climb=3";
  const std::string rest =
      "\nbridge x=-6\nbridge x=0\nbridge x=6\nnotcollectible x=0 z=0 width=4 depth=3\n"
      "stage width=16 depth=12 climb=3\nbridge x=-3\nbridge x=3\npodium\n";
  std::vector<std::string> errors;
  std::optional<LevelLayout> roomy = LayOut(first + rest, "B.level", errors);
  ASSERT_TRUE(roomy) << errors.front();
  const int groundShare = roomy->stages[0].blockCells / roomy->stages[0].inputs;
  for (int blocks : {6, 9, 14}) {
    SCOPED_TRACE("blocks=" + std::to_string(blocks));
    ASSERT_GT(groundShare, blocks);
    std::optional<LevelLayout> level =
        LayOut(first + " blocks=" + std::to_string(blocks) + rest, "B.level", errors);
    ASSERT_TRUE(level) << errors.front();
    const StageLayout& stage = level->stages[0];
    EXPECT_EQ(stage.blockCells / stage.inputs, blocks);
    // Still about the island's middle rather than packed into a corner.
    EXPECT_LT(std::fabs(stage.grid.minX + stage.grid.maxX), 2 * GRID_STEP);
    // A stage without a count keeps all its ground.
    EXPECT_EQ(level->stages[1].blockCells, roomy->stages[1].blockCells);
  }
}

}  // namespace
}  // namespace sky::leveltool
