#pragma once
// The state machine an animator runs, shared by every animator that uses it: parameters, states (each a
// clip played at a speed) and transitions between them.
//
// A transition leaves its `from` state (or any state, `from` = "Any") when all its conditions hold and, if
// it has an exit time, once the state's normalized time (0 at the start, 1 after one length, counting on
// over loops) passes it. It cross-fades into `to` over `duration` seconds. Exit times below 1 on a looping
// state come round every loop; others pass once. A finished non-looping state stays past its exit time, so
// its transition may still wait for its conditions. Triggers a transition tests are consumed when it
// fires; a trigger no transition takes stays set until one does or it is reset.
//
// Conditions, as data writes them: "isRunning" (a bool is true / a trigger is set), "!isRunning" (a bool is
// false), and comparisons of floats and ints with a number: "climbSpeed > 0", "level == 2" (operators >,
// <, >=, <=, ==, !=; floats compare exactly).
//
// Built in code: fill the fields and call Create, which checks the whole controller once:
//
//   AnimatorController c;
//   c.parameters = {{"isRunning", AnimatorParameterType::BOOL}};
//   c.states = {{"Idle", idleClip}, {"Run", runClip}};
//   c.transitions = {{"Idle", "Run", {AnimatorCondition::If("isRunning")}, {}, 0.15f}};
//   std::shared_ptr<const AnimatorController> controller = AnimatorController::Create(std::move(c));
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationClip.h"

namespace sky {

enum class AnimatorParameterType : uint8_t { FLOAT, INT, BOOL, TRIGGER };

[[nodiscard]] std::string_view AnimatorParameterTypeName(AnimatorParameterType type);

struct AnimatorParameter {
  std::string name{};  // letters, digits and underscores
  AnimatorParameterType type = AnimatorParameterType::FLOAT;
  float defaultFloat = 0;
  int defaultInt = 0;
  bool defaultBool = false;
};

enum class ConditionMode : uint8_t {
  IF,
  IF_NOT,
  GREATER,
  LESS,
  GREATER_OR_EQUAL,
  LESS_OR_EQUAL,
  EQUALS,
  NOT_EQUAL
};

struct AnimatorCondition {
  std::string parameter{};
  ConditionMode mode = ConditionMode::IF;
  float threshold = 0;
  int parameterIndex = -1;  // set by Build

  [[nodiscard]] static AnimatorCondition If(std::string name) { return {std::move(name), ConditionMode::IF}; }
  [[nodiscard]] static AnimatorCondition IfNot(std::string name) {
    return {std::move(name), ConditionMode::IF_NOT};
  }
  [[nodiscard]] static AnimatorCondition Compare(std::string name, ConditionMode mode, float threshold) {
    return {std::move(name), mode, threshold};
  }
};

// "isRunning", "!isRunning", "climbSpeed > 0.5": see the top of this file. Nothing, with `problem` set,
// when the text is not a condition.
[[nodiscard]] std::optional<AnimatorCondition> ParseAnimatorCondition(std::string_view text,
                                                                      std::string& problem);
// The condition as ParseAnimatorCondition reads it.
[[nodiscard]] std::string AnimatorConditionText(const AnimatorCondition& condition);

struct AnimatorState {
  std::string name{};
  std::shared_ptr<const AnimationClip> clip{};  // none: the bones hold their rest pose
  float speed = 1;
  std::string speedParameter{};  // a float parameter the speed is multiplied by (negative plays backwards)
  std::optional<bool> loop{};    // the clip's own setting when not given
  bool mirror = false;           // plays the clip with left and right swapped
  // Set by Build.
  bool loops = false;
  float length = 1;  // the clip's length; one second without a clip, so normalized time still runs
  int speedParameterIndex = -1;
  int clipIndex = -1;
};

struct AnimatorTransition {
  std::string from{};  // a state name, or ANY_STATE
  std::string to{};
  std::vector<AnimatorCondition> conditions{};
  std::optional<float> exitTime{};   // normalized time of `from`
  float duration = 0;                // seconds of cross-fade
  float offset = 0;                  // normalized time `to` starts at
  bool canTransitionToSelf = false;  // for "Any": may restart the state it is already in
  // Set by Build.
  int fromIndex = -1;  // -1 for any state
  int toIndex = -1;
};

class AnimatorController {
 public:
  static constexpr std::string_view ANY_STATE = "Any";

  std::string name;  // the resource path for loaded controllers; names the controller in messages
  std::vector<AnimatorParameter> parameters;
  std::vector<AnimatorState> states;
  std::vector<AnimatorTransition> transitions;  // in priority order
  std::string defaultState;                     // the first state when empty

  // Resolves every name and checks everything once. False with `where` naming the place
  // ("transitions[2].when[0]", "states.Run.speedParameter") and `problem` what is wrong.
  bool Build(std::string& where, std::string& problem);
  [[nodiscard]] bool IsBuilt() const { return built_; }
  // Builds `description`; null, with the problem logged as an error naming the controller, when it is
  // not sound.
  [[nodiscard]] static std::shared_ptr<const AnimatorController> Create(AnimatorController description);

  // -1 when absent.
  [[nodiscard]] int FindState(std::string_view stateName) const;
  [[nodiscard]] int FindParameter(std::string_view parameterName) const;
  [[nodiscard]] int FindParameter(int nameHash) const;
  [[nodiscard]] int defaultStateIndex() const { return defaultStateIndex_; }
  // Indices into `transitions`, in priority order.
  [[nodiscard]] const std::vector<int>& TransitionsFrom(int state) const { return fromState_[state]; }
  [[nodiscard]] const std::vector<int>& AnyStateTransitions() const { return fromAny_; }
  // The distinct clips of the states; AnimatorState::clipIndex points in here.
  [[nodiscard]] const std::vector<const AnimationClip*>& clips() const { return clips_; }
  [[nodiscard]] int parameterHash(int parameter) const { return parameterHashes_[parameter]; }

  // The id Animator's parameter setters accept instead of a name (32-bit FNV-1a of the name).
  [[nodiscard]] static int StringToHash(std::string_view text);

 private:
  bool built_ = false;
  int defaultStateIndex_ = 0;
  std::vector<std::vector<int>> fromState_;
  std::vector<int> fromAny_;
  std::vector<const AnimationClip*> clips_;
  std::vector<int> parameterHashes_;
};

}  // namespace sky
