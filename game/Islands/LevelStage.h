#pragma once
// One island of a level: lays out the loose blocks on its ground, shares them out evenly among the colours
// that can play on it, reveals a colour's blocks when a character of that colour arrives, hides them when it
// leaves or drops out, places the key, decorations and dummy, and tells opponents which bridge to build.
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Vector.h"

namespace sky {
class GameObject;
class Transform;
template <class T>
class FieldTable;

class Collectible;
class CraftableBridge;

struct RaceState;

class LevelStage : public sky::Component {
 public:
  static constexpr float GRID_STEP = 2.0f;
  static constexpr float GROUND_PROBE_RADIUS = 0.05f;
  static constexpr float GROUND_PROBE_HALF_WIDTH = 0.5f;
  // The grid height is the block's centre, a little above the ground's top (0.15 in the templates): each
  // ground probe reaches this far down from there, so that it finds the ground the block rests on.
  static constexpr float GROUND_PROBE_DEPTH = 0.3f;
  static constexpr float MARKER_CLEARANCE = 2.0f;
  static constexpr float REMOVE_COLOR_DURATION = 0.25f;
  static constexpr int POWER_UP_DRAW_LIMIT = 100;
  // Caps the layout loops: a malformed grid can never run away.
  static constexpr int MAX_GRID_CELLS_PER_AXIS = 512;

  // What the bridge choice looks at on one bridge.
  struct BridgeFacts {
    int ownPieces = 0;     // pieces in the asking character's colour
    int playerPieces = 0;  // pieces in the player's colour (0 without a player)
    int activePieces = 0;  // pieces of any colour
    bool nonPlayersCanPass = true;
  };

  // ---- template fields --------------------------------------------------------------------------------
  int inputCraftablesCount = 1;

  // ---- run time ----------------------------------------------------------------------------------------
  std::vector<int> collectibleColorIndexes;
  std::vector<sky::Color> playerColors;
  std::vector<sky::Ref<Collectible>> collectibles;
  sky::Ref<sky::GameObject> collectiblesParent;
  std::vector<sky::Ref<CraftableBridge>> bridges;

  void Init(bool hasKey);
  void ShowColors(const std::vector<sky::Color>& colors);
  void ShowColor(const sky::Color& color);
  void RemoveColor(const sky::Color& color);
  [[nodiscard]] std::vector<Collectible*> GetColoredCollectibles(const sky::Color& color) const;
  [[nodiscard]] std::vector<CraftableBridge*> GetBestBridgesForColor(const sky::Color& color,
                                                                     bool isNonPlayer) const;
  void GeneratePowerUp();
  // The bridge choice on plain facts, as indexes into `bridges`: the bridge with most own pieces alone;
  // else the passable bridges nobody has started; else the passable ones other than the player's (the one
  // with most pieces of the player's colour); else all. Among equal counts the first bridge wins.
  [[nodiscard]] static std::vector<int> ChooseBestBridges(const std::vector<BridgeFacts>& bridges);
  // The children of "SpawnPlaces" (spawn or revive points), empty without one.
  [[nodiscard]] std::vector<sky::Transform*> GetSpawnPlaces() const;
  // Every bridge under the stage, in hierarchy order (also before Init).
  [[nodiscard]] std::vector<CraftableBridge*> FindBridges() const;
  // This stage's index in the level, or -1.
  [[nodiscard]] int GetIndex() const;

  static void Describe(sky::FieldTable<LevelStage>& fields);

 private:
  // The active blocks lying on the stage (not those carried by characters).
  [[nodiscard]] std::vector<Collectible*> BlocksLyingHere() const;
  void LayOutBlocks();
  [[nodiscard]] bool AcceptsBlockAt(sky::Vector3 p, const std::vector<sky::Vector3>& keepClear) const;
  void PlaceKey();
  void PlaceDecorations();
  void PlaceDummy();
  void ShareColors();
};

// The stage `index` of the race, the bottom one first; null outside its stages or without a race.
[[nodiscard]] LevelStage* RaceStage(const RaceState* race, int index);
// How many stages the race has; 0 without a race.
[[nodiscard]] int RaceStageCount(const RaceState* race);
// The stage a bridge starts from (its nearest LevelStage parent).
[[nodiscard]] LevelStage* StageOfBridge(const CraftableBridge& bridge);

}  // namespace sky
