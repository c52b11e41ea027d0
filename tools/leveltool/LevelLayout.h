#pragma once
// The geometry of a described level: where every island, bridge, marker and podium block goes.
//
// The first stage's ground top is at y = 0, centred on the origin. A stage's bridges start BRIDGE_FOOT_INSET
// inside its front (+z) edge and climb `climb` in steps of RISE × RUN, so a bridge has climb / RISE pieces
// and its top edge lies climb / RISE × RUN further along its heading. The next island (or the podium)
// stands with its ground top at that height and its back edge where the furthest top edge ends, so no
// island cuts into a bridge; a bridge whose top falls short of that edge (a turned one, or a straight one
// beside turned ones) lands on a jetty of ground laid along its heading into the island.
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Vector.h"
#include "tools/leveltool/BlockGrid.h"
#include "tools/leveltool/LevelDescription.h"

namespace sky::leveltool {

enum class BoxLook {
  ISLAND_TOP,
  ISLAND_SIDE,
  LANDING,
  LADDER_WALL,
  PATCH,
  SLIDE_DECK,
  PODIUM_FIRST,
  PODIUM_SECOND,
  PODIUM_THIRD
};

// One box of ground or of the podium, in its island's frame (origin at the centre of the ground's top).
struct BoxPart {
  std::string name;
  sky::Vector3 center;
  float yaw = 0;  // degrees about +y
  sky::Vector3 size;
  BoxLook look = BoxLook::ISLAND_TOP;
  bool collider = true;  // the rock under a slab is only drawn
  bool notCollectible = false;
};

struct BridgeLayout {
  int line = 0;
  int number = 1;     // "Bridge<number>", from 1 within its stage
  sky::Vector3 foot;  // front-bottom-centre of piece 0, in the stage's frame
  float yaw = 0;      // degrees; positive turns right (+x)
  int pieces = 0;
  BridgeTurn turn = BridgeTurn::FORWARD;
  bool canReturn = false;
  bool nonPlayersCanPass = true;
  bool ladder = false;  // rungs straight up a wall; its top is LADDER_WALL_Z ahead of the foot
  // World space.
  sky::Vector3 worldFoot;
  sky::Vector3 worldTop;  // centre of the last piece's top edge, where the upper ground begins
  sky::Vector3 forward;   // the heading, horizontal

  [[nodiscard]] float climb() const;   // pieces × RISE
  [[nodiscard]] float length() const;  // along the heading: pieces × RUN, or the wall's distance for a ladder
};

// A lift from a stage's front edge up to the next island, whose ground it reaches over a jetty.
struct ElevatorLayout {
  int line = 0;
  sky::Vector3 position;  // the cabin's floor centre, in the stage's frame
  float rise = 0;
  sky::Vector3 worldExit;  // the centre of the top door's sill
};

struct TrampolineLayout {
  int line = 0;
  sky::Vector3 position;   // in the stage's frame
  sky::Vector3 worldLand;  // on the next island; set once that island is laid out
};

struct SlideLayout {
  int line = 0;
  sky::Vector3 deck;  // centre of the deck's footprint, in the stage's frame
};

struct PowerUpLayout {
  int line = 0;
  sky::Vector3 position;  // on the ground under it, in the stage's frame
  PowerUpKind kind = PowerUpKind::RANDOM;
  int bonusCount = 0;
};

struct SpinnerLayout {
  int line = 0;
  sky::Vector3 position;  // in the stage's frame
  float period = 4;
};

// An island: a stage or the podium's ground.
struct IslandLayout {
  int line = 0;
  sky::Vector3 origin;  // world position of the centre of the ground's top
  float width = 0, depth = 0;
  int palette = 0;
  std::vector<BoxPart> ground;

  // The island's ground boxes as they stand in the world.
  [[nodiscard]] std::vector<GroundBox> WorldGround() const;
};

struct StageLayout {
  std::string name;  // "Stage<i>"
  int inputs = 0;    // inputCraftablesCount
  IslandLayout island;
  BlockGrid grid;  // the SpawnArea, in the stage's frame
  std::vector<sky::Vector3> spawnPlaces;
  std::optional<sky::Vector3> dummy;
  std::vector<sky::Vector3> decorations;
  std::vector<BridgeLayout> bridges;
  std::vector<ElevatorLayout> elevators;
  std::vector<TrampolineLayout> trampolines;
  std::vector<SlideLayout> slides;
  std::vector<SpinnerLayout> spinners;
  std::vector<PowerUpLayout> powerUps;
  int blockCells = 0;  // grid positions that get a block
};

struct PodiumLayout {
  IslandLayout island;
  std::vector<BoxPart> blocks;         // first, second, third place
  std::vector<sky::Vector3> places;    // where each ranked character stands, first place first
  std::vector<sky::Vector3> confetti;  // emitters, pointing up
};

struct LevelLayout {
  std::string name;
  int characters = 0;
  std::vector<StageLayout> stages;
  PodiumLayout podium;
  bool water = false;
  float opponentSpeed = 0, opponentAcceleration = 0;  // 0: the opponent template's
};

// Lays the level out. Problems (a bridge off its stage, bridges running into each other, a bridge top that
// misses the next island, a stage too small for its characters' blocks...) are appended to `errors` as
// "<file>:<line>: <problem>"; nothing is returned when there is any.
[[nodiscard]] std::optional<LevelLayout> LayOutLevel(const LevelDescription& level,
                                                     std::vector<std::string>& errors);

}  // namespace sky::leveltool
