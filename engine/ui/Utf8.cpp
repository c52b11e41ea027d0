/*
 * Converts between UTF-8 bytes and code points, one at a time. Decoding takes the length, the
 * first payload bits and the smallest permitted value from the lead byte, then folds in the
 * continuation bytes. Every path moves the index forward, so a loop over broken text still ends.
 * Encoding picks one to four bytes by the size of the value.
 */
#include "engine/ui/Utf8.h"

namespace sky::ui {

// RFC 3629: lead byte gives the length; continuation bytes are 10xxxxxx; overlong forms, surrogates and
// values past U+10FFFF are invalid. An invalid lead or a broken sequence consumes one byte and yields U+FFFD.
char32_t DecodeUtf8At(std::string_view text, size_t& index) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  unsigned char lead = byte(index);
  if (lead < 0x80) {
    ++index;
    return lead;
  }
  int length = 0;
  char32_t value = 0;
  char32_t minimum = 0;
  if ((lead & 0xE0) == 0xC0) {
    length = 2, value = lead & 0x1F, minimum = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, value = lead & 0x0F, minimum = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, value = lead & 0x07, minimum = 0x10000;
  } else {
    ++index;
    return REPLACEMENT_CHARACTER;
  }
  // Checked before any continuation byte is read, so byte() stays inside a text that is cut off
  // mid-sequence.
  if (index + length > text.size()) {
    ++index;
    return REPLACEMENT_CHARACTER;
  }
  for (int k = 1; k < length; ++k) {
    unsigned char c = byte(index + k);
    if ((c & 0xC0) != 0x80) {
      ++index;
      return REPLACEMENT_CHARACTER;
    }
    // Each continuation byte adds six bits: C3 A9 starts at 3 and gives (3 << 6) | 0x29 = 0xE9.
    value = (value << 6) | (c & 0x3F);
  }
  // C0 80 decodes to 0, below the two-byte minimum of 0x80, so it is refused as overlong.
  if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
    ++index;
    return REPLACEMENT_CHARACTER;
  }
  index += length;
  return value;
}

void AppendUtf8(std::string& out, char32_t c) {
  // A value UTF-8 cannot carry is written as EF BF BD instead.
  if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = REPLACEMENT_CHARACTER;
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

std::string EncodeUtf8(char32_t codePoint) {
  std::string out;
  AppendUtf8(out, codePoint);
  return out;
}

}  // namespace sky::ui
