#include "game/Names/NameGenerator.h"

#include <algorithm>
#include <cassert>
#include <vector>

#include "Framework/Core/CRandom.h"
#include "engine/services/WallClock.h"

namespace sky {

using Utils::CRandom;

namespace {

// u uniform in [0, 1).
float Draw() {
  return CRandom::Range(0.0f, 1.0f);
}

// A whole number from first to last, both included; CRandom's integer range leaves out its maximum.
int DrawInclusive(int first, int last) {
  assert(first <= last);
  return CRandom::Range(first, last + 1);
}

bool IsLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

char ToUpper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

char ToLower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Cuts the first i characters off, i uniform over the cuts that leave at least three characters and at
// least one letter: a name that lost its letters would be a bare year (or a separator and a year). A text
// too short for any such cut stays whole.
std::string ClipFront(const std::string& text) {
  const int length = static_cast<int>(text.size());
  const auto lastLetter = std::find_if(text.rbegin(), text.rend(), IsLetter);
  if (lastLetter == text.rend()) return text;
  const int lastLetterIndex = static_cast<int>(text.rend() - lastLetter) - 1;
  const int longestCut = std::min(length - 3, lastLetterIndex);
  if (longestCut < 1) return text;
  return text.substr(static_cast<size_t>(DrawInclusive(1, longestCut)));
}

}  // namespace

std::string NameGenerator::Generate() {
  return GenerateInternal();
}

std::string NameGenerator::GenerateInternal() {
  return GenerateInternal(CurrentYear());
}

std::string NameGenerator::GenerateInternal(int currentYear) {
  // One or two of the three parts survive, each removal drawn at random.
  std::vector<NamePart> parts{NamePart::NAME, NamePart::ADJECTIVE, NamePart::YEAR};
  const size_t partCount = static_cast<size_t>(DrawInclusive(1, 2));
  while (parts.size() > partCount) {
    parts.erase(parts.begin() + CRandom::Index(static_cast<int>(parts.size())));
  }
  if (parts.size() == 1 && parts.front() == NamePart::YEAR) {
    parts.front() = Draw() > 0.5f ? NamePart::ADJECTIVE : NamePart::NAME;
  }

  const float separatorDraw = Draw();
  const std::string_view separator = separatorDraw > 0.75f ? "-" : separatorDraw > 0.5f ? "_" : "";

  const float capitalizationDraw = Draw();
  const Capitalization capitalization = capitalizationDraw > 0.8f   ? Capitalization::UPPER
                                        : capitalizationDraw > 0.6f ? Capitalization::TITLE
                                                                    : Capitalization::LOWER;

  std::string name;
  while (!parts.empty()) {
    const auto taken = parts.begin() + CRandom::Index(static_cast<int>(parts.size()));
    switch (*taken) {
      case NamePart::YEAR:
        name += GetYear(currentYear);
        break;
      case NamePart::ADJECTIVE:
        name += Format(GetAdjective(), capitalization);
        break;
      case NamePart::NAME:
        name += Format(GetName(), capitalization);
        break;
    }
    parts.erase(taken);
    if (!separator.empty() && !parts.empty() && Draw() > 0.5f) name += separator;
  }

  if (Draw() > 0.9f) return ClipFront(name);
  return name;
}

std::string NameGenerator::GetName() {
  std::string name(NAMES[static_cast<size_t>(CRandom::Index(static_cast<int>(NAMES.size())))]);
  // Cuts keep 2 to (length - 2) characters, a choice only names longer than three letters have.
  const int length = static_cast<int>(name.size());
  if (length > 3 && Draw() > 0.75f) name.resize(static_cast<size_t>(DrawInclusive(2, length - 2)));
  return name;
}

std::string NameGenerator::GetAdjective() {
  return std::string(ADJECTIVES[static_cast<size_t>(CRandom::Index(static_cast<int>(ADJECTIVES.size())))]);
}

std::string NameGenerator::GetYear() {
  return GetYear(CurrentYear());
}

std::string NameGenerator::GetYear(int currentYear) {
  // The clock never reads before year 1; a range reaching past it starts there instead of going negative.
  const int latest = std::max(1, currentYear);
  const int earliest = std::max(1, latest - YEAR_SPAN);
  const std::string year = std::to_string(DrawInclusive(earliest, latest));

  // Keep from index 3 (the last digit of a four-digit year) or index 2 (the last two); a shorter year has
  // nothing there and stays whole.
  const float draw = Draw();
  const size_t from = draw > 0.9f ? 3 : draw > 0.5f ? 2 : 0;
  if (from >= year.size()) return year;
  return year.substr(from);
}

std::string NameGenerator::Format(std::string_view text, Capitalization capitalization) {
  std::string formatted(text);
  switch (capitalization) {
    case Capitalization::UPPER:
      std::transform(formatted.begin(), formatted.end(), formatted.begin(), ToUpper);
      break;
    case Capitalization::TITLE:
      if (!formatted.empty()) formatted.front() = ToUpper(formatted.front());
      break;
    default:
      std::transform(formatted.begin(), formatted.end(), formatted.begin(), ToLower);
      break;
  }
  return formatted;
}

int NameGenerator::CurrentYear() {
  return sky::WallClock::ToCivil(sky::WallClock::NowLocalTicks()).year;
}

}  // namespace sky
