#include "game/Flow/GameManager.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "Framework/Core/AdManager.h"
#include "Framework/Core/AdPacing.h"
#include "Framework/Core/AudioManager.h"
#include "Framework/Core/EventManager.h"
#include "Framework/Core/Events.h"
#include "Framework/Core/MessageManager.h"
#include "Framework/Core/SfxConfig.h"
#include "Framework/Core/SfxManager.h"
#include "Framework/Core/SfxManagerConfig.h"
#include "Framework/Core/Singleton.h"
#include "Framework/Core/VibrationManager.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/data/Registry.h"
#include "engine/input/Input.h"
#include "engine/platform/Window.h"
#include "engine/render/Material.h"
#include "engine/render/RenderTypes.h"

namespace sky {

sky::Ref<GameManager> GameManager::instance;

SKY_COMPONENT(GameManager, "GameManager") {
  // "sfxConfig" names a sound group authored in the sound manager's configuration.
  fields.Add("sfxConfig", &GameManager::sfxConfigGroup_).Add("groundMaterial", &GameManager::groundMaterial);
}

namespace {

constexpr float GROUND_SATURATION = 0.22f;
constexpr float GROUND_VALUE = 0.9f;
constexpr float UNCOLORED_GROUND_VALUE = 0.8f;

struct Hsv {
  double h = 0;  // 0..1, a full turn
  double s = 0;
  double v = 0;
};

// Smith's hexcone model (A. R. Smith, "Color Gamut Transform Pairs", 1978): v is the largest channel,
// s the spread relative to v, h the position on the hexagon between the largest and the smallest channel.
// Worked in double so that a colour made by HsvToRgb reads back to the same hue, saturation and value.
Hsv RgbToHsv(const sky::Color& c) {
  const double r = c.r, g = c.g, b = c.b;
  const double max = std::max({r, g, b});
  const double min = std::min({r, g, b});
  const double delta = max - min;
  Hsv out;
  out.v = max;
  out.s = max > 0 ? delta / max : 0;
  if (delta <= 0) return out;
  double h;
  if (max == r) {
    h = (g - b) / delta;
  } else if (max == g) {
    h = 2 + (b - r) / delta;
  } else {
    h = 4 + (r - g) / delta;
  }
  h /= 6;
  if (h < 0) h += 1;
  out.h = h;
  return out;
}

sky::Color HsvToRgb(Hsv hsv, float alpha) {
  const double h6 = (hsv.h - std::floor(hsv.h)) * 6;
  const int sector = std::min(5, static_cast<int>(h6));
  const double f = h6 - sector;
  const double v = hsv.v;
  const double p = v * (1 - hsv.s);
  const double q = v * (1 - hsv.s * f);
  const double t = v * (1 - hsv.s * (1 - f));
  double r = v, g = t, b = p;
  switch (sector) {
    case 0:
      r = v, g = t, b = p;
      break;
    case 1:
      r = q, g = v, b = p;
      break;
    case 2:
      r = p, g = v, b = t;
      break;
    case 3:
      r = p, g = q, b = v;
      break;
    case 4:
      r = t, g = p, b = v;
      break;
    default:
      r = v, g = p, b = q;
      break;
  }
  return {static_cast<float>(r), static_cast<float>(g), static_cast<float>(b), alpha};
}

}  // namespace

GameManager::State GameManager::CurrentState() {
  GameManager* manager = instance.Get();
  return manager != nullptr ? manager->state_ : State::NONE;
}

sky::Color GameManager::RecolorGround(const sky::Color& current) {
  Hsv hsv = RgbToHsv(current);
  if (hsv.s == 0) return HsvToRgb({0, 0, UNCOLORED_GROUND_VALUE}, current.a);
  return HsvToRgb({hsv.h, GROUND_SATURATION, GROUND_VALUE}, current.a);
}

void GameManager::Awake() {
  Singleton::SetInstance(this, instance);
}

void GameManager::Start() {
  // Answered through the instance, so the answer never reaches a manager that is gone.
  MessageManager::Answer("IsPlaying", [] { return GameManager::IsPlaying(); });
  EventManager::Listen<Events::Core::PreInit>(this, [this] { OnPreInit(); });
  EventManager::Listen<Events::Core::Init>(this, [this] { OnInit(); });
  EventManager::Listen<Events::Progression::Start>(this, [this] { OnPlay(); });
  EventManager::Listen<Events::Progression::Win>(this, [this] { OnWin(); });
  EventManager::Listen<Events::Progression::Fail>(this, [this] { OnFailed(); });
  EventManager::Listen<Events::Progression::Revive>(this, [this] { OnRevive(); });
}

void GameManager::Update() {
  CheckFirstTap();
  CheckBackKey();
  CheckMidLevelAd();
}

// ---- events ---------------------------------------------------------------------------------------------

void GameManager::OnPreInit() {
  state_ = State::LOADING;
}

void GameManager::OnInit() {
  state_ = State::READY_TO_PLAY;
  // A mid-level ad still waiting belongs to the previous level.
  StopAllRoutines();
  sky::Time::SetTimeScale(1);
  RegisterSounds();
  RecolorGroundMaterial();
}

void GameManager::OnPlay() {
  state_ = State::PLAYING;
  adTimerStart_ = sky::Time::realtimeSinceStartup();
}

void GameManager::OnWin() {
  state_ = State::WON;
  if (SfxManager* sfx = AudioManager::Sfx()) {
    (void)sfx->Play("win");
    (void)sfx->Play("confetti-burst");
  }
  VibrationManager::Win();
}

void GameManager::OnFailed() {
  state_ = State::FAILED;
  VibrationManager::Fail();
}

void GameManager::OnRevive() {
  state_ = State::PLAYING;
}

void GameManager::RegisterSounds() {
  SfxManager* sfx = AudioManager::Sfx();
  if (sfx == nullptr) {
    sky::Log::Warning("GameManager: no sound manager; the game's sounds are not registered", this);
    return;
  }
  if (!sfxConfig) sfxConfig = SfxManagerConfig::FindGroup(sfx->coreConfig.Shared(), sfxConfigGroup_);
  if (!sfxConfig) {
    sky::Log::Warning("GameManager: no sound group \"" + sfxConfigGroup_ + "\" to register", this);
    return;
  }
  // Every level initialises again; the group goes in once, or the sound manager's list would grow a copy
  // per level.
  if (std::find(sfx->sfxConfigs.begin(), sfx->sfxConfigs.end(), sfxConfig) != sfx->sfxConfigs.end()) return;
  sfx->AddConfig(sfxConfig);
}

void GameManager::RecolorGroundMaterial() {
  if (!groundMaterial) return;
  groundMaterial->SetColor(RecolorGround(groundMaterial->color()));
}

// ---- per frame ------------------------------------------------------------------------------------------

bool GameManager::PrimaryPointerDown() {
  if (sky::Input::GetMouseButtonDown(0)) return true;
  // The first finger down counts as the primary pointer, as the mouse button does.
  return sky::Input::touchCount() > 0 && sky::Input::GetTouch(0).phase == sky::TouchPhase::Began;
}

void GameManager::CheckFirstTap() {
  if (state_ != State::READY_TO_PLAY || !PrimaryPointerDown()) return;
  if (!CanStartGame() || IsRoadMapVisible()) return;
  EventManager::Raise<Events::Progression::Start>();
}

void GameManager::CheckBackKey() {
  if (!sky::Input::GetKeyDown(sky::Key::Escape)) return;
  if (HandleBackButtonPress()) return;
  MoveAppToBackground();
}

void GameManager::CheckMidLevelAd() {
  if (state_ != State::PLAYING) return;
  if (!sky::IsMidLevelInterstitialDue(true, sky::Time::realtimeSinceStartup() - adTimerStart_,
                                      MID_LEVEL_AD_INTERVAL, IsInterstitialAdReady()))
    return;
  StartRoutine(MidLevelAdRoutine());
}

sky::Routine GameManager::MidLevelAdRoutine() {
  ShowInterstitialAd();
  // Infinity keeps the interval check from firing again while the ad is up.
  adTimerStart_ = std::numeric_limits<float>::infinity();
  co_await sky::WaitRealSeconds(AD_RESUME_DELAY);
  adTimerStart_ = sky::Time::realtimeSinceStartup();
}

// ---- answers of the menus, the road map and the ad service ---------------------------------------------

bool GameManager::CanStartGame() const {
  return hooks.canStartGame ? hooks.canStartGame() : true;
}

bool GameManager::HandleBackButtonPress() const {
  return hooks.handleBackButtonPress ? hooks.handleBackButtonPress() : false;
}

bool GameManager::IsRoadMapVisible() const {
  return hooks.isRoadMapVisible ? hooks.isRoadMapVisible() : false;
}

bool GameManager::IsInterstitialAdReady() const {
  if (hooks.isInterstitialAdReady) return hooks.isInterstitialAdReady();
  const sky::AdManager* ads = sky::AdManager::instance.Get();
  return ads != nullptr && ads->interstitialAdReady;
}

void GameManager::ShowInterstitialAd() {
  sky::AdManager* ads = sky::AdManager::instance.Get();
  if (!hooks.showInterstitialAd && ads == nullptr) return;
  // A failing ad must not stop the level: the interval restarts as if it had been shown.
  try {
    if (hooks.showInterstitialAd) {
      hooks.showInterstitialAd();
    } else {
      ads->ShowIntersitialAd();
    }
  } catch (const std::exception& error) {
    sky::Log::Warning(std::string("GameManager: the interstitial ad failed: ") + error.what(), this);
  } catch (...) {
    sky::Log::Warning("GameManager: the interstitial ad failed", this);
  }
}

void GameManager::MoveAppToBackground() {
  if (hooks.moveAppToBackground) {
    hooks.moveAppToBackground();
    return;
  }
  // The desktop counterpart of a phone's task going to the background is the minimised window.
  if (!sky::Window::MinimizeCurrent())
    sky::Log::Info("GameManager: back key: the app would go to the background (no window)", this);
}

}  // namespace sky
