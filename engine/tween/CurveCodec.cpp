/*
 * Converts keyframes and curves between JSON and memory, accepting a compact array or a
 * named-field object for either but writing only the object form. Curve reading hands its key list
 * to the vector codec, then sorts the result; a false return can leave the output partly filled.
 */
#include "engine/tween/CurveCodec.h"

#include <algorithm>

namespace sky {

bool FieldCodec<Keyframe>::Read(const Json& in, Keyframe& out, ReadContext& context) {
  // Clears whatever a reused `out` held, so tangents absent from an object read as 0.
  out = Keyframe{};
  if (in.is_array()) {
    if (in.size() != 2 && in.size() != 4)
      return FailExpected(context, "a keyframe [time, value, in, out]", in);
    // Two numbers leave both tangents flat: [0.5, 1] becomes time 0.5, value 1, tangents 0 and 0.
    // Three are refused, so an in tangent never comes without its out tangent.
    float values[4] = {0, 0, 0, 0};
    for (size_t i = 0; i < in.size(); ++i) {
      if (!in[i].is_number()) return FailExpected(context, "a keyframe [time, value, in, out]", in);
      values[i] = in[i].get<float>();
    }
    out = {values[0], values[1], values[2], values[3]};
    return true;
  }
  if (!in.is_object()) return FailExpected(context, "a keyframe", in);
  if (!in.contains("time") || !in.contains("value"))
    return context.Fail("a keyframe needs \"time\" and \"value\"");
  for (auto it = in.begin(); it != in.end(); ++it) {
    float* target = it.key() == "time"         ? &out.time
                    : it.key() == "value"      ? &out.value
                    : it.key() == "inTangent"  ? &out.inTangent
                    : it.key() == "outTangent" ? &out.outTangent
                                               : nullptr;
    // A misspelled tangent name fails here instead of silently reading as 0.
    if (target == nullptr) return context.Fail("unknown field \"" + it.key() + "\"");
    ReadContext::FieldScope scope(context, it.key());
    if (!FieldCodec<float>::Read(it.value(), *target, context)) return false;
  }
  return true;
}

Json FieldCodec<Keyframe>::Write(const Keyframe& value, WriteContext&) {
  return Json{{"time", value.time},
              {"value", value.value},
              {"inTangent", value.inTangent},
              {"outTangent", value.outTangent}};
}

bool FieldCodec<AnimationCurve>::Read(const Json& in, AnimationCurve& out, ReadContext& context) {
  const Json* keys = &in;
  if (in.is_object()) {
    for (auto it = in.begin(); it != in.end(); ++it)
      if (it.key() != "keys") return context.Fail("unknown field \"" + it.key() + "\"");
    auto it = in.find("keys");
    if (it == in.end()) return context.Fail("a curve needs \"keys\"");
    keys = &*it;
  }
  if (!keys->is_array()) return FailExpected(context, "a curve {\"keys\": [...]}", in);
  ReadContext::FieldScope scope(context, "keys");
  if (!FieldCodec<std::vector<Keyframe>>::Read(*keys, out.keys, context)) return false;
  // Evaluate's binary search needs ascending times. Stability keeps keys of equal time in file
  // order, which matters for jumps: with two keys at 0.5, the curve approaches the first and
  // leaves from the second.
  std::stable_sort(out.keys.begin(), out.keys.end(),
                   [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
  return true;
}

Json FieldCodec<AnimationCurve>::Write(const AnimationCurve& value, WriteContext& context) {
  return Json{{"keys", FieldCodec<std::vector<Keyframe>>::Write(value.keys, context)}};
}

}  // namespace sky
