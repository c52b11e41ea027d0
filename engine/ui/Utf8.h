#pragma once
// UTF-8 reading and writing for the text pipeline. Decoding is tolerant: a byte that cannot start or continue
// a valid sequence reads as U+FFFD, so a label with a stray byte still shows everything around it.
#include <cstddef>
#include <string>
#include <string_view>

namespace sky::ui {

inline constexpr char32_t REPLACEMENT_CHARACTER = 0xFFFD;

// Reads one code point at `index` and moves `index` past it. `index` must be below text.size().
[[nodiscard]] char32_t DecodeUtf8At(std::string_view text, size_t& index);
void AppendUtf8(std::string& out, char32_t codePoint);
[[nodiscard]] std::string EncodeUtf8(char32_t codePoint);

}  // namespace sky::ui
