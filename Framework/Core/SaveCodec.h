#pragma once
// The value encodings of save files: little-endian ints and longs, one-byte bools, and strings as a 7-bit
// group length prefix (lowest group first, top bit = more follows) and that many UTF-8 bytes.
//
// The reader distrusts what it reads: it never reads past the data, never allocates from a length it has not
// checked against the bytes that are left, and reports each failure as a message instead of throwing.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace sky {

namespace Utils {

class SaveWriter {
 public:
  void WriteBool(bool value) { bytes_.push_back(value ? 1 : 0); }
  void WriteInt(int32_t value);
  void WriteLong(int64_t value);
  void WriteString(std::string_view value);
  [[nodiscard]] const std::vector<uint8_t>& Bytes() const { return bytes_; }

 private:
  std::vector<uint8_t> bytes_;
};

class SaveReader {
 public:
  static constexpr const char* END_OF_DATA = "Unable to read beyond the end of the stream.";
  static constexpr const char* BAD_LENGTH = "Too many bytes in what should have been a 7-bit encoded length.";

  explicit SaveReader(std::span<const uint8_t> data) : data_(data) {}

  // Each returns the value, or nothing with `error` set to the reason.
  [[nodiscard]] std::optional<bool> ReadBool(std::string& error);
  [[nodiscard]] std::optional<int32_t> ReadInt(std::string& error);
  [[nodiscard]] std::optional<int64_t> ReadLong(std::string& error);
  [[nodiscard]] std::optional<std::string> ReadString(std::string& error);
  [[nodiscard]] size_t Remaining() const { return data_.size() - position_; }
  [[nodiscard]] size_t Position() const { return position_; }

 private:
  std::span<const uint8_t> data_;
  size_t position_ = 0;
};

}  // namespace Utils

}  // namespace sky
