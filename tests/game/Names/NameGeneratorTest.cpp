#include "game/Names/NameGenerator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "Framework/Core/CRandom.h"
#include "engine/services/WallClock.h"

namespace sky::test {

namespace {

using Capitalization = NameGenerator::Capitalization;
using Utils::CRandom;

// Later than any real clock these tests run on, so a year this late can only come from the faked clock.
constexpr int CLOCK_YEAR = 2031;
constexpr int SEED_COUNT = 20000;
constexpr std::array<Capitalization, 3> ALL_CAPITALIZATIONS{Capitalization::LOWER, Capitalization::UPPER,
                                                            Capitalization::TITLE};

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}
bool IsLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool IsSeparator(char c) {
  return c == '-' || c == '_';
}

bool IsAllLetters(const std::string& text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), IsLetter);
}

// The digits are the tail of some year from first to last.
bool IsTailOfYearIn(const std::string& digits, int first, int last) {
  for (int year = first; year <= last; ++year) {
    const std::string text = std::to_string(year);
    if (text.size() >= digits.size() && text.compare(text.size() - digits.size(), digits.size(), digits) == 0)
      return true;
  }
  return false;
}

bool IsTailOfRecentYear(const std::string& digits, int currentYear) {
  return IsTailOfYearIn(digits, currentYear - NameGenerator::YEAR_SPAN, currentYear);
}

std::vector<std::string> DigitRuns(const std::string& text) {
  std::vector<std::string> runs;
  for (size_t i = 0; i < text.size();) {
    if (!IsDigit(text[i])) {
      ++i;
      continue;
    }
    size_t end = i;
    while (end < text.size() && IsDigit(text[end]))
      ++end;
    runs.push_back(text.substr(i, end - i));
    i = end;
  }
  return runs;
}

// Every word a name can be built from, in each capitalization.
struct Vocabulary {
  std::set<std::string> names[3];       // listed entries, by capitalization
  std::set<std::string> adjectives[3];  // by capitalization
  std::set<std::string> anyWholeWord;   // any listed word in any capitalization

  Vocabulary() {
    for (Capitalization c : ALL_CAPITALIZATIONS) {
      const auto i = static_cast<size_t>(c);
      for (std::string_view name : NameGenerator::NAMES)
        names[i].insert(NameGenerator::Format(name, c));
      for (std::string_view adjective : NameGenerator::ADJECTIVES)
        adjectives[i].insert(NameGenerator::Format(adjective, c));
      anyWholeWord.insert(names[i].begin(), names[i].end());
      anyWholeWord.insert(adjectives[i].begin(), adjectives[i].end());
    }
  }

  [[nodiscard]] const std::set<std::string>& Names(Capitalization c) const {
    return names[static_cast<size_t>(c)];
  }
  [[nodiscard]] const std::set<std::string>& Adjectives(Capitalization c) const {
    return adjectives[static_cast<size_t>(c)];
  }

  // The text is the first letters of a listed name long enough to be cut that far, in one capitalization.
  [[nodiscard]] bool IsNameCut(const std::string& text) const {
    for (std::string_view name : NameGenerator::NAMES) {
      if (name.size() <= 3 || text.size() < 2 || text.size() + 2 > name.size()) continue;
      for (Capitalization c : ALL_CAPITALIZATIONS)
        if (NameGenerator::Format(name.substr(0, text.size()), c) == text) return true;
    }
    return false;
  }
};

const Vocabulary& Words() {
  static const Vocabulary words;
  return words;
}

class NameGeneratorTest : public ::testing::Test {
 protected:
  void SetUp() override { sky::WallClock::SetFake(sky::WallClock::FromCivil(CLOCK_YEAR, 6, 15, 12)); }
  void TearDown() override { sky::WallClock::ClearFake(); }

  // Generate() after seeding with 0, 1, 2, ...: one fixed name per seed.
  static const std::vector<std::string>& NamesBySeed() {
    static const std::vector<std::string> generated = [] {
      std::vector<std::string> out;
      for (int seed = 0; seed < SEED_COUNT; ++seed) {
        CRandom::Seed(seed);
        out.push_back(NameGenerator::Generate());
      }
      return out;
    }();
    return generated;
  }
};

TEST(NameGeneratorFormatTest, AppliesTheCapitalization) {
  struct Case {
    std::string text;
    Capitalization capitalization;
    std::string expected;
  };
  const std::vector<Case> cases{
      {"zigzag", Capitalization::UPPER, "ZIGZAG"},
      {"Oliver", Capitalization::UPPER, "OLIVER"},
      {"Oliver", Capitalization::LOWER, "oliver"},
      {"ZESTY", Capitalization::LOWER, "zesty"},
      // TITLE raises the first letter and leaves the rest as it was given.
      {"zigzag", Capitalization::TITLE, "Zigzag"},
      {"Oliver", Capitalization::TITLE, "Oliver"},
      {"mrs", Capitalization::TITLE, "Mrs"},
      {"deLuca", Capitalization::TITLE, "DeLuca"},
      {"1987", Capitalization::UPPER, "1987"},
      {"jo_87-x", Capitalization::UPPER, "JO_87-X"},
      {"", Capitalization::TITLE, ""},
      {"", Capitalization::UPPER, ""},
      // A value outside the enumeration counts as lower case.
      {"Lottie", static_cast<Capitalization>(7), "lottie"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NameGenerator::Format(c.text, c.capitalization), c.expected)
        << "'" << c.text << "' as " << static_cast<int>(c.capitalization);
  }
}

TEST_F(NameGeneratorTest, SameSeedSameNameAndSeedsVary) {
  CRandom::Seed(42);
  const std::string first = NameGenerator::Generate();
  CRandom::Seed(42);
  EXPECT_EQ(NameGenerator::Generate(), first);

  const std::vector<std::string>& generated = NamesBySeed();
  const std::set<std::string> distinct(generated.begin(), generated.begin() + 200);
  EXPECT_GT(distinct.size(), 190u);
}

TEST_F(NameGeneratorTest, ReachesTheNicknameShapes) {
  const Vocabulary& words = Words();
  struct Shape {
    const char* description;
    std::function<bool(const std::string&)> matches;
  };
  const std::vector<Shape> shapes{
      {"a single lower-case given name",
       [&](const std::string& name) {
         return words.Names(Capitalization::LOWER).count(name) > 0 && name != "mr" && name != "mrs";
       }},
      {"an adjective, '_' and a two-digit year",
       [&](const std::string& name) {
         const size_t cut = name.find('_');
         if (cut == std::string::npos || name.size() != cut + 3) return false;
         const std::string year = name.substr(cut + 1);
         return words.Adjectives(Capitalization::LOWER).count(name.substr(0, cut)) > 0 && IsDigit(year[0]) &&
                IsDigit(year[1]) && IsTailOfRecentYear(year, CLOCK_YEAR);
       }},
      {"an upper-case given name and adjective joined directly",
       [&](const std::string& name) {
         for (size_t cut = 1; cut < name.size(); ++cut) {
           const std::string head = name.substr(0, cut), tail = name.substr(cut);
           const auto& upperNames = words.Names(Capitalization::UPPER);
           const auto& upperAdjectives = words.Adjectives(Capitalization::UPPER);
           if ((upperNames.count(head) && upperAdjectives.count(tail)) ||
               (upperAdjectives.count(head) && upperNames.count(tail)))
             return true;
         }
         return false;
       }},
      {"the first three letters of a longer given name",
       [&](const std::string& name) {
         return name.size() == 3 && IsAllLetters(name) && words.anyWholeWord.count(name) == 0 &&
                words.IsNameCut(name);
       }},
  };

  const std::vector<std::string>& generated = NamesBySeed();
  for (const Shape& shape : shapes) {
    const auto found = std::find_if(generated.begin(), generated.end(), shape.matches);
    EXPECT_NE(found, generated.end()) << "no seed below " << SEED_COUNT << " gives " << shape.description;
  }
}

TEST_F(NameGeneratorTest, EveryNameIsWellFormedAndItsYearIsRecentAndNeverAlone) {
  int earliestWholeYear = CLOCK_YEAR + 1, latestWholeYear = 0;
  std::map<char, int> separatorsSeen;
  for (size_t seed = 0; seed < NamesBySeed().size(); ++seed) {
    const std::string& name = NamesBySeed()[seed];
    SCOPED_TRACE("seed " + std::to_string(seed) + ": '" + name + "'");
    ASSERT_GE(name.size(), 2u);
    ASSERT_TRUE(std::all_of(name.begin(), name.end(),
                            [](char c) { return IsLetter(c) || IsDigit(c) || IsSeparator(c); }));
    // A name that is only a year (maybe with a separator) is not a name.
    EXPECT_TRUE(std::any_of(name.begin(), name.end(), IsLetter));
    // Separators only ever go between two parts.
    EXPECT_FALSE(IsSeparator(name.back()));
    const auto separatorCount = std::count_if(name.begin(), name.end(), IsSeparator);
    EXPECT_LE(separatorCount, 1);
    for (char c : name)
      if (IsSeparator(c)) ++separatorsSeen[c];

    const std::vector<std::string> years = DigitRuns(name);
    ASSERT_LE(years.size(), 1u);
    if (years.empty()) continue;
    EXPECT_TRUE(IsTailOfRecentYear(years.front(), CLOCK_YEAR));
    if (years.front().size() == 4) {
      earliestWholeYear = std::min(earliestWholeYear, std::stoi(years.front()));
      latestWholeYear = std::max(latestWholeYear, std::stoi(years.front()));
    }
  }
  // The whole window of years is used, counted from the faked clock.
  EXPECT_EQ(earliestWholeYear, CLOCK_YEAR - NameGenerator::YEAR_SPAN);
  EXPECT_EQ(latestWholeYear, CLOCK_YEAR);
  EXPECT_GT(separatorsSeen['-'], 0);
  EXPECT_GT(separatorsSeen['_'], 0);
}

TEST_F(NameGeneratorTest, ShortNamesAreNeverClipped) {
  // A two-letter result can only be a whole two-letter word: a cut of the front never leaves fewer than
  // three characters, and a name of two or three characters has no front to cut.
  const Vocabulary& words = Words();
  int shortNames = 0;
  for (const std::string& name : NamesBySeed()) {
    if (name.size() > 2) continue;
    ++shortNames;
    EXPECT_TRUE(words.anyWholeWord.count(name) > 0 || words.IsNameCut(name)) << "'" << name << "'";
  }
  EXPECT_GT(shortNames, 100);
}

TEST_F(NameGeneratorTest, GetNameCutsSomeLongerNamesToTheirFirstLetters) {
  const std::set<std::string_view> listed(NameGenerator::NAMES.begin(), NameGenerator::NAMES.end());
  CRandom::Seed(7);
  constexpr int DRAWS = 5000;
  int cut = 0;
  size_t shortestCut = SIZE_MAX;
  for (int i = 0; i < DRAWS; ++i) {
    const std::string name = NameGenerator::GetName();
    if (listed.count(name)) continue;
    ++cut;
    shortestCut = std::min(shortestCut, name.size());
    // Cut names are kept in their listed case, only shorter.
    EXPECT_TRUE(Words().IsNameCut(name) && IsAllLetters(name) && name.front() >= 'A' && name.front() <= 'Z')
        << "'" << name << "'";
  }
  EXPECT_EQ(shortestCut, 2u);
  // A quarter of the names longer than three letters (most of the list) are cut.
  EXPECT_GT(cut, DRAWS * 17 / 100);
  EXPECT_LT(cut, DRAWS * 25 / 100);
}

TEST(NameGeneratorWordsTest, GetAdjectiveDrawsAcrossTheWholeList) {
  const std::set<std::string_view> listed(NameGenerator::ADJECTIVES.begin(), NameGenerator::ADJECTIVES.end());
  CRandom::Seed(11);
  std::set<std::string> seen;
  for (int i = 0; i < 3000; ++i) {
    const std::string adjective = NameGenerator::GetAdjective();
    EXPECT_EQ(listed.count(adjective), 1u) << "'" << adjective << "'";
    seen.insert(adjective);
  }
  EXPECT_GT(seen.size(), 1000u);
}

TEST(NameGeneratorYearTest, YearsComeWholeOrAsTheirLastDigits) {
  struct Case {
    int currentYear;
    int earliest, latest;
    std::set<size_t> lengths;  // how many digits the year texts have
  };
  // A year shorter than four digits keeps what it has where a cut would leave nothing.
  const std::vector<Case> cases{
      {2031, 1961, 2031, {4, 2, 1}},
      {150, 80, 150, {3, 2, 1}},  // "80".."99" always whole; "100".."150" whole or the last digit
      {5, 1, 5, {1}},             // the clock's first years: a single digit, whole
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("current year " + std::to_string(c.currentYear));
    CRandom::Seed(c.currentYear);
    std::set<size_t> lengths;
    for (int i = 0; i < 4000; ++i) {
      const std::string year = NameGenerator::GetYear(c.currentYear);
      ASSERT_FALSE(year.empty());
      ASSERT_TRUE(std::all_of(year.begin(), year.end(), IsDigit)) << year;
      ASSERT_TRUE(IsTailOfYearIn(year, c.earliest, c.latest)) << year;
      lengths.insert(year.size());
    }
    EXPECT_EQ(lengths, c.lengths);
  }
}

TEST(NameGeneratorYearTest, FourDigitYearsSplitHalfWholeTwoFifthsTwoDigitsOneTenthOneDigit) {
  CRandom::Seed(3);
  constexpr int DRAWS = 10000;
  std::map<size_t, int> byLength;
  for (int i = 0; i < DRAWS; ++i)
    ++byLength[NameGenerator::GetYear(CLOCK_YEAR).size()];
  EXPECT_NEAR(byLength[4], DRAWS * 0.5, DRAWS * 0.03);
  EXPECT_NEAR(byLength[2], DRAWS * 0.4, DRAWS * 0.03);
  EXPECT_NEAR(byLength[1], DRAWS * 0.1, DRAWS * 0.02);
}

TEST_F(NameGeneratorTest, TheYearFollowsTheWallClock) {
  EXPECT_EQ(NameGenerator::CurrentYear(), CLOCK_YEAR);
  sky::WallClock::SetFake(sky::WallClock::FromCivil(1999, 12, 31, 23, 59, 59));
  EXPECT_EQ(NameGenerator::CurrentYear(), 1999);
  CRandom::Seed(5);
  for (int i = 0; i < 500; ++i) {
    const std::string year = NameGenerator::GetYear();
    if (year.size() == 4) {
      EXPECT_GE(std::stoi(year), 1929);
      EXPECT_LE(std::stoi(year), 1999);
    }
  }
}

}  // namespace

}  // namespace sky::test
