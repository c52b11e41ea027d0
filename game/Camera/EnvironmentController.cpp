/*
 * Builds a random backdrop of buildings each time the game initialises and can then slide it along
 * z as one piece. OnInit replaces the parent object and fills it from the level pool, remembering
 * each building in `islands`. SetIslandsZ reads those buildings to find the nearest one and moves
 * only their parent, so it has an effect only after OnInit has placed at least one.
 */
#include "game/Camera/EnvironmentController.h"

#include <algorithm>
#include <limits>

#include "Framework/Core/CRandom.h"
#include "Framework/Core/EventManager.h"
#include "Framework/Core/Events.h"
#include "Framework/Core/Singleton.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/data/Registry.h"
#include "game/Islands/LevelPool.h"

namespace sky {

sky::Ref<EnvironmentController> EnvironmentController::instance;

// The table is empty: the layout comes from constants and random draws, not from template data.
SKY_COMPONENT(EnvironmentController, "EnvironmentController") {}

namespace {

constexpr const char* ISLANDS_OBJECT_NAME = "Islands";
constexpr float BUILDING_MIN_HEIGHT = 75;
constexpr float BUILDING_MAX_HEIGHT = 125;
constexpr float BUILDING_MIN_SIZE = 1;
constexpr float BUILDING_MAX_SIZE = 2;
constexpr float BUILDING_FOOTPRINT_SCALE = 5;

}  // namespace

void EnvironmentController::Awake() {
  Singleton::SetInstance(this, instance);
}

void EnvironmentController::Start() {
  EventManager::Listen<Events::Core::Init>(this, [this] { OnInit(); });
}

void EnvironmentController::OnInit() {
  // Init can come more than once, so the old parent and the handles go first; otherwise backdrops
  // would pile up.
  if (sky::GameObject* previous = islandsParent.Get()) sky::GameObject::Destroy(previous);
  islands.clear();
  sky::GameObject* parent = sky::GameObject::Create(ISLANDS_OBJECT_NAME, &transform());
  islandsParent = parent;

  // The parent exists already at this point; without a pool it stays empty and SetIslandsZ finds
  // nothing to move.
  LevelPool* pool = LevelPool::instance.Get();
  if (pool == nullptr) {
    sky::Log::Warning("EnvironmentController: no level pool; the level has no background buildings", this);
    return;
  }
  islands.reserve(BUILDING_COUNT);
  for (int i = 0; i < BUILDING_COUNT; ++i) {
    sky::GameObject* building = pool->GetBuilding(&parent->transform());
    if (building == nullptr) {
      sky::Log::Warning(
          "EnvironmentController: the level pool gave no building; the background stays partial", this);
      // Buildings placed so far stay, so `islands` may hold fewer than BUILDING_COUNT entries.
      return;
    }
    // Drawn on [-range, range], then pushed out on its own side so that the middle lane stays clear.
    float x = Utils::CRandom::Range(-BUILDING_X_RANGE, BUILDING_X_RANGE);
    // A draw of -3 becomes -10 and a draw of 0 becomes 7, so no building's origin lies between -7
    // and 7.
    x = x < 0 ? x - BUILDING_X_CLEARANCE : x + BUILDING_X_CLEARANCE;
    // Gives a y between -58 and -55.6.
    const float y = BUILDING_BASE_Y + Utils::CRandom::Range(ISLAND_MIN_Y, ISLAND_MAX_Y);
    const float z = Utils::CRandom::Range(0.0f, BUILDING_Z_RANGE);
    const float size = Utils::CRandom::Range(BUILDING_MIN_SIZE, BUILDING_MAX_SIZE);
    const float height = Utils::CRandom::Range(BUILDING_MIN_HEIGHT, BUILDING_MAX_HEIGHT);
    sky::Transform& placed = building->transform();
    placed.SetLocalPosition({x, y, z});
    // One size serves x and z, which keeps the footprint scale equal on both: 5 to 10.
    placed.SetLocalScale({BUILDING_FOOTPRINT_SCALE * size, height, BUILDING_FOOTPRINT_SCALE * size});
    islands.emplace_back(building);
  }
}

// Brings the nearest building to z, measured in this object's space. With the nearest at local z 4
// and z = 30 the parent goes to 26. Local positions don't change with the parent, so repeating the
// call with the same z moves nothing.
void EnvironmentController::SetIslandsZ(float z) {
  sky::GameObject* parent = islandsParent.Get();
  if (parent == nullptr) return;
  float nearest = std::numeric_limits<float>::infinity();
  for (const sky::Ref<sky::GameObject>& island : islands)
    if (const sky::GameObject* building = island.Get())
      nearest = std::min(nearest, building->transform().localPosition().z);
  // Without buildings there is nothing to line up.
  if (nearest == std::numeric_limits<float>::infinity()) return;
  parent->transform().SetLocalPosition({0, 0, z - nearest});
}

}  // namespace sky
