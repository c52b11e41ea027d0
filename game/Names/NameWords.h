#pragma once
// The words opponent names are made from: given names in title case, as players spell them, plus the titles
// "mr" and "mrs"; and lower-case adjectives in alphabetical order. All plain ASCII letters, so changing their
// case needs no locale.
#include <array>
#include <cstddef>
#include <string_view>

namespace sky {

namespace NameWords {

inline constexpr std::size_t NAME_COUNT = 209;
inline constexpr std::size_t ADJECTIVE_COUNT = 1310;

extern const std::array<std::string_view, NAME_COUNT> NAMES;
extern const std::array<std::string_view, ADJECTIVE_COUNT> ADJECTIVES;

}  // namespace NameWords

}  // namespace sky
