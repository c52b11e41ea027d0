/*
 * Runs one stage of a level, from the block layout to the choice of bridges. Init fills
 * collectibles from a grid, may swap one block for the key, then deals out
 * collectibleColorIndexes, a list parallel to collectibles. ShowColors later gives each arriving
 * colour the next slot in playerColors and reveals the blocks whose entry holds that slot number;
 * RemoveColor and GetColoredCollectibles go by the ownerColor of the active blocks instead. The
 * level pool has to exist before Init, and Init has to run before colours are shown or bridges
 * chosen.
 */
#include "game/Islands/LevelStage.h"

#include <algorithm>
#include <string>

#include "Framework/Core/CRandom.h"
#include "Framework/Core/CSceneObject.h"
#include "Framework/Progression/LevelManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Transform.h"
#include "engine/data/Registry.h"
#include "engine/physics/Physics.h"
#include "engine/tween/Tweens.h"
#include "game/Blocks/Collectible.h"
#include "game/Bridges/CraftableBridge.h"
#include "game/Islands/LevelPool.h"
#include "game/Islands/NotCollectiblePlace.h"
#include "game/Islands/SpawnArea.h"
#include "game/Looks/CharacterColorManager.h"
#include "game/Pickups/PowerUp.h"
#include "game/Race/RacePlayer.h"
#include "game/Race/RaceState.h"

namespace sky {

SKY_COMPONENT(LevelStage, "LevelStage") {
  fields.Add("inputCraftablesCount", &LevelStage::inputCraftablesCount);
}

namespace {

constexpr const char* COLLECTIBLES_NAME = "Collectibles";
constexpr const char* SPAWN_PLACES_NAME = "SpawnPlaces";
constexpr const char* DECORATION_PLACES_NAME = "DecorationPlaces";
constexpr const char* DUMMY_PLACE_NAME = "DummyPlace";
constexpr float KEY_SCALE = 2.0f;
constexpr float POWER_UP_HEIGHT = 1.0f;
constexpr float POWER_UP_TILT = 35.0f;
// Marker positions come through the stage's transforms, so an inclusive bound may land a hair short.
constexpr float GRID_BOUND_TOLERANCE = 1e-3f;

// Looks at direct children only and returns the first with that name, or null.
sky::Transform* FindChild(const sky::Transform& parent, std::string_view name) {
  for (sky::Transform* child : parent.children())
    if (child->gameObject().name() == name) return child;
  return nullptr;
}

bool BonusLevelActive() {
  LevelManager* levels = LevelManager::instance.Get();
  return levels != nullptr && levels->IsBonusLevel();
}

sky::LayerMask GroundMask() {
  return sky::LayerMask::GetMask({"Ground"});
}

// The road map decides whether the current world decorates its stages; the game has none yet.
bool CurrentWorldHasDecorations() {
  return false;
}

// The grid coordinates x0, x0 + step, ... up to `last` inclusive, capped at `cap` values.
int GridCount(float first, float last, float step, int cap) {
  int count = 0;
  // Each coordinate is computed from the start and not by repeated adding, so rounding errors do
  // not pile up. From 0 to 6 with step 2 the values are 0, 2, 4 and 6, a count of 4; a last of
  // 5.9995 still gives 4 because of the tolerance.
  while (count < cap && first + static_cast<float>(count) * step <= last + GRID_BOUND_TOLERANCE)
    ++count;
  return count;
}

}  // namespace

// ---- set-up ---------------------------------------------------------------------------------------------

void LevelStage::Init(bool hasKey) {
  // A repeated Init starts over with a new parent and empty lists, so a layout that stops early
  // leaves no entries from the previous run.
  if (collectiblesParent) Utils::CSceneObject::DestroySafe(collectiblesParent.Get());
  collectiblesParent = sky::GameObject::Create(COLLECTIBLES_NAME, &transform());
  playerColors.clear();
  collectibles.clear();
  collectibleColorIndexes.clear();

  // The order matters. PlaceKey needs the laid-out blocks and erases one of them, so ShareColors
  // has to follow it: dealt out earlier, the entries behind the erased block would each slide onto
  // a neighbouring block and the shares would no longer be even.
  LayOutBlocks();
  if (hasKey) PlaceKey();
  PlaceDecorations();
  PlaceDummy();
  ShareColors();
  bridges.clear();
  for (CraftableBridge* bridge : FindBridges())
    bridges.emplace_back(bridge);
}

void LevelStage::LayOutBlocks() {
  const SpawnArea* area = gameObject().GetComponentInChildren<SpawnArea>();
  SpawnGridBounds bounds;
  if (area == nullptr) {
    sky::Log::Error("LevelStage: no SpawnArea; no blocks are laid out", this);
    return;
  }
  // No usable bounds means an empty stage, and nothing is logged here.
  if (!area->GetGridBounds(bounds)) return;
  LevelPool* pool = LevelPool::instance.Get();
  if (pool == nullptr) {
    sky::Log::Error("LevelStage: no level pool; no blocks are laid out", this);
    return;
  }

  // Blocks keep their distance from the markers of things placed later on the ground.
  std::vector<sky::Vector3> keepClear;
  // As long as CurrentWorldHasDecorations returns false, keepClear receives at most the dummy's
  // marker.
  if (const sky::Transform* decorations = FindChild(transform(), DECORATION_PLACES_NAME);
      decorations != nullptr && CurrentWorldHasDecorations()) {
    for (const sky::Transform* place : decorations->children())
      keepClear.push_back(place->position());
  }
  if (const sky::Transform* dummyPlace = FindChild(transform(), DUMMY_PLACE_NAME))
    keepClear.push_back(dummyPlace->position());

  // Counting to one past the cap tells a grid that just fits from one that is too large: 512
  // values pass without a warning, while 513 trigger it and the loops below stop at 512.
  const int columns = GridCount(bounds.minX, bounds.maxX, GRID_STEP, MAX_GRID_CELLS_PER_AXIS + 1);
  const int rows = GridCount(bounds.minZ, bounds.maxZ, GRID_STEP, MAX_GRID_CELLS_PER_AXIS + 1);
  if (columns > MAX_GRID_CELLS_PER_AXIS || rows > MAX_GRID_CELLS_PER_AXIS)
    sky::Log::Warning("LevelStage: the block grid is larger than " + std::to_string(MAX_GRID_CELLS_PER_AXIS) +
                          " cells a side; it is cut there",
                      this);

  // The ground may have been placed during this frame: let the queries see it where it is now.
  sky::Physics::SyncTransforms();
  // Blocks are added column by column along x, and within a column along z. ShareColors relies on
  // nothing but the list's length, yet this order decides which blocks end up at its tail.
  for (int column = 0; column < std::min(columns, MAX_GRID_CELLS_PER_AXIS); ++column) {
    for (int row = 0; row < std::min(rows, MAX_GRID_CELLS_PER_AXIS); ++row) {
      const sky::Vector3 p(bounds.minX + static_cast<float>(column) * GRID_STEP, bounds.y,
                           bounds.minZ + static_cast<float>(row) * GRID_STEP);
      if (!AcceptsBlockAt(p, keepClear)) continue;
      sky::GameObject* brick = pool->GetCollectibleBrick(&collectiblesParent->transform());
      if (brick == nullptr) return;  // the pool has logged why; every further block would fail alike
      Collectible* collectible = brick->GetComponent<Collectible>();
      if (collectible == nullptr) {
        sky::Log::Error(
            "LevelStage: the collectible block template has no Collectible; no blocks are laid out", this);
        // This brick is not in collectibles yet, so it is destroyed here; otherwise it would stay
        // under collectiblesParent without belonging to the layout.
        Utils::CSceneObject::DestroySafe(brick);
        return;
      }
      brick->transform().SetPosition(p);
      collectible->Init(gameObject(), collectiblesParent.Get());
      collectibles.emplace_back(collectible);
    }
  }
}

bool LevelStage::AcceptsBlockAt(sky::Vector3 p, const std::vector<sky::Vector3>& keepClear) const {
  const sky::LayerMask ground = GroundMask();
  const sky::Vector3 down(0, -GROUND_PROBE_DEPTH, 0);
  // The block rests fully on ground: below both of its sides there is some.
  const sky::Vector3 side(GROUND_PROBE_HALF_WIDTH, 0, 0);
  // The two probes stand 0.5 to either side along x and reach 0.3 down, plus the 0.05 radius. A
  // spot at the edge of the ground fails as soon as one of them finds nothing.
  if (!sky::Physics::CheckCapsule(p - side, p - side + down, GROUND_PROBE_RADIUS, ground)) return false;
  if (!sky::Physics::CheckCapsule(p + side, p + side + down, GROUND_PROBE_RADIUS, ground)) return false;
  // The distance is measured in all three axes, and the limit itself is allowed: a marker exactly
  // 2.0 away does not refuse the block.
  for (const sky::Vector3& marker : keepClear)
    if (sky::Vector3::Distance(marker, p) < MARKER_CLEARANCE) return false;
  // This probe runs down the centre alone, so a block may stand next to a marked collider that
  // only its side probes touch. The mask means a NotCollectiblePlace counts only on a collider in
  // the Ground layer.
  for (const sky::Collider* collider : sky::Physics::OverlapCapsule(p, p + down, GROUND_PROBE_RADIUS, ground))
    if (collider->gameObject().GetComponent<NotCollectiblePlace>() != nullptr) return false;
  return true;
}

void LevelStage::PlaceKey() {
  if (collectibles.empty()) {
    sky::Log::Warning("LevelStage: no block was laid out, so the stage cannot hold a key; the key is skipped",
                      this);
    return;
  }
  LevelPool* pool = LevelPool::instance.Get();
  if (pool == nullptr) {
    sky::Log::Error("LevelStage: no level pool; the key is skipped", this);
    return;
  }
  const size_t index = static_cast<size_t>(Utils::CRandom::Index(static_cast<int>(collectibles.size())));
  Collectible* replaced = collectibles[index].Get();
  // Once out of the list, the block can neither be dealt to a colour by ShareColors nor lend its
  // place to a power-up.
  collectibles.erase(collectibles.begin() + static_cast<std::ptrdiff_t>(index));
  if (replaced == nullptr) return;
  const sky::Vector3 position = replaced->transform().position();
  // The block is switched off but stays under collectiblesParent, where BlocksLyingHere passes
  // over it as inactive. The key goes under the stage itself, at the block's world position.
  replaced->gameObject().SetActive(false);
  sky::GameObject* key = pool->GetKey(&transform());
  if (key == nullptr) return;
  key->transform().SetPosition(position);
  key->transform().SetLocalScale(sky::Vector3(KEY_SCALE, KEY_SCALE, KEY_SCALE));
}

void LevelStage::PlaceDecorations() {
  // Decoration instances come from the current world of the road map (one per point of "DecorationPlaces",
  // turned at random about y, scale 4). Until the game has a road map no world decorates its stages, and the
  // block layout keeps no clearance for the points either (CurrentWorldHasDecorations).
}

void LevelStage::PlaceDummy() {
  const sky::Transform* dummyPlace = FindChild(transform(), DUMMY_PLACE_NAME);
  // The marker is optional, so a stage without one gets no dummy and logs nothing.
  if (dummyPlace == nullptr) return;
  LevelPool* pool = LevelPool::instance.Get();
  if (pool == nullptr) {
    sky::Log::Error("LevelStage: no level pool; the dummy is skipped", this);
    return;
  }
  if (sky::GameObject* dummy = pool->GetDummy(&transform()))
    dummy->transform().SetPosition(dummyPlace->position());
}

// Each colour that can play here owns the same number of blocks; the blocks are dealt out at random. The
// remainder of the division keeps no owner and is never revealed.
void LevelStage::ShareColors() {
  collectibleColorIndexes.clear();
  if (inputCraftablesCount < 1) {
    sky::Log::Error("LevelStage: inputCraftablesCount must be at least 1; no block has an owner", this);
    return;
  }
  // Integer division rounds down: 10 blocks for 3 colours give a share of 3 and 9 entries. The
  // tenth block, the last one laid out, has no entry, so the shuffle never reaches it. With fewer
  // blocks than colours the share is 0 and no block gets an owner.
  const int share = static_cast<int>(collectibles.size()) / inputCraftablesCount;
  collectibleColorIndexes.reserve(static_cast<size_t>(share * inputCraftablesCount));
  for (int colorIndex = 0; colorIndex < inputCraftablesCount; ++colorIndex)
    collectibleColorIndexes.insert(collectibleColorIndexes.end(), static_cast<size_t>(share), colorIndex);
  Utils::CRandom::Shuffle(collectibleColorIndexes);
}

// ---- colours --------------------------------------------------------------------------------------------

void LevelStage::ShowColors(const std::vector<sky::Color>& colors) {
  // Only colours added by this call are revealed. If two are already present, a new one gets slot
  // 2 and shows the blocks whose entry is 2, leaving those of slots 0 and 1 alone.
  const size_t first = playerColors.size();
  playerColors.insert(playerColors.end(), colors.begin(), colors.end());
  // A negative inputCraftablesCount is raised to 0 before the cast, which would otherwise turn it
  // into a huge limit.
  if (playerColors.size() > static_cast<size_t>(std::max(inputCraftablesCount, 0))) {
    sky::Log::Error("More than input player entries", this);
    return;
  }
  const bool bonus = BonusLevelActive();
  for (size_t colorIndex = first; colorIndex < playerColors.size(); ++colorIndex) {
    const sky::Color& color = playerColors[colorIndex];
    // The index list can be shorter than collectibles because of the undealt remainder, so both
    // lengths bound the loop.
    for (size_t j = 0; j < collectibleColorIndexes.size() && j < collectibles.size(); ++j) {
      if (collectibleColorIndexes[j] != static_cast<int>(colorIndex)) continue;
      Collectible* collectible = collectibles[j].Get();
      // The list holds references, and a block may have been destroyed since the layout.
      if (collectible == nullptr) continue;
      if (bonus) {
        collectible->Show(color, CharacterColorManager::BONUS);
      } else {
        collectible->Show(color);
      }
    }
  }
}

void LevelStage::ShowColor(const sky::Color& color) {
  ShowColors({color});
}

std::vector<Collectible*> LevelStage::BlocksLyingHere() const {
  std::vector<Collectible*> blocks;
  if (!collectiblesParent) return blocks;
  // Goes by the children of collectiblesParent and not by collectibles, so a block that has been
  // moved to another parent drops out by itself. Blocks that are switched off, such as the one
  // replaced by the key or those hidden by RemoveColor, are left out too.
  for (const sky::Transform* child : collectiblesParent->transform().children()) {
    if (!child->gameObject().activeInHierarchy()) continue;
    if (Collectible* collectible = child->gameObject().GetComponent<Collectible>())
      blocks.push_back(collectible);
  }
  return blocks;
}

void LevelStage::RemoveColor(const sky::Color& color) {
  for (Collectible* collectible : BlocksLyingHere()) {
    if (!(collectible->ownerColor == color)) continue;
    // Stops a scale tween still running on this block, so that two tweens do not drive the same
    // scale.
    collectible->scaleTween.Kill();
    // The callback runs a quarter of a second later, when the block may be gone; holding a
    // reference instead of a raw pointer lets it check first.
    sky::Ref<sky::GameObject> block(&collectible->gameObject());
    collectible->scaleTween =
        sky::Tweens::Scale(collectible->transform(), 0.0f, REMOVE_COLOR_DURATION).OnComplete([block] {
          if (block) block->SetActive(false);
        });
  }
}

std::vector<Collectible*> LevelStage::GetColoredCollectibles(const sky::Color& color) const {
  std::vector<Collectible*> colored;
  for (Collectible* collectible : BlocksLyingHere())
    if (collectible->ownerColor == color) colored.push_back(collectible);
  return colored;
}

// ---- bridges --------------------------------------------------------------------------------------------

std::vector<int> LevelStage::ChooseBestBridges(const std::vector<BridgeFacts>& bridges) {
  // The bridge with the most pieces by `count`; the first of equals wins. -1 when none has any.
  auto mostPieces = [&bridges](int BridgeFacts::*count) {
    int best = -1;
    int bestCount = 0;
    for (size_t i = 0; i < bridges.size(); ++i) {
      // The strict comparison, starting from 0, does two jobs: a bridge with no such pieces never
      // wins, and a later bridge with an equal count does not replace an earlier one. Counts of 0,
      // 3 and 3 give index 1.
      if (bridges[i].*count > bestCount) {
        bestCount = bridges[i].*count;
        best = static_cast<int>(i);
      }
    }
    return best;
  };
  // Own pieces outweigh everything else, even nonPlayersCanPass: a bridge already begun in this
  // colour is returned alone.
  if (int own = mostPieces(&BridgeFacts::ownPieces); own >= 0) return {own};
  const int playersBridge = mostPieces(&BridgeFacts::playerPieces);

  std::vector<int> untouched;
  std::vector<int> notPlayers;
  std::vector<int> all;
  for (size_t i = 0; i < bridges.size(); ++i) {
    const int index = static_cast<int>(i);
    all.push_back(index);
    // A bridge that opponents cannot pass is kept in `all` alone, so it is offered only when both
    // narrower lists stay empty.
    if (!bridges[i].nonPlayersCanPass) continue;
    if (bridges[i].activePieces == 0) untouched.push_back(index);
    // When the player has no pieces anywhere, playersBridge is -1 and excludes nothing. Suppose
    // three passable bridges, without own pieces, hold 0, 4 and 1 player pieces and 2, 4 and 1
    // active ones: none is untouched, bridge 1 is the player's, and the result is 0 and 2.
    if (index != playersBridge) notPlayers.push_back(index);
  }
  if (!untouched.empty()) return untouched;
  if (!notPlayers.empty()) return notPlayers;
  // Reached when no bridge is passable, or when the single passable one is the player's. The
  // result is empty only if there were no bridges at all.
  return all;
}

std::vector<CraftableBridge*> LevelStage::GetBestBridgesForColor(const sky::Color& color, bool) const {
  // Destroyed bridges are filtered out first. The facts are built in the order of this list, so
  // the chosen indexes refer to `live` and not to `bridges`.
  std::vector<CraftableBridge*> live;
  for (const sky::Ref<CraftableBridge>& bridge : bridges)
    if (bridge) live.push_back(bridge.Get());

  const sky::RaceState* race = sky::RaceState::Current();
  const sky::RacePlayer* player = race != nullptr ? sky::RacePlayerOf(race->player) : nullptr;
  std::vector<BridgeFacts> facts;
  facts.reserve(live.size());
  for (const CraftableBridge* bridge : live) {
    BridgeFacts fact;
    fact.ownPieces = bridge->GetColorCraftPiecesCount(color);
    // Without a race or a player the count is 0 on each bridge, and so none is treated as the
    // player's.
    fact.playerPieces = player != nullptr ? bridge->GetColorCraftPiecesCount(player->FigureColor()) : 0;
    fact.activePieces = bridge->GetActiveCraftPiecesCount(true);
    fact.nonPlayersCanPass = bridge->nonPlayersCanPass;
    facts.push_back(fact);
  }
  std::vector<CraftableBridge*> chosen;
  for (int index : ChooseBestBridges(facts))
    chosen.push_back(live[static_cast<size_t>(index)]);
  return chosen;
}

std::vector<CraftableBridge*> LevelStage::FindBridges() const {
  return gameObject().GetComponentsInChildren<CraftableBridge>();
}

// ---- power-ups ------------------------------------------------------------------------------------------

void LevelStage::GeneratePowerUp() {
  // Drawing at random needs at least one entry, so an empty list ends here.
  if (collectibles.empty()) {
    sky::Log::Warning("LevelStage: no block was laid out, so the stage cannot hold a power-up", this);
    return;
  }
  LevelPool* pool = LevelPool::instance.Get();
  if (pool == nullptr) {
    sky::Log::Error("LevelStage: no level pool; no power-up is placed", this);
    return;
  }
  // Prefer the place of a block that has been picked up: the power-up then does not sit on a block.
  Collectible* pick = nullptr;
  // Draws repeat, with replacement, until a collected block turns up or 100 draws are used. If
  // none was collected, the last live block drawn is used; pick stays null only when each draw hit
  // a destroyed block. The limit keeps the loop finite when no block has been picked up yet.
  for (int draw = 0; draw < POWER_UP_DRAW_LIMIT; ++draw) {
    Collectible* candidate = Utils::CRandom::Random(collectibles).Get();
    if (candidate == nullptr) continue;
    pick = candidate;
    if (pick->collected) break;
  }
  if (pick == nullptr) return;
  sky::GameObject* powerUp = pool->GetPowerUp(&transform());
  if (powerUp == nullptr) return;
  // A collected block may no longer lie where it was laid out, so its initial position is used and
  // not its current one. The power-up sits 1 unit above that point, tilted 35 degrees about x.
  powerUp->transform().SetPositionAndRotation(pick->InitialPosition() + sky::Vector3(0, POWER_UP_HEIGHT, 0),
                                              sky::Quaternion::Euler(sky::Vector3(POWER_UP_TILT, 0, 0)));
  // A pooled one may have been used in an earlier level: it is drawn and shown afresh.
  if (PowerUp* fresh = powerUp->GetComponent<PowerUp>()) fresh->Init();
}

// ---- markers --------------------------------------------------------------------------------------------

std::vector<sky::Transform*> LevelStage::GetSpawnPlaces() const {
  const sky::Transform* places = FindChild(transform(), SPAWN_PLACES_NAME);
  return places != nullptr ? places->children() : std::vector<sky::Transform*>{};
}

int LevelStage::GetIndex() const {
  const sky::RaceState* race = sky::RaceState::Current();
  // Both a missing race and a stage that the race does not list give -1, so check the result
  // before using it as an index.
  if (race == nullptr) return -1;
  for (size_t i = 0; i < race->stages.size(); ++i)
    if (race->stages[i] == this) return static_cast<int>(i);
  return -1;
}

LevelStage* RaceStage(const RaceState* race, int index) {
  // The bounds are checked before the cast to size_t, which would turn a negative index into a
  // huge one. An index within range can still yield null if the stage has been destroyed.
  if (race == nullptr || index < 0 || index >= RaceStageCount(race)) return nullptr;
  return race->stages[static_cast<size_t>(index)].Get();
}

int RaceStageCount(const RaceState* race) {
  return race != nullptr ? static_cast<int>(race->stages.size()) : 0;
}

LevelStage* StageOfBridge(const CraftableBridge& bridge) {
  return bridge.gameObject().GetComponentInParent<LevelStage>();
}

}  // namespace sky
