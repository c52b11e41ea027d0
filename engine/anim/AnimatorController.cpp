/*
 * Turns a controller description written with names into a checked one resolved to indices, and
 * converts transition conditions between text and data. A parsed condition holds just a parameter
 * name, mode and threshold; Build later looks the name up, checks the mode against the parameter's
 * type and may rewrite it. Build works in place and in a fixed order, parameters, then states,
 * then transitions, because each step looks names up in the ones before. Create is the route that
 * runs Build on its own copy and hands the result out as const, or logs the first problem and
 * returns null.
 */
#include "engine/anim/AnimatorController.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "engine/anim/detail/NumberText.h"
#include "engine/core/Log.h"

namespace sky {
namespace {

// One row of the table that serves both directions: parsing looks for the text, printing looks for
// the mode.
struct OperatorName {
  std::string_view text;
  ConditionMode mode;
};
// Two-character operators first, so ">=" is not read as ">".
constexpr OperatorName OPERATORS[] = {
    {">=", ConditionMode::GREATER_OR_EQUAL}, {"<=", ConditionMode::LESS_OR_EQUAL},
    {"==", ConditionMode::EQUALS},           {"!=", ConditionMode::NOT_EQUAL},
    {">", ConditionMode::GREATER},           {"<", ConditionMode::LESS},
};

bool IsNameCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// The empty check is needed because all_of is true for an empty range. A leading digit is allowed,
// so "2" is a valid name.
bool IsValidName(std::string_view name) {
  return !name.empty() && std::all_of(name.begin(), name.end(), IsNameCharacter);
}

// Strips spaces and tabs only; a line break stays and makes the name check fail. The result points
// into the caller's text, so it must not outlive it.
std::string_view Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
    text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
    text.remove_suffix(1);
  return text;
}

// Reads "true" as 1, "false" as 0 and otherwise a number that must fill the whole text: "1.5x"
// stops early and fails. from_chars accepts "inf" and "nan", hence the finite check. `value` may
// have been written even when the result is false.
bool ParseThreshold(std::string_view text, float& value) {
  if (text == "true") {
    value = 1;
    return true;
  }
  if (text == "false") {
    value = 0;
    return true;
  }
  const char* end = text.data() + text.size();
  auto [stop, error] = std::from_chars(text.data(), end, value);
  return error == std::errc() && stop == end && std::isfinite(value);
}

std::string Quoted(std::string_view text) {
  return "\"" + std::string(text) + "\"";
}

// Returns false always, so that Build can report and leave in one statement.
bool Fail(std::string& where, std::string& problem, std::string place, std::string message) {
  where = std::move(place);
  problem = std::move(message);
  return false;
}

// Checks a condition against its parameter and puts bool comparisons in their IF / IF_NOT form.
bool ResolveCondition(AnimatorCondition& condition, const AnimatorParameter& parameter,
                      std::string& problem) {
  const std::string described =
      std::string(AnimatorParameterTypeName(parameter.type)) + " " + Quoted(parameter.name);
  const bool comparison = condition.mode != ConditionMode::IF && condition.mode != ConditionMode::IF_NOT;
  switch (parameter.type) {
    case AnimatorParameterType::TRIGGER:
      // A trigger accepts the bare name only: "!Jump" and "Jump == true" are both refused.
      if (condition.mode != ConditionMode::IF) {
        problem = described + " can only be tested for being set";
        return false;
      }
      return true;
    case AnimatorParameterType::BOOL:
      // The threshold is already a number here, so "Grounded == 1" passes just like "Grounded ==
      // true", while "Grounded == 2" is refused.
      if (condition.mode == ConditionMode::EQUALS || condition.mode == ConditionMode::NOT_EQUAL) {
        if (condition.threshold != 0 && condition.threshold != 1) {
          problem = described + " compares with true or false only";
          return false;
        }
        // The two tests agree for "== true" (true, true) and "!= false" (false, false), which
        // become IF; "!= true" and "== false" disagree and become IF_NOT. A second Build finds the
        // short form and leaves it alone.
        bool wantsTrue = (condition.threshold == 1) == (condition.mode == ConditionMode::EQUALS);
        condition.mode = wantsTrue ? ConditionMode::IF : ConditionMode::IF_NOT;
        condition.threshold = 0;
        return true;
      }
      // What is left among comparisons is the ordering ones, such as "Grounded > 0".
      if (comparison) {
        problem = described + " can only be tested for true or false";
        return false;
      }
      return true;
    case AnimatorParameterType::FLOAT:
    case AnimatorParameterType::INT:
      if (!comparison) {
        problem = described + " needs a comparison with a number";
        return false;
      }
      // "Count > 2.0" passes since truncating changes nothing; "Count > 1.5" is refused. "Count ==
      // true" also passes, as a comparison with 1.
      if (parameter.type == AnimatorParameterType::INT &&
          std::trunc(condition.threshold) != condition.threshold) {
        problem =
            described + " compares with whole numbers only, not " + detail::NumberText(condition.threshold);
        return false;
      }
      return true;
  }
  return false;
}

}  // namespace

std::string_view AnimatorParameterTypeName(AnimatorParameterType type) {
  switch (type) {
    case AnimatorParameterType::FLOAT:
      return "float";
    case AnimatorParameterType::INT:
      return "int";
    case AnimatorParameterType::BOOL:
      return "bool";
    case AnimatorParameterType::TRIGGER:
      return "trigger";
  }
  return "?";
}

// Returns no value and fills `problem` when the text cannot be read; `problem` is untouched on
// success. Whether the parameter exists and suits the mode is not checked until Build.
std::optional<AnimatorCondition> ParseAnimatorCondition(std::string_view text, std::string& problem) {
  std::string_view body = Trim(text);
  // Kept because `body` loses its "!" below, while the error message should quote the condition
  // whole.
  const std::string_view original = body;
  AnimatorCondition condition;
  size_t operatorAt = std::string_view::npos;
  const OperatorName* found = nullptr;
  for (const OperatorName& op : OPERATORS) {
    size_t at = body.find(op.text);
    // The leftmost operator wins, and on a tie the earlier row stays because the test is strict.
    // In "Speed >= 0.5" both ">=" and ">" are found at 6, so ">=" is kept and the threshold text
    // becomes "0.5".
    if (at != std::string_view::npos && (found == nullptr || at < operatorAt)) {
      operatorAt = at;
      found = &op;
    }
  }
  // "!=" at the very start would be a negation followed by '=': not a comparison.
  if (found && operatorAt > 0) {
    // A negated comparison such as "!Speed > 1" fails here, since "!Speed" is not a valid name.
    std::string_view name = Trim(body.substr(0, operatorAt));
    std::string_view value = Trim(body.substr(operatorAt + found->text.size()));
    if (!IsValidName(name) || !ParseThreshold(value, condition.threshold)) {
      problem = "cannot read condition " + Quoted(original) + " (write \"name\", \"!name\" or \"name > 1\")";
      return std::nullopt;
    }
    condition.parameter = std::string(name);
    condition.mode = found->mode;
    return condition;
  }
  // One "!" is taken off, with blanks allowed after it: "! Grounded" reads as IF_NOT, "!!Grounded"
  // fails the name check.
  if (!body.empty() && body.front() == '!') {
    condition.mode = ConditionMode::IF_NOT;
    body = Trim(body.substr(1));
  }
  if (!IsValidName(body)) {
    problem = "cannot read condition " + Quoted(original) + " (write \"name\", \"!name\" or \"name > 1\")";
    return std::nullopt;
  }
  // Without a "!" the mode is still the one a new AnimatorCondition starts with.
  condition.parameter = std::string(body);
  return condition;
}

// Writes a condition in the form ParseAnimatorCondition reads. After Build a bool comparison comes
// out in its short form: "Grounded == false" gives "!Grounded".
std::string AnimatorConditionText(const AnimatorCondition& condition) {
  switch (condition.mode) {
    case ConditionMode::IF:
      return condition.parameter;
    case ConditionMode::IF_NOT:
      return "!" + condition.parameter;
    default:
      break;
  }
  for (const OperatorName& op : OPERATORS)
    if (op.mode == condition.mode)
      return condition.parameter + " " + std::string(op.text) + " " + detail::NumberText(condition.threshold);
  return condition.parameter;
}

// 32-bit FNV-1a. The arithmetic is unsigned so that overflow wraps, and each char goes through
// uint8_t so that bytes above 127 hash alike whether char is signed or not. The result may be
// negative, so a negative id is not an error mark.
int AnimatorController::StringToHash(std::string_view text) {
  uint32_t hash = 2166136261u;
  for (char c : text) {
    hash ^= static_cast<uint8_t>(c);
    hash *= 16777619u;
  }
  return static_cast<int>(hash);
}

// Returns the first match or -1. Build relies on getting the first one to detect duplicates.
int AnimatorController::FindState(std::string_view stateName) const {
  for (size_t i = 0; i < states.size(); ++i)
    if (states[i].name == stateName) return static_cast<int>(i);
  return -1;
}

int AnimatorController::FindParameter(std::string_view parameterName) const {
  for (size_t i = 0; i < parameters.size(); ++i)
    if (parameters[i].name == parameterName) return static_cast<int>(i);
  return -1;
}

// Searches the hashes Build stored, which lie in the same order as `parameters`, so the position
// found is valid for both.
int AnimatorController::FindParameter(int nameHash) const {
  for (size_t i = 0; i < parameterHashes_.size(); ++i)
    if (parameterHashes_[i] == nameHash) return static_cast<int>(i);
  return -1;
}

// Stops at the first problem, with `where` naming the field and `problem` the reason. It may be
// run again after edits, as it resets the tables and indices it fills; after a failure some of
// them are only partly filled.
bool AnimatorController::Build(std::string& where, std::string& problem) {
  // Cleared before any check, so that each early return leaves the controller marked as not built.
  built_ = false;
  parameterHashes_.clear();
  for (size_t i = 0; i < parameters.size(); ++i) {
    const AnimatorParameter& parameter = parameters[i];
    const std::string place = "parameters." + parameter.name;
    if (!IsValidName(parameter.name))
      return Fail(where, problem, "parameters",
                  "parameter name " + Quoted(parameter.name) + " is not letters, digits and underscores");
    // The lookup gives the first parameter of that name: if 0 and 2 share one, the check at 2 gets
    // 0 and fails.
    if (FindParameter(parameter.name) != static_cast<int>(i))
      return Fail(where, problem, place, "the parameter is declared twice");
    if (parameter.type == AnimatorParameterType::FLOAT && !std::isfinite(parameter.defaultFloat))
      return Fail(where, problem, place, "the default is not a finite number");
    const int hash = StringToHash(parameter.name);
    // Lookup by id sees nothing but the hash, so two names sharing one could not be told apart.
    if (std::find(parameterHashes_.begin(), parameterHashes_.end(), hash) != parameterHashes_.end())
      return Fail(where, problem, place, "the name's hash equals another parameter's; rename one");
    parameterHashes_.push_back(hash);
  }

  if (states.empty()) return Fail(where, problem, "states", "the controller has no states");
  // Holds plain pointers, each clip once; the clips stay owned by the states' own pointers.
  clips_.clear();
  for (size_t i = 0; i < states.size(); ++i) {
    AnimatorState& state = states[i];
    const std::string place = "states." + state.name;
    if (state.name.empty()) return Fail(where, problem, "states", "a state has no name");
    if (state.name == ANY_STATE)
      return Fail(where, problem, place, "\"Any\" stands for every state and cannot name one");
    if (FindState(state.name) != static_cast<int>(i))
      return Fail(where, problem, place, "the state is declared twice");
    // Zero and negative speeds are let through; a negative one plays backwards.
    if (!std::isfinite(state.speed)) return Fail(where, problem, place + ".speed", "the speed is not finite");
    state.speedParameterIndex = -1;
    if (!state.speedParameter.empty()) {
      int parameter = FindParameter(state.speedParameter);
      if (parameter < 0)
        return Fail(where, problem, place + ".speedParameter",
                    "unknown parameter " + Quoted(state.speedParameter));
      if (parameters[parameter].type != AnimatorParameterType::FLOAT)
        return Fail(where, problem, place + ".speedParameter",
                    "parameter " + Quoted(state.speedParameter) + " is a " +
                        std::string(AnimatorParameterTypeName(parameters[parameter].type)) + ", not a float");
      state.speedParameterIndex = parameter;
    }
    // A state without a clip keeps index -1 and length 1.
    state.clipIndex = -1;
    state.length = 1;
    // The state's own setting wins, then the clip's; with neither, the state does not loop.
    state.loops = state.loop.value_or(state.clip ? state.clip->loop : false);
    if (state.clip) {
      std::string clipWhere, clipProblem;
      if (!state.clip->Validate(clipWhere, clipProblem))
        return Fail(where, problem, place + ".clip",
                    "clip " + Quoted(state.clip->name) + ": " + clipWhere + ": " + clipProblem);
      state.length = state.clip->length;
      auto known = std::find(clips_.begin(), clips_.end(), state.clip.get());
      // For a new clip `known` is the end, so the distance is the very slot push_back fills next.
      // It has to be taken first, as push_back may invalidate the iterator. States using clips A,
      // B, A get 0, 1, 0.
      state.clipIndex = static_cast<int>(known - clips_.begin());
      if (known == clips_.end()) clips_.push_back(state.clip.get());
    }
  }
  // Without a name the first state is the default, which exists because an empty list was refused
  // above.
  defaultStateIndex_ = defaultState.empty() ? 0 : FindState(defaultState);
  if (defaultStateIndex_ < 0)
    return Fail(where, problem, "defaultState", "unknown state " + Quoted(defaultState));

  // One list per state, indexed by fromIndex, plus one for "Any". They hold transition indices in
  // declared order.
  fromState_.assign(states.size(), {});
  fromAny_.clear();
  for (size_t i = 0; i < transitions.size(); ++i) {
    AnimatorTransition& transition = transitions[i];
    const std::string place = "transitions[" + std::to_string(i) + "]";
    const bool fromAny = transition.from == ANY_STATE;
    // -1 is the regular value for "Any", so the unknown-state check below must exempt it.
    transition.fromIndex = fromAny ? -1 : FindState(transition.from);
    if (!fromAny && transition.fromIndex < 0)
      return Fail(where, problem, place + ".from", "unknown state " + Quoted(transition.from));
    transition.toIndex = FindState(transition.to);
    if (transition.toIndex < 0)
      return Fail(where, problem, place + ".to", "unknown state " + Quoted(transition.to));
    if (!std::isfinite(transition.duration) || transition.duration < 0)
      return Fail(where, problem, place + ".duration", "the duration must be 0 or more seconds");
    if (!std::isfinite(transition.offset) || transition.offset < 0 || transition.offset > 1)
      return Fail(where, problem, place + ".offset", "the offset is a normalized time from 0 to 1");
    if (transition.exitTime && (!std::isfinite(*transition.exitTime) || *transition.exitTime < 0))
      return Fail(where, problem, place + ".exitTime", "the exit time must be 0 or more");
    if (fromAny && transition.exitTime)
      return Fail(where, problem, place + ".exitTime", "a transition from \"Any\" has no exit time");
    // With neither, nothing would hold the transition back.
    if (transition.conditions.empty() && !transition.exitTime)
      return Fail(where, problem, place,
                  fromAny ? "a transition from \"Any\" needs a condition"
                          : "the transition needs a condition or an exit time");
    for (size_t c = 0; c < transition.conditions.size(); ++c) {
      AnimatorCondition& condition = transition.conditions[c];
      const std::string conditionPlace = place + ".when[" + std::to_string(c) + "]";
      // Resolved before ResolveCondition, which needs the parameter's type.
      condition.parameterIndex = FindParameter(condition.parameter);
      if (condition.parameterIndex < 0)
        return Fail(where, problem, conditionPlace, "unknown parameter " + Quoted(condition.parameter));
      std::string conditionProblem;
      if (!ResolveCondition(condition, parameters[condition.parameterIndex], conditionProblem))
        return Fail(where, problem, conditionPlace, conditionProblem);
    }
    (fromAny ? fromAny_ : fromState_[transition.fromIndex]).push_back(static_cast<int>(i));
  }
  where.clear();
  problem.clear();
  built_ = true;
  return true;
}

// Takes the description by value, so Build rewrites this copy and not one the caller kept.
std::shared_ptr<const AnimatorController> AnimatorController::Create(AnimatorController description) {
  auto controller = std::make_shared<AnimatorController>(std::move(description));
  std::string where, problem;
  if (!controller->Build(where, problem)) {
    Log::Error("AnimatorController " + Quoted(controller->name) +
               (where.empty() ? "" : ": field " + Quoted(where)) + ": " + problem);
    return nullptr;
  }
  return controller;
}

}  // namespace sky
