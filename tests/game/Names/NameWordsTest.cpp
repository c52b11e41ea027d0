/*
 * Pins the contents of the two word lists by walking them directly, with no random draws. Two
 * small predicates sort words into all lower case or title case, and each test applies them to one
 * list before checking its order, repeats, ends or lengths. The tests share no state and can run
 * in any order.
 */
#include "game/Names/NameWords.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <string>

namespace sky::test {

namespace {

using NameWords::ADJECTIVES;
using NameWords::NAMES;

bool IsLowerWord(std::string_view word) {
  return !word.empty() && std::all_of(word.begin(), word.end(), [](char c) { return c >= 'a' && c <= 'z'; });
}

// The tail must be lower case too, so an inner capital fails: "DeLuca" leaves "eLuca".
bool IsTitleWord(std::string_view word) {
  return word.size() >= 2 && word.front() >= 'A' && word.front() <= 'Z' && IsLowerWord(word.substr(1));
}

TEST(NameWordsTest, AdjectivesAreLowerCaseWordsInStrictAlphabeticalOrder) {
  for (std::string_view word : ADJECTIVES)
    EXPECT_TRUE(IsLowerWord(word)) << "'" << word << "'";
  // Strictly increasing also means no word is listed twice.
  const auto unordered = std::adjacent_find(ADJECTIVES.begin(), ADJECTIVES.end(),
                                            [](std::string_view a, std::string_view b) { return a >= b; });
  // adjacent_find returns the first word of the offending pair, so the word after it exists and
  // can be printed.
  if (unordered != ADJECTIVES.end()) {
    ADD_FAILURE() << "out of order or doubled: '" << *unordered << "', '" << *(unordered + 1) << "'";
  }
  EXPECT_EQ(std::set<std::string_view>(ADJECTIVES.begin(), ADJECTIVES.end()).size(), ADJECTIVES.size());

  const std::array<std::string_view, 4> first{"abandoned", "able", "absolute", "adorable"};
  EXPECT_TRUE(std::equal(first.begin(), first.end(), ADJECTIVES.begin()));
  EXPECT_EQ(ADJECTIVES[ADJECTIVES.size() - 2], "zesty");
  EXPECT_EQ(ADJECTIVES.back(), "zigzag");
}

TEST(NameWordsTest, NamesAreDistinctTitleCaseGivenNamesPlusTheTwoTitles) {
  std::set<std::string_view> lowerCaseEntries;
  size_t shortest = SIZE_MAX, longest = 0;
  for (std::string_view name : NAMES) {
    // Lower-case entries are collected and not measured; otherwise "mr" alone would satisfy the
    // bound on the shortest name.
    if (IsLowerWord(name)) {
      lowerCaseEntries.insert(name);
      continue;
    }
    EXPECT_TRUE(IsTitleWord(name)) << "'" << name << "'";
    shortest = std::min(shortest, name.size());
    longest = std::max(longest, name.size());
  }
  EXPECT_EQ(lowerCaseEntries, (std::set<std::string_view>{"mr", "mrs"}));
  EXPECT_EQ(std::set<std::string_view>(NAMES.begin(), NAMES.end()).size(), NAMES.size());
  // Short names are never clipped and long ones often are, so the list needs both.
  EXPECT_LE(shortest, 3u);
  EXPECT_GE(longest, 9u);
}

}  // namespace

}  // namespace sky::test
