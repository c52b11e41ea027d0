#pragma once
// The events of the core modules, by namespace (the chest room's are in Framework/ChestRoom). Events without
// fields are raised without a payload; the others carry the fields below, in this order. Some classes are
// never raised or never listened to today; they keep their names so that data and tools can rely on them.
#include <string>

#include "Framework/Core/IGameEvent.h"
#include "Framework/Core/LevelType.h"
#include "engine/core/Color.h"
#include "engine/core/Vector.h"

namespace sky {

class UnlockableSkin;

namespace Events {

namespace Core {
// Once per frame, from the event bus itself.
class Tick : public IGameEvent {};
// The game scene finished loading, and at every restart right after End.
class PreInit : public IGameEvent {};
// At the end of the frame in which PreInit was raised.
class Init : public IGameEvent {};
// A restart of the game scene, once the screen is covered, before PreInit.
class End : public IGameEvent {};
// A new play session began (the session count is already saved).
class SessionStart : public IGameEvent {};
}  // namespace Core

namespace Progression {
class Start : public IGameEvent {};

class Win : public IGameEvent {
 public:
  Win() = default;
  Win(int reward_, bool perfect_, int perfectReward_)
      : reward(reward_), perfect(perfect_), perfectReward(perfectReward_) {}
  int reward = 0;
  bool perfect = false;
  int perfectReward = 0;
};

class Fail : public IGameEvent {
 public:
  Fail() = default;
  Fail(int progressPercent_, bool canRevive_) : progressPercent(progressPercent_), canRevive(canRevive_) {}
  int progressPercent = 0;  // 0..100
  bool canRevive = false;
};

class Revive : public IGameEvent {};
class Restart : public IGameEvent {};
class SkipLevel : public IGameEvent {};

class LoadLevel : public IGameEvent {
 public:
  LoadLevel() = default;
  LoadLevel(LevelType levelType_, int levelNumber_) : levelType(levelType_), levelNumber(levelNumber_) {}
  LevelType levelType = LevelType::COMMON;
  int levelNumber = 0;  // the level template number to build
};

class LevelProgressChanged : public IGameEvent {
 public:
  LevelProgressChanged() = default;
  explicit LevelProgressChanged(float progress_) : progress(progress_) {}
  float progress = 0;
};

class AddGems : public IGameEvent {
 public:
  AddGems() = default;
  explicit AddGems(int count_) : count(count_) {}
  int count = 0;
};

class SpendGems : public IGameEvent {
 public:
  SpendGems() = default;
  explicit SpendGems(int count_) : count(count_) {}
  int count = 0;
};

class GemCountChanged : public IGameEvent {
 public:
  GemCountChanged() = default;
  explicit GemCountChanged(int gemCount_) : gemCount(gemCount_) {}
  int gemCount = 0;  // the new total
};

class AddScore : public IGameEvent {
 public:
  AddScore() = default;
  explicit AddScore(int count_) : count(count_) {}
  int count = 0;
};

class ScoreChanged : public IGameEvent {
 public:
  ScoreChanged() = default;
  explicit ScoreChanged(int score_) : score(score_) {}
  int score = 0;  // the new total
};

class VerbalRewardGiven : public IGameEvent {
 public:
  VerbalRewardGiven() = default;
  explicit VerbalRewardGiven(int tier_) : tier(tier_) {}
  int tier = 0;
};
}  // namespace Progression

namespace UI {
class AddGemParticlesWorld : public IGameEvent {
 public:
  AddGemParticlesWorld() = default;
  AddGemParticlesWorld(sky::Vector3 position_, int particleCount_)
      : position(position_), particleCount(particleCount_) {}
  sky::Vector3 position;  // screen pixels of the canvas (as RectTransform::GetWorldCorners gives); z unused
  int particleCount = 0;
};

class GemParticleAbsorbed : public IGameEvent {};
class WorldOccluded : public IGameEvent {};
class WorldNoLongerOccluded : public IGameEvent {};
}  // namespace UI

namespace DataStorage {
// A cloud save replaced local data; every owner reloads its file.
class CloudSaveLoaded : public IGameEvent {};
}  // namespace DataStorage

namespace Analytics {
class RemoteConfigReceived : public IGameEvent {};
}  // namespace Analytics

namespace Skins {
class SkinUnlocked : public IGameEvent {
 public:
  SkinUnlocked() = default;
  explicit SkinUnlocked(std::string id_) : id(std::move(id_)) {}
  std::string id;
};

class SkinChanged : public IGameEvent {
 public:
  SkinChanged() = default;
  SkinChanged(std::string type_, const UnlockableSkin* skin_) : type(std::move(type_)), skin(skin_) {}
  std::string type;  // the skin type (pack id)
  // Points into the skins configuration, which lives for the whole run.
  const UnlockableSkin* skin = nullptr;
};

class SkinPreviewStart : public IGameEvent {
 public:
  SkinPreviewStart() = default;
  explicit SkinPreviewStart(std::string type_) : type(std::move(type_)) {}
  std::string type;
};

class SkinPreviewEnd : public IGameEvent {};
}  // namespace Skins

}  // namespace Events

}  // namespace sky
