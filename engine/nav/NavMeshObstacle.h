#pragma once
// An upright cylinder that agents steer around: it joins the crowd as a body that never walks, placed where
// its transform is each physics step and moving at the speed its transform moves, so agents give way ahead
// of time. The player carries one.
#include "engine/core/Component.h"
#include "engine/core/Vector.h"

namespace sky {

class NavigationModule;
template <class T>
class FieldTable;

class NavMeshObstacle final : public Component {
 public:
  static void Describe(FieldTable<NavMeshObstacle>& fields);
  Vector3 center{0, 1, 0};  // local space, scaled with the object
  float radius = 0.5f;      // scaled by the object's larger horizontal scale
  float height = 2.0f;      // scaled by the object's vertical scale

  // World-space bottom centre, radius and height, from the transform.
  [[nodiscard]] Vector3 WorldBottom() const;
  [[nodiscard]] float WorldRadius() const;
  [[nodiscard]] float WorldHeight() const;
  [[nodiscard]] bool isInCrowd() const { return crowdIndex_ >= 0; }

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class NavigationModule;
  NavigationModule* module_ = nullptr;
  int crowdIndex_ = -1;
  Vector3 lastBottom_{};
};

}  // namespace sky
