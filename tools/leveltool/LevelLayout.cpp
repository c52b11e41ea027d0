#include "tools/leveltool/LevelLayout.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/Matrix4.h"
#include "engine/core/Quaternion.h"
#include "tools/leveltool/LevelConstants.h"

namespace leveltool {
namespace {

sky::Vector3 Heading(float yaw) {
  return sky::Quaternion::Euler(0, yaw, 0) * sky::Vector3::Forward();
}

sky::Vector3 Across(float yaw) {
  return sky::Quaternion::Euler(0, yaw, 0) * sky::Vector3::Right();
}

// A rectangle on the ground laid along a heading: what a bridge (with its jetty and the room beside it)
// covers, seen from above.
struct Strip {
  sky::Vector3 start;  // centre of its near edge
  sky::Vector3 forward;
  sky::Vector3 right;
  float length = 0;
  float halfWidth = 0;
};

// Separating axis test of two rectangles in the xz plane: they overlap unless one of their four edge
// directions separates their projections.
bool StripsOverlap(const Strip& a, const Strip& b) {
  auto project = [](const Strip& s, sky::Vector3 axis, float& min, float& max) {
    sky::Vector3 centre = s.start + s.forward * (s.length * 0.5f);
    float c = sky::Vector3::Dot(centre, axis);
    float r = std::fabs(sky::Vector3::Dot(s.forward, axis)) * s.length * 0.5f +
              std::fabs(sky::Vector3::Dot(s.right, axis)) * s.halfWidth;
    min = c - r;
    max = c + r;
  };
  for (sky::Vector3 axis : {a.forward, a.right, b.forward, b.right}) {
    axis.y = 0;
    float aMin, aMax, bMin, bMax;
    project(a, axis, aMin, aMax);
    project(b, axis, bMin, bMax);
    if (aMax <= bMin || bMax <= aMin) return false;
  }
  return true;
}

class Layouter {
 public:
  Layouter(const LevelDescription& level, std::vector<std::string>& errors)
      : level_(level), errors_(errors) {}

  LevelLayout Run() {
    LevelLayout out;
    out.name = level_.name;
    out.characters = level_.characters;
    int inputs = level_.characters;
    float top = 0;
    float backEdge = -level_.stages.front().depth * 0.5f;
    for (size_t i = 0; i < level_.stages.size(); ++i) {
      const StageDescription& described = level_.stages[i];
      StageLayout& stage = out.stages.emplace_back();
      stage.name = "Stage" + std::to_string(i + 1);
      stage.inputs = inputs;
      stage.island = MakeIsland(described.line, {described.x, top, backEdge + described.depth * 0.5f},
                                described.width, described.depth, int(i % 2));
      if (i > 0) AddLandings(stage.island, out.stages[i - 1].bridges, stage.name);
      PlaceBridges(stage, described);
      PlaceMarkers(stage, described, i == 0);
      inputs = int(described.bridges.size());
      top += described.climb;
      backEdge = BackEdgeFor(stage.bridges);
    }
    const PodiumDescription& podium = level_.podium;
    out.podium.island = MakeIsland(podium.line, {podium.x, top, backEdge + podium.depth * 0.5f}, podium.width,
                                   podium.depth, 2);
    AddLandings(out.podium.island, out.stages.back().bridges, "the podium");
    PlacePodium(out.podium);
    return out;
  }

 private:
  void Fail(int line, const std::string& message) {
    errors_.push_back(LineMessage(level_.file, line, message));
  }

  static IslandLayout MakeIsland(int line, sky::Vector3 origin, float width, float depth, int palette) {
    IslandLayout island;
    island.line = line;
    island.origin = origin;
    island.width = width;
    island.depth = depth;
    island.palette = palette;
    island.ground.push_back({.name = "Island",
                             .center = {0, -ISLAND_TOP_THICKNESS * 0.5f, 0},
                             .size = {width, ISLAND_TOP_THICKNESS, depth},
                             .look = BoxLook::ISLAND_TOP});
    island.ground.push_back(
        {.name = "Rock",
         .center = {0, -ISLAND_TOP_THICKNESS - ISLAND_SIDE_THICKNESS * 0.5f, 0},
         .size = {width - 2 * ISLAND_SIDE_INSET, ISLAND_SIDE_THICKNESS, depth - 2 * ISLAND_SIDE_INSET},
         .look = BoxLook::ISLAND_SIDE,
         .collider = false});
    return island;
  }

  // The island's back edge must clear every bridge, turned ones included: a turned bridge's top edge is
  // slanted, and its far corner reaches half its width × sin(yaw) past the centre of that edge.
  static float BackEdgeFor(const std::vector<BridgeLayout>& bridges) {
    float edge = -1e9f;
    for (const BridgeLayout& bridge : bridges) {
      float reach = std::fabs(std::sin(bridge.yaw * sky::Mathf::DEG_TO_RAD)) * BRIDGE_WIDTH * 0.5f;
      edge = std::max(edge, bridge.worldTop.z + reach);
    }
    return edge;
  }

  static float LandingLength(const BridgeLayout& bridge, float backEdge) {
    float s = std::fabs(std::sin(bridge.yaw * sky::Mathf::DEG_TO_RAD));
    float c = std::cos(bridge.yaw * sky::Mathf::DEG_TO_RAD);
    // Far enough along the heading that even the jetty's nearer far corner lies LANDING_OVERLAP inside.
    float length = (backEdge + LANDING_OVERLAP - bridge.worldTop.z + s * LANDING_WIDTH * 0.5f) / c;
    return std::max(length, LANDING_MIN_LENGTH);
  }

  static bool NeedsLanding(const BridgeLayout& bridge, float backEdge) {
    return std::fabs(bridge.yaw) > 1e-3f || bridge.worldTop.z < backEdge - 1e-3f;
  }

  void AddLandings(IslandLayout& island, const std::vector<BridgeLayout>& arriving, const std::string& what) {
    float backEdge = island.origin.z - island.depth * 0.5f;
    float halfWidth = island.width * 0.5f;
    int count = 0;
    for (const BridgeLayout& bridge : arriving) {
      sky::Vector3 landingEnd = bridge.worldTop;
      if (NeedsLanding(bridge, backEdge)) {
        float length = LandingLength(bridge, backEdge);
        sky::Vector3 centre = bridge.worldTop + bridge.forward * (length * 0.5f) -
                              sky::Vector3{0, ISLAND_TOP_THICKNESS * 0.5f, 0} - island.origin;
        island.ground.push_back({.name = "Landing" + std::to_string(++count),
                                 .center = centre,
                                 .yaw = bridge.yaw,
                                 .size = {LANDING_WIDTH, ISLAND_TOP_THICKNESS, length},
                                 .look = BoxLook::LANDING});
        landingEnd = bridge.worldTop + bridge.forward * length;
      }
      float margin = LANDING_WIDTH * 0.5f;
      for (float x : {bridge.worldTop.x, landingEnd.x}) {
        if (std::fabs(x - island.origin.x) > halfWidth - margin) {
          Fail(bridge.line, "the top of this bridge (x = " + FormatMetres(x) + ") misses " + what +
                                " (x from " + FormatMetres(island.origin.x - halfWidth + margin) + " to " +
                                FormatMetres(island.origin.x + halfWidth - margin) + ")");
          break;
        }
      }
    }
  }

  void PlaceBridges(StageLayout& stage, const StageDescription& described) {
    const IslandLayout& island = stage.island;
    float halfWidth = island.width * 0.5f - FOOT_MARGIN;
    std::vector<Strip> strips;
    for (const BridgeDescription& d : described.bridges) {
      BridgeLayout& bridge = stage.bridges.emplace_back();
      bridge.line = d.line;
      bridge.number = int(stage.bridges.size());
      bridge.turn = d.turn;
      bridge.yaw = d.turn == BridgeTurn::RIGHT ? d.angle : d.turn == BridgeTurn::LEFT ? -d.angle : 0;
      bridge.pieces = int(std::lround(described.climb / RISE));
      bridge.canReturn = d.canReturn;
      bridge.nonPlayersCanPass = d.nonPlayersCanPass;
      bridge.foot = {d.x, 0, island.depth * 0.5f - BRIDGE_FOOT_INSET};
      bridge.forward = Heading(bridge.yaw);
      bridge.worldFoot = island.origin + bridge.foot;
      bridge.worldTop =
          bridge.worldFoot + bridge.forward * bridge.length() + sky::Vector3{0, bridge.climb(), 0};

      // The foot, its width and the Start marker behind it all stand on the stage.
      sky::Vector3 right = Across(bridge.yaw);
      sky::Vector3 start = bridge.foot - bridge.forward * START_BEHIND_FOOT;
      bool onStage = true;
      for (sky::Vector3 p :
           {bridge.foot + right * (BRIDGE_WIDTH * 0.5f), bridge.foot - right * (BRIDGE_WIDTH * 0.5f), start})
        if (std::fabs(p.x) > halfWidth) onStage = false;
      if (!onStage)
        Fail(d.line, "the foot of this bridge is off the stage (its foot must stay within x = " +
                         FormatMetres(-halfWidth + BRIDGE_WIDTH * 0.5f) + " .. " +
                         FormatMetres(halfWidth - BRIDGE_WIDTH * 0.5f) + ")");

      // What the bridge covers: from its Start to past the top, where a jetty may follow.
      Strip strip;
      strip.start = bridge.worldFoot - bridge.forward * START_BEHIND_FOOT;
      strip.forward = bridge.forward;
      strip.right = right;
      strip.length = START_BEHIND_FOOT + bridge.length() + LANDING_MIN_LENGTH;
      strip.halfWidth = BRIDGE_WIDTH * 0.5f + BRIDGE_CLEARANCE;
      for (size_t other = 0; other < strips.size(); ++other) {
        if (StripsOverlap(strip, strips[other])) {
          Fail(d.line, "this bridge runs into bridge " + std::to_string(other + 1) + " (line " +
                           std::to_string(stage.bridges[other].line) + ")");
          break;
        }
      }
      strips.push_back(strip);
    }
  }

  bool Inside(const IslandLayout& island, float x, float z, float halfWidth, float halfDepth) const {
    return std::fabs(x) + halfWidth <= island.width * 0.5f - FOOT_MARGIN &&
           std::fabs(z) + halfDepth <= island.depth * 0.5f - FOOT_MARGIN;
  }

  void PlaceMarkers(StageLayout& stage, const StageDescription& described, bool first) {
    IslandLayout& island = stage.island;
    float halfWidth = island.width * 0.5f, halfDepth = island.depth * 0.5f;

    stage.grid.minX = -halfWidth + GRID_SIDE_MARGIN;
    stage.grid.maxX = halfWidth - GRID_SIDE_MARGIN;
    stage.grid.minZ = -halfDepth + (first ? GRID_BACK_MARGIN_FIRST : GRID_BACK_MARGIN);
    stage.grid.maxZ = halfDepth - BRIDGE_FOOT_INSET - GRID_FRONT_MARGIN;
    stage.grid.y = SPAWN_AREA_HEIGHT;

    // Spawn (and revive) places: a row near the back edge, one per character the stage takes.
    float rowWidth = float(stage.inputs - 1) * SPAWN_SPACING;
    if (rowWidth > island.width - 2 * GRID_SIDE_MARGIN)
      Fail(described.line, "the stage is too narrow for a row of " + std::to_string(stage.inputs) +
                               " spawn places (it needs a width of " +
                               FormatMetres(rowWidth + 2 * GRID_SIDE_MARGIN) + ")");
    for (int j = 0; j < stage.inputs; ++j)
      stage.spawnPlaces.push_back(
          {float(j) * SPAWN_SPACING - rowWidth * 0.5f, 0, -halfDepth + SPAWN_ROW_FROM_BACK});

    if (described.dummy) {
      const PointDescription& d = *described.dummy;
      if (!Inside(island, d.x, d.z, 0, 0)) Fail(d.line, "the dummy is off the stage");
      stage.dummy = sky::Vector3{d.x, 0, d.z};
    }
    for (const PointDescription& d : described.decorations) {
      if (!Inside(island, d.x, d.z, 0, 0)) Fail(d.line, "the decoration is off the stage");
      stage.decorations.push_back({d.x, 0, d.z});
    }
    int patches = 0;
    for (const AreaDescription& d : described.notCollectible) {
      if (!Inside(island, d.x, d.z, d.width * 0.5f, d.depth * 0.5f))
        Fail(d.line, "the not-collectible patch reaches off the stage");
      island.ground.push_back({.name = "Patch" + std::to_string(++patches),
                               .center = {d.x, PATCH_RAISE - PATCH_THICKNESS * 0.5f, d.z},
                               .size = {d.width, PATCH_THICKNESS, d.depth},
                               .look = BoxLook::PATCH,
                               .notCollectible = true});
    }

    std::vector<sky::Vector3> keepClear = stage.decorations;
    if (stage.dummy) keepClear.push_back(*stage.dummy);
    for (sky::Vector3& p : keepClear)
      p += island.origin;
    BlockGrid world = stage.grid;
    world.minX += island.origin.x;
    world.maxX += island.origin.x;
    world.minZ += island.origin.z;
    world.maxZ += island.origin.z;
    world.y += island.origin.y;
    stage.blockCells = CountBlockCells(world, island.WorldGround(), keepClear);
    int needed = stage.inputs * BLOCKS_PER_INPUT;
    if (stage.blockCells < needed)
      Fail(described.line, stage.name + " has ground for " + std::to_string(stage.blockCells) +
                               " blocks; its " + std::to_string(stage.inputs) + " characters need at least " +
                               std::to_string(needed));
  }

  void PlacePodium(PodiumLayout& podium) {
    const IslandLayout& island = podium.island;
    static constexpr const char* NAMES[3] = {"First", "Second", "Third"};
    static constexpr BoxLook LOOKS[3] = {BoxLook::PODIUM_FIRST, BoxLook::PODIUM_SECOND,
                                         BoxLook::PODIUM_THIRD};
    // Seen from behind the arriving characters: second place on the left, third on the right.
    static constexpr float SIDES[3] = {0, -1, 1};
    for (int rank = 0; rank < 3; ++rank) {
      float height = PODIUM_HEIGHTS[rank];
      float x = SIDES[rank] * PODIUM_BLOCK_SPACING;
      podium.blocks.push_back({.name = NAMES[rank],
                               .center = {x, height * 0.5f, PODIUM_BLOCKS_Z},
                               .size = {PODIUM_BLOCK_SIZE, height, PODIUM_BLOCK_SIZE},
                               .look = LOOKS[rank]});
      podium.places.push_back({x, height, PODIUM_BLOCKS_Z});
    }
    float confettiX = PODIUM_BLOCK_SPACING + PODIUM_BLOCK_SIZE;
    podium.confetti = {{-confettiX, 0, PODIUM_BLOCKS_Z}, {confettiX, 0, PODIUM_BLOCKS_Z}};
    float reachX = confettiX + FOOT_MARGIN, reachZ = PODIUM_BLOCKS_Z + PODIUM_BLOCK_SIZE * 0.5f + FOOT_MARGIN;
    if (reachX > island.width * 0.5f || reachZ > island.depth * 0.5f)
      Fail(island.line, "the podium is too small for its blocks (it needs " + FormatMetres(2 * reachX) +
                            " × " + FormatMetres(2 * reachZ) + ")");
  }

  const LevelDescription& level_;
  std::vector<std::string>& errors_;
};

}  // namespace

float BridgeLayout::climb() const {
  return float(pieces) * RISE;
}

float BridgeLayout::length() const {
  return float(pieces) * RUN;
}

std::vector<GroundBox> IslandLayout::WorldGround() const {
  std::vector<GroundBox> boxes;
  for (const BoxPart& part : ground) {
    if (!part.collider) continue;
    GroundBox box;
    box.toWorld = sky::Matrix4::TRS(origin + part.center, sky::Quaternion::Euler(0, part.yaw, 0),
                                    sky::Vector3{1, 1, 1});
    box.center = {0, 0, 0};
    box.size = part.size;
    box.notCollectible = part.notCollectible;
    boxes.push_back(box);
  }
  return boxes;
}

std::optional<LevelLayout> LayOutLevel(const LevelDescription& level, std::vector<std::string>& errors) {
  size_t errorsBefore = errors.size();
  if (level.stages.empty()) {
    errors.push_back(LineMessage(level.file, 0, "there is no stage"));
    return std::nullopt;
  }
  LevelLayout layout = Layouter(level, errors).Run();
  if (errors.size() != errorsBefore) return std::nullopt;
  return layout;
}

}  // namespace leveltool
