/*
 * Collects the stages and podiums of a template tree in hierarchy order, then measures each stage
 * against the island that follows it: the next stage, or the first podium after the last one.
 * Ground, block grid and keep-clear points are derived from the tree by shared helpers, which the
 * public block count uses too. Geometry is compared in world space, while fields are read
 * leniently with defaults. Problems are gathered rather than stopping at the first, so one run can
 * report several. The file and document entry points only add reading and formatting around this
 * check.
 */
#include "tools/leveltool/LevelCheck.h"

#include <cmath>
#include <cstdio>

#include "tools/leveltool/BlockGrid.h"
#include "tools/leveltool/JsonFile.h"
#include "tools/leveltool/LevelConstants.h"
#include "tools/leveltool/LevelDescription.h"

namespace sky::leveltool {
namespace {

using Json = nlohmann::json;

// Takes the field whole or not at all: [1, 2] or [1, "2", 3] gives the fallback, not a mix of
// both. Testing the elements first also matters because get<float>() throws on a value that is not
// a number.
sky::Vector3 VectorField(const TreeComponent& component, const char* key, sky::Vector3 fallback) {
  auto it = component.fields.find(key);
  if (it == component.fields.end() || !it->is_array() || it->size() != 3) return fallback;
  for (const Json& element : *it)
    if (!element.is_number()) return fallback;
  return {(*it)[0].get<float>(), (*it)[1].get<float>(), (*it)[2].get<float>()};
}

bool BoolField(const TreeComponent& component, const char* key, bool fallback) {
  auto it = component.fields.find(key);
  return it != component.fields.end() && it->is_boolean() ? it->get<bool>() : fallback;
}

// A number written as 5.0 is not an integer to the JSON library, so it gives the fallback just as
// a missing field does.
int IntField(const TreeComponent& component, const char* key, int fallback) {
  auto it = component.fields.find(key);
  return it != component.fields.end() && it->is_number_integer() ? it->get<int>() : fallback;
}

std::string Point(sky::Vector3 p) {
  char buffer[96];
  std::snprintf(buffer, sizeof buffer, "(%.2f, %.2f, %.2f)", double(p.x), double(p.y), double(p.z));
  return buffer;
}

// Centre and size are in the object's own space and need its toWorld before they can be compared
// with anything else. The pointer leads into the tree, which must outlive the box.
struct SolidBox {
  const TreeObject* object;
  sky::Vector3 center, size;
};

// Solid box colliders on `layer` at or below `object`, active and enabled ones only, in hierarchy order.
// Bridges are not the ground of the stage they stand on, so their subtrees are skipped when `skipBridges`.
void CollectSolidBoxes(const TreeObject& object, int layer, bool skipBridges, std::vector<SolidBox>& out) {
  // Leaving here drops the whole subtree, so an active child of an inactive object adds no box.
  // The layer, by contrast, is tested object by object: children of an object on another layer are
  // still visited.
  if (!object.active) return;
  if (skipBridges && object.Find("CraftableBridge")) return;
  if (object.layer == layer) {
    // The defaults matter: a collider with no fields at all counts as an enabled, solid unit cube
    // around the object's origin.
    for (const TreeComponent* collider : object.FindAll("BoxCollider"))
      if (!BoolField(*collider, "isTrigger", false) && BoolField(*collider, "enabled", true))
        out.push_back({&object, VectorField(*collider, "center", {0, 0, 0}),
                       VectorField(*collider, "size", {1, 1, 1})});
  }
  for (const TreeObject& child : object.children)
    CollectSolidBoxes(child, layer, skipBridges, out);
}

// The last value of each box tells whether the object holding the collider has NotCollectiblePlace
// itself; the component on a parent does not mark the boxes below it.
std::vector<GroundBox> GroundOf(const TreeObject& island) {
  std::vector<SolidBox> boxes;
  CollectSolidBoxes(island, LAYER_GROUND, true, boxes);
  std::vector<GroundBox> ground;
  for (const SolidBox& box : boxes)
    ground.push_back(
        {box.object->toWorld, box.center, box.size, box.object->Find("NotCollectiblePlace") != nullptr});
  return ground;
}

// The game takes the first SpawnArea under the stage.
const TreeObject* FindSpawnArea(const TreeObject& stage) {
  const TreeObject* area = nullptr;
  // The visit cannot be stopped from inside the callback, so the null test is what keeps the first
  // match from being replaced by later ones.
  stage.VisitDescendants([&](const TreeObject& object) {
    if (area == nullptr && object.Find("SpawnArea")) area = &object;
  });
  return area;
}

// The grid of a SpawnArea's three points: the first gives min x, min z and the height, the second max x,
// the third max z.
std::optional<BlockGrid> GridOf(const TreeObject& area) {
  // The points are grandchildren of the area, under its first child, and points after the third
  // are ignored. With points at (-4, 0, 2), (4, 0, 2) and (-4, 0, 10) the grid spans x from -4 to
  // 4 and z from 2 to 10, at height 0. Reversed limits are not refused here; CheckSpawnArea
  // reports them.
  if (area.children.empty() || area.children.front().children.size() < 3) return std::nullopt;
  const std::vector<TreeObject>& points = area.children.front().children;
  sky::Vector3 min = points[0].WorldPosition();
  return BlockGrid{min.x, points[1].WorldPosition().x, min.z, points[2].WorldPosition().z, min.y};
}

// The dummy and the decoration points: no block near them.
std::vector<sky::Vector3> KeepClear(const TreeObject& stage, bool decorationsShown = true) {
  // Hiding the decorations removes only their points; the dummy's point stays in the list either
  // way. A stage with neither child gives an empty list, which keeps nothing clear.
  std::vector<sky::Vector3> points;
  const TreeObject* decorations = decorationsShown ? stage.Child("DecorationPlaces") : nullptr;
  if (decorations)
    for (const TreeObject& point : decorations->children)
      points.push_back(point.WorldPosition());
  if (const TreeObject* dummy = stage.Child("DummyPlace")) points.push_back(dummy->WorldPosition());
  return points;
}

// Holds references to the tree's root and the options, so both must outlive it. An instance is
// good for one Run: the lists of stages and podiums are only added to, and the problems are moved
// out at the end.
class Checker {
 public:
  Checker(const TemplateTree& tree, const CheckOptions& options) : root_(tree.root()), options_(options) {}

  std::vector<CheckProblem> Run() {
    CheckSurfaces();
    // Both lists must be complete before the first CheckStage, which looks ahead to the next stage
    // or the podium by index. Without a stage the loop does nothing, and the podium is still
    // checked.
    FindStagesAndPodiums(root_);
    if (stages_.empty()) Problem(root_, "has no LevelStage");
    for (size_t i = 0; i < stages_.size(); ++i)
      CheckStage(i);
    CheckPodium();
    return std::move(problems_);
  }

 private:
  void Problem(const TreeObject& object, const std::string& message) {
    problems_.push_back({object.path, message});
  }

  void CheckSurfaces() {
    if (!root_.Find("NavMeshSurface")) Problem(root_, "has no NavMeshSurface");
    // A bridge surface is optional; when there is one it must be able to bake.
    const TreeObject* craftSurface = root_.Child("CraftSurface");
    if (craftSurface != nullptr && !craftSurface->Find("NavMeshSurface"))
      Problem(*craftSurface, "has no NavMeshSurface");
  }

  // Visits a parent before its children and siblings in order, so a stage's index, which decides
  // what is first, next and last, is its place in the hierarchy and not its position in the world.
  void FindStagesAndPodiums(const TreeObject& object) {
    if (object.Find("LevelStage")) stages_.push_back(&object);
    if (object.Find("Podium")) podiums_.push_back(&object);
    for (const TreeObject& child : object.children)
      FindStagesAndPodiums(child);
  }

  // inputCraftablesCount, or 0 after reporting a bad value.
  int InputsOf(const TreeObject& stage) {
    // The component is used without a null test, so `stage` must carry a LevelStage; the objects
    // in stages_ do by construction.
    const TreeComponent* component = stage.Find("LevelStage");
    auto it = component->fields.find("inputCraftablesCount");
    if (it == component->fields.end()) return 1;  // the component's default
    // The type test comes first because get<int>() would throw on a string. Callers skip their
    // comparisons when they get 0, so a bad count does not set off further messages about numbers
    // that do not match.
    if (!it->is_number_integer() || it->get<int>() < 1) {
      Problem(stage, "inputCraftablesCount must be a whole number of at least 1, not " + it->dump());
      return 0;
    }
    return it->get<int>();
  }

  // The object whose ground the bridges of stage `index` lead onto, or null.
  const TreeObject* NextIsland(size_t index) const {
    if (index + 1 < stages_.size()) return stages_[index + 1];
    return podiums_.empty() ? nullptr : podiums_.front();
  }

  // Works from what the stage stands on to how it is left: spawn points, ground and block room
  // first, then the ways on, and last where each of them arrives. The ground is computed before
  // the descendants are visited because the power-up check needs it.
  void CheckStage(size_t index) {
    const TreeObject& stage = *stages_[index];
    int inputs = InputsOf(stage);

    const TreeObject* spawnPlaces = stage.Child("SpawnPlaces");
    if (spawnPlaces == nullptr) {
      Problem(stage, "has no \"SpawnPlaces\" child");
    } else if (spawnPlaces->children.empty()) {
      Problem(*spawnPlaces, "has no spawn points");
    }
    if (index == 0 && inputs > 0) {
      // A missing SpawnPlaces has been reported above, so the count is compared only when the
      // child exists.
      size_t points = spawnPlaces ? spawnPlaces->children.size() : 0;
      if (spawnPlaces && points != size_t(inputs))
        Problem(*spawnPlaces, "has " + std::to_string(points) + " spawn points but the first stage takes " +
                                  std::to_string(inputs) + " characters (inputCraftablesCount)");
      if (options_.bonusLevel && inputs != 1)
        Problem(stage, "takes " + std::to_string(inputs) +
                           " characters; a bonus level is the player's alone (inputCraftablesCount 1)");
      if (inputs > options_.teamColours)
        Problem(stage, "takes " + std::to_string(inputs) + " characters; there are team colours for " +
                           std::to_string(options_.teamColours));
    }

    std::vector<GroundBox> ground = GroundOf(stage);
    if (ground.empty())
      Problem(stage, "has no ground (a solid BoxCollider on layer " + std::to_string(LAYER_GROUND) + ")");
    std::optional<BlockGrid> grid = CheckSpawnArea(stage);
    // Room is counted only when grid, ground and character count are all usable, since the lack of
    // any of them has its own message. For 3 characters 3 × 8 = 24 cells are needed, so 23 is a
    // problem and 24 is enough. Decorations are taken as shown here.
    if (grid && !ground.empty() && inputs > 0) {
      int cells = CountBlockCells(*grid, ground, KeepClear(stage));
      int needed = inputs * BLOCKS_PER_INPUT;
      if (cells < needed)
        Problem(stage, "has ground for " + std::to_string(cells) + " blocks; its " + std::to_string(inputs) +
                           " characters need at least " + std::to_string(needed));
    }

    std::vector<const TreeObject*> bridges, elevators, trampolines;
    stage.VisitDescendants([&](const TreeObject& object) {
      if (object.Find("PowerUp")) CheckPowerUp(object, ground);
      if (object.Find("CraftableBridge")) bridges.push_back(&object);
      if (object.Find("Elevator")) elevators.push_back(&object);
      if (object.Find("Trampoline")) trampolines.push_back(&object);
    });
    const TreeObject* next = NextIsland(index);
    if (index + 1 < stages_.size()) {
      // The player may leave by any of them, so the next stage takes one character for each.
      int nextInputs = InputsOf(*next);
      // Two bridges and one elevator make 3 ways on, so the next stage must take exactly 3
      // characters; too many is reported as well as too few.
      size_t waysOn = bridges.size() + elevators.size() + trampolines.size();
      if (nextInputs > 0 && waysOn != size_t(nextInputs))
        Problem(stage, "has " + std::to_string(waysOn) + " ways on (" + std::to_string(bridges.size()) +
                           " bridges, " + std::to_string(elevators.size()) + " elevators, " +
                           std::to_string(trampolines.size()) + " trampolines) but " + next->name +
                           " takes " + std::to_string(nextInputs) + " (inputCraftablesCount)");
    } else if (bridges.empty()) {
      Problem(stage, "is the last stage and has no bridge to the podium");
    }
    // A return bridge's gate is never passed: a stage of nothing else is a dead end.
    bool leadsOn = false;
    // A bridge without a canReturn field counts as leading on. A stage with no bridges is left out
    // of this test, so one left by elevator alone is not reported here.
    for (const TreeObject* bridge : bridges)
      if (!BoolField(*bridge->Find("CraftableBridge"), "canReturn", false)) leadsOn = true;
    if (!bridges.empty() && !leadsOn)
      Problem(stage, "has no bridge that leads on (every one is a way back down, canReturn)");
    std::vector<GroundBox> nextGround = next ? GroundOf(*next) : std::vector<GroundBox>();
    // Bridges are checked even when there is no next island, because their references, gate
    // trigger and pieces can be judged without it. The ground of the next island is computed once
    // above and shared by the bridges and elevators.
    for (const TreeObject* bridge : bridges)
      CheckBridge(*bridge, next, nextGround);
    if (next == nullptr) return;
    for (const TreeObject* elevator : elevators)
      CheckElevator(*elevator, *next, nextGround);
    for (const TreeObject* trampoline : trampolines)
      CheckTrampoline(*trampoline, index);
  }

  std::optional<BlockGrid> CheckSpawnArea(const TreeObject& stage) {
    const TreeObject* area = FindSpawnArea(stage);
    if (area == nullptr) {
      Problem(stage, "has no SpawnArea");
      return std::nullopt;
    }
    std::optional<BlockGrid> grid = GridOf(*area);
    if (!grid) {
      Problem(*area, "needs a first child with three points (min, max x, max z)");
      return std::nullopt;
    }
    // Reversed limits are reported but the grid is still returned, so the stage's room is counted
    // as well. Only a missing area or missing points leave the caller without a grid.
    if (grid->maxX < grid->minX)
      Problem(area->children.front(), "its max x point lies below its min point in x");
    if (grid->maxZ < grid->minZ)
      Problem(area->children.front(), "its max z point lies below its min point in z");
    return grid;
  }

  // A field holding an object path (from the root, as written in this file). Fields of nested templates
  // point into their own files and are left to them.
  void CheckReference(const TreeObject& owner, const TreeComponent& component, const Json& value,
                      const std::string& field, bool required, const char* neededComponent) {
    const std::string where = component.type + " \"" + field + "\"";
    // Null and the empty string both mean unset, which is a problem only for a required field. A
    // path that is set must resolve even when the field is optional.
    if (value.is_null() || (value.is_string() && value.get_ref<const std::string&>().empty())) {
      if (required) Problem(owner, where + " is empty");
      return;
    }
    if (!value.is_string()) {
      Problem(owner, where + " is not an object path");
      return;
    }
    const TreeObject* target = root_.FindPath(value.get<std::string>());
    if (target == nullptr) {
      Problem(owner, where + ": no object at \"" + value.get<std::string>() + "\"");
    } else if (neededComponent && !target->Find(neededComponent)) {
      Problem(owner, where + ": \"" + value.get<std::string>() + "\" has no " + neededComponent);
    }
  }

  void CheckReferences(const TreeObject& owner, const TreeComponent& component, const std::string& field,
                       bool required, const char* neededComponent, bool list) {
    if (!component.ownFile) return;
    auto it = component.fields.find(field);
    if (!list) {
      // A missing field is passed on as a JSON null, so it is treated exactly like one written as
      // null.
      CheckReference(owner, component, it == component.fields.end() ? Json() : *it, field, required,
                     neededComponent);
      return;
    }
    if (it == component.fields.end() || !it->is_array() || it->empty()) {
      if (required) Problem(owner, component.type + " \"" + field + "\" is empty");
      return;
    }
    // Entries are checked as required even when the list itself is optional: the list may be left
    // out, but it may not have holes. With ["a", ""] in coloredMeshes the second entry is reported
    // as "coloredMeshes[1]" is empty.
    for (size_t i = 0; i < it->size(); ++i)
      CheckReference(owner, component, (*it)[i], field + "[" + std::to_string(i) + "]", true,
                     neededComponent);
  }

  void CheckBridge(const TreeObject& bridge, const TreeObject* next,
                   const std::vector<GroundBox>& nextGround) {
    const TreeComponent& craftable = *bridge.Find("CraftableBridge");
    CheckReferences(bridge, craftable, "start", true, nullptr, false);
    CheckReferences(bridge, craftable, "end", true, nullptr, false);
    CheckReferences(bridge, craftable, "endGateDoorLeft", true, nullptr, false);
    CheckReferences(bridge, craftable, "endGateDoorRight", true, nullptr, false);
    CheckReferences(bridge, craftable, "piecesParent", false, nullptr, false);
    CheckReferences(bridge, craftable, "coloredMeshes", false, "MeshRenderer", true);

    bool hasGateTrigger = false;
    for (const TreeComponent* collider : bridge.FindAll("BoxCollider"))
      if (BoolField(*collider, "isTrigger", false)) hasGateTrigger = true;
    if (!hasGateTrigger) Problem(bridge, "has no gate trigger (a trigger BoxCollider on the bridge)");

    // Each match replaces the one before, so the last piece is the last in hierarchy order, not
    // the highest. The pieces must therefore be listed from the foot to the top.
    const TreeObject* lastPiece = nullptr;
    bridge.VisitDescendants([&](const TreeObject& object) {
      if (object.Find("CraftPiece")) lastPiece = &object;
    });
    if (lastPiece == nullptr) {
      Problem(bridge, "has no pieces");
      return;
    }
    std::vector<SolidBox> steps;
    CollectSolidBoxes(*lastPiece, LAYER_BRIDGE_PIECE, false, steps);
    if (steps.empty()) {
      Problem(*lastPiece,
              "has no solid BoxCollider on layer " + std::to_string(LAYER_BRIDGE_PIECE) + " to walk on");
      return;
    }
    // The top edge of the step: the far edge of the walkable box's top face.
    sky::Vector3 top;
    float bestY = -1e30f;
    sky::Vector3 forward;
    for (const SolidBox& step : steps) {
      // Half the height and half the depth are added in the box's own space, before the transform,
      // so turned and raised pieces work too. Centre (0, 0.125, 0.25) with size (2, 0.25, 0.5)
      // gives the local edge (0, 0.25, 0.5).
      sky::Vector3 edge = step.object->toWorld.MultiplyPoint3x4(
          step.center + sky::Vector3{0, step.size.y * 0.5f, step.size.z * 0.5f});
      // When the piece has several boxes the highest edge wins, and the first of equals. The
      // direction is taken from that same box, so that edge and probe belong together.
      if (edge.y > bestY) {
        bestY = edge.y;
        top = edge;
        forward = step.object->toWorld.MultiplyVector(sky::Vector3::Forward());
      }
    }
    if (next == nullptr) return;  // no podium: reported once, at the root
    // Flattening the direction makes the probe distance a horizontal one. A piece that points
    // straight up or down leaves almost no length to normalize, hence the test that follows.
    forward.y = 0;
    if (forward.Magnitude() < 1e-4f) {
      Problem(bridge, "its last piece does not face along the ground");
      return;
    }
    // The ground is sought a little past the edge, while the height is measured at the edge. An
    // edge at z = 10 facing along z is probed at z = 10.25, so an island that begins at z = 10.1
    // is still found.
    CheckGroundAt(bridge, "the top of its last piece", top, top + forward.Normalized() * BRIDGE_TOP_PROBE,
                  *next, nextGround);
  }

  // `point` must lie on the ground of `island` found at `probe` (straight under or over it in y), within
  // BRIDGE_TOP_TOLERANCE; false after reporting.
  bool CheckGroundAt(const TreeObject& owner, const std::string& what, sky::Vector3 point, sky::Vector3 probe,
                     const TreeObject& island, const std::vector<GroundBox>& ground) {
    const GroundBox* nearest = nullptr;
    // Several boxes can lie over one another at the probe, so the one whose top is closest in
    // height is compared. With tops at 0 and 2.5 and a point at 2.4, the box at 2.5 is chosen and
    // the gap of -0.1 passes; with the top at 2.0 alone, the gap of 0.4 is reported as above.
    for (const GroundBox& box : ground)
      if (box.ContainsXZ(probe) &&
          (!nearest || std::fabs(box.TopY() - point.y) < std::fabs(nearest->TopY() - point.y)))
        nearest = &box;
    if (nearest == nullptr) {
      Problem(owner, what + " at " + Point(point) + " has no ground of " + island.name + " beyond it");
      return false;
    }
    float gap = point.y - nearest->TopY();
    if (std::fabs(gap) <= BRIDGE_TOP_TOLERANCE) return true;
    Problem(owner, what + " at " + Point(point) + " is " + FormatMetres(std::fabs(gap)) +
                       (gap > 0 ? " above" : " below") + " the ground of " + island.name +
                       " beyond it (more than " + FormatMetres(BRIDGE_TOP_TOLERANCE) + ")");
    return false;
  }

  // A power-up floats over its stage's ground, within reach of a figure running under it, and a chosen one
  // is one kind (a bonus of the game's sizes).
  void CheckPowerUp(const TreeObject& powerUp, const std::vector<GroundBox>& ground) {
    const sky::Vector3 at = powerUp.WorldPosition();
    bool over = false;
    // One fitting box is enough. Over ground with its top at 0, heights from 0 to 1.5 pass, while
    // 1.6 is too high and a power-up below the top does not count for that box.
    for (const GroundBox& box : ground)
      if (box.ContainsXZ(at) && at.y >= box.TopY() && at.y - box.TopY() <= POWER_UP_MAX_HEIGHT) over = true;
    if (!over)
      Problem(powerUp, "floats over no ground of its stage within " + FormatMetres(POWER_UP_MAX_HEIGHT) +
                           " below it, at " + Point(at));
    const TreeComponent& component = *powerUp.Find("PowerUp");
    // randomKind counts as true when it is missing, so the kind fields matter only where it is
    // explicitly false.
    if (BoolField(component, "randomKind", true)) return;
    const int kinds = int(BoolField(component, "isMagnet", false)) +
                      int(BoolField(component, "isSpeed", false)) +
                      int(BoolField(component, "isBonus", false));
    if (kinds != 1) {
      Problem(powerUp, "is not random (randomKind false) but has " + std::to_string(kinds) +
                           " kinds; it needs one of isMagnet, isSpeed, isBonus");
      return;
    }
    const int count = IntField(component, "bonusCount", 0);
    if (BoolField(component, "isBonus", false) && count != SMALL_BONUS && count != LARGE_BONUS)
      Problem(powerUp, "is a bonus of " + std::to_string(count) + " blocks; a bonus gives " +
                           std::to_string(SMALL_BONUS) + " or " + std::to_string(LARGE_BONUS));
  }

  // The cabin's top ("End") must open onto the next island's ground.
  void CheckElevator(const TreeObject& elevator, const TreeObject& next,
                     const std::vector<GroundBox>& ground) {
    const TreeObject* end = elevator.Child("End");
    if (end == nullptr) {
      Problem(elevator, "has no \"End\" (the top of its ride)");
      return;
    }
    sky::Vector3 top = end->WorldPosition();
    // The way out follows the elevator's own forward direction, not that of "End". With "End" at
    // (0, 10, 4) and the elevator facing along z, ground is sought at z = 5.55 and its top
    // compared with y = 10.
    sky::Vector3 forward = elevator.toWorld.MultiplyVector(sky::Vector3::Forward());
    forward.y = 0;
    sky::Vector3 exit = top + forward.Normalized() * ELEVATOR_EXIT_PROBE;
    CheckGroundAt(elevator, "the top of its ride", top, exit, next, ground);
  }

  // The jump lands on the stage it counts up to.
  void CheckTrampoline(const TreeObject& trampoline, size_t index) {
    const TreeObject* land = trampoline.Child("LandPoint");
    if (land == nullptr) {
      Problem(trampoline, "has no \"LandPoint\"");
      return;
    }
    auto count = trampoline.Find("Trampoline")->fields.find("stageChangeCount");
    int stages = count != trampoline.Find("Trampoline")->fields.end() && count->is_number_integer()
                     ? count->get<int>()
                     : 1;
    // Testing for less than 1 first keeps a negative count from wrapping to a huge number when it
    // is cast to size_t. With 4 stages, a trampoline on index 1 may count 2, to index 3, but not
    // 3, since index 4 does not exist.
    if (stages < 1 || index + size_t(stages) >= stages_.size()) {
      Problem(trampoline, "its stageChangeCount " + std::to_string(stages) +
                              " must lead to a later stage (not to the podium)");
      return;
    }
    const TreeObject& target = *stages_[index + size_t(stages)];
    sky::Vector3 point = land->WorldPosition();
    // Point and probe are the same because the figure comes down right there. The target's ground
    // is worked out afresh, as the jump may skip the next stage.
    CheckGroundAt(trampoline, "its landing point", point, point, target, GroundOf(target));
  }

  void CheckPodium() {
    if (podiums_.empty()) {
      Problem(root_, "has no Podium");
      return;
    }
    if (podiums_.size() > 1) Problem(*podiums_[1], "is a second Podium; a level has one");
    const TreeObject& podium = *podiums_.front();
    const TreeComponent& component = *podium.Find("Podium");
    // The ranks must be there and resolve, but need no particular component; the confetti may be
    // left out, yet an entry that is listed must have a ParticleSystem.
    CheckReferences(podium, component, "ranks", true, nullptr, true);
    CheckReferences(podium, component, "confettiParticles", false, "ParticleSystem", true);
    if (GroundOf(podium).empty())
      Problem(podium, "has no ground (a solid BoxCollider on layer " + std::to_string(LAYER_GROUND) + ")");
  }

  const TreeObject& root_;
  const CheckOptions& options_;
  std::vector<const TreeObject*> stages_;
  std::vector<const TreeObject*> podiums_;
  std::vector<CheckProblem> problems_;
};

}  // namespace

std::vector<CheckProblem> CheckLevelTree(const TemplateTree& tree, const CheckOptions& options) {
  return Checker(tree, options).Run();
}

std::vector<CheckProblem> CheckLevelTemplate(const nlohmann::json& document, const std::string& assetsRoot,
                                             const CheckOptions& options) {
  std::vector<CheckProblem> problems;
  // When no tree can be built from the document there is nothing to check, and the reader's
  // problems are the whole answer.
  std::optional<TemplateTree> tree = TemplateTree::Read(document, assetsRoot, problems);
  if (!tree) return problems;
  return CheckLevelTree(*tree, options);
}

// Uses the same grid, ground and keep-clear helpers as the check, so with decorations shown both
// reach the same number. Nothing means the grid could not be read, whereas 0 means there is a grid
// but no cell on it qualifies.
std::optional<int> CountStageBlocks(const TreeObject& stage, bool decorationsShown) {
  const TreeObject* area = FindSpawnArea(stage);
  std::optional<BlockGrid> grid = area ? GridOf(*area) : std::nullopt;
  if (!grid) return std::nullopt;
  return CountBlockCells(*grid, GroundOf(stage), KeepClear(stage, decorationsShown));
}

std::string FormatProblem(const std::string& file, const CheckProblem& problem) {
  if (problem.objectPath.empty()) return file + ": " + problem.message;
  return file + ": " + problem.objectPath + ": " + problem.message;
}

// Runs with the default options, so the full set of team colours is assumed and the bonus level
// rule is not applied. An empty result means no problem was found.
std::vector<std::string> CheckLevelFile(const std::string& file, const std::string& assetsRoot) {
  std::string problem;
  std::optional<Json> document = ReadJsonFile(file, problem);
  if (!document) return {file + ": " + problem};
  std::vector<std::string> lines;
  for (const CheckProblem& problem : CheckLevelTemplate(*document, assetsRoot))
    lines.push_back(FormatProblem(file, problem));
  return lines;
}

}  // namespace sky::leveltool
