#pragma once
// An off-mesh connection between two points of the walkable world (a ladder up a wall, a gap to jump).
// Agents whose path runs over it cross it on their own. Each end joins the mesh within half the width plus
// the agent radius across and within the step height up or down. The points are read in the object's local
// space when the world is (re)linked: on enable, on disable and on UpdateLink().
#include "engine/core/Component.h"
#include "engine/core/Vector.h"
#include "engine/nav/NavMeshTypes.h"

namespace sky {

class NavigationModule;
template <class T>
class FieldTable;

class NavMeshLink final : public Component {
 public:
  static void Describe(FieldTable<NavMeshLink>& fields);
  Vector3 startPoint{0, 0, -2.5f};
  Vector3 endPoint{0, 0, 2.5f};
  float width = 0;
  bool bidirectional = true;
  float costModifier = -1;  // <= 0: the link costs its length, like walking

  // Re-reads the points (after the object moved or a field changed).
  void UpdateLink();
  [[nodiscard]] NavMeshLinkData WorldData() const;
  // Whether both ends reached the mesh when the world was last linked.
  [[nodiscard]] bool isConnected() const { return connected_; }

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class NavigationModule;
  NavigationModule* module_ = nullptr;
  bool connected_ = false;
};

}  // namespace sky
