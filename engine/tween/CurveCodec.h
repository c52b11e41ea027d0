#pragma once
// How keyframes and authored curves are read from data and written back, so that configurations and
// templates can hold a curve field. It lives with the curve: the data library knows nothing of tweens.
#include "engine/data/FieldCodec.h"
#include "engine/tween/AnimationCurve.h"

namespace sky {

// {"time", "value", "inTangent", "outTangent"} (tangents default to 0) or [time, value(, in, out)].
template <>
struct FieldCodec<Keyframe> {
  static bool Read(const Json& in, Keyframe& out, ReadContext& context);
  static Json Write(const Keyframe& value, WriteContext& context);
};

// {"keys": [keyframes]} or the array of keyframes; keys are put in time order after loading.
template <>
struct FieldCodec<AnimationCurve> {
  static bool Read(const Json& in, AnimationCurve& out, ReadContext& context);
  static Json Write(const AnimationCurve& value, WriteContext& context);
};

}  // namespace sky
