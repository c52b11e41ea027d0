#pragma once
// Runs every tween once per frame at the engine's tween step (after Update and the frame's routines, before
// animation and LateUpdate). Game-time tweens advance by Time::deltaTime, real-time ones by the unscaled
// frame time. One module is current at a time; the Tweens factories create their tweens in it.
//
// Tweens are never recycled: a handle of a dead tween stays dead. A tween with a target (every transform
// tween, value tweens given one) is killed, with its kill callback, at its first update after the target
// was destroyed.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/EngineModule.h"
#include "engine/tween/Tween.h"

namespace sky {

struct TweenSettings {
  int tweenCapacity = 200;             // storage reserved up front, so a busy scene does not grow it mid-game
  int sequenceCapacity = 50;           // counted with the tweens: sequences run in the same list
  Ease defaultEase = Ease::OutQuad;    // tweens (not sequences) start with it; sequences are linear
  uint64_t shakeSeed = 0x5EED5EEDull;  // shakes without their own seed draw from this, in order
};

class TweenModule final : public EngineModule {
 public:
  explicit TweenModule(TweenSettings settings = {});
  ~TweenModule() override;
  TweenModule(const TweenModule&) = delete;
  TweenModule& operator=(const TweenModule&) = delete;

  // The module new tweens go to: the newest live one; null when none exists.
  [[nodiscard]] static TweenModule* Current();

  void OnTweens() override;
  // Advances every playing root tween; OnTweens calls it with the frame's game and real deltas.
  void Update(float gameDelta, float realDelta);

  [[nodiscard]] const TweenSettings& settings() const { return settings_; }
  void SetCapacity(int tweens, int sequences);
  void SetDefaultEase(Ease ease) { settings_.defaultEase = ease; }

  // Kills every tween of `target`, tweens inside sequences included (the sequences play on). Returns how
  // many were killed.
  int KillTweensOf(const Object* target, bool complete = false);
  // Whether `target` has a live tween (with `onlyPlaying`, a playing one).
  [[nodiscard]] bool IsTweening(const Object* target, bool onlyPlaying = false) const;
  int KillAll(bool complete = false);
  // Live root tweens and sequences.
  [[nodiscard]] int ActiveCount() const;
  [[nodiscard]] size_t Capacity() const { return tweens_.capacity(); }

  // For the factories: takes ownership of a new tween and returns its handle.
  Tween Add(std::shared_ptr<detail::TweenCore> core);
  Sequence AddSequence();
  [[nodiscard]] uint64_t NextShakeSeed();

 private:
  TweenSettings settings_;
  std::vector<std::shared_ptr<detail::TweenCore>> tweens_;  // roots in creation order
  uint64_t shakeSeedState_;
  bool updating_ = false;
};

}  // namespace sky
