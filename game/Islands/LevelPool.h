#pragma once
// The object pool of the level: its template list, set in the scene, is indexed by kind. Pooled kinds are
// taken from the pool and returned to it; the others are fresh copies of their template.
#include "Framework/Core/ObjectPool.h"

namespace sky {
class GameObject;
class Transform;

class LevelPool : public ObjectPool {
 public:
  enum Index : int {
    GEM = 0,
    KEY = 1,
    PLAYER = 2,
    NON_PLAYER = 3,
    COLLECTIBLE_BRICK = 4,
    BONUS_COLLECTIBLE_BRICK = 5,
    ISLAND = 6,
    BUILDING = 7,
    DUMMY = 8,
    POWER_UP = 9,
    TEMPLATE_COUNT = 10,
  };

  static sky::Ref<LevelPool> instance;

  sky::GameObject* GetGem(sky::Transform* parent);
  sky::GameObject* GetKey(sky::Transform* parent);
  sky::GameObject* GetPlayer(sky::Transform* parent);
  sky::GameObject* GetNonPlayer(sky::Transform* parent);
  sky::GameObject* GetCollectibleBrick(sky::Transform* parent);
  sky::GameObject* GetCollectibleBrickReusable(sky::Transform* parent);
  sky::GameObject* GetIsland(sky::Transform* parent);
  sky::GameObject* GetBuilding(sky::Transform* parent);
  sky::GameObject* GetDummy(sky::Transform* parent);
  sky::GameObject* GetPowerUp(sky::Transform* parent);
  void Init() override {}

  static void Describe(sky::FieldTable<LevelPool>& fields);

 protected:
  void Awake() override;

 private:
  [[nodiscard]] const sky::TemplateRef* TemplateOf(Index index);
  sky::GameObject* Fresh(Index index, sky::Transform* parent);
  sky::GameObject* Pooled(Index index, sky::Transform* parent);
};

}  // namespace sky
