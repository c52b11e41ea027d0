/*
 * Checks the parser of level descriptions by giving ParseLevelDescription small texts and
 * comparing either the description it returns or the messages it leaves in the caller's vector. A
 * good text must yield a value; a bad one must yield none, with messages that open with the file
 * name and, where a line is to blame, its number. Numbers start at 1 and count comments and blank
 * lines too, so a line added to a text here shifts the numbers expected of it. The last test
 * carries the description on through LayOutLevel and BuildLevelTemplate and looks at the JSON
 * root.
 */
#include "tools/leveltool/LevelDescription.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/leveltool/LevelConstants.h"
#include "tools/leveltool/LevelLayout.h"
#include "tools/leveltool/LevelTemplateWriter.h"

#include <nlohmann/json.hpp>

namespace sky::leveltool {
namespace {

constexpr const char* VALID = R"(# a comment line
level name=Test characters=3 opponentspeed=8.5 opponentacceleration=30

stage width=16 depth=14 climb=3.5   # trailing comment
bridge x=-4
bridge x=0 dir=left
bridge x=4 dir=right angle=12.5 canreturn playeronly
dummy x=1 z=-2
decoration x=-6 z=5
decoration x=6 z=5
notcollectible x=0 z=1 width=4 depth=2
stage width=12 depth=10 climb=2 x=-1.5
bridge x=0
podium width=14
)";

TEST(LevelDescriptionTest, ReadsEveryStatement) {
  std::vector<std::string> errors;
  std::optional<LevelDescription> level = ParseLevelDescription(VALID, "Test.level", errors);
  // The message is put together only when the check fails, and the empty() test keeps front() from
  // being called on an empty vector.
  ASSERT_TRUE(level) << (errors.empty() ? "" : errors.front());
  EXPECT_EQ(level->name, "Test");
  EXPECT_EQ(level->characters, 3);
  EXPECT_FLOAT_EQ(level->opponentSpeed, 8.5f);
  EXPECT_FLOAT_EQ(level->opponentAcceleration, 30);
  // Sizes are asserted rather than expected, because the lines after them index the vectors and
  // would read past the end if an element were missing.
  ASSERT_EQ(level->stages.size(), 2u);

  const StageDescription& first = level->stages[0];
  EXPECT_EQ(first.line, 4);
  EXPECT_FLOAT_EQ(first.width, 16);
  EXPECT_FLOAT_EQ(first.depth, 14);
  EXPECT_FLOAT_EQ(first.climb, 3.5f);
  // The first stage gives no x and must land at 0; the second gives x=-1.5, checked further down.
  EXPECT_FLOAT_EQ(first.x, 0);
  ASSERT_EQ(first.bridges.size(), 3u);
  EXPECT_EQ(first.bridges[0].turn, BridgeTurn::FORWARD);
  // The three bridges cover the three ways an angle comes about: no dir gives 0, dir=left without
  // an angle gives DEFAULT_TURN_ANGLE, and dir=right angle=12.5 keeps the authored value.
  EXPECT_FLOAT_EQ(first.bridges[0].angle, 0);
  EXPECT_EQ(first.bridges[1].turn, BridgeTurn::LEFT);
  EXPECT_FLOAT_EQ(first.bridges[1].angle, DEFAULT_TURN_ANGLE);
  EXPECT_EQ(first.bridges[2].turn, BridgeTurn::RIGHT);
  EXPECT_FLOAT_EQ(first.bridges[2].angle, 12.5f);
  EXPECT_TRUE(first.bridges[2].canReturn);
  // The flag and the field have opposite senses: playeronly turns nonPlayersCanPass off, and a
  // bridge without the flag, such as the first, leaves it on.
  EXPECT_FALSE(first.bridges[2].nonPlayersCanPass);
  EXPECT_TRUE(first.bridges[0].nonPlayersCanPass);
  EXPECT_EQ(first.bridges[2].line, 7);
  ASSERT_TRUE(first.dummy);
  EXPECT_FLOAT_EQ(first.dummy->z, -2);
  EXPECT_EQ(first.decorations.size(), 2u);
  ASSERT_EQ(first.notCollectible.size(), 1u);
  EXPECT_FLOAT_EQ(first.notCollectible[0].width, 4);

  EXPECT_FLOAT_EQ(level->stages[1].x, -1.5f);
  EXPECT_FLOAT_EQ(level->podium.width, 14);
  EXPECT_FLOAT_EQ(level->podium.depth, 10);  // the default
  EXPECT_EQ(level->podium.line, 14);
}

// The level line here has no name, so the name comes from the path with its folder and extension
// dropped: dir/Map7.level gives Map7. The bare "bridge" line also shows that a bridge may leave
// out x.
TEST(LevelDescriptionTest, NamesTheRootAfterTheFileUnlessTold) {
  std::vector<std::string> errors;
  std::optional<LevelDescription> level = ParseLevelDescription(
      "level characters=1\nstage width=8 depth=8 climb=2\nbridge\npodium\n", "dir/Map7.level", errors);
  ASSERT_TRUE(level) << (errors.empty() ? "" : errors.front());
  EXPECT_EQ(level->name, "Map7");
}

// One row of the table of mistakes: a label printed when the row fails, the description to parse
// and the message it must produce.
struct BadCase {
  const char* what;
  std::string text;
  std::string error;  // the whole first message
};

// A description that is fine apart from the line each case adds (as line 3) or replaces.
std::string With(const std::string& line) {
  return "level characters=2\nstage width=12 depth=12 climb=3\n" + line + "\nbridge x=0\npodium\n";
}

// Messages are compared in full, so a change to their wording, to a range or to the keys a
// statement takes has to be made here as well.
TEST(LevelDescriptionTest, NamesTheLineOfEveryMistake) {
  // Cases about the level line, the stage line or the order of statements spell out their whole
  // text, as With() fixes those lines. Two neighbouring cases separate the climb rules: 3.1 / 0.25
  // = 12.4 is not a whole number of steps, while 0.25 is one step but lies below the minimum of
  // 0.5. A missing level or podium line has no line to point at, so its message carries the file
  // name alone. The overlong case passes the limit through trailing spaces, so these count towards
  // the length.
  const std::vector<BadCase> cases = {
      {"unknown statement", With("bridgee x=1"),
       "M.level:3: unknown statement \"bridgee\" (statements: level, stage, bridge, elevator, trampoline, "
       "slide, spinner, water, dummy, decoration, notcollectible, powerup, podium)"},
      {"unknown key", With("bridge y=1"),
       "M.level:3: unknown key \"y\" for \"bridge\" (it takes x, dir, angle, canreturn, playeronly, ladder)"},
      {"unknown flag", With("bridge x=1 fast"),
       "M.level:3: unknown flag \"fast\" for \"bridge\" (it takes x, dir, angle, canreturn, playeronly, "
       "ladder)"},
      {"repeated key", With("bridge x=1 x=2"), "M.level:3: \"x\" is given twice"},
      {"empty value", With("bridge x="), "M.level:3: \"x\" has no value"},
      {"not a number", With("bridge x=left"), "M.level:3: \"x\" must be a number, not \"left\""},
      {"trailing junk", With("bridge x=1m"), "M.level:3: \"x\" must be a number, not \"1m\""},
      {"not finite", With("bridge x=inf"), "M.level:3: \"x\" must be a number, not \"inf\""},
      {"bad choice", With("bridge dir=up"),
       "M.level:3: \"dir\" must be one of forward, left, right, not \"up\""},
      {"angle without a turn", With("bridge angle=10"), "M.level:3: \"angle\" needs dir=left or dir=right"},
      {"angle out of range", With("bridge dir=left angle=60"),
       "M.level:3: \"angle\" must be from 5 to 40, not 60"},
      {"missing key", With("dummy x=1"), "M.level:3: \"z\" is missing"},
      {"second dummy", With("dummy x=1 z=1\ndummy x=2 z=2"),
       "M.level:4: the stage already has a dummy (line 3)"},
      {"climb not in steps", "level characters=2\nstage width=12 depth=12 climb=3.1\nbridge\npodium\n",
       "M.level:2: \"climb\" must be a whole number of 0.25 m steps"},
      {"climb too short", "level characters=2\nstage width=12 depth=12 climb=0.25\nbridge\npodium\n",
       "M.level:2: \"climb\" must be from 0.5 to 10, not 0.25"},
      {"too many characters", "level characters=7\nstage width=12 depth=12 climb=3\nbridge\npodium\n",
       "M.level:1: \"characters\" must be from 1 to 6, not 7"},
      {"opponents too fast",
       "level characters=2 opponentspeed=30\nstage width=12 depth=12 climb=3\nbridge\npodium\n",
       "M.level:1: \"opponentspeed\" must be from 2 to 14, not 30"},
      {"characters not whole", "level characters=2.5\nstage width=12 depth=12 climb=3\nbridge\npodium\n",
       "M.level:1: \"characters\" must be a whole number, not \"2.5\""},
      {"bad name", "level name=../x characters=2\nstage width=12 depth=12 climb=3\nbridge\npodium\n",
       "M.level:1: \"name\" must be letters, digits and '_' (at most 64), not \"../x\""},
      {"level not first", "stage width=12 depth=12 climb=3\nlevel characters=2\nbridge\npodium\n",
       "M.level:1: the first statement must be \"level\""},
      {"level twice",
       "level characters=2\nlevel characters=3\nstage width=12 depth=12 climb=3\nbridge\npodium\n",
       "M.level:2: \"level\" is given twice"},
      {"bridge before a stage",
       "level characters=2\nbridge x=0\nstage width=12 depth=12 climb=3\nbridge\npodium\n",
       "M.level:2: \"bridge\" needs a \"stage\" line above it"},
      {"after the podium", "level characters=2\nstage width=12 depth=12 climb=3\nbridge\npodium\nbridge\n",
       "M.level:5: nothing may follow the \"podium\" line"},
      {"stage without bridge", "level characters=2\nstage width=12 depth=12 climb=3\npodium\n",
       "M.level:2: the stage has no bridge"},
      {"only ways back down",
       "level characters=2\nstage width=12 depth=12 climb=3\nbridge x=-3 canreturn\nbridge x=3 "
       "canreturn\npodium\n",
       "M.level:2: every bridge of the stage is a way back down (canreturn); one must lead on"},
      {"no podium", "level characters=2\nstage width=12 depth=12 climb=3\nbridge\n",
       "M.level: there is no \"podium\" line"},
      {"no level line", "", "M.level: there is no \"level\" line"},
      {"turned ladder", With("bridge x=0 ladder dir=left"),
       "M.level:3: a ladder goes straight ahead (no \"dir\")"},
      {"ladder back down", With("bridge x=0 ladder canreturn"),
       "M.level:3: a ladder is not a way back down (\"canreturn\")"},
      {"elevator takes no z", With("elevator x=1 z=2"),
       "M.level:3: unknown key \"z\" for \"elevator\" (it takes x)"},
      {"trampoline without z", With("trampoline x=1"), "M.level:3: \"z\" is missing"},
      {"spinner too fast", With("spinner x=20 z=0 period=0.1"),
       "M.level:3: \"period\" must be from 0.5 to 60, not 0.1"},
      {"water twice", "level characters=2\nwater\nwater\nstage width=12 depth=12 climb=3\nbridge\npodium\n",
       "M.level:3: \"water\" is given twice"},
      {"slide before a stage",
       "level characters=2\nslide x=0 z=0\nstage width=12 depth=12 climb=3\nbridge\npodium\n",
       "M.level:2: \"slide\" needs a \"stage\" line above it"},
      {"overlong line", With("bridge x=0 " + std::string(MAX_LINE_LENGTH, ' ')),
       "M.level:3: the line is longer than 1000 characters"},
  };
  for (const BadCase& c : cases) {
    // A fresh vector for each case, so front() cannot be a message left by the case before.
    std::vector<std::string> errors;
    EXPECT_FALSE(ParseLevelDescription(c.text, "M.level", errors)) << c.what;
    // This has to be fatal, since front() on an empty vector is undefined.
    ASSERT_FALSE(errors.empty()) << c.what;
    // Only the first message is compared; a case may produce more after it.
    EXPECT_EQ(errors.front(), c.error) << c.what;
  }
}

TEST(LevelDescriptionTest, ReportsEveryBadLineAtOnce) {
  std::vector<std::string> errors;
  EXPECT_FALSE(ParseLevelDescription(With("bridge x=q\nbridge dir=up"), "M.level", errors));
  ASSERT_EQ(errors.size(), 2u);
  // rfind with start position 0 can match only at the very beginning, so a result of 0 means that
  // the message starts with this prefix.
  EXPECT_EQ(errors[0].rfind("M.level:3: ", 0), 0u);
  EXPECT_EQ(errors[1].rfind("M.level:4: ", 0), 0u);
}

// Follows one optional key from the text to the template: an authored pace adds a component to the
// root, and a level line without one adds nothing.
TEST(LevelDescriptionTest, TheOpponentsPaceReachesTheTemplateRootOnlyWhenAuthored) {
  struct Case {
    const char* levelLine;
    // How many components the root must have: two with a pace, one without.
    size_t components;
  };
  for (const Case& c : {Case{"level characters=1 opponentspeed=9", 2}, Case{"level characters=1", 1}}) {
    std::vector<std::string> errors;
    const std::string text = std::string(c.levelLine) + "\nstage width=12 depth=12 climb=3\nbridge\npodium\n";
    std::optional<LevelDescription> description = ParseLevelDescription(text, "P.level", errors);
    ASSERT_TRUE(description) << errors.front();
    std::optional<LevelLayout> layout = LayOutLevel(*description, errors);
    ASSERT_TRUE(layout) << errors.front();
    const nlohmann::ordered_json root = BuildLevelTemplate(*layout);
    // Fatal because the checks below read element 1, and indexing a const JSON array past its end
    // is undefined.
    ASSERT_EQ(root["components"].size(), c.components) << c.levelLine;
    if (c.components == 2) {
      EXPECT_EQ(root["components"][1]["type"], "OpponentPace");
      EXPECT_EQ(root["components"][1]["speed"], 9);
      // Only the speed was authored, so the component must leave the acceleration out rather than
      // write some value for it.
      EXPECT_FALSE(root["components"][1].contains("acceleration"));
    }
  }
}

}  // namespace
}  // namespace sky::leveltool
