/*
 * Turns JSON documents into animation clips and animator controllers that are shared and read-only
 * once built. A load goes from the resource path to a cache lookup, then through the file's text
 * and the parsed JSON to a reader for the document type, and ends with a check of the finished
 * object as a whole. The readers descend field by field, with a scope on the context for the place
 * they are at, and the first failure is reported there and drops the whole asset, so callers get a
 * complete object or null. Controllers load the clips their states name through the same cache.
 * The caches are static maps without a lock, so loading and clearing must not run on several
 * threads at once.
 */
#include "engine/anim/AnimationAssets.h"

#include <cmath>
#include <optional>
#include <string>
#include <unordered_map>

#include "engine/data/FieldCodec.h"
#include "engine/data/FieldContext.h"
#include "engine/data/Json.h"
#include "engine/data/Resources.h"

namespace sky {
namespace {

using Scope = ReadContext::FieldScope;

// Lets a path be given with or without its extension: "Clips/Run.json" and "Clips/Run" both become
// "Clips/Run" and so share one cache entry. A path that is nothing but ".json" is left as it is,
// since cutting it would leave an empty key.
std::string KeyOf(std::string_view resourcePath) {
  std::string key(resourcePath);
  if (key.size() > 5 && key.ends_with(".json")) key.resize(key.size() - 5);
  return key;
}

// The reverse of KeyOf, used both to read the file and to name it in error messages.
std::string FileNameOf(const std::string& key) {
  return key + ".json";
}

// The resource root is part of the key, so after a change of root the same path does not return an
// asset loaded from the old one. The line break keeps root and path apart in the joined string.
std::string CacheKeyOf(const std::string& key) {
  return Resources::Root() + '\n' + key;
}

// One map for each asset type, created on first use. A clip and a controller with the same path
// therefore never meet in one map.
template <class T>
std::unordered_map<std::string, std::shared_ptr<const T>>& Cache() {
  static std::unordered_map<std::string, std::shared_ptr<const T>> cache;
  return cache;
}

std::string Quoted(std::string_view text) {
  return "\"" + std::string(text) + "\"";
}

// Whole numbers are accepted as well as fractions. On failure out keeps its old value and the
// message names what was expected.
bool ReadFinite(const Json& in, float& out, std::string_view expected, ReadContext& context) {
  if (!in.is_number() || !std::isfinite(in.get<double>())) return FailExpected(context, expected, in);
  out = static_cast<float>(in.get<double>());
  return true;
}

bool ReadBool(const Json& in, bool& out, ReadContext& context) {
  if (!in.is_boolean()) return FailExpected(context, "a boolean", in);
  out = in.get<bool>();
  return true;
}

bool ReadString(const Json& in, std::string& out, ReadContext& context) {
  if (!in.is_string()) return FailExpected(context, "a string", in);
  out = in.get<std::string>();
  return true;
}

// One key: [time, v0, v1, ...] with `count` numbers in all.
bool ReadKeyNumbers(const Json& in, size_t count, std::string_view shape, float* numbers,
                    ReadContext& context) {
  // The count has to match exactly, so a key with a missing or an extra number is refused and not
  // padded or cut. The caller's array must have room for count floats.
  if (!in.is_array() || in.size() != count) return FailExpected(context, shape, in);
  for (size_t i = 0; i < count; ++i) {
    // A bad number is reported against the whole key, so the message shows the shape the key
    // should have.
    if (!in[i].is_number() || !std::isfinite(in[i].get<double>())) return FailExpected(context, shape, in);
    numbers[i] = static_cast<float>(in[i].get<double>());
  }
  return true;
}

// An empty list is an error: a channel that is not animated has to be left out of the track.
bool ReadKeyList(const Json& in, ReadContext& context) {
  if (!in.is_array()) return FailExpected(context, "an array of keys", in);
  if (in.empty()) return context.Fail("expected at least one key");
  return true;
}

// Keys are appended as they are read, so a failure leaves the earlier ones in out. That does no
// harm, because the failure travels up to ReadClip, which throws the whole clip away.
bool ReadVectorKeys(const Json& in, std::vector<Vector3Key>& out, ReadContext& context) {
  if (!ReadKeyList(in, context)) return false;
  for (size_t i = 0; i < in.size(); ++i) {
    Scope scope(context, i);
    float n[4];
    if (!ReadKeyNumbers(in[i], 4, "[time, x, y, z]", n, context)) return false;
    out.push_back({n[0], {n[1], n[2], n[3]}});
  }
  return true;
}

// The three angles go through RotationKey::Euler, so these keys end up in the same list type as
// the quaternion ones and a track needs only one rotation list.
bool ReadEulerKeys(const Json& in, std::vector<RotationKey>& out, ReadContext& context) {
  if (!ReadKeyList(in, context)) return false;
  for (size_t i = 0; i < in.size(); ++i) {
    Scope scope(context, i);
    float n[4];
    if (!ReadKeyNumbers(in[i], 4, "[time, x, y, z]", n, context)) return false;
    out.push_back(RotationKey::Euler(n[0], n[1], n[2], n[3]));
  }
  return true;
}

bool ReadQuaternionKeys(const Json& in, std::vector<RotationKey>& out, ReadContext& context) {
  if (!ReadKeyList(in, context)) return false;
  for (size_t i = 0; i < in.size(); ++i) {
    Scope scope(context, i);
    float n[5];
    if (!ReadKeyNumbers(in[i], 5, "[time, x, y, z, w]", n, context)) return false;
    Quaternion q{n[1], n[2], n[3], n[4]};
    // Checked before normalising, because a quaternion of almost no length has no direction to
    // keep. The limit is on the squared length, so it refuses lengths below 0.000001. Any other
    // length is accepted and scaled: (0, 0, 0, 2) becomes (0, 0, 0, 1).
    if (Quaternion::Dot(q, q) < 1e-12f) return context.Fail("the quaternion has zero length");
    out.push_back({n[0], q.Normalized()});
  }
  return true;
}

// The names are matched exactly, in lower case. The message lists the accepted ones by hand, so a
// new mode has to be added there too.
bool ReadInterpolation(const Json& in, ClipInterpolation& out, ReadContext& context) {
  std::string mode;
  if (!ReadString(in, mode, context)) return false;
  if (mode == "linear") {
    out = ClipInterpolation::LINEAR;
  } else if (mode == "smooth") {
    out = ClipInterpolation::SMOOTH;
  } else {
    return context.Fail("unknown interpolation " + Quoted(mode) + " (linear or smooth)");
  }
  return true;
}

bool ReadTrack(const Json& in, ClipTrack& track, ReadContext& context) {
  if (!in.is_object()) return FailExpected(context, "an object of channels", in);
  // Both channels append to track.rotation, so accepting both would mix two sets of keys in one
  // list.
  if (in.contains("rotation") && in.contains("quaternion"))
    return context.Fail("give \"rotation\" or \"quaternion\", not both");
  for (const auto& [channel, keys] : in.items()) {
    Scope scope(context, channel);
    bool ok = true;
    if (channel == "position") {
      ok = ReadVectorKeys(keys, track.position, context);
    } else if (channel == "rotation") {
      ok = ReadEulerKeys(keys, track.rotation, context);
    } else if (channel == "quaternion") {
      ok = ReadQuaternionKeys(keys, track.rotation, context);
    } else if (channel == "scale") {
      ok = ReadVectorKeys(keys, track.scale, context);
    } else if (channel == "interpolation") {
      // Read into a local and then assigned, even when the read failed; the check after the chain
      // drops the track in that case.
      ClipInterpolation mode = ClipInterpolation::LINEAR;
      ok = ReadInterpolation(keys, mode, context);
      track.interpolation = mode;
    } else {
      return context.Fail("unknown channel " + Quoted(channel) +
                          " (position, rotation, quaternion, scale or interpolation)");
    }
    if (!ok) return false;
  }
  return true;
}

// Reads the "bones" and the "paths" object of a clip, which differ only in how a track is
// addressed: by a known bone name or by any path that is not empty. Each track is filled in place
// inside the clip.
bool ReadTracks(const Json& in, bool humanBones, AnimationClip& clip, ReadContext& context) {
  if (!in.is_object()) return FailExpected(context, "an object of tracks", in);
  for (const auto& [target, track] : in.items()) {
    if (humanBones) {
      std::optional<HumanBone> bone = HumanBoneFromName(target);
      if (!bone) return context.Fail("unknown bone " + Quoted(target));
      Scope scope(context, target);
      if (!ReadTrack(track, clip.BoneTrack(*bone), context)) return false;
    } else {
      if (target.empty()) return context.Fail("a path is empty");
      Scope scope(context, target);
      if (!ReadTrack(track, clip.PathTrack(target), context)) return false;
    }
  }
  return true;
}

// Fields may come in any order, and an unknown one is an error, so a misspelt field is reported
// and not silently ignored.
std::shared_ptr<const AnimationClip> ReadClip(const Json& document, const std::string& key) {
  ReadContext context(FileNameOf(key));
  if (!document.is_object()) {
    FailExpected(context, "an object", document);
    return nullptr;
  }
  auto clip = std::make_shared<AnimationClip>();
  clip->name = key;
  // Remembers that the field was present, since the value in clip->length alone does not tell
  // whether the document gave it.
  bool hasLength = false;
  for (const auto& [field, value] : document.items()) {
    Scope scope(context, field);
    bool ok = true;
    if (field == "length") {
      hasLength = true;
      ok = ReadFinite(value, clip->length, "a positive number of seconds", context);
      // ReadFinite lets zero and negative numbers through, so they are refused here with the same
      // wording.
      if (ok && clip->length <= 0) ok = FailExpected(context, "a positive number of seconds", value);
    } else if (field == "loop") {
      ok = ReadBool(value, clip->loop, context);
    } else if (field == "interpolation") {
      ok = ReadInterpolation(value, clip->interpolation, context);
    } else if (field == "bones" || field == "paths") {
      ok = ReadTracks(value, field == "bones", *clip, context);
    } else {
      ok = context.Fail("unknown field " + Quoted(field));
    }
    if (!ok) return nullptr;
  }
  if (!hasLength) {
    context.Fail("field \"length\" is missing");
    return nullptr;
  }
  std::string where, problem;
  // Runs last because it judges the clip as a whole, after every field has been read. It returns
  // the place and the problem separately, and the place becomes a scope so that the message reads
  // like those of the readers.
  if (!clip->Validate(where, problem)) {
    Scope scope(context, where);
    context.Fail(problem);
    return nullptr;
  }
  return clip;
}

// Compares with the names from AnimatorParameterTypeName, so the spelling is defined in one place.
// A new type still has to be added to this list and to the message below.
bool ReadParameterType(const Json& in, AnimatorParameterType& type, ReadContext& context) {
  std::string name;
  if (!ReadString(in, name, context)) return false;
  for (AnimatorParameterType candidate : {AnimatorParameterType::FLOAT, AnimatorParameterType::INT,
                                          AnimatorParameterType::BOOL, AnimatorParameterType::TRIGGER}) {
    if (AnimatorParameterTypeName(candidate) == name) {
      type = candidate;
      return true;
    }
  }
  return context.Fail("unknown parameter type " + Quoted(name) + " (float, int, bool or trigger)");
}

// Relies on parameter.type being set already, because the type decides which default field is
// filled and which JSON values are allowed.
bool ReadParameterDefault(const Json& in, AnimatorParameter& parameter, ReadContext& context) {
  switch (parameter.type) {
    case AnimatorParameterType::FLOAT:
      return ReadFinite(in, parameter.defaultFloat, "a number", context);
    case AnimatorParameterType::INT: {
      float value = 0;
      if (!ReadFinite(in, value, "a whole number", context)) return false;
      // 3 and 3.0 pass, 3.5 does not. The bound of one billion keeps the value inside the range of
      // int, where the conversion below is well defined.
      if (std::trunc(value) != value || std::fabs(value) > 1e9f)
        return FailExpected(context, "a whole number", in);
      parameter.defaultInt = static_cast<int>(value);
      return true;
    }
    case AnimatorParameterType::BOOL:
      return ReadBool(in, parameter.defaultBool, context);
    case AnimatorParameterType::TRIGGER:
      return context.Fail("a trigger has no default");
  }
  // Reached only if type holds none of the listed values.
  return false;
}

// A parameter comes in a short form, "Speed": "float", or a long one, "Speed": {"type": "float",
// "default": 1}. The short form leaves the default as the struct has it.
bool ReadParameters(const Json& in, AnimatorController& controller, ReadContext& context) {
  if (!in.is_object()) return FailExpected(context, "an object of parameters", in);
  for (const auto& [name, value] : in.items()) {
    Scope scope(context, name);
    // The reference points into the vector, so nothing else may be added to controller.parameters
    // until this parameter has been read.
    AnimatorParameter& parameter = controller.parameters.emplace_back();
    parameter.name = name;
    if (value.is_string()) {
      if (!ReadParameterType(value, parameter.type, context)) return false;
      continue;
    }
    if (!value.is_object()) return FailExpected(context, "a type name or an object", value);
    // The type is read before the loop over the fields, since the default cannot be read without
    // it and the order of the fields is not to be relied on.
    if (!value.contains("type")) return context.Fail("field \"type\" is missing");
    {
      Scope typeScope(context, "type");
      if (!ReadParameterType(value["type"], parameter.type, context)) return false;
    }
    for (const auto& [field, fieldValue] : value.items()) {
      if (field == "type") continue;
      Scope fieldScope(context, field);
      if (field != "default") return context.Fail("unknown field " + Quoted(field));
      if (!ReadParameterDefault(fieldValue, parameter, context)) return false;
    }
  }
  return true;
}

bool ReadState(const Json& in, AnimatorState& state, ReadContext& context) {
  if (!in.is_object()) return FailExpected(context, "an object", in);
  for (const auto& [field, value] : in.items()) {
    Scope scope(context, field);
    bool ok = true;
    if (field == "clip") {
      // Null and an empty string both mean a state without a clip, which is allowed; only a named
      // clip that fails to load is an error.
      if (value.is_null()) continue;
      std::string path;
      ok = ReadString(value, path, context);
      if (ok && !path.empty()) {
        // Goes through the cache, so states that name the same file share one clip. A clip that
        // cannot be loaded fails the whole controller, and the message points at the state that
        // asked for it.
        state.clip = AnimationAssets::LoadClip(path);
        if (!state.clip) ok = context.Fail("clip " + Quoted(path) + " could not be loaded");
      }
    } else if (field == "speed") {
      ok = ReadFinite(value, state.speed, "a number", context);
    } else if (field == "speedParameter") {
      ok = ReadString(value, state.speedParameter, context);
    } else if (field == "loop") {
      bool loop = false;
      ok = ReadBool(value, loop, context);
      state.loop = loop;
    } else if (field == "mirror") {
      ok = ReadBool(value, state.mirror, context);
    } else {
      ok = context.Fail("unknown field " + Quoted(field));
    }
    if (!ok) return false;
  }
  return true;
}

bool ReadStates(const Json& in, AnimatorController& controller, ReadContext& context) {
  if (!in.is_object()) return FailExpected(context, "an object of states", in);
  for (const auto& [name, value] : in.items()) {
    Scope scope(context, name);
    // ReadState must not add to controller.states, because this reference would then point into
    // memory the vector has given up.
    AnimatorState& state = controller.states.emplace_back();
    state.name = name;
    if (!ReadState(value, state, context)) return false;
  }
  return true;
}

// Each condition is a string with a small syntax of its own. ParseAnimatorCondition explains what
// is wrong with it, and the scope adds its index in the list.
bool ReadConditions(const Json& in, std::vector<AnimatorCondition>& out, ReadContext& context) {
  if (!in.is_array()) return FailExpected(context, "an array of conditions", in);
  for (size_t i = 0; i < in.size(); ++i) {
    Scope scope(context, i);
    std::string text, problem;
    if (!ReadString(in[i], text, context)) return false;
    std::optional<AnimatorCondition> condition = ParseAnimatorCondition(text, problem);
    if (!condition) return context.Fail(problem);
    out.push_back(std::move(*condition));
  }
  return true;
}

bool ReadTransition(const Json& in, AnimatorTransition& transition, ReadContext& context) {
  if (!in.is_object()) return FailExpected(context, "an object", in);
  // Checked ahead of the loop, which sees only the fields that are there. The other fields may be
  // left out and then keep the defaults of the struct.
  for (std::string_view required : {"from", "to"})
    if (!in.contains(required)) return context.Fail("field " + Quoted(required) + " is missing");
  for (const auto& [field, value] : in.items()) {
    Scope scope(context, field);
    bool ok = true;
    if (field == "from") {
      // Only the type of the value is checked here. The state names are not looked up, since the
      // states may not have been read yet.
      ok = ReadString(value, transition.from, context);
    } else if (field == "to") {
      ok = ReadString(value, transition.to, context);
    } else if (field == "when") {
      ok = ReadConditions(value, transition.conditions, context);
    } else if (field == "exitTime") {
      float exitTime = 0;
      ok = ReadFinite(value, exitTime, "a number", context);
      transition.exitTime = exitTime;
    } else if (field == "duration") {
      ok = ReadFinite(value, transition.duration, "a number", context);
    } else if (field == "offset") {
      ok = ReadFinite(value, transition.offset, "a number", context);
    } else if (field == "canTransitionToSelf") {
      ok = ReadBool(value, transition.canTransitionToSelf, context);
    } else {
      ok = context.Fail("unknown field " + Quoted(field));
    }
    if (!ok) return false;
  }
  return true;
}

// Transitions are an array and not an object by name, so they keep the order in which the document
// lists them.
bool ReadTransitions(const Json& in, AnimatorController& controller, ReadContext& context) {
  if (!in.is_array()) return FailExpected(context, "an array of transitions", in);
  for (size_t i = 0; i < in.size(); ++i) {
    Scope scope(context, i);
    if (!ReadTransition(in[i], controller.transitions.emplace_back(), context)) return false;
  }
  return true;
}

// Works like ReadClip, but reading the states may load further files, so one call can bring
// several clips into the cache. Those clips stay cached even if the controller itself then fails.
std::shared_ptr<const AnimatorController> ReadController(const Json& document, const std::string& key) {
  ReadContext context(FileNameOf(key));
  if (!document.is_object()) {
    FailExpected(context, "an object", document);
    return nullptr;
  }
  auto controller = std::make_shared<AnimatorController>();
  controller->name = key;
  for (const auto& [field, value] : document.items()) {
    Scope scope(context, field);
    bool ok = true;
    if (field == "parameters") {
      ok = ReadParameters(value, *controller, context);
    } else if (field == "defaultState") {
      ok = ReadString(value, controller->defaultState, context);
    } else if (field == "states") {
      ok = ReadStates(value, *controller, context);
    } else if (field == "transitions") {
      ok = ReadTransitions(value, *controller, context);
    } else {
      ok = context.Fail("unknown field " + Quoted(field));
    }
    if (!ok) return nullptr;
  }
  std::string where, problem;
  // Has to come after the loop, when parameters, states and transitions are all present in
  // whatever order the document gave them.
  if (!controller->Build(where, problem)) {
    Scope scope(context, where);
    context.Fail(problem);
    return nullptr;
  }
  return controller;
}

std::optional<Json> ParseDocument(std::string_view text, const std::string& key) {
  std::string problem;
  std::optional<Json> document = ParseJson(text, problem);
  // The context lives only for this call, to put the file's name into the report of a syntax
  // error.
  if (!document) ReadContext(FileNameOf(key)).Fail(problem);
  return document;
}

// A hit returns the same object to every caller. The entry is made only after the reader
// succeeded, so a failure is not remembered and the next call reads the file again.
template <class T, class Read>
std::shared_ptr<const T> LoadCached(std::string_view resourcePath, Read read) {
  const std::string key = KeyOf(resourcePath);
  auto& cache = Cache<T>();
  const std::string cacheKey = CacheKeyOf(key);
  if (auto found = cache.find(cacheKey); found != cache.end()) return found->second;
  std::optional<std::string> text = Resources::ReadText(FileNameOf(key));
  if (!text) return nullptr;
  std::optional<Json> document = ParseDocument(*text, key);
  if (!document) return nullptr;
  // Reading a controller comes back into this function for its clips. That call works on the map
  // for clips, so the cache reference held here is not disturbed.
  std::shared_ptr<const T> loaded = read(*document, key);
  if (loaded) cache.emplace(cacheKey, loaded);
  return loaded;
}

}  // namespace

std::shared_ptr<const AnimationClip> AnimationAssets::LoadClip(std::string_view resourcePath) {
  return LoadCached<AnimationClip>(resourcePath, ReadClip);
}

std::shared_ptr<const AnimatorController> AnimationAssets::LoadController(std::string_view resourcePath) {
  return LoadCached<AnimatorController>(resourcePath, ReadController);
}

// Takes the text directly and does not touch the cache, so each call builds a new clip. The path
// only supplies the clip's name and the file name in messages.
std::shared_ptr<const AnimationClip> AnimationAssets::ParseClip(std::string_view text,
                                                                std::string_view resourcePath) {
  const std::string key = KeyOf(resourcePath);
  std::optional<Json> document = ParseDocument(text, key);
  return document ? ReadClip(*document, key) : nullptr;
}

// The controller itself stays out of the cache, but clips named by its states are still loaded
// from resources and cached.
std::shared_ptr<const AnimatorController> AnimationAssets::ParseController(std::string_view text,
                                                                           std::string_view resourcePath) {
  const std::string key = KeyOf(resourcePath);
  std::optional<Json> document = ParseDocument(text, key);
  return document ? ReadController(*document, key) : nullptr;
}

// Assets already handed out live on with their owners, and a controller keeps the clips it was
// built with. A later load reads the file again and returns a different object, so old and new
// copies can exist side by side.
void AnimationAssets::ClearCache() {
  Cache<AnimationClip>().clear();
  Cache<AnimatorController>().clear();
}

}  // namespace sky
