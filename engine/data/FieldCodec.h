#pragma once
// How one value type is read from JSON, written back and copied when an object is cloned. A field type can be
// used in a field table only when FieldCodec<T> is specialised for it; FieldTable::Add checks this at compile
// time. Codecs here: bool, integers, float, double, std::string, enums (by name with SKY_ENUM, else by
// number), Vector2, Vector3, Quaternion, Color, std::vector<T>, std::map<std::string, T>. FieldTable.h adds
// structs with a Describe table, ObjectRefCodec.h object references, ResourceRef.h references to templates
// and assets, engine/tween/CurveCodec.h keyframes and curves. Another library adds its own type the same
// way:
//
//   template <> struct sky::FieldCodec<LayerMask> {
//     static bool Read(const Json& in, LayerMask& out, ReadContext& context);
//     static Json Write(const LayerMask& value, WriteContext& context);
//     // optional: static void Copy(const LayerMask& from, LayerMask& to, CloneContext& context);
//   };
#include <array>
#include <concepts>
#include <cstdint>
#include <limits>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Vector.h"
#include "engine/data/FieldContext.h"
#include "engine/data/Json.h"

namespace sky {

// Unspecialised: the type has no codec.
template <class T>
struct FieldCodec {
  static constexpr bool NO_CODEC = true;
};

template <class T>
concept HasFieldCodec = requires(const Json& in, T& out, const T& value, ReadContext& read,
                                 WriteContext& write) {
  { FieldCodec<T>::Read(in, out, read) } -> std::same_as<bool>;
  { FieldCodec<T>::Write(value, write) } -> std::convertible_to<Json>;
};

// Copies a value for a clone: through the codec's Copy when it has one (references remap), else by
// assignment.
template <class T>
void CopyField(const T& from, T& to, CloneContext& context) {
  if constexpr (requires { FieldCodec<T>::Copy(from, to, context); }) {
    FieldCodec<T>::Copy(from, to, context);
  } else {
    to = from;
  }
}

// `got ...` part of a type error: the kind of JSON value, or the value itself when it is a short array.
[[nodiscard]] std::string DescribeJsonValue(const Json& value);
bool FailExpected(ReadContext& context, std::string_view expected, const Json& got);

template <>
struct FieldCodec<bool> {
  static bool Read(const Json& in, bool& out, ReadContext& context) {
    if (!in.is_boolean()) return FailExpected(context, "a boolean", in);
    out = in.get<bool>();
    return true;
  }
  static Json Write(const bool& value, WriteContext&) { return value; }
};

bool ReadInteger(const Json& in, int64_t minimum, uint64_t maximum, std::string_view typeName,
                 int64_t& asSigned, uint64_t& asUnsigned, bool& isNegative, ReadContext& context);

template <class T>
requires(std::is_integral_v<T> && !std::is_same_v<T, bool>) struct FieldCodec<T> {
  static bool Read(const Json& in, T& out, ReadContext& context) {
    int64_t asSigned = 0;
    uint64_t asUnsigned = 0;
    bool negative = false;
    constexpr int64_t MINIMUM = std::is_signed_v<T> ? static_cast<int64_t>(std::numeric_limits<T>::min()) : 0;
    constexpr uint64_t MAXIMUM = static_cast<uint64_t>(std::numeric_limits<T>::max());
    if (!ReadInteger(in, MINIMUM, MAXIMUM, TypeName(), asSigned, asUnsigned, negative, context)) return false;
    out = negative ? static_cast<T>(asSigned) : static_cast<T>(asUnsigned);
    return true;
  }
  static Json Write(const T& value, WriteContext&) { return value; }

 private:
  static constexpr std::string_view TypeName() {
    if constexpr (std::is_signed_v<T>) {
      return sizeof(T) == 8 ? "int64" : (sizeof(T) == 4 ? "int" : (sizeof(T) == 2 ? "int16" : "int8"));
    } else {
      return sizeof(T) == 8 ? "uint64" : (sizeof(T) == 4 ? "uint32" : (sizeof(T) == 2 ? "uint16" : "uint8"));
    }
  }
};

template <class T>
requires std::is_floating_point_v<T>
struct FieldCodec<T> {
  static bool Read(const Json& in, T& out, ReadContext& context) {
    if (!in.is_number()) return FailExpected(context, "a number", in);
    out = static_cast<T>(in.get<double>());
    return true;
  }
  static Json Write(const T& value, WriteContext&) { return value; }
};

template <>
struct FieldCodec<std::string> {
  static bool Read(const Json& in, std::string& out, ReadContext& context) {
    if (!in.is_string()) return FailExpected(context, "a string", in);
    out = in.get<std::string>();
    return true;
  }
  static Json Write(const std::string& value, WriteContext&) { return value; }
};

// ---- enums ----------------------------------------------------------------------------------------------

template <class E>
struct EnumName {
  std::string_view name;
  E value;
};

// Names for an enum, written at namespace scope in the namespace that holds the enum (for an enum inside a
// class, the class's namespace), e.g. in the header next to it:
//
//   SKY_ENUM(App::Store, {"UNDEFINED", App::Store::UNDEFINED}, {"APP_STORE", App::Store::APP_STORE})
//
// Data may then give the value by name or by number; it is saved by name. Enums without names read and
// write numbers.
#define SKY_ENUM(Enum, ...)                                                            \
  [[maybe_unused]] inline std::span<const ::sky::EnumName<Enum>> SkyEnumNames(Enum*) { \
    static const ::sky::EnumName<Enum> names[] = {__VA_ARGS__};                        \
    return names;                                                                      \
  }

template <class E>
concept HasEnumNames = std::is_enum_v<E> && requires(E* tag) {
  { SkyEnumNames(tag) } -> std::convertible_to<std::span<const EnumName<E>>>;
};

template <class E>
requires std::is_enum_v<E>
[[nodiscard]] std::span<const EnumName<E>> EnumNamesOf() {
  if constexpr (HasEnumNames<E>) {
    return SkyEnumNames(static_cast<E*>(nullptr));
  } else {
    return {};
  }
}

// Shared, type-erased part of enum reading: `names` are the registered names, `values` their numbers.
bool ReadEnum(const Json& in, std::span<const std::string_view> names, std::span<const int64_t> values,
              bool byNameAllowed, int64_t& out, ReadContext& context);

template <class E>
requires std::is_enum_v<E>
struct FieldCodec<E> {
  using Underlying = std::underlying_type_t<E>;
  static bool Read(const Json& in, E& out, ReadContext& context) {
    std::span<const EnumName<E>> table = EnumNamesOf<E>();
    std::vector<std::string_view> names;
    std::vector<int64_t> values;
    names.reserve(table.size());
    values.reserve(table.size());
    for (const EnumName<E>& entry : table) {
      names.push_back(entry.name);
      values.push_back(static_cast<int64_t>(entry.value));
    }
    int64_t number = 0;
    if (!ReadEnum(in, names, values, HasEnumNames<E>, number, context)) return false;
    bool fits = std::is_signed_v<Underlying>
                    ? number >= static_cast<int64_t>(std::numeric_limits<Underlying>::min()) &&
                          number <= static_cast<int64_t>(std::numeric_limits<Underlying>::max())
                    : number >= 0 && static_cast<uint64_t>(number) <=
                                         static_cast<uint64_t>(std::numeric_limits<Underlying>::max());
    if (!fits) return context.Fail("value " + std::to_string(number) + " is out of range");
    out = static_cast<E>(number);
    return true;
  }
  static Json Write(const E& value, WriteContext&) {
    for (const EnumName<E>& entry : EnumNamesOf<E>())
      if (entry.value == value) return std::string(entry.name);
    return static_cast<int64_t>(value);
  }
};

// ---- maths and colours ------------------------------------------------------------------------------------

// [x, y] or {"x": .., "y": ..}.
template <>
struct FieldCodec<Vector2> {
  static bool Read(const Json& in, Vector2& out, ReadContext& context);
  static Json Write(const Vector2& value, WriteContext& context);
};

// [x, y, z] or {"x": .., "y": .., "z": ..}.
template <>
struct FieldCodec<Vector3> {
  static bool Read(const Json& in, Vector3& out, ReadContext& context);
  static Json Write(const Vector3& value, WriteContext& context);
};

// Euler degrees [x, y, z] (applied z, x, y) or the quaternion itself as {"x", "y", "z", "w"}; saved as the
// quaternion, which round-trips exactly.
template <>
struct FieldCodec<Quaternion> {
  static bool Read(const Json& in, Quaternion& out, ReadContext& context);
  static Json Write(const Quaternion& value, WriteContext& context);
};

// [r, g, b] or [r, g, b, a] floats, {"r", "g", "b", "a"}, or "#RRGGBB" / "#RRGGBBAA"; saved as [r, g, b, a].
template <>
struct FieldCodec<Color> {
  static bool Read(const Json& in, Color& out, ReadContext& context);
  static Json Write(const Color& value, WriteContext& context);
};

// ---- containers -------------------------------------------------------------------------------------------

template <class T>
requires HasFieldCodec<T>
struct FieldCodec<std::vector<T>> {
  static bool Read(const Json& in, std::vector<T>& out, ReadContext& context) {
    if (!in.is_array()) return FailExpected(context, "an array", in);
    // Filled in place: object references inside elements are linked later through their addresses.
    out.clear();
    out.resize(in.size());
    for (size_t i = 0; i < in.size(); ++i) {
      ReadContext::FieldScope scope(context, i);
      if constexpr (std::is_same_v<T, bool>) {  // vector<bool> hands out proxies, not references
        bool element = false;
        if (!FieldCodec<bool>::Read(in[i], element, context)) return false;
        out[i] = element;
      } else {
        if (!FieldCodec<T>::Read(in[i], out[i], context)) return false;
      }
    }
    return true;
  }
  static Json Write(const std::vector<T>& value, WriteContext& context) {
    Json out = Json::array();
    for (const T& element : value)
      out.push_back(FieldCodec<T>::Write(element, context));
    return out;
  }
  static void Copy(const std::vector<T>& from, std::vector<T>& to, CloneContext& context) {
    if constexpr (std::is_same_v<T, bool>) {
      to = from;
    } else {
      to.clear();
      to.resize(from.size());
      for (size_t i = 0; i < from.size(); ++i)
        CopyField(from[i], to[i], context);
    }
  }
};

template <class T>
requires HasFieldCodec<T>
struct FieldCodec<std::map<std::string, T>> {
  static bool Read(const Json& in, std::map<std::string, T>& out, ReadContext& context) {
    if (!in.is_object()) return FailExpected(context, "an object", in);
    out.clear();
    for (auto it = in.begin(); it != in.end(); ++it) {
      ReadContext::FieldScope scope(context, it.key());
      if (!FieldCodec<T>::Read(it.value(), out[it.key()], context)) return false;
    }
    return true;
  }
  static Json Write(const std::map<std::string, T>& value, WriteContext& context) {
    Json out = Json::object();
    for (const auto& [key, element] : value)
      out[key] = FieldCodec<T>::Write(element, context);
    return out;
  }
  static void Copy(const std::map<std::string, T>& from, std::map<std::string, T>& to,
                   CloneContext& context) {
    to.clear();
    for (const auto& [key, element] : from)
      CopyField(element, to[key], context);
  }
};

}  // namespace sky
