#pragma once
// The state of the level being played. Turns the first tap on a ready level into Start, handles the back
// key when no menu wants it, shows an interstitial in the middle of long levels, and plays the win and fail
// feedback. Gameplay reads the state every frame; only PLAYING lets characters, bridges and opponents run.
#include <functional>
#include <limits>
#include <memory>
#include <string>

#include "engine/core/Color.h"

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace sky {
class Material;
template <class T>
class FieldTable;

struct SfxConfig;

namespace test {
struct GameArranger;
}  // namespace test

class GameManager : public sky::Component {
 public:
  enum class State : int32_t {
    NONE = 0,
    LOADING = 1,
    PLAYING = 2,
    PAUSED = 3,
    WON = 4,
    FAILED = 5,
    READY_TO_PLAY = 6,
  };

  static constexpr float MID_LEVEL_AD_INTERVAL = 30.0f;
  static constexpr float AD_RESUME_DELAY = 0.5f;

  static sky::Ref<GameManager> instance;

  std::shared_ptr<const SfxConfig> sfxConfig;
  std::shared_ptr<sky::Material> groundMaterial;

  // What the menus and the ad service answer. An unset hook gives the neutral answer: the game may start,
  // no menu takes the back key, the road map is hidden; the interstitial hooks fall back to the ad manager
  // (none ready and none shown without one).
  struct Hooks {
    std::function<bool()> canStartGame;
    std::function<bool()> handleBackButtonPress;
    std::function<bool()> isRoadMapVisible;
    std::function<bool()> isInterstitialAdReady;
    std::function<void()> showInterstitialAd;
    // Sends the app to the background; unset: the window is minimised, or (headless) it is only logged.
    std::function<void()> moveAppToBackground;
  };
  Hooks hooks;

  [[nodiscard]] State GetState() const { return state_; }
  // When the mid-level interstitial's 30 s started counting (game time); infinite while an ad shows.
  [[nodiscard]] float AdTimerStart() const { return adTimerStart_; }
  [[nodiscard]] static State CurrentState();
  [[nodiscard]] static bool IsPlaying() { return CurrentState() == State::PLAYING; }

  void OnPreInit();
  void OnInit();
  void OnPlay();
  void OnWin();
  void OnFailed();
  void OnRevive();
  // The ground colour after a level set-up: pale with its hue kept, or light grey for an uncoloured one.
  [[nodiscard]] static sky::Color RecolorGround(const sky::Color& current);

  static void Describe(sky::FieldTable<GameManager>& fields);

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  sky::Routine MidLevelAdRoutine();
  void CheckFirstTap();
  void CheckBackKey();
  void CheckMidLevelAd();
  void RegisterSounds();
  void RecolorGroundMaterial();
  [[nodiscard]] bool CanStartGame() const;
  [[nodiscard]] bool HandleBackButtonPress() const;
  [[nodiscard]] bool IsRoadMapVisible() const;
  [[nodiscard]] bool IsInterstitialAdReady() const;
  void ShowInterstitialAd();
  void MoveAppToBackground();
  [[nodiscard]] static bool PrimaryPointerDown();

  // Test worlds hold the game in the state a case needs through this door (tests/support).
  friend struct sky::test::GameArranger;

  State state_ = State::NONE;
  float adTimerStart_ = 0;
  // The authored sound group registered as sfxConfig when none was given by code.
  std::string sfxConfigGroup_ = "game";
};

}  // namespace sky
