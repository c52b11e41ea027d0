#pragma once
// A staircase of pieces from one stage up to the next, ending in a gate. Invisible walls on the pieces stop
// the player from walking further up than its blocks allow; passing the gate completes the bridge in the
// passer's colour and moves the passer on.
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Object.h"
#include "engine/core/Vector.h"
#include "game/Bridges/Craftable.h"

namespace sky {
class GameObject;
class Material;
class MeshRenderer;
class NavMeshLink;

class CraftPiece;

class CraftableBridge : public Craftable {
 public:
  enum class Direction : int32_t { UP = 0, FORWARD = 1, RIGHT = 2, LEFT = 3 };
  static constexpr float GATE_OPEN_DURATION = 0.3f;
  static constexpr float NEAREST_PIECE_FORWARD_OFFSET = 0.5f;

  // ---- template fields --------------------------------------------------------------------------------
  Direction direction = Direction::FORWARD;
  sky::Ref<sky::GameObject> start;
  sky::Ref<sky::GameObject> end;
  sky::Ref<sky::GameObject> endGateDoorLeft;
  sky::Ref<sky::GameObject> endGateDoorRight;
  std::vector<sky::Ref<sky::MeshRenderer>> coloredMeshes;
  int stageChangeCount = 1;
  bool nonPlayersCanPass = true;
  bool canReturn = false;
  sky::Ref<sky::NavMeshLink> startLink;
  sky::Ref<sky::NavMeshLink> endLink;

  // ---- run time ----------------------------------------------------------------------------------------
  std::vector<std::shared_ptr<sky::Material>> coloredMeshMaterials;
  std::vector<sky::Ref<CraftPiece>> pieces;
  sky::Color completedColor{0, 0, 0, 0};
  bool playerPassed = false;

  void Spawn() {}
  void SetPiecesAngle();
  void MakeCraftPiecesInvisible();
  [[nodiscard]] int GetColorCraftPiecesCount(const sky::Color& color) const;
  [[nodiscard]] int GetActiveCraftPiecesCount(bool active) const;
  void SetCompleted(const sky::Color& color);
  void SetCompleted(const sky::Color& color, const sky::Color& overrideColor);
  [[nodiscard]] sky::NavMeshLink* StartLink() const;
  [[nodiscard]] sky::NavMeshLink* EndLink() const;
  [[nodiscard]] sky::Vector3 endPosition() const;
  [[nodiscard]] sky::Vector3 startPosition() const;
  [[nodiscard]] bool IsLadderBridge() const;
  // The invisible walls for the current player (runs every frame while playing).
  void UpdateBlockers();

  static void Describe(sky::FieldTable<CraftableBridge>& fields);

 protected:
  void Start() override;
  void Update() override;

 private:
  // Whether a Ladder sits on the bridge, looked up once (the blockers ask every frame).
  mutable int ladder_ = -1;
};

}  // namespace sky
