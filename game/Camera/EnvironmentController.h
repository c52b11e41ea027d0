/*
 * Random placement and later movement share one parent object, so the whole backdrop shifts along
 * z without touching single buildings.
 */
#pragma once
// Scatters tall background buildings below and beside the level.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace sky {
class GameObject;
template <class T>
class FieldTable;

class EnvironmentController : public sky::Component {
 public:
  static constexpr float ISLAND_MIN_Y = -8.0f;
  static constexpr float ISLAND_MAX_Y = -5.6f;
  // An upper limit: a level pool that runs out leaves fewer.
  static constexpr int BUILDING_COUNT = 60;
  static constexpr float BUILDING_X_RANGE = 60;
  // Added outwards to the drawn x, so origins reach 67 on either side.
  static constexpr float BUILDING_X_CLEARANCE = 7;
  static constexpr float BUILDING_BASE_Y = -50;
  static constexpr float BUILDING_Z_RANGE = 200;

  static sky::Ref<EnvironmentController> instance;

  std::vector<sky::Ref<sky::GameObject>> islands;
  sky::Ref<sky::GameObject> islandsParent;

  void SetIslandsZ(float z);
  void OnInit();

  static void Describe(sky::FieldTable<EnvironmentController>& fields);

 protected:
  void Awake() override;
  void Start() override;
};

}  // namespace sky
