/*
 * Encodes values onto a growing byte vector and decodes them by moving a position along a span the
 * reader does not own. No type tags are stored, so reads must follow the order of the writes.
 */
#include "Framework/Core/SaveCodec.h"

namespace sky {

namespace Utils {

void SaveWriter::WriteInt(int32_t value) {
  // The unsigned copy makes the shifts independent of the sign; -2 is written as FE FF FF FF.
  uint32_t bits = static_cast<uint32_t>(value);
  for (int i = 0; i < 4; ++i)
    bytes_.push_back(static_cast<uint8_t>(bits >> (8 * i)));
}

void SaveWriter::WriteLong(int64_t value) {
  uint64_t bits = static_cast<uint64_t>(value);
  for (int i = 0; i < 8; ++i)
    bytes_.push_back(static_cast<uint8_t>(bits >> (8 * i)));
}

void SaveWriter::WriteString(std::string_view value) {
  uint32_t length = static_cast<uint32_t>(value.size());
  // 7 bits per byte, lowest group first; the top bit says another byte follows.
  while (length >= 0x80) {
    // The cast keeps the low eight bits. A length of 300 gives AC, then 300 >> 7 = 2 gives 02; an
    // empty string is a single zero byte.
    bytes_.push_back(static_cast<uint8_t>(length | 0x80));
    length >>= 7;
  }
  bytes_.push_back(static_cast<uint8_t>(length));
  bytes_.insert(bytes_.end(), value.begin(), value.end());
}

std::optional<bool> SaveReader::ReadBool(std::string& error) {
  if (Remaining() < 1) {
    error = END_OF_DATA;
    return std::nullopt;
  }
  return data_[position_++] != 0;
}

std::optional<int32_t> SaveReader::ReadInt(std::string& error) {
  if (Remaining() < 4) {
    // Skips the leftover bytes, so a later read cannot take them for a smaller value.
    position_ = data_.size();
    error = END_OF_DATA;
    return std::nullopt;
  }
  uint32_t bits = 0;
  for (int i = 0; i < 4; ++i)
    bits |= static_cast<uint32_t>(data_[position_++]) << (8 * i);
  return static_cast<int32_t>(bits);
}

std::optional<int64_t> SaveReader::ReadLong(std::string& error) {
  if (Remaining() < 8) {
    position_ = data_.size();
    error = END_OF_DATA;
    return std::nullopt;
  }
  uint64_t bits = 0;
  for (int i = 0; i < 8; ++i)
    bits |= static_cast<uint64_t>(data_[position_++]) << (8 * i);
  return static_cast<int64_t>(bits);
}

std::optional<std::string> SaveReader::ReadString(std::string& error) {
  uint32_t length = 0;
  // At most five groups carry a 32-bit length.
  for (int shift = 0;; shift += 7) {
    // The fifth group uses shift 28. Stopping at 35 refuses a sixth before it is read and keeps
    // every shift below the 32 bits of the length.
    if (shift >= 35) {
      error = BAD_LENGTH;
      return std::nullopt;
    }
    if (Remaining() < 1) {
      error = END_OF_DATA;
      return std::nullopt;
    }
    uint8_t byte = data_[position_++];
    length |= static_cast<uint32_t>(byte & 0x7F) << shift;
    if ((byte & 0x80) == 0) break;
  }
  if (length > Remaining()) {
    position_ = data_.size();
    error = END_OF_DATA;
    return std::nullopt;
  }
  std::string value(reinterpret_cast<const char*>(data_.data() + position_), length);
  position_ += length;
  return value;
}

}  // namespace Utils

}  // namespace sky
