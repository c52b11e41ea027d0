#pragma once
// Structural check of a level template, as the game will need it:
// - a NavMeshSurface on the root (and on a "CraftSurface" child, when there is one);
// - at least one LevelStage; on the first, exactly inputCraftablesCount spawn points (at most one character
//   per team colour); on every stage "SpawnPlaces" with points, a SpawnArea whose first child holds three
//   points in order, ground (solid BoxColliders on the ground layer) and room on it for
//   inputCraftablesCount × 8 blocks;
// - as many ways on (bridges, elevators, trampolines) on each stage as the next stage's inputCraftablesCount,
//   at least one bridge on the last, and on every stage one that leads on (not only ways back down);
// - every elevator's top opening onto the next stage's ground, every trampoline landing on a later stage;
// - every bridge with its pieces, its gate trigger, references that resolve, and the top of its last piece
//   within 0.3 of the ground of the next stage (the podium's after the last) just beyond it;
// - one Podium with its places and confetti, standing on ground.
// Each problem names the object it concerns by its path from the root.
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tools/leveltool/LevelDescription.h"
#include "tools/leveltool/TemplateTree.h"

namespace sky::leveltool {

// How far a bridge top may lie from the ground it leads onto.
constexpr float BRIDGE_TOP_TOLERANCE = 0.3f;
// Where beyond the top edge the ground is looked for.
constexpr float BRIDGE_TOP_PROBE = 0.25f;
// An elevator's top opens this far in front of its "End" (past the top door).
constexpr float ELEVATOR_EXIT_PROBE = 1.55f;

using CheckProblem = TreeProblem;

struct CheckOptions {
  // How many characters can get a team colour of their own: the player's and one per opponent colour the
  // colour skins leave (the game's validation measures it; the tool assumes the full palette).
  int teamColours = MAX_CHARACTERS;
  // A bonus level: the player plays it alone, so its first stage takes one character.
  bool bonusLevel = false;
};

[[nodiscard]] std::vector<CheckProblem> CheckLevelTree(const TemplateTree& tree,
                                                       const CheckOptions& options = {});

// Reads and checks one template; `assetsRoot` is where its nested templates live.
[[nodiscard]] std::vector<CheckProblem> CheckLevelTemplate(const nlohmann::json& document,
                                                           const std::string& assetsRoot,
                                                           const CheckOptions& options = {});

// The check of a file, each problem as "<file>: <object path>: <problem>" (a file that cannot be read or
// parsed is one problem).
[[nodiscard]] std::vector<std::string> CheckLevelFile(const std::string& file, const std::string& assetsRoot);

// The number of blocks the game lays out on `stage` (a LevelStage object of a read template); nothing when
// its SpawnArea lacks its points. Decorations keep blocks away only in road-map worlds that show them; the
// check counts as if they were shown.
[[nodiscard]] std::optional<int> CountStageBlocks(const TreeObject& stage, bool decorationsShown = true);

// "<file>: <object path>: <message>", or "<file>: <message>" without a path.
[[nodiscard]] std::string FormatProblem(const std::string& file, const CheckProblem& problem);

}  // namespace sky::leveltool
