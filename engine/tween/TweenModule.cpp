#include "engine/tween/TweenModule.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace sky {
namespace {
// Live modules in creation order; the newest is current. A list rather than a single pointer, so modules
// torn down out of order never leave a dangling current one.
std::vector<TweenModule*>& LiveModules() {
  static std::vector<TweenModule*> modules;
  return modules;
}
}  // namespace

TweenModule::TweenModule(TweenSettings settings) : settings_(settings), shakeSeedState_(settings.shakeSeed) {
  SetCapacity(settings_.tweenCapacity, settings_.sequenceCapacity);
  LiveModules().push_back(this);
}

TweenModule::~TweenModule() {
  // Tearing down drops the tweens without callbacks: what they would touch is being torn down too.
  std::erase(LiveModules(), this);
}

TweenModule* TweenModule::Current() {
  const auto& modules = LiveModules();
  return modules.empty() ? nullptr : modules.back();
}

void TweenModule::SetCapacity(int tweens, int sequences) {
  settings_.tweenCapacity = std::max(0, tweens);
  settings_.sequenceCapacity = std::max(0, sequences);
  tweens_.reserve(static_cast<size_t>(settings_.tweenCapacity) +
                  static_cast<size_t>(settings_.sequenceCapacity));
}

void TweenModule::OnTweens() {
  Update(Time::deltaTime(), Time::unscaledDeltaTime());
}

void TweenModule::Update(float gameDelta, float realDelta) {
  if (updating_) return;  // a callback stepping the module by hand must not re-enter it
  updating_ = true;
  // Tweens created by callbacks during this pass start next frame: only those that existed are updated.
  const size_t count = tweens_.size();
  for (size_t i = 0; i < count; ++i) {
    detail::TweenCore* tween = tweens_[i].get();  // owned by tweens_ until the compaction below
    if (tween->killed || tween->parent != nullptr) continue;
    if (!tween->TargetAlive()) {
      tween->Kill(false);
      continue;
    }
    if (tween->paused || tween->complete) continue;
    tween->Tick(tween->realTime ? realDelta : gameDelta);
  }
  // Drop the dead and those adopted by sequences (which own them now), keeping creation order.
  std::erase_if(tweens_, [](const std::shared_ptr<detail::TweenCore>& tween) {
    return tween->killed || tween->parent != nullptr;
  });
  updating_ = false;
}

int TweenModule::KillTweensOf(const Object* target, bool complete) {
  if (target == nullptr) return 0;
  int killed = 0;
  // Index loop: kill callbacks may start new tweens.
  for (size_t i = 0; i < tweens_.size(); ++i) {
    detail::TweenCore* tween = tweens_[i].get();
    if (!tween->killed && tween->parent == nullptr) killed += tween->KillTarget(target, complete);
  }
  return killed;
}

bool TweenModule::IsTweening(const Object* target, bool onlyPlaying) const {
  if (target == nullptr) return false;
  for (const auto& tween : tweens_)
    if (tween->parent == nullptr && tween->HasPlayingTarget(target, onlyPlaying)) return true;
  return false;
}

int TweenModule::KillAll(bool complete) {
  int killed = 0;
  for (size_t i = 0; i < tweens_.size(); ++i) {
    detail::TweenCore* tween = tweens_[i].get();
    if (tween->killed || tween->parent != nullptr) continue;
    tween->Kill(complete);
    ++killed;
  }
  return killed;
}

int TweenModule::ActiveCount() const {
  return static_cast<int>(std::count_if(tweens_.begin(), tweens_.end(), [](const auto& tween) {
    return !tween->killed && tween->parent == nullptr;
  }));
}

Tween TweenModule::Add(std::shared_ptr<detail::TweenCore> core) {
  if (!core->isSequence) core->ease = settings_.defaultEase;
  core->easeParameter = DefaultEaseParameter(core->ease);
  tweens_.push_back(core);
  return Tween(std::weak_ptr<detail::TweenCore>(core));
}

Sequence TweenModule::AddSequence() {
  auto core = std::make_shared<detail::SequenceCore>();
  tweens_.push_back(core);
  return Sequence(std::weak_ptr<detail::TweenCore>(core));
}

uint64_t TweenModule::NextShakeSeed() {
  // SplitMix64 step: a well-spread sequence of seeds from one starting value.
  uint64_t z = (shakeSeedState_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

}  // namespace sky
