/*
 * Plays a controller's states on the objects under the animator. Update takes transitions,
 * advances playback and fades, takes transitions again and then writes the blended pose to the
 * transforms. The bindings table ties this together: human bones fill the first HUMAN_BONE_COUNT
 * slots, paths keyed by clips follow, and the poses blended here use the same indices. Binding is
 * lazy: a new controller is only stored when set, and EnsureReady binds it and resets the machine
 * on next use, so code that needs bound_ or the parameters must go through it first. An overlay
 * pose can fade out on top of the machine's result.
 */
#include "engine/anim/Animator.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "engine/anim/AnimationAssets.h"
#include "engine/anim/AnimationModule.h"
#include "engine/core/Log.h"
#include "engine/core/Mathf.h"

namespace sky {
namespace {

std::string Quoted(std::string_view text) {
  return "\"" + std::string(text) + "\"";
}

BonePose LocalPoseOf(const Transform& transform) {
  return {transform.localPosition(), transform.localRotation(), transform.localScale()};
}

// Playback times and fades accumulate, so one NaN let in would stay in them from then on.
float FiniteOrZero(float value) {
  return std::isfinite(value) ? value : 0.0f;
}

}  // namespace

// An empty path is a valid "no controller". When loading fails, `out` keeps the path but has no
// controller.
bool FieldCodec<AnimatorControllerAsset>::Read(const Json& in, AnimatorControllerAsset& out,
                                               ReadContext& context) {
  std::string path;
  if (!ReadResourcePath(in, context, path)) return false;
  out = {};
  if (path.empty()) return true;
  out.path = path;
  out.controller = AnimationAssets::LoadController(path);
  if (!out.controller) return context.Fail("controller " + Quoted(path) + " could not be loaded");
  return true;
}

Json FieldCodec<AnimatorControllerAsset>::Write(const AnimatorControllerAsset& value, WriteContext&) {
  return value.path.empty() ? Json(nullptr) : Json(value.path);
}

SKY_COMPONENT(Animator, "Animator") {
  fields.Add("controller", &Animator::controllerAsset_).Add("speed", &Animator::speed);
  fields.Add("updateMode", &Animator::updateMode);
}

// module_ is null once the animator is disabled or the module is gone, so this only acts when the
// animator is destroyed while still registered.
Animator::~Animator() {
  if (module_) module_->Unregister(*this);
}

// The module is looked up only here: an animator enabled while there is none stays unregistered
// until it is enabled again, though Update can still be called on it directly.
void Animator::OnEnable() {
  module_ = AnimationModule::Current();
  if (module_) module_->Register(*this);
}

void Animator::OnDisable() {
  if (module_) module_->Unregister(*this);
  module_ = nullptr;
}

// ---- controller -------------------------------------------------------------------------------------------

void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
  // A controller that is not built is refused and the previous one stays. Null is accepted and
  // detaches the controller.
  if (controller && !controller->IsBuilt()) {
    Log::Error("Animator: controller " + Quoted(controller->name) + " is not built; it is not used", this);
    return;
  }
  // Braced initializers are evaluated left to right, so the name is copied before the pointer is
  // moved from.
  controllerAsset_ = {controller ? controller->name : std::string(), std::move(controller)};
}

bool Animator::LoadController(std::string_view resourcePath) {
  std::shared_ptr<const AnimatorController> loaded = AnimationAssets::LoadController(resourcePath);
  if (!loaded) return false;
  SetController(std::move(loaded));
  // SetController stored the controller's name as the path; the path it was loaded by replaces it,
  // since that is what gets saved.
  controllerAsset_.path = std::string(resourcePath);
  return true;
}

// Controllers are compared by pointer, so setting the same one again neither rebinds nor restarts
// it. Bones come first because BindController reads the human slots. Without a controller this
// returns false, but the bones are bound.
bool Animator::EnsureReady() {
  EnsureBones();
  if (controllerAsset_.controller != bound_) {
    bound_ = controllerAsset_.controller;
    BindController();
    ResetMachine();
  }
  return bound_ != nullptr;
}

void Animator::EnsureBones() {
  if (!bonesBound_) BindBones();
}

void Animator::BindBones() {
  // Only ever grows the table, so path slots behind the human ones survive a rebind.
  bindings_.resize(std::max<size_t>(bindings_.size(), HUMAN_BONE_COUNT));
  const HumanBoneTransforms bones = FindHumanBones(transform());
  for (HumanBone bone : AllHumanBones()) {
    Binding& binding = bindings_[HumanBoneIndex(bone)];
    Transform* found = bones[HumanBoneIndex(bone)];
    binding.object = found ? &found->gameObject() : nullptr;
    binding.path.clear();
    // The rest pose is whatever the transform holds at this moment, so bones should be bound while
    // the figure stands at rest.
    binding.rest = found ? LocalPoseOf(*found) : BonePose{};
    binding.channels = found ? (binding.channels | CHANNEL_POSITION | CHANNEL_ROTATION) : 0;
  }
  bonesBound_ = true;
}

void Animator::BindController() {
  // Human bones are always driven; other objects only for what this controller's clips key.
  for (size_t i = 0; i < bindings_.size(); ++i) {
    // Drops the channel bits left by the previous controller. Its path slots stay in the table
    // with no channels, so WritePose leaves those objects alone unless a new clip keys them.
    bool human = i < HUMAN_BONE_COUNT;
    bindings_[i].channels =
        human && bindings_[i].object ? static_cast<uint8_t>(CHANNEL_POSITION | CHANNEL_ROTATION) : 0;
  }
  trackBindings_.clear();
  mirroredTrackBindings_.clear();
  if (bound_) {
    // Both lists get one entry per clip, in the order of clips(), and one index per track;
    // SampleState looks them up by the state's clipIndex and the track's position.
    for (const AnimationClip* clip : bound_->clips()) {
      std::vector<int>& direct = trackBindings_.emplace_back();
      std::vector<int>& mirrored = mirroredTrackBindings_.emplace_back();
      for (const ClipTrack& track : clip->tracks) {
        int index = -1, mirroredIndex = -1;
        if (track.bone) {
          index = HumanBoneIndex(*track.bone);
          // In a mirrored state a track for a left bone drives its right counterpart, and the
          // other way round.
          mirroredIndex = HumanBoneIndex(MirroredHumanBone(*track.bone));
        } else {
          // The search starts behind the human slots, whose paths are empty.
          auto known = std::find_if(bindings_.begin() + HUMAN_BONE_COUNT, bindings_.end(),
                                    [&](const Binding& b) { return b.path == track.path; });
          if (known == bindings_.end()) {
            // The slot is added even when the object is not found, so indices stay valid and later
            // clips with the same path reuse it. Only Rebind looks for the object again.
            Binding& added = bindings_.emplace_back();
            added.path = track.path;
            if (Transform* found = transform().Find(track.path)) {
              added.object = &found->gameObject();
              added.rest = LocalPoseOf(*found);
            } else {
              WarnOnce("path:" + track.path, "Animator: clip " + Quoted(clip->name) + " animates " +
                                                 Quoted(track.path) + ", which is not under the animator");
            }
            // emplace_back may have moved the table, so the iterator is taken afresh.
            known = bindings_.end() - 1;
          }
          // A path has no left or right counterpart, so a mirrored state drives the same object.
          index = mirroredIndex = static_cast<int>(known - bindings_.begin());
        }
        direct.push_back(index);
        mirrored.push_back(mirroredIndex);
        // Both targets are marked whether or not a state mirrors the clip: a scale key on one hand
        // means the other hand's scale is written too, at its rest value unless something keys it.
        for (int b : {index, mirroredIndex})
          if (bindings_[b].object) bindings_[b].channels |= track.Channels();
      }
    }
  }
  // Sized last, after the path slots are added, because sampling writes by binding index without a
  // bounds check.
  for (AnimatorPose* pose : {&transitionSource_, &overlay_, &currentPose_, &nextPose_, &output_})
    pose->bones.assign(bindings_.size(), BonePose{});
}

// Puts parameters back to their defaults, drops a running transition or overlay and enters the
// default state from its start.
void Animator::ResetMachine() {
  parameters_.clear();
  inTransition_ = transitionFromPose_ = overlayActive_ = false;
  current_ = next_ = Playback{};
  if (!bound_) return;
  // Keeps the controller's order, so one index serves both its parameter list and the values here.
  for (const AnimatorParameter& parameter : bound_->parameters)
    parameters_.push_back({parameter.defaultFloat, parameter.defaultInt, parameter.defaultBool});
  current_ = Enter(bound_->defaultStateIndex(), 0);
}

// Finds the objects again and takes new rest poses, while the current state, its time and the
// parameters carry on. BindController must come last, as it gives channels only to slots whose
// object was found.
void Animator::Rebind() {
  bonesBound_ = false;
  for (size_t i = HUMAN_BONE_COUNT; i < bindings_.size(); ++i) {
    Binding& binding = bindings_[i];
    Transform* found = transform().Find(binding.path);
    binding.object = found ? &found->gameObject() : nullptr;
    binding.rest = found ? LocalPoseOf(*found) : BonePose{};
  }
  BindBones();
  BindController();
}

// ---- parameters -------------------------------------------------------------------------------------------

void Animator::WarnOnce(const std::string& key, const std::string& message) {
  // Keys are never removed, so a warning is not repeated even after the controller changes. The
  // prefix in a key keeps different problems with one name apart.
  if (std::find(warned_.begin(), warned_.end(), key) != warned_.end()) return;
  warned_.push_back(key);
  Log::Warning(message, this);
}

// Gives -1 for a missing parameter or one of the wrong type, which setters ignore and getters
// answer with false or 0. bound_ must not be null here.
int Animator::CheckKind(int index, std::string_view name, AnimatorParameterType wanted, bool anyKind) {
  if (index < 0) {
    WarnOnce("missing:" + std::string(name), "Animator: parameter " + Quoted(name) + " does not exist");
    return -1;
  }
  const AnimatorParameterType type = bound_->parameters[index].type;
  if (!anyKind && type != wanted) {
    WarnOnce("kind:" + std::string(name), "Animator: parameter " + Quoted(name) + " is a " +
                                              std::string(AnimatorParameterTypeName(type)) + ", not a " +
                                              std::string(AnimatorParameterTypeName(wanted)));
    return -1;
  }
  return index;
}

// Binding before a parameter is touched matters: a value set right after SetController would
// otherwise be wiped when the machine is reset at the next update.
bool Animator::RequireController() {
  if (EnsureReady()) return true;
  WarnOnce("controller", "Animator: no controller; parameters and states are ignored");
  return false;
}

int Animator::ParameterIndex(std::string_view name, AnimatorParameterType wanted, bool anyKind) {
  if (!RequireController()) return -1;
  return CheckKind(bound_->FindParameter(name), name, wanted, anyKind);
}

int Animator::ParameterIndex(int id, AnimatorParameterType wanted, bool anyKind) {
  if (!RequireController()) return -1;
  const int index = bound_->FindParameter(id);
  // An unknown id has no name to show, so the message gives the number, as "#123".
  return CheckKind(index, index < 0 ? "#" + std::to_string(id) : bound_->parameters[index].name, wanted,
                   anyKind);
}

// Looks at the assigned controller rather than the bound one, so it can be const, binds nothing
// and logs no warning.
bool Animator::HasParameter(std::string_view name) const {
  const auto& controller = controllerAsset_.controller;
  return controller && controller->FindParameter(name) >= 0;
}

// A trigger is kept as a bool that stays set until a transition conditioned on it is taken,
// ResetTrigger clears it or the machine is reset.
void Animator::SetTrigger(std::string_view name) {
  if (int i = ParameterIndex(name, AnimatorParameterType::TRIGGER, false); i >= 0)
    parameters_[i].boolValue = true;
}
void Animator::SetTrigger(int id) {
  if (int i = ParameterIndex(id, AnimatorParameterType::TRIGGER, false); i >= 0)
    parameters_[i].boolValue = true;
}
void Animator::ResetTrigger(std::string_view name) {
  if (int i = ParameterIndex(name, AnimatorParameterType::TRIGGER, false); i >= 0)
    parameters_[i].boolValue = false;
}
void Animator::ResetTrigger(int id) {
  if (int i = ParameterIndex(id, AnimatorParameterType::TRIGGER, false); i >= 0)
    parameters_[i].boolValue = false;
}
void Animator::SetBool(std::string_view name, bool value) {
  if (int i = ParameterIndex(name, AnimatorParameterType::BOOL, false); i >= 0)
    parameters_[i].boolValue = value;
}
void Animator::SetBool(int id, bool value) {
  if (int i = ParameterIndex(id, AnimatorParameterType::BOOL, false); i >= 0)
    parameters_[i].boolValue = value;
}
// NaN and infinity are stored as 0, because the value may scale a state's speed.
void Animator::SetFloat(std::string_view name, float value) {
  if (int i = ParameterIndex(name, AnimatorParameterType::FLOAT, false); i >= 0)
    parameters_[i].floatValue = FiniteOrZero(value);
}
void Animator::SetFloat(int id, float value) {
  if (int i = ParameterIndex(id, AnimatorParameterType::FLOAT, false); i >= 0)
    parameters_[i].floatValue = FiniteOrZero(value);
}
void Animator::SetInteger(std::string_view name, int value) {
  if (int i = ParameterIndex(name, AnimatorParameterType::INT, false); i >= 0)
    parameters_[i].intValue = value;
}
void Animator::SetInteger(int id, int value) {
  if (int i = ParameterIndex(id, AnimatorParameterType::INT, false); i >= 0) parameters_[i].intValue = value;
}
// Not const, like the other getters, because reading may bind a controller first. A missing
// parameter cannot be told from a false one here.
bool Animator::GetBool(std::string_view name) {
  int i = ParameterIndex(name, AnimatorParameterType::BOOL, false);
  return i >= 0 && parameters_[i].boolValue;
}
bool Animator::GetBool(int id) {
  int i = ParameterIndex(id, AnimatorParameterType::BOOL, false);
  return i >= 0 && parameters_[i].boolValue;
}
float Animator::GetFloat(std::string_view name) {
  int i = ParameterIndex(name, AnimatorParameterType::FLOAT, false);
  return i >= 0 ? parameters_[i].floatValue : 0.0f;
}
float Animator::GetFloat(int id) {
  int i = ParameterIndex(id, AnimatorParameterType::FLOAT, false);
  return i >= 0 ? parameters_[i].floatValue : 0.0f;
}
int Animator::GetInteger(std::string_view name) {
  int i = ParameterIndex(name, AnimatorParameterType::INT, false);
  return i >= 0 ? parameters_[i].intValue : 0;
}
int Animator::GetInteger(int id) {
  int i = ParameterIndex(id, AnimatorParameterType::INT, false);
  return i >= 0 ? parameters_[i].intValue : 0;
}
bool Animator::IsTriggerSet(std::string_view name) {
  int i = ParameterIndex(name, AnimatorParameterType::TRIGGER, false);
  return i >= 0 && parameters_[i].boolValue;
}

// ---- state machine ----------------------------------------------------------------------------------------

float Animator::StateLength(int state) const {
  return bound_->states[state].length;
}

// Speed 2 with a parameter of 0.5 plays at 1. A product of 0 holds the state still and a negative
// one plays it backwards.
float Animator::StateSpeed(int state) const {
  const AnimatorState& s = bound_->states[state];
  float multiplier = s.speedParameterIndex >= 0 ? parameters_[s.speedParameterIndex].floatValue : 1.0f;
  return s.speed * multiplier;
}

// Starting at 0.25 in a state of 0.8 seconds gives 0.2 seconds. The last checked time starts there
// too, so exit times before the entry point do not count as passed; the fresh flag lets one
// exactly at it count.
Animator::Playback Animator::Enter(int state, float normalizedTime) const {
  const float time = FiniteOrZero(normalizedTime) * StateLength(state);
  return {state, time, time, true};
}

// An empty list holds. Triggers are only read here; EvaluateTransitions clears them once a
// transition is chosen.
bool Animator::ConditionsHold(const AnimatorTransition& transition) const {
  for (const AnimatorCondition& condition : transition.conditions) {
    const ParameterValue& value = parameters_[condition.parameterIndex];
    // Integers are compared as floats, which is exact up to 16777216 in size.
    const bool isInt = bound_->parameters[condition.parameterIndex].type == AnimatorParameterType::INT;
    const float number = isInt ? static_cast<float>(value.intValue) : value.floatValue;
    bool holds = false;
    switch (condition.mode) {
      case ConditionMode::IF:
        holds = value.boolValue;
        break;
      case ConditionMode::IF_NOT:
        holds = !value.boolValue;
        break;
      case ConditionMode::GREATER:
        holds = number > condition.threshold;
        break;
      case ConditionMode::LESS:
        holds = number < condition.threshold;
        break;
      case ConditionMode::GREATER_OR_EQUAL:
        holds = number >= condition.threshold;
        break;
      case ConditionMode::LESS_OR_EQUAL:
        holds = number <= condition.threshold;
        break;
      case ConditionMode::EQUALS:
        holds = number == condition.threshold;
        break;
      case ConditionMode::NOT_EQUAL:
        holds = number != condition.threshold;
        break;
    }
    if (!holds) return false;
  }
  return true;
}

bool Animator::ExitTimeReached(const AnimatorTransition& transition) const {
  if (!transition.exitTime) return true;
  const AnimatorState& state = bound_->states[current_.state];
  const float exit = *transition.exitTime;
  // Both times are in lengths of the state and are not wrapped, so 2.3 is 30% into the third loop.
  const float previous = current_.checkedTime / state.length;
  const float now = current_.time / state.length;
  if (now < previous) return false;  // playing backwards never reaches an exit time
  // Without looping the time runs on past the end, so an exit time once reached stays reached and
  // the conditions may come true later.
  if (!state.loops) return now >= exit;
  // From 1 up the exit time is passed once, not in every loop: 1.5 is reached between 1.4 and 1.6
  // and then no more.
  if (exit >= 1) return current_.fresh ? previous <= exit && exit <= now : previous < exit && exit <= now;
  // Below 1 the exit time comes round every loop: the first exit + k at or after where the last check was.
  float loops = current_.fresh ? std::ceil(previous - exit) : std::floor(previous - exit) + 1.0f;
  // With exit 0.9 and a last check at 1.8, loops is floor(0.9) + 1 = 1, so the next exit is 1.9
  // and a time of 1.95 has reached it. After that check, at 1.95, the next is 2.9. The max keeps
  // exits from falling before the first loop when the time is negative.
  return exit + std::max(loops, 0.0f) <= now;
}

void Animator::EvaluateTransitions() {
  const AnimatorTransition* chosen = nullptr;
  // During a transition the state being entered counts as the one occupied.
  const int occupied = inTransition_ ? next_.state : current_.state;
  for (int index : bound_->AnyStateTransitions()) {
    const AnimatorTransition& transition = bound_->transitions[index];
    // Without this, a condition that stays true would restart its own state at each evaluation.
    if (transition.toIndex == occupied && !transition.canTransitionToSelf) continue;
    if (ConditionsHold(transition)) {
      chosen = &transition;
      break;
    }
  }
  // A state's own transitions wait until a running transition ends; only any-state ones can
  // interrupt it, and they take precedence here too.
  if (!inTransition_) {
    if (!chosen) {
      for (int index : bound_->TransitionsFrom(current_.state)) {
        const AnimatorTransition& transition = bound_->transitions[index];
        if (ExitTimeReached(transition) && ConditionsHold(transition)) {
          chosen = &transition;
          break;
        }
      }
    }
    // Moves on even when nothing was chosen, so a looping exit passed while the conditions were
    // false is gone until the next loop. next_ is not touched during a blend, so exits it passes
    // meanwhile are found at the first check after it becomes current.
    current_.checkedTime = current_.time;
    current_.fresh = false;
  }
  if (!chosen) return;
  // Uses up only the triggers of the chosen transition; others stay set for later.
  for (const AnimatorCondition& condition : chosen->conditions)
    if (bound_->parameters[condition.parameterIndex].type == AnimatorParameterType::TRIGGER)
      parameters_[condition.parameterIndex].boolValue = false;
  StartTransition(chosen->toIndex, chosen->duration, chosen->offset);
}

void Animator::StartTransition(int state, float duration, float normalizedTime) {
  const Playback entering = Enter(state, normalizedTime);
  // Zero, negative and NaN durations all cut straight to the state, which also keeps the division
  // in GetTransitionProgress sound.
  if (!(duration > 0)) {
    current_ = entering;
    inTransition_ = transitionFromPose_ = false;
    return;
  }
  // The freeze must come before next_ and the elapsed time are replaced, as it samples them. On a
  // second interruption transitionSource_ is both input and output, so BlendPose has to work in
  // place.
  if (inTransition_) {
    // Interrupted: the blend reached so far is frozen and faded out from.
    EvaluateMachine(transitionSource_);
    // Records the state the machine was heading for; its pose is not sampled while the fade starts
    // from the frozen one.
    current_ = next_;
    transitionFromPose_ = true;
  } else {
    transitionFromPose_ = false;
  }
  next_ = entering;
  inTransition_ = true;
  transitionElapsed_ = 0;
  transitionDuration_ = duration;
}

void Animator::Play(std::string_view stateName, float normalizedTime) {
  if (!RequireController()) return;
  const int state = bound_->FindState(stateName);
  if (state < 0) {
    WarnOnce("state:" + std::string(stateName),
             "Animator: no state " + Quoted(stateName) + " in controller " + Quoted(bound_->name));
    return;
  }
  // Takes effect at once and drops a running transition, but leaves parameters, set triggers and
  // an overlay as they are.
  current_ = Enter(state, normalizedTime);
  inTransition_ = transitionFromPose_ = false;
}

void Animator::CrossFade(std::string_view stateName, float duration, float normalizedTime) {
  if (!RequireController()) return;
  const int state = bound_->FindState(stateName);
  if (state < 0) {
    WarnOnce("state:" + std::string(stateName),
             "Animator: no state " + Quoted(stateName) + " in controller " + Quoted(bound_->name));
    return;
  }
  // No check for the state already playing: fading to it blends it with itself restarted.
  StartTransition(state, duration, normalizedTime);
}

void Animator::Update(float deltaTime) {
  if (!isActiveAndEnabled() || !EnsureReady()) return;
  // The animator's speed can pause but not reverse, as negative values become 0; playing backwards
  // is up to the state's speed. With no time passing, transitions are still evaluated and the pose
  // written.
  const float dt = std::max(0.0f, FiniteOrZero(deltaTime)) * std::max(0.0f, FiniteOrZero(speed));
  // Parameters set since the last update take effect before the time passes, so the state they lead to
  // plays this update's time (a loser's cry advanced by a random time starts out of step); exit times the
  // time passes are checked after it.
  EvaluateTransitions();
  // A holding overlay freezes the state times until it has faded, while a transition's own fade
  // goes on.
  if (!(overlayActive_ && holdStates_)) {
    current_.time += dt * StateSpeed(current_.state);
    if (inTransition_) next_.time += dt * StateSpeed(next_.state);
  }
  if (inTransition_) {
    transitionElapsed_ += dt;
    // next_ has been advanced along with current_, so the switch keeps its time and there is no
    // jump.
    if (transitionElapsed_ >= transitionDuration_) {
      current_ = next_;
      inTransition_ = transitionFromPose_ = false;
    }
  }
  // An overlay that has run out is dropped before WritePose, so its weight there stays above 0 and
  // at most 1.
  if (overlayActive_) {
    overlayElapsed_ += dt;
    if (overlayElapsed_ >= overlayDuration_) overlayActive_ = false;
  }
  EvaluateTransitions();
  WritePose();
}

// ---- poses ------------------------------------------------------------------------------------------------

void Animator::SampleState(const Playback& playback, AnimatorPose& out) const {
  // Starts from rest because `out` still holds an earlier result, and bindings without a track in
  // this clip must not keep it.
  for (size_t i = 0; i < bindings_.size(); ++i)
    out.bones[i] = bindings_[i].rest;
  const AnimatorState& state = bound_->states[playback.state];
  if (!state.clip) return;
  const AnimationClip& clip = *state.clip;
  const std::vector<int>& targets = (state.mirror ? mirroredTrackBindings_ : trackBindings_)[state.clipIndex];
  for (size_t t = 0; t < clip.tracks.size(); ++t) {
    const int b = targets[t];
    if (b < 0) continue;
    // The playback time is not wrapped, so SampleTrack wraps or clamps it by the state's loop
    // setting, which may differ from the clip's.
    TrackSample sample = clip.SampleTrack(clip.tracks[t], playback.time, state.loops);
    if (state.mirror) sample = MirrorSample(sample);
    out.bones[b] = ApplySample(bindings_[b].rest, sample);
  }
}

// Blends from the frozen pose after an interruption, otherwise from the still playing current
// state, towards next_ by the transition's progress.
void Animator::EvaluateMachine(AnimatorPose& out) {
  if (!inTransition_) {
    SampleState(current_, out);
    return;
  }
  const float weight = GetTransitionProgress();
  SampleState(next_, nextPose_);
  if (!transitionFromPose_) SampleState(current_, currentPose_);
  BlendPose(transitionFromPose_ ? transitionSource_ : currentPose_, nextPose_, weight, out);
}

void Animator::WritePose() {
  EvaluateMachine(output_);
  // The overlay fades out over whatever the machine does: 0.1 seconds into a fade of 0.4 it still
  // has weight 0.75.
  if (overlayActive_) BlendPose(output_, overlay_, 1.0f - overlayElapsed_ / overlayDuration_, output_);
  for (size_t i = 0; i < bindings_.size(); ++i) {
    const Binding& binding = bindings_[i];
    // Objects and channels that are not driven are left untouched, so other code may set them,
    // such as the scale of a bone no clip scales.
    if (binding.channels == 0) continue;
    // Looked up on each write because the object may be gone since it was bound.
    GameObject* object = binding.object.Get();
    if (!object) continue;
    Transform& t = object->transform();
    const BonePose& pose = output_.bones[i];
    if (binding.channels & CHANNEL_POSITION) t.SetLocalPosition(pose.position);
    if (binding.channels & CHANNEL_ROTATION) t.SetLocalRotation(pose.rotation);
    if (binding.channels & CHANNEL_SCALE) t.SetLocalScale(pose.scale);
  }
}

// Reads the transforms themselves, so changes made by other code are included. It works without a
// controller, and slots without an object give their rest pose to keep the indices aligned.
void Animator::CapturePose(AnimatorPose& out) {
  EnsureReady();
  out.bones.resize(bindings_.size());
  for (size_t i = 0; i < bindings_.size(); ++i) {
    GameObject* object = bindings_[i].object.Get();
    out.bones[i] = object ? LocalPoseOf(object->transform()) : bindings_[i].rest;
  }
}

void Animator::BlendFromPose(const AnimatorPose& pose, float duration, bool holdStates) {
  // Binds a waiting controller now; left for the next update, its reset would cancel the overlay
  // started here.
  EnsureReady();
  // Poses match by index only, so one captured before a controller added path slots no longer
  // fits.
  if (pose.bones.size() != bindings_.size()) {
    Log::Warning("Animator: BlendFromPose was given a pose of " + std::to_string(pose.bones.size()) +
                     " bones for " + std::to_string(bindings_.size()) + "; it is ignored",
                 this);
    return;
  }
  // A duration that is not positive ends a running overlay at once.
  if (!(duration > 0)) {
    overlayActive_ = false;
    return;
  }
  overlay_.bones = pose.bones;
  overlayActive_ = true;
  holdStates_ = holdStates;
  overlayElapsed_ = 0;
  overlayDuration_ = duration;
}

// Fades from what is on the transforms now, so motion from outside the animator can pass smoothly
// into its states.
void Animator::BlendFromCurrentPose(float duration, bool holdStates) {
  AnimatorPose pose;
  CapturePose(pose);
  BlendFromPose(pose, duration, holdStates);
}

// ---- queries ----------------------------------------------------------------------------------------------

std::string_view Animator::GetCurrentStateName() {
  // The returned view refers to text held by the controller, so it should not be kept beyond a
  // change of controller.
  if (!EnsureReady()) return {};
  return bound_->states[current_.state].name;
}

std::string_view Animator::GetNextStateName() {
  if (!EnsureReady() || !inTransition_) return {};
  return bound_->states[next_.state].name;
}

float Animator::GetTransitionProgress() const {
  if (!inTransition_) return 0;
  return Mathf::Clamp01(transitionElapsed_ / transitionDuration_);
}

float Animator::GetCurrentNormalizedTime() {
  if (!EnsureReady()) return 0;
  // Not wrapped: 2.25 means a quarter into the third loop.
  return current_.time / StateLength(current_.state);
}

float Animator::GetNextNormalizedTime() {
  if (!EnsureReady() || !inTransition_) return 0;
  return next_.time / StateLength(next_.state);
}

// Needs no controller, only the bones. Null when the figure lacks the bone or its object is gone.
Transform* Animator::GetBoneTransform(HumanBone bone) {
  EnsureBones();
  GameObject* object = bindings_[HumanBoneIndex(bone)].object.Get();
  return object ? &object->transform() : nullptr;
}

}  // namespace sky
