#pragma once
// Plays an AnimatorController on the bones under its object.
//
// Every frame the AnimationModule calls Update with the frame's game time (after tweens, before late
// updates); Update(dt) can also be called by hand, to advance by any time. One update: the transitions are
// checked, so that what the parameters ask for starts at once; the playing states advance by
// dt x speed x their own speed and a running cross-fade moves on and ends; the transitions are checked again
// for the exit times that time passed; then the pose is written to the bones. Transitions are checked from
// any state first, then from the current state; while a cross-fade runs only those from any state, which
// interrupt it, fading on from the pose it had reached.
//
// Bones are found by name (HumanBoneName) under the animator's object at its first update or bone lookup,
// and their pose at that moment is the rest pose the clips are relative to: build the skeleton first, or
// call Rebind. Objects that clips animate by path are found when the controller is bound. Human bones get
// their local position and rotation written every update (rest values where the playing clip has no key,
// so a skeleton pulled about by a ragdoll is put back in shape); other objects only the channels clips key.
//
// Disabled (or on an inactive object) the animator neither advances nor writes: the bones stay where
// something else put them, as the ragdoll needs. It keeps its state and parameters meanwhile and carries on
// from them when enabled again.
//
// Parameters are set by name or by id (StringToHash of the name). An unknown name, a setter of the wrong
// kind, or any call that needs a controller while there is none, logs one warning (per name) and changes
// nothing.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimatorController.h"
#include "engine/anim/AnimatorPose.h"
#include "engine/anim/HumanBone.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/data/Registry.h"

namespace sky {

class AnimationModule;

enum class AnimatorUpdateMode : uint8_t { NORMAL, UNSCALED_TIME };
SKY_ENUM(AnimatorUpdateMode, {"NORMAL", AnimatorUpdateMode::NORMAL},
         {"UNSCALED_TIME", AnimatorUpdateMode::UNSCALED_TIME})

// A controller named by resource path in a template ("controller": "Animations/StickFigure").
struct AnimatorControllerAsset {
  std::string path;
  std::shared_ptr<const AnimatorController> controller;
};

template <>
struct FieldCodec<AnimatorControllerAsset> {
  static bool Read(const Json& in, AnimatorControllerAsset& out, ReadContext& context);
  static Json Write(const AnimatorControllerAsset& value, WriteContext& context);
};

class Animator final : public Component {
 public:
  float speed = 1;  // multiplies every time the animator advances, cross-fades included
  AnimatorUpdateMode updateMode = AnimatorUpdateMode::NORMAL;  // UNSCALED_TIME: real time, for menus

  // ---- controller ---------------------------------------------------------------------------------------
  [[nodiscard]] const std::shared_ptr<const AnimatorController>& controller() const {
    return controllerAsset_.controller;
  }
  // A different controller takes effect at the next update or call: its default state plays from the start
  // and every parameter takes its default. A controller that is not built is refused (error logged).
  void SetController(std::shared_ptr<const AnimatorController> controller);
  // Through AnimationAssets; false (error logged) when it cannot be loaded.
  bool LoadController(std::string_view resourcePath);

  // ---- parameters ---------------------------------------------------------------------------------------
  [[nodiscard]] static int StringToHash(std::string_view name) {
    return AnimatorController::StringToHash(name);
  }
  [[nodiscard]] bool HasParameter(std::string_view name) const;
  void SetTrigger(std::string_view name);
  void SetTrigger(int id);
  void ResetTrigger(std::string_view name);
  void ResetTrigger(int id);
  void SetBool(std::string_view name, bool value);
  void SetBool(int id, bool value);
  void SetFloat(std::string_view name, float value);
  void SetFloat(int id, float value);
  void SetInteger(std::string_view name, int value);
  void SetInteger(int id, int value);
  [[nodiscard]] bool GetBool(std::string_view name);
  [[nodiscard]] bool GetBool(int id);
  [[nodiscard]] float GetFloat(std::string_view name);
  [[nodiscard]] float GetFloat(int id);
  [[nodiscard]] int GetInteger(std::string_view name);
  [[nodiscard]] int GetInteger(int id);
  // Whether a trigger is set and waiting for a transition to take it.
  [[nodiscard]] bool IsTriggerSet(std::string_view name);

  // ---- playback -----------------------------------------------------------------------------------------
  // Jumps to a state at a normalized time, ending any cross-fade. An unknown state logs a warning.
  void Play(std::string_view stateName, float normalizedTime = 0);
  // Fades into a state over `duration` seconds (at once when 0 or less), from a normalized time.
  void CrossFade(std::string_view stateName, float duration, float normalizedTime = 0);
  // Advances by `deltaTime` seconds (times speed) and writes the pose. Does nothing while disabled.
  void Update(float deltaTime);

  // The state playing, or the one being left during a cross-fade; empty without a controller.
  [[nodiscard]] std::string_view GetCurrentStateName();
  // The state a cross-fade leads to; empty when none runs.
  [[nodiscard]] std::string_view GetNextStateName();
  [[nodiscard]] bool IsInTransition() const { return inTransition_; }
  // How far the cross-fade has come, 0 to 1 (0 when none runs).
  [[nodiscard]] float GetTransitionProgress() const;
  // Normalized time of the current / next state: 0 at its start, 1 after one length, counting on over loops
  // (negative when it plays backwards past its start).
  [[nodiscard]] float GetCurrentNormalizedTime();
  [[nodiscard]] float GetNextNormalizedTime();

  // ---- bones --------------------------------------------------------------------------------------------
  // Null when the skeleton has no such bone (or it was destroyed).
  [[nodiscard]] Transform* GetBoneTransform(HumanBone bone);
  // Finds the bones and animated objects again and takes their present pose as the rest pose.
  void Rebind();

  // ---- blending with other poses ------------------------------------------------------------------------
  // The local pose of every bound transform now, in binding order (human bones first, by HumanBone index).
  void CapturePose(AnimatorPose& out);
  // Fades from `pose` into what the animator plays over `duration` seconds (of the animator's time): a
  // knocked-down figure blends from where its ragdoll left the bones into its get-up clip. With
  // `holdStates` the states do not advance during the fade, so it ends on the get-up clip's first frame
  // and the clip then plays on from there. The pose must come from CapturePose of this animator.
  void BlendFromPose(const AnimatorPose& pose, float duration, bool holdStates = false);
  // BlendFromPose of the bones as they are now.
  void BlendFromCurrentPose(float duration, bool holdStates = false);
  [[nodiscard]] bool IsBlendingFromPose() const { return overlayActive_; }

  void OnEnable() override;
  void OnDisable() override;
  ~Animator() override;

  static void Describe(FieldTable<Animator>& fields);

 private:
  friend class AnimationModule;

  struct Playback {
    int state = -1;
    float time = 0;         // seconds into the state, unwrapped
    float checkedTime = 0;  // `time` when exit times were last checked
    bool fresh = true;      // exit times not checked since the state began
  };
  struct Binding {
    Ref<GameObject> object;
    std::string path;  // empty for human bones
    BonePose rest;
    uint8_t channels = 0;
  };
  struct ParameterValue {
    float floatValue = 0;
    int intValue = 0;
    bool boolValue = false;  // bools and triggers
  };

  // Binds on first use and after a controller change; false without a controller.
  bool EnsureReady();
  // EnsureReady, with one warning when there is no controller.
  bool RequireController();
  void EnsureBones();
  void BindBones();
  void BindController();
  void ResetMachine();
  int ParameterIndex(std::string_view name, AnimatorParameterType wanted, bool anyKind);
  int ParameterIndex(int id, AnimatorParameterType wanted, bool anyKind);
  int CheckKind(int index, std::string_view name, AnimatorParameterType wanted, bool anyKind);
  void WarnOnce(const std::string& key, const std::string& message);
  [[nodiscard]] float StateSpeed(int state) const;
  [[nodiscard]] float StateLength(int state) const;
  [[nodiscard]] Playback Enter(int state, float normalizedTime) const;
  [[nodiscard]] bool ConditionsHold(const AnimatorTransition& transition) const;
  [[nodiscard]] bool ExitTimeReached(const AnimatorTransition& transition) const;
  void EvaluateTransitions();
  void StartTransition(int state, float duration, float normalizedTime);
  void SampleState(const Playback& playback, AnimatorPose& out) const;
  void EvaluateMachine(AnimatorPose& out);
  void WritePose();

  AnimatorControllerAsset controllerAsset_;
  std::shared_ptr<const AnimatorController> bound_;  // the controller the bindings and state belong to
  bool bonesBound_ = false;
  std::vector<Binding> bindings_;
  std::vector<std::vector<int>> trackBindings_;          // per controller clip, per track: binding or -1
  std::vector<std::vector<int>> mirroredTrackBindings_;  // the same, with left and right bones swapped
  std::vector<ParameterValue> parameters_;
  Playback current_;
  Playback next_;
  bool inTransition_ = false;
  bool transitionFromPose_ = false;  // an interrupted fade: fading from transitionSource_, not current_
  float transitionElapsed_ = 0;
  float transitionDuration_ = 0;
  bool overlayActive_ = false;
  bool holdStates_ = false;
  float overlayElapsed_ = 0;
  float overlayDuration_ = 0;
  AnimatorPose transitionSource_;
  AnimatorPose overlay_;
  AnimatorPose currentPose_;
  AnimatorPose nextPose_;
  AnimatorPose output_;
  std::vector<std::string> warned_;
  AnimationModule* module_ = nullptr;
};

}  // namespace sky
