#pragma once
// Made-up player names for the opponents, so a level looks like a race against other people. A name is one
// or two of: a given name, an adjective, a year; joined directly or by "-" / "_", in one capitalization,
// with the words sometimes clipped the way people shorten online nicknames ("oli", "ZESTY_98", "Jack1987").
// A year never stands alone. Every draw goes through the shared CRandom generator, so seeding it repeats
// the names.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "game/Names/NameWords.h"

namespace sky {

class NameGenerator {
 public:
  enum class NamePart : int32_t { NAME = 0, ADJECTIVE = 1, YEAR = 2 };
  enum class Capitalization : int32_t { LOWER = 0, UPPER = 1, TITLE = 2 };

  static constexpr const std::array<std::string_view, NameWords::NAME_COUNT>& NAMES = NameWords::NAMES;
  static constexpr const std::array<std::string_view, NameWords::ADJECTIVE_COUNT>& ADJECTIVES =
      NameWords::ADJECTIVES;

  // Years go back this many years from the current one, both ends included.
  static constexpr int YEAR_SPAN = 70;

  NameGenerator() = delete;

  // A fresh name, with years counted back from the wall clock's current local year.
  [[nodiscard]] static std::string Generate();
  [[nodiscard]] static std::string GenerateInternal();
  [[nodiscard]] static std::string GenerateInternal(int currentYear);

  // An entry of NAMES as listed; a quarter of the longer ones cut to their first characters (at least 2,
  // leaving at least 2 off).
  [[nodiscard]] static std::string GetName();
  // An entry of ADJECTIVES.
  [[nodiscard]] static std::string GetAdjective();
  // A year from currentYear - YEAR_SPAN to currentYear: all digits, the last two, or the last one.
  [[nodiscard]] static std::string GetYear();
  [[nodiscard]] static std::string GetYear(int currentYear);

  // UPPER: all upper case; TITLE: the first character upper case, the rest unchanged; anything else: all
  // lower case. ASCII letters only; other characters pass through.
  [[nodiscard]] static std::string Format(std::string_view text, Capitalization capitalization);

  // The calendar year of the wall clock's local time (tests fake it through sky::WallClock::SetFake).
  [[nodiscard]] static int CurrentYear();
};

}  // namespace sky
