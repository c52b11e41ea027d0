#include "game/Level/LevelGenerator.h"

#include <algorithm>
#include <numeric>
#include <string>

#include "Framework/ChestRoom/KeyAvailability.h"
#include "Framework/Core/CMath.h"
#include "Framework/Core/CRandom.h"
#include "Framework/Core/CSceneObject.h"
#include "Framework/Core/EventManager.h"
#include "Framework/Core/Events.h"
#include "Framework/Core/SceneTransitionManager.h"
#include "Framework/Core/Singleton.h"
#include "Framework/Progression/LevelManager.h"
#include "Framework/Progression/ProgressionConfig.h"
#include "Framework/Skins/UnlockableSkin.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/data/Registry.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/render/Camera.h"
#include "game/Blocks/Block.h"
#include "game/Bridges/CraftableBridge.h"
#include "game/Camera/CameraController.h"
#include "game/Camera/EnvironmentController.h"
#include "game/Characters/NonPlayerCharacter.h"
#include "game/Characters/PlayerCharacter.h"
#include "game/Characters/Roster.h"
#include "game/Flow/GameManager.h"
#include "game/Islands/LevelPool.h"
#include "game/Islands/LevelStage.h"
#include "game/Islands/Podium.h"
#include "game/Looks/CharacterColorManager.h"

namespace sky {

sky::Ref<LevelGenerator> LevelGenerator::instance;

sky::RaceState* sky::RaceState::Current() {
  LevelGenerator* generator = LevelGenerator::instance.Get();
  return generator != nullptr ? &generator->Race() : nullptr;
}

SKY_COMPONENT(LevelGenerator, "LevelGenerator") {}

namespace {

constexpr const char* CRAFT_SURFACE_NAME = "CraftSurface";

struct LevelLoadFailures {
  int count = 0;
  LevelGenerator::LevelLoadFailedHook hook;
};

LevelLoadFailures& LoadFailures() {
  static LevelLoadFailures failures;
  return failures;
}

// How many templates of a kind there are to skip to; challenge templates are not counted, so a failed one
// is not skipped.
int TemplateCount(LevelType levelType) {
  const ProgressionConfig& config = Progression::Config();
  if (levelType == LevelType::COMMON) return config.commonLevelCount;
  if (levelType == LevelType::BONUS) return config.bonusLevelCount;
  return 1;
}
constexpr const char* BLOCK_SKIN_TYPE = "block";

bool BonusLevelActive() {
  LevelManager* levels = LevelManager::instance.Get();
  return levels != nullptr && levels->IsBonusLevel();
}

CameraController* MainCameraController() {
  sky::Camera* camera = sky::Camera::main();
  return camera != nullptr ? camera->gameObject().GetComponent<CameraController>() : nullptr;
}

// Every bridge of every stage, stages in order.
std::vector<CraftableBridge*> AllBridges(const std::vector<sky::Ref<LevelStage>>& stages) {
  std::vector<CraftableBridge*> bridges;
  for (const sky::Ref<LevelStage>& stage : stages)
    if (stage)
      for (CraftableBridge* bridge : stage->FindBridges())
        bridges.push_back(bridge);
  return bridges;
}

// The navigation module has logged why a bake failed. Without the main mesh opponents cannot walk; the
// bridges' surface may be empty on a level that leaves it so.
void BuildSurface(sky::NavMeshSurface& surface, sky::LogLevel failureLevel) {
  if (!surface.BuildNavMesh())
    sky::Log::Write(failureLevel, "LevelGenerator: the navigation mesh could not be built", &surface);
}

}  // namespace

// ---- life cycle -----------------------------------------------------------------------------------------

void LevelGenerator::Awake() {
  Singleton::SetInstance(this, instance);
}

void LevelGenerator::Start() {
  EventManager::Listen<Events::Progression::LoadLevel>(
      this,
      [this](const Events::Progression::LoadLevel& load) { OnLoadLevel(load.levelType, load.levelNumber); });
  EventManager::Listen<Events::Progression::Start>(this, [this] { OnPlay(); });
  EventManager::Listen<Events::Progression::Win>(this, [this] { OnWin(); });
  EventManager::Listen<Events::Progression::Fail>(this, [this] { OnFail(); });
  EventManager::Listen<Events::Progression::SkipLevel>(this, [this] { OnSkip(); });
  EventManager::Listen<Events::Skins::SkinChanged>(
      this, [this](const Events::Skins::SkinChanged& changed) { OnSkinChanged(changed.type, changed.skin); });
  EventManager::Listen<Events::Skins::SkinPreviewEnd>(this, [this] { OnSkinPreviewEnd(); });
  // A scene switch waits for the settling steps of the bake routine.
  if (SceneTransitionManager* transitions = SceneTransitionManager::instance.Get())
    transitions->SetExtraSceneLoadDelay(static_cast<float>(SETTLING_PHYSICS_STEPS) *
                                        sky::Time::fixedDeltaTime());
}

// ---- loading --------------------------------------------------------------------------------------------

void LevelGenerator::SetLevelLoadFailedHook(LevelLoadFailedHook hook) {
  LoadFailures().hook = std::move(hook);
}

int LevelGenerator::LevelLoadFailureCount() {
  return LoadFailures().count;
}

std::string LevelGenerator::GetTemplatePath(LevelType levelType, int levelNumber) {
  return LevelManager::GetLevelTemplatePath(levelType, levelNumber);
}

void LevelGenerator::OnLoadLevel(LevelType levelType, int levelNumber) {
  StopAllRoutines();
  if (sky::GameObject* previous = race_.level.Get()) {
    ReturnPooledObjects(*previous);
    // Switched off at once so that nothing of the old level runs against the new registry this frame.
    previous->SetActive(false);
    Utils::CSceneObject::DestroySafe(previous);
  }
  race_.player.Reset();
  race_.nonPlayers.clear();
  race_.stages.clear();
  surface_.Reset();
  race_.levelReady = false;
  race_.wasBonus = levelType == LevelType::BONUS;

  sky::GameObject* root = sky::GameObject::Create(LEVEL_ROOT_NAME);
  race_.level = root;
  const int templateCount = std::max(1, TemplateCount(levelType));
  const int attempts = std::min(MAX_LEVEL_LOAD_ATTEMPTS, templateCount);
  sky::GameObject* map = nullptr;
  int number = levelNumber;
  for (int attempt = 0; attempt < attempts && map == nullptr; ++attempt) {
    const std::string path = GetTemplatePath(levelType, number);
    map = sky::Resources::Instantiate(path, &root->transform());
    if (map != nullptr) break;
    const bool lastAttempt = attempt + 1 == attempts;
    sky::Log::Error("LevelGenerator: the level template \"" + path + "\" could not be built; " +
                        (lastAttempt ? "the level is empty" : "it is skipped"),
                    this);
    ++LoadFailures().count;
    if (LoadFailures().hook) LoadFailures().hook(path);
    number = number % templateCount + 1;
  }
  if (map == nullptr) return;
  map->transform().SetLocalPosition(sky::Vector3::Zero());
  map->transform().SetLocalRotation(sky::Quaternion::Identity());

  surface_ = map->GetComponent<sky::NavMeshSurface>();
  for (LevelStage* stage : map->GetComponentsInChildren<LevelStage>())
    race_.stages.emplace_back(stage);
  for (CraftableBridge* bridge : AllBridges(race_.stages))
    bridge->Spawn();
  StartRoutine(BakeRoutine());
}

// Pooled objects (keys, gems, power-ups, extra blocks) belong to their pool, not to the level: they go back
// instead of down with the level root. One whose delayed return is pending only leaves the level; that
// return completes it (returning it twice would hand it out twice). Fresh copies of a pooled kind (the
// laid-out blocks) have no template to be handed out by, so they go down with the level: returned, they
// would only pile up inactive under the pool, level after level.
void LevelGenerator::ReturnPooledObjects(sky::GameObject& root) {
  LevelPool* pool = LevelPool::instance.Get();
  if (pool == nullptr) return;
  auto fromPool = [](const ReusableObject* reusable) {
    return reusable != nullptr && !reusable->objectTemplate.IsEmpty();
  };
  std::vector<ReusableObject*> outermost;
  for (ReusableObject* reusable : root.GetComponentsInChildren<ReusableObject>(true)) {
    if (!fromPool(reusable)) continue;
    bool nested = false;
    for (const sky::Transform* t = reusable->transform().parent(); t != nullptr && t != &root.transform();
         t = t->parent())
      nested = nested || fromPool(t->gameObject().GetComponent<ReusableObject>());
    if (!nested) outermost.push_back(reusable);
  }
  for (ReusableObject* reusable : outermost) {
    const bool pending = std::any_of(
        pool->delayedRecycles().begin(), pool->delayedRecycles().end(),
        [reusable](const ObjectPool::DelayedRecycle& d) { return d.target == &reusable->gameObject(); });
    if (pending) {
      reusable->transform().SetParent(&pool->transform(), true);
    } else {
      pool->Recycle(reusable);
    }
  }
}

// The template settles over a few physics steps before anything is measured or built on it.
sky::Routine LevelGenerator::BakeRoutine() {
  co_await sky::WaitPhysicsStep();
  for (CraftableBridge* bridge : AllBridges(race_.stages))
    bridge->SetPiecesAngle();
  co_await sky::WaitPhysicsStep();
  co_await sky::WaitPhysicsStep();

  // Colours and spawn order.
  LevelStage* firstStage = GetStage(0);
  if (firstStage == nullptr) {
    sky::Log::Error("LevelGenerator: the level has no stage; nobody is placed", this);
    co_return;
  }
  const std::vector<sky::Transform*> spawnPlaces = firstStage->GetSpawnPlaces();
  if (spawnPlaces.empty()) {
    sky::Log::Error("LevelGenerator: the first stage has no \"SpawnPlaces\"; nobody is placed", firstStage);
    co_return;
  }
  int characterCount = firstStage->inputCraftablesCount;
  if (characterCount != static_cast<int>(spawnPlaces.size())) {
    // Each character needs a spawn point and a share of blocks: the smaller count decides.
    sky::Log::Warning("LevelGenerator: the first stage has " + std::to_string(spawnPlaces.size()) +
                          " spawn places for inputCraftablesCount " + std::to_string(characterCount),
                      firstStage);
    characterCount = std::clamp(characterCount, 1, static_cast<int>(spawnPlaces.size()));
  }
  CharacterColorManager* colorManager = CharacterColorManager::instance.Get();
  if (colorManager == nullptr) {
    sky::Log::Warning("LevelGenerator: no CharacterColorManager in the scene; one is added", this);
    colorManager = gameObject().AddComponent<CharacterColorManager>();
    colorManager->OnInit();
  }
  std::vector<sky::Color> colors{CharacterColorManager::GetPlayerSkinColor()};
  for (int k = 1; k < characterCount; ++k)
    colors.push_back(colorManager->GetRandomColor());
  std::vector<int> spawnOrder(static_cast<size_t>(characterCount));
  std::iota(spawnOrder.begin(), spawnOrder.end(), 0);
  if (sky::NavMeshSurface* main = surface_.Get()) {
    BuildSurface(*main, sky::LogLevel::Error);
    if (sky::Transform* craft = main->transform().Find(CRAFT_SURFACE_NAME))
      if (auto* craftSurface = craft->gameObject().GetComponent<sky::NavMeshSurface>())
        BuildSurface(*craftSurface, sky::LogLevel::Warning);
  } else {
    sky::Log::Error("LevelGenerator: the level template has no NavMeshSurface on its root", this);
  }
  co_await sky::WaitPhysicsStep();

  // Placement.
  for (CraftableBridge* bridge : AllBridges(race_.stages))
    bridge->MakeCraftPiecesInvisible();
  Utils::CRandom::Shuffle(spawnOrder);
  race_.nonPlayers.clear();
  LevelPool* pool = LevelPool::instance.Get();
  if (pool == nullptr || !race_.level) {
    sky::Log::Error("LevelGenerator: no level pool; nobody is placed", this);
    co_return;
  }
  sky::Transform* root = &race_.level->transform();
  auto place = [&](sky::GameObject* object, int k) {
    const sky::Transform* spawn = spawnPlaces[static_cast<size_t>(spawnOrder[static_cast<size_t>(k)])];
    object->transform().SetPositionAndRotation(spawn->position(), spawn->rotation());
  };
  sky::GameObject* playerObject = pool->GetPlayer(root);
  PlayerCharacter* player = playerObject != nullptr ? playerObject->GetComponent<PlayerCharacter>() : nullptr;
  if (player == nullptr) {
    sky::Log::Error("LevelGenerator: the player template has no PlayerCharacter; the level is not built",
                    this);
    co_return;
  }
  race_.player = player;
  place(playerObject, 0);
  player->SetColor(colors[0]);
  for (int k = 1; k < characterCount; ++k) {
    sky::GameObject* opponentObject = pool->GetNonPlayer(root);
    auto* opponent = opponentObject != nullptr ? opponentObject->GetComponent<NonPlayerCharacter>() : nullptr;
    if (opponent == nullptr) {
      sky::Log::Error(
          "LevelGenerator: the opponent template has no NonPlayerCharacter; opponents are missing", this);
      break;
    }
    race_.nonPlayers.emplace_back(opponent);
    place(opponentObject, k);
    opponent->SetColor(colors[static_cast<size_t>(k)]);
  }
  colors.resize(1 + race_.nonPlayers.size());

  // The chest room decides whether a key hides in this level, and on which stage.
  const int keyStage = ChestRoom::IsKeyAvailable() && !race_.stages.empty()
                           ? Utils::CRandom::Index(static_cast<int>(race_.stages.size()))
                           : -1;
  for (size_t i = 0; i < race_.stages.size(); ++i)
    if (LevelStage* stage = race_.stages[i].Get()) stage->Init(static_cast<int>(i) == keyStage);
  firstStage->ShowColors(colors);

  if (CameraController* camera = MainCameraController()) camera->SetTarget(&player->transform(), true);
  if (EnvironmentController* environment = EnvironmentController::instance.Get()) {
    const std::vector<CraftableBridge*> firstBridges = firstStage->FindBridges();
    if (firstStage->transform().position().y < LOW_FIRST_STAGE_Y && !firstBridges.empty())
      environment->SetIslandsZ(firstBridges.front()->transform().position().z + ISLANDS_Z_OFFSET);
  }
  race_.levelReady = true;
}

// ---- registry -------------------------------------------------------------------------------------------

sky::NavMeshSurface* LevelGenerator::GetSurface() const {
  return surface_.Get();
}

PlayerCharacter* LevelGenerator::GetPlayer() const {
  return race_.player.Get();
}

std::vector<Character*> LevelGenerator::GetAllCharacters() const {
  return sky::Roster(race_);
}

int LevelGenerator::GetPlayerProgress() const {
  return sky::PlayerProgress(race_);
}

LevelStage* LevelGenerator::GetStage(int index) const {
  return sky::RaceStage(&race_, index);
}

Podium* LevelGenerator::GetPodium() const {
  return race_.level ? race_.level->GetComponentInChildren<Podium>() : nullptr;
}

void LevelGenerator::RankExceptPlayer() {
  if (Podium* podium = GetPodium()) podium->PlayConfetti();
}

sky::Routine LevelGenerator::GeneratePowerUps() {
  while (true) {
    LevelStage* stage = race_.player ? GetStage(race_.player->CurrentStageIndex()) : nullptr;
    if (stage == nullptr) {
      co_await sky::NextFrame();
      continue;
    }
    stage->GeneratePowerUp();
    co_await sky::WaitRealSeconds(5);
  }
}

// ---- play and the end of a level ------------------------------------------------------------------------

void LevelGenerator::OnPlay() {
  race_.wasBonus = BonusLevelActive();
  ComputeCollectibleHeight(race_.wasBonus);
}

void LevelGenerator::ComputeCollectibleHeight(bool bonus) {
  if (bonus) {
    race_.collectibleHeight = BONUS_COLLECTIBLE_HEIGHT;
    return;
  }
  const LevelStage* firstStage = GetStage(0);
  const Block* block =
      firstStage != nullptr ? firstStage->gameObject().GetComponentInChildren<Block>() : nullptr;
  if (block == nullptr) return;  // no block laid out: the last height stands
  race_.collectibleHeight =
      Utils::CMath::GetBounds(block->gameObject(), false).size().y + COLLECTIBLE_HEIGHT_GAP;
}

void LevelGenerator::OnSkinChanged(const std::string& type, const UnlockableSkin* skin) {
  if (type != BLOCK_SKIN_TYPE || skin == nullptr) return;
  // The skin's model is built out of sight just long enough to be measured.
  sky::GameObject* model = sky::Resources::Instantiate(skin->GetTemplate());
  if (model == nullptr) {
    sky::Log::Error("LevelGenerator: the block skin \"" + skin->GetId() + "\" has no template to measure",
                    this);
    return;
  }
  race_.collectibleHeight = Utils::CMath::GetBounds(*model, false).size().y + COLLECTIBLE_HEIGHT_GAP;
  sky::Engine::Current().DestroyImmediate(model);
}

void LevelGenerator::OnSkinPreviewEnd() {
  const bool bonus = BonusLevelActive();
  ComputeCollectibleHeight(bonus);
  if (!bonus && race_.player) race_.player->SetBlocksHeight();
}

void LevelGenerator::OnWin() {
  if (!BonusLevelActive()) OnEnd();
}

void LevelGenerator::OnFail() {
  // A player that fell or got stuck is already marked failed: the camera stays on it.
  if (race_.player && !race_.player->HasFailed()) OnEnd();
}

std::vector<Character*> LevelGenerator::OrderForEnd(std::vector<Character*> characters) {
  std::stable_sort(characters.begin(), characters.end(), [](const Character* a, const Character* b) {
    if (a->CurrentStageIndex() != b->CurrentStageIndex())
      return a->CurrentStageIndex() > b->CurrentStageIndex();
    return a->transform().position().z > b->transform().position().z;
  });
  std::erase_if(characters, [](const Character* c) { return c->HasFailed(); });
  return characters;
}

void LevelGenerator::OnEnd() {
  if (race_.wasBonus) return;
  StopAllRoutines();
  const std::vector<Character*> order = OrderForEnd(GetAllCharacters());
  if (order.empty()) return;
  if (CameraController* camera = MainCameraController())
    camera->SetTarget(&order.front()->transform(), false);
  // Someone reached the podium (not a skip): the front runners take their places on it.
  if (!order.front()->HasWon()) return;
  std::vector<sky::Ref<Character>> ranked;
  for (Character* character : order)
    ranked.emplace_back(character);
  StartRoutine(RankRoutine(std::move(ranked)));
}

// The list is taken by value: the coroutine outlives the call that starts it, and a reference to
// OnEnd's local vector would dangle after the first wait.
sky::Routine LevelGenerator::RankRoutine(std::vector<sky::Ref<Character>> order) {
  co_await sky::WaitSeconds(RANK_DELAY);
  const Podium* podium = GetPodium();
  if (podium == nullptr) {
    sky::Log::Warning("LevelGenerator: the level has no Podium; nobody is ranked", this);
    co_return;
  }
  // Each rank is the next place; characters gone since the end keep theirs empty.
  const size_t places = std::min(order.size(), podium->ranks.size());
  // With 4 characters and 3 ranks the last one is left out; if the second is gone, the third still
  // gets rank 3.
  for (size_t i = 0; i < places; ++i) {
    const int rank = static_cast<int>(i) + 1;
    if (Character* character = order[i].Get()) character->Rank(rank, podium->GetRankPosition(rank));
  }
}

void LevelGenerator::OnSkip() {
  // A level ends once: the skip's rewarded ad may pay just after the player reached the podium or fell,
  // and a second outcome would advance the level sequence and pay the level's reward twice.
  const GameManager::State state = GameManager::CurrentState();
  if (state == GameManager::State::WON || state == GameManager::State::FAILED) {
    sky::Log::Warning("LevelGenerator: the level is already over; the skip is ignored", this);
    return;
  }
  if (race_.player) {
    if (const Podium* podium = GetPodium()) {
      race_.player->Rank(1, podium->GetRankPosition(1));
    } else {
      sky::Log::Warning("LevelGenerator: the level has no Podium; the skipped level ends without ranking",
                        this);
    }
  }
  EventManager::Raise(Events::Progression::Win(static_cast<int>(SKIP_REWARD), false, 0));
}

}  // namespace sky
