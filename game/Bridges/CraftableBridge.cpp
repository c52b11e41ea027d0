/*
 * Runs a bridge during a level: it collects the pieces, paints and opens the end gate, and sets
 * the invisible walls that limit how far the player can walk. Start prepares the gate materials
 * and the piece list, and SetCompleted later paints those materials and folds the doors. Update
 * refreshes the walls on each frame of play from the player's position, colour and carried blocks.
 * The order of `pieces` carries meaning: UpdateBlockers treats a lower index as a step nearer the
 * start.
 */
#include "game/Bridges/CraftableBridge.h"

#include <limits>

#include "Framework/Core/CColor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/data/Registry.h"
#include "engine/nav/NavMeshLink.h"
#include "engine/physics/Collider.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/tween/Tweens.h"
#include "game/Bridges/CraftPiece.h"
#include "game/Bridges/Ladder.h"
#include "game/Flow/GameManager.h"
#include "game/Race/RacePlayer.h"
#include "game/Race/RaceState.h"

namespace sky {

SKY_ENUM(CraftableBridge::Direction, {"UP", CraftableBridge::Direction::UP},
         {"FORWARD", CraftableBridge::Direction::FORWARD}, {"RIGHT", CraftableBridge::Direction::RIGHT},
         {"LEFT", CraftableBridge::Direction::LEFT})

SKY_COMPONENT(CraftableBridge, "CraftableBridge") {
  fields.Inherit<Craftable>();
  fields.Add("direction", &CraftableBridge::direction)
      .Add("start", &CraftableBridge::start)
      .Add("end", &CraftableBridge::end)
      .Add("endGateDoorLeft", &CraftableBridge::endGateDoorLeft)
      .Add("endGateDoorRight", &CraftableBridge::endGateDoorRight)
      .Add("coloredMeshes", &CraftableBridge::coloredMeshes)
      .Add("stageChangeCount", &CraftableBridge::stageChangeCount)
      .Add("nonPlayersCanPass", &CraftableBridge::nonPlayersCanPass)
      .Add("canReturn", &CraftableBridge::canReturn)
      .Add("startLink", &CraftableBridge::startLink)
      .Add("endLink", &CraftableBridge::endLink);
}

namespace {

// Writes to the collider only on a change, since this runs for each piece on every frame. A piece
// without a blocker is skipped.
void SetBlocker(CraftPiece& piece, bool on) {
  if (sky::Collider* wall = piece.blocker.Get()) {
    if (wall->enabled() != on) wall->SetEnabled(on);
  }
}

}  // namespace

// ---- level start --------------------------------------------------------------------------------------

void CraftableBridge::Start() {
  // The gate is painted per bridge: each painted mesh gets its own copy of its shared material.
  coloredMeshMaterials.clear();
  for (const sky::Ref<sky::MeshRenderer>& mesh : coloredMeshes) {
    sky::MeshRenderer* renderer = mesh.Get();
    // Skipped meshes leave no gap, so the material list can be shorter than coloredMeshes and the
    // two must not be matched by index.
    if (renderer == nullptr) continue;
    const std::shared_ptr<sky::Material>& shared = renderer->sharedMaterial();
    std::shared_ptr<sky::Material> own = shared ? shared->Copy() : sky::Material::Create(sky::Shader::Lit);
    renderer->SetMaterial(0, own);
    coloredMeshMaterials.push_back(std::move(own));
  }
  // A list that was already built by an earlier SetPiecesAngle call is kept.
  if (pieces.empty()) SetPiecesAngle();
}

// Rebuilds the list from the child pieces, inactive ones included. Their order in the hierarchy
// becomes the walking order, so steps have to be arranged from start to end.
void CraftableBridge::SetPiecesAngle() {
  pieces.clear();
  for (CraftPiece* piece : gameObject().GetComponentsInChildren<CraftPiece>(true))
    pieces.emplace_back(piece);
  // Ladder rungs keep their tilt; steps lie flat.
  if (IsLadderBridge()) return;
  for (const sky::Ref<CraftPiece>& piece : pieces)
    if (piece) piece->SetModelAngles();
}

// Hides the meshes only; Active and color stay as they are, so the counts and the walls do not
// change.
void CraftableBridge::MakeCraftPiecesInvisible() {
  for (const sky::Ref<CraftPiece>& piece : pieces)
    if (piece) piece->SetVisible(false);
}

// ---- queries ------------------------------------------------------------------------------------------

int CraftableBridge::GetColorCraftPiecesCount(const sky::Color& color) const {
  // Compares the owner's colour, not the drawn one, so an override does not affect the count.
  // Pieces that were never built hold (0, 0, 0, 0), and asking for that colour counts them.
  int count = 0;
  for (const sky::Ref<CraftPiece>& piece : pieces)
    if (piece && piece->color == color) ++count;
  return count;
}

// With true this is the number of built steps, with false the number still missing. Empty
// references count in neither, so the two can add up to less than the size of the list.
int CraftableBridge::GetActiveCraftPiecesCount(bool active) const {
  int count = 0;
  for (const sky::Ref<CraftPiece>& piece : pieces)
    if (piece && piece->Active == active) ++count;
  return count;
}

sky::NavMeshLink* CraftableBridge::StartLink() const {
  return startLink.Get();
}
sky::NavMeshLink* CraftableBridge::EndLink() const {
  return endLink.Get();
}

// Without an end marker the bridge's own position stands in, so callers need no check.
sky::Vector3 CraftableBridge::endPosition() const {
  return end ? end->transform().position() : transform().position();
}

sky::Vector3 CraftableBridge::startPosition() const {
  return start ? start->transform().position() : transform().position();
}

bool CraftableBridge::IsLadderBridge() const {
  // Negative means not looked up yet. The answer is then kept, which spares a search of the
  // children on each frame, but a Ladder added later goes unnoticed.
  if (ladder_ < 0) ladder_ = gameObject().GetComponentInChildren<Ladder>(true) != nullptr ? 1 : 0;
  return ladder_ == 1;
}

// ---- the gate -----------------------------------------------------------------------------------------

void CraftableBridge::SetCompleted(const sky::Color& color) {
  SetCompleted(color, color);
}

// The owner is remembered in completedColor while the override is only painted. The materials are
// made in Start, so a call before it has no gate meshes to paint.
void CraftableBridge::SetCompleted(const sky::Color& color, const sky::Color& overrideColor) {
  completedColor = color;
  for (const std::shared_ptr<sky::Material>& material : coloredMeshMaterials)
    if (material) Utils::CColor::SetMaterialColor(*material, overrideColor);
  for (sky::GameObject* door : {endGateDoorLeft.Get(), endGateDoorRight.Get()}) {
    if (door == nullptr) continue;
    // Drops a tween still running on the door, so that two of them do not fight over its scale.
    sky::Tweens::KillTweensOf(door->transform());
    sky::Tweens::ScaleX(door->transform(), 0, GATE_OPEN_DURATION).SetEase(sky::Ease::Linear);
  }
}

// ---- the player's invisible walls ---------------------------------------------------------------------

void CraftableBridge::Update() {
  // In other states the walls stay as the last frame of play left them.
  if (GameManager::CurrentState() == GameManager::State::PLAYING) UpdateBlockers();
}

void CraftableBridge::UpdateBlockers() {
  // Ladders have no walls at any time, whatever the player carries.
  if (IsLadderBridge()) {
    for (const sky::Ref<CraftPiece>& piece : pieces)
      if (piece) SetBlocker(*piece, false);
    return;
  }

  if (playerPassed) {
    // The way back down is closed at the top, except on return bridges.
    CraftPiece* last = nullptr;
    for (const sky::Ref<CraftPiece>& piece : pieces) {
      if (!piece) continue;
      SetBlocker(*piece, false);
      // Remembers the last piece that exists, so an empty reference at the end of the list does
      // not cost the bridge its closing wall.
      last = piece.Get();
    }
    if (last != nullptr) SetBlocker(*last, !canReturn);
    return;
  }

  const sky::RaceState* race = sky::RaceState::Current();
  sky::RacePlayer* player = race != nullptr ? sky::RacePlayerOf(race->player) : nullptr;
  // With no player to measure, the walls keep their previous state.
  if (player == nullptr) return;

  // The piece the player is at: nearest to a point half a metre in front of each piece (first of equals).
  sky::Vector3 playerPosition = player->Figure().transform().position();
  // Stays -1 when there are no pieces, and then no index counts as below the player.
  int nearest = -1;
  float nearestDistance = std::numeric_limits<float>::infinity();
  for (size_t j = 0; j < pieces.size(); ++j) {
    CraftPiece* piece = pieces[j].Get();
    if (piece == nullptr) continue;
    const sky::Transform& t = piece->transform();
    sky::Vector3 front = t.position() + t.forward() * NEAREST_PIECE_FORWARD_OFFSET;
    float distance = sky::Vector3::Distance(playerPosition, front);
    // The strict comparison keeps the lower index on a tie.
    if (distance < nearestDistance) {
      nearestDistance = distance;
      nearest = static_cast<int>(j);
    }
  }

  // Own pieces and the pieces already below the player are free; every other piece costs one carried block.
  int blocksLeft = player->CarriedBlocks();
  // Being near is not enough: a player beside the bridge has not paid for the lower steps, so they
  // are free only while the player stands on it.
  bool onBridge = player->StandsOnBridge();
  // Blocks are handed out in walking order. Take six foreign pieces, the player standing at index
  // 1 with 2 blocks: 0 and 1 are free, 2 and 3 use up the blocks, 4 and 5 are walled. If piece 3
  // has the player's colour it costs nothing, and the second block opens 4 instead.
  for (size_t j = 0; j < pieces.size(); ++j) {
    CraftPiece* piece = pieces[j].Get();
    if (piece == nullptr) continue;
    if (piece->color == player->FigureColor() || (static_cast<int>(j) <= nearest && onBridge)) {
      SetBlocker(*piece, false);
    } else if (blocksLeft > 0) {
      SetBlocker(*piece, false);
      // Only the local count goes down; the player's real blocks are not touched here.
      --blocksLeft;
    } else {
      SetBlocker(*piece, true);
    }
  }
}

}  // namespace sky
