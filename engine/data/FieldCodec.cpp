/*
 * Converts between JSON and engine values: integers, enums, vectors, rotations and colours.
 * Readers check shape and range, and on bad input return the result of context.Fail, with most
 * messages built by FailExpected. The vector, quaternion and colour readers share ReadFloats and
 * assign their output only after the input has passed. Each writer emits a form that its reader
 * accepts.
 */
#include "engine/data/FieldCodec.h"

#include <algorithm>
#include <cmath>

namespace sky {
namespace {

constexpr size_t MAX_QUOTED_VALUE_LENGTH = 40;

// Takes an array by position or an object by key, and the entry count must match exactly, so extra
// keys fail too. A failure midway leaves out partly written, which is why callers pass a local
// buffer. keys and out need equal lengths, because the object branch indexes out by key.
bool ReadFloats(const Json& in, std::span<const char* const> keys, std::span<float> out) {
  if (in.is_array()) {
    if (in.size() != out.size()) return false;
    for (size_t i = 0; i < out.size(); ++i) {
      if (!in[i].is_number()) return false;
      out[i] = in[i].get<float>();
    }
    return true;
  }
  if (in.is_object()) {
    if (in.size() != keys.size()) return false;
    for (size_t i = 0; i < keys.size(); ++i) {
      auto it = in.find(keys[i]);
      if (it == in.end() || !it->is_number()) return false;
      out[i] = it->get<float>();
    }
    return true;
  }
  return false;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool ParseHexColor(std::string_view text, Color& out) {
  // Seven characters are # and three byte pairs; nine add alpha, which otherwise stays 255.
  // "#FF8000" gives 15 * 16 + 15 = 255, then 128, then 0.
  if (text.size() != 7 && text.size() != 9) return false;
  if (text[0] != '#') return false;
  uint8_t bytes[4] = {0, 0, 0, 255};
  for (size_t i = 0; i + 1 < text.size(); i += 2) {
    int high = HexDigit(text[i + 1]), low = HexDigit(text[i + 2]);
    if (high < 0 || low < 0) return false;
    bytes[i / 2] = static_cast<uint8_t>(high * 16 + low);
  }
  out = Color::FromBytes(bytes[0], bytes[1], bytes[2], bytes[3]);
  return true;
}

}  // namespace

// Short arrays are quoted whole, so a vector with a missing entry shows up as written; longer
// arrays and other values are named by kind only.
std::string DescribeJsonValue(const Json& value) {
  if (value.is_array()) {
    std::string text = value.dump();
    if (text.size() <= MAX_QUOTED_VALUE_LENGTH) return text;
  }
  return std::string(JsonKindName(value));
}

bool FailExpected(ReadContext& context, std::string_view expected, const Json& got) {
  return context.Fail("expected " + std::string(expected) + ", got " + DescribeJsonValue(got));
}

// The result is in asSigned when isNegative is set and in asUnsigned otherwise, so the caller must
// check the flag first. Two outputs are needed because no single 64-bit type covers both ranges.
bool ReadInteger(const Json& in, int64_t minimum, uint64_t maximum, std::string_view typeName,
                 int64_t& asSigned, uint64_t& asUnsigned, bool& isNegative, ReadContext& context) {
  isNegative = false;
  // Tested first because is_number_integer is also true for unsigned values, and those above
  // INT64_MAX would not survive the signed read.
  if (in.is_number_unsigned()) {
    asUnsigned = in.get<uint64_t>();
  } else if (in.is_number_integer()) {
    asSigned = in.get<int64_t>();
    isNegative = asSigned < 0;
    if (!isNegative) asUnsigned = static_cast<uint64_t>(asSigned);
  } else if (in.is_number_float()) {
    // Hand-written files and tools sometimes write 3.0 for 3.
    double value = in.get<double>();
    // Up to 9.0e15, just under 2^53, a double holds each whole number exactly, so the casts below
    // lose nothing. 3.0 passes and 3.5 fails.
    if (std::trunc(value) != value || std::abs(value) > 9.0e15)
      return context.Fail("expected an integer, got " + in.dump());
    isNegative = value < 0;
    if (isNegative) {
      asSigned = static_cast<int64_t>(value);
    } else {
      asUnsigned = static_cast<uint64_t>(value);
    }
  } else {
    return FailExpected(context, "an integer", in);
  }
  // A negative value is checked against minimum only, and any other against maximum only. With
  // limits -128 and 127, -129 fails the first test and 128 the second.
  bool fits = isNegative ? asSigned >= minimum : asUnsigned <= maximum;
  if (!fits) return context.Fail("value " + in.dump() + " does not fit in " + std::string(typeName));
  return true;
}

// names and values are parallel: the name at index i stands for values[i]. A number is passed on
// without being looked up in values.
bool ReadEnum(const Json& in, std::span<const std::string_view> names, std::span<const int64_t> values,
              bool byNameAllowed, int64_t& out, ReadContext& context) {
  if (in.is_string() && byNameAllowed) {
    const std::string& text = in.get_ref<const std::string&>();
    for (size_t i = 0; i < names.size(); ++i) {
      if (names[i] == text) {
        out = values[i];
        return true;
      }
    }
    std::string known;
    for (std::string_view name : names)
      known += (known.empty() ? "" : ", ") + std::string(name);
    return context.Fail("unknown name \"" + text + "\" (one of " + known + ")");
  }
  // Unlike ReadInteger, this takes no floats, so 3.0 is refused.
  if (in.is_number_integer() || in.is_number_unsigned()) {
    // A larger unsigned value would turn negative in the signed output.
    if (in.is_number_unsigned() && in.get<uint64_t>() > static_cast<uint64_t>(INT64_MAX))
      return context.Fail("value " + in.dump() + " is out of range");
    out = in.get<int64_t>();
    return true;
  }
  return FailExpected(context, byNameAllowed ? "a name or a number" : "a number", in);
}

bool FieldCodec<Vector2>::Read(const Json& in, Vector2& out, ReadContext& context) {
  static constexpr const char* KEYS[] = {"x", "y"};
  float values[2];
  if (!ReadFloats(in, KEYS, values)) return FailExpected(context, "[x, y]", in);
  out = {values[0], values[1]};
  return true;
}

Json FieldCodec<Vector2>::Write(const Vector2& value, WriteContext&) {
  return Json::array({value.x, value.y});
}

bool FieldCodec<Vector3>::Read(const Json& in, Vector3& out, ReadContext& context) {
  static constexpr const char* KEYS[] = {"x", "y", "z"};
  float values[3];
  if (!ReadFloats(in, KEYS, values)) return FailExpected(context, "[x, y, z]", in);
  out = {values[0], values[1], values[2]};
  return true;
}

Json FieldCodec<Vector3>::Write(const Vector3& value, WriteContext&) {
  return Json::array({value.x, value.y, value.z});
}

// The JSON shape decides the meaning: an array of three is Euler angles in degrees, an object of
// four a quaternion. An object with only x, y and z is refused.
bool FieldCodec<Quaternion>::Read(const Json& in, Quaternion& out, ReadContext& context) {
  static constexpr const char* EULER_KEYS[] = {"x", "y", "z"};
  static constexpr const char* QUATERNION_KEYS[] = {"x", "y", "z", "w"};
  float values[4];
  if (in.is_array() && ReadFloats(in, EULER_KEYS, std::span<float>(values, 3))) {
    out = Quaternion::Euler(values[0], values[1], values[2]);
    return true;
  }
  if (in.is_object() && ReadFloats(in, QUATERNION_KEYS, values)) {
    Quaternion q{values[0], values[1], values[2], values[3]};
    float lengthSquared = Quaternion::Dot(q, q);
    // A near-zero length cannot be normalised. Other lengths can: {0, 0, 0, 2} has squared length
    // 4 and becomes {0, 0, 0, 1}.
    if (lengthSquared < 1e-12f) return context.Fail("the quaternion has zero length");
    // Saved quaternions are unit length already; renormalising them would change their last bits.
    out = std::abs(lengthSquared - 1.0f) > 1e-4f ? q.Normalized() : q;
    return true;
  }
  return FailExpected(context, "Euler angles [x, y, z] or a quaternion {x, y, z, w}", in);
}

Json FieldCodec<Quaternion>::Write(const Quaternion& value, WriteContext&) {
  // Written with keys because Read takes arrays as Euler angles and would refuse one with four
  // entries.
  return Json{{"x", value.x}, {"y", value.y}, {"z", value.z}, {"w", value.w}};
}

bool FieldCodec<Color>::Read(const Json& in, Color& out, ReadContext& context) {
  static constexpr const char* RGB_KEYS[] = {"r", "g", "b"};
  static constexpr const char* RGBA_KEYS[] = {"r", "g", "b", "a"};
  // Alpha starts at 1, so [1, 0.5, 0] reads as opaque. Components are not clamped, and values
  // above 1 pass through.
  float values[4] = {0, 0, 0, 1};
  if (in.is_string()) {
    const std::string& text = in.get_ref<const std::string&>();
    if (!ParseHexColor(text, out)) return context.Fail("malformed colour \"" + text + "\"");
    return true;
  }
  // The entry count picks RGB or RGBA. A plain number has size 1 and null has size 0, so both end
  // in the error below.
  bool ok = (in.size() == 3 && ReadFloats(in, RGB_KEYS, std::span<float>(values, 3))) ||
            (in.size() == 4 && ReadFloats(in, RGBA_KEYS, values));
  if (!ok) return FailExpected(context, "a colour [r, g, b, a] or \"#RRGGBB\"", in);
  out = {values[0], values[1], values[2], values[3]};
  return true;
}

Json FieldCodec<Color>::Write(const Color& value, WriteContext&) {
  // Floats keep the exact components, where hex digits would round them to steps of 1/255.
  return Json::array({value.r, value.g, value.b, value.a});
}

}  // namespace sky
