#pragma once
// Turns a level number into a playable level: builds the template, places the player and the opponents and
// fills the race's shared state (RaceState) that the pieces of the level read. At the end of a level it
// chooses whom the camera follows.
#include <functional>
#include <string>
#include <vector>

#include "Framework/Core/LevelType.h"
#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "game/Race/RaceState.h"

namespace sky {
class GameObject;
class NavMeshSurface;
template <class T>
class FieldTable;

class Character;
class LevelStage;
class NonPlayerCharacter;
class PlayerCharacter;
class Podium;
class UnlockableSkin;

class LevelGenerator : public sky::Component {
 public:
  static constexpr const char* LEVEL_ROOT_NAME = "Level";
  static constexpr float BONUS_COLLECTIBLE_HEIGHT = 0.435f;
  static constexpr float COLLECTIBLE_HEIGHT_GAP = 0.05f;
  // The scene switch waits this many physics steps for the level to settle.
  static constexpr int SETTLING_PHYSICS_STEPS = 12;
  static constexpr float SKIP_REWARD = 100;
  static constexpr float ISLANDS_Z_OFFSET = 15;
  static constexpr float LOW_FIRST_STAGE_Y = 10;
  // After a race ends on the podium, the front runners take their places this much later (game seconds).
  static constexpr float RANK_DELAY = 1.0f;

  static sky::Ref<LevelGenerator> instance;

  // The race this builder fills; test worlds that build a race by hand fill it here.
  [[nodiscard]] sky::RaceState& Race() { return race_; }
  [[nodiscard]] const sky::RaceState& Race() const { return race_; }
  [[nodiscard]] sky::GameObject* GetLevel() const { return race_.level.Get(); }
  [[nodiscard]] PlayerCharacter* GetPlayer() const;
  [[nodiscard]] const std::vector<sky::Ref<NonPlayerCharacter>>& GetNonPlayers() const {
    return race_.nonPlayers;
  }
  [[nodiscard]] sky::NavMeshSurface* GetSurface() const;
  [[nodiscard]] float GetCollectibleHeight() const { return race_.collectibleHeight; }
  [[nodiscard]] bool WasBonus() const { return race_.wasBonus; }
  // Set when the bake routine has placed everybody and laid out the stages.
  [[nodiscard]] bool IsLevelReady() const { return race_.levelReady; }

  [[nodiscard]] std::vector<Character*> GetAllCharacters() const;
  [[nodiscard]] int GetPlayerProgress() const;
  [[nodiscard]] int GetStageCount() const { return static_cast<int>(race_.stages.size()); }
  [[nodiscard]] LevelStage* GetStage(int index) const;
  [[nodiscard]] Podium* GetPodium() const;
  // Whom the camera follows at the end: furthest stage first, then furthest along z (a stable order, so the
  // player stays ahead of equal opponents), without those who failed.
  [[nodiscard]] static std::vector<Character*> OrderForEnd(std::vector<Character*> characters);
  void RankExceptPlayer();
  sky::Routine GeneratePowerUps();

  void OnLoadLevel(LevelType levelType, int levelNumber);
  void OnPlay();
  void OnWin();
  void OnFail();
  void OnEnd();
  void OnSkip();
  void OnSkinChanged(const std::string& type, const UnlockableSkin* skin);
  void OnSkinPreviewEnd();
  // The template path of a level; empty for a kind without templates.
  [[nodiscard]] static std::string GetTemplatePath(LevelType levelType, int levelNumber);

  // A level whose template cannot be built is skipped: the next template of its kind is played instead (at
  // most MAX_LEVEL_LOAD_ATTEMPTS in all). Each failure is logged as an error, counted for the whole run (a
  // headless run that met one fails) and handed to the hook, for a screen to tell the player.
  static constexpr int MAX_LEVEL_LOAD_ATTEMPTS = 5;
  using LevelLoadFailedHook = std::function<void(const std::string& templatePath)>;
  static void SetLevelLoadFailedHook(LevelLoadFailedHook hook);
  [[nodiscard]] static int LevelLoadFailureCount();

  static void Describe(sky::FieldTable<LevelGenerator>& fields);

 protected:
  void Awake() override;
  void Start() override;

 private:
  void ReturnPooledObjects(sky::GameObject& root);
  sky::Routine BakeRoutine();
  // Puts the first characters of `order` on the podium's places, first place first.
  sky::Routine RankRoutine(std::vector<sky::Ref<Character>> order);
  void ComputeCollectibleHeight(bool bonus);

  sky::RaceState race_;
  sky::Ref<sky::NavMeshSurface> surface_;
};

}  // namespace sky
