// The "powerup" statement: read, laid out clear of what else stands on the stage, written as the game's
// power-up template, and accepted by the check (which refuses one that floats off its stage).
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/tools/leveltool/TemplateEdits.h"
#include "tools/leveltool/LevelCheck.h"
#include "tools/leveltool/LevelConstants.h"
#include "tools/leveltool/LevelDescription.h"
#include "tools/leveltool/LevelLayout.h"
#include "tools/leveltool/LevelTemplateWriter.h"

namespace sky::leveltool {
namespace {

using Json = nlohmann::json;

const std::string ASSETS = std::string(SKYSTAIRS_SOURCE_DIR) + "/assets";

// A two-stage level with a dummy and a trampoline on the first stage; each case adds its line as line 6.
std::string With(const std::string& line) {
  return "level characters=1\n"
         "stage width=16 depth=14 climb=3\n"
         "bridge x=-4\n"
         "dummy x=4 z=-3\n"
         "trampoline x=4 z=2\n" +
         line +
         "\nstage width=16 depth=12 climb=3\n"
         "bridge x=0\n"
         "podium\n";
}

// Parsing and layout add to the same error list, so a case need not know which of the two refuses
// its line. A failed parse returns at once, as there is then no description to lay out.
std::optional<LevelLayout> LayOut(const std::string& text, std::vector<std::string>& errors) {
  std::optional<LevelDescription> description = ParseLevelDescription(text, "P.level", errors);
  if (!description) return std::nullopt;
  return LayOutLevel(*description, errors);
}

TEST(PowerUpStatementTest, GoodLinesPlaceTheKindTheySay) {
  struct Case {
    const char* line;
    PowerUpKind kind;
    // Compared only when the kind is BONUS; the other rows carry a value just to fill the field.
    int bonusCount;
  };
  // A line without kind is random, and a bonus without count is the small one. In the last case
  // the power-up at x=1.9 is 2.1 from the dummy at x=4 on the same z, just outside the 2.00 that
  // the dummy keeps clear.
  const Case cases[] = {
      {"powerup x=-2 z=-3", PowerUpKind::RANDOM, SMALL_BONUS},
      {"powerup x=-2 z=-3 kind=random", PowerUpKind::RANDOM, SMALL_BONUS},
      {"powerup x=-2 z=-3 kind=magnet", PowerUpKind::MAGNET, SMALL_BONUS},
      {"powerup x=-2 z=-3 kind=speed", PowerUpKind::SPEED, SMALL_BONUS},
      {"powerup x=-2 z=-3 kind=bonus", PowerUpKind::BONUS, SMALL_BONUS},
      {"powerup x=-2 z=-3 kind=bonus count=10", PowerUpKind::BONUS, LARGE_BONUS},
      // Beside the dummy's reach, and two of them side by side.
      {"powerup x=1.9 z=-3 kind=speed\npowerup x=-2 z=-3", PowerUpKind::SPEED, SMALL_BONUS},
  };
  for (const Case& c : cases) {
    std::vector<std::string> errors;
    std::optional<LevelLayout> level = LayOut(With(c.line), errors);
    ASSERT_TRUE(level) << c.line << ": " << errors.front();
    // The added line stands before the second stage line, so its power-ups belong to the first
    // stage.
    const std::vector<PowerUpLayout>& powerUps = level->stages[0].powerUps;
    ASSERT_FALSE(powerUps.empty()) << c.line;
    // The layout keeps the line of the description, which is what lets a later message name it.
    EXPECT_EQ(powerUps[0].line, 6) << c.line;
    EXPECT_EQ(powerUps[0].kind, c.kind) << c.line;
    if (c.kind == PowerUpKind::BONUS) {
      EXPECT_EQ(powerUps[0].bonusCount, c.bonusCount) << c.line;
    }
  }
}

TEST(PowerUpStatementTest, BadLinesAreRefusedWithTheirReason) {
  struct Case {
    const char* what;
    std::string line;
    std::string error;  // the first message
  };
  // The numbers sit close to the limits. Half the stage's width is 8 and half its depth 7, yet
  // x=7.8 and z=-6.9 are refused, so a centre above the stage is not enough. At z=-1.5 the
  // power-up is 1.5 from the dummy at z=-3, less than 2.00. A count of 7 is in the range 5 to 10
  // but is neither size, while 50 already fails the range. Of two power-ups that collide, the
  // later line is refused and the earlier one named.
  const std::vector<Case> cases = {
      {"no z", "powerup x=1", "P.level:6: \"z\" is missing"},
      {"unknown kind", "powerup x=1 z=0 kind=shield",
       "P.level:6: \"kind\" must be one of random, magnet, speed, bonus, not \"shield\""},
      {"count of a magnet", "powerup x=1 z=0 kind=magnet count=5", "P.level:6: \"count\" needs kind=bonus"},
      {"count of a random one", "powerup x=1 z=0 count=10", "P.level:6: \"count\" needs kind=bonus"},
      {"count between the sizes", "powerup x=1 z=0 kind=bonus count=7",
       "P.level:6: \"count\" must be 5 or 10, not 7"},
      {"count out of range", "powerup x=1 z=0 kind=bonus count=50",
       "P.level:6: \"count\" must be from 5 to 10, not 50"},
      {"unknown key", "powerup x=1 z=0 y=2",
       "P.level:6: unknown key \"y\" for \"powerup\" (it takes x, z, kind, count)"},
      {"off the island", "powerup x=7.8 z=0", "P.level:6: the power-up is off the stage"},
      {"beyond the back edge", "powerup x=0 z=-6.9", "P.level:6: the power-up is off the stage"},
      {"on the bridge's foot", "powerup x=-4 z=5", "P.level:6: this power-up runs into bridge 1 (line 3)"},
      {"on the trampoline", "powerup x=3.5 z=2.5",
       "P.level:6: this power-up runs into the trampoline (line 5)"},
      {"in the dummy's reach", "powerup x=4 z=-1.5",
       "P.level:6: the power-up is within 2.00 of the dummy (line 4)"},
      {"on another power-up", "powerup x=-1 z=-3\npowerup x=-1.5 z=-2.5",
       "P.level:7: this power-up runs into the power-up (line 6)"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> errors;
    EXPECT_FALSE(LayOut(With(c.line), errors)) << c.what;
    ASSERT_FALSE(errors.empty()) << c.what;
    // Only the first message is compared, and compared whole; further messages would not fail the
    // case.
    EXPECT_EQ(errors.front(), c.error) << c.what;
  }
  std::vector<std::string> errors;
  // Needs its own text, because With always puts the line below a stage. The parser alone refuses
  // it, without any layout.
  EXPECT_FALSE(ParseLevelDescription(
      "level characters=1\npowerup x=0 z=0\nstage width=12 depth=12 climb=3\nbridge\npodium\n", "P.level",
      errors));
  ASSERT_FALSE(errors.empty());
  EXPECT_EQ(errors.front(), "P.level:2: \"powerup\" needs a \"stage\" line above it");
}

// Takes the line all the way to the written template. If the layout fails, the failure is recorded
// with the first error and a null Json comes back.
Json TemplateWith(const std::string& line) {
  std::vector<std::string> errors;
  std::optional<LevelLayout> level = LayOut(With(line), errors);
  EXPECT_TRUE(level) << (errors.empty() ? "" : errors.front());
  return level ? Json::parse(BuildLevelTemplate(*level).dump()) : Json();
}

std::string Describe(const std::vector<CheckProblem>& problems) {
  std::string text;
  for (const CheckProblem& problem : problems)
    text += "\n  " + FormatProblem("P.json", problem);
  return text.empty() ? " none" : text;
}

TEST(PowerUpStatementTest, TheTemplateFloatsTheGamesPowerUpAboveTheGroundAndTheCheckAcceptsIt) {
  // One power-up with a chosen kind and one without, so that both forms of the template are
  // written and checked together.
  Json level = TemplateWith("powerup x=-2 z=-3 kind=bonus count=10\npowerup x=0 z=0");
  const Json& chosen = test::At(level, "Stage1/PowerUp1");
  EXPECT_EQ(chosen["template"], POWER_UP_TEMPLATE);
  // The statement gives only x and z; the height and the tilt below come from the tool's
  // constants.
  EXPECT_EQ(chosen["position"], Json::array({-2, POWER_UP_HEIGHT, -3}));
  EXPECT_EQ(chosen["rotation"], Json::array({POWER_UP_TILT, 0, 0}));
  const Json& fields = chosen["overrides"]["components"]["PowerUp"];
  // The chosen kind is written out in full: the random draw is switched off, and the kinds not
  // chosen are stated as false too.
  EXPECT_EQ(fields["randomKind"], false);
  EXPECT_EQ(fields["isBonus"], true);
  EXPECT_EQ(fields["isMagnet"], false);
  EXPECT_EQ(fields["bonusCount"], 10);
  EXPECT_FALSE(test::At(level, "Stage1/PowerUp2").contains("overrides")) << "a random one draws its own kind";

  // Runs against the committed assets, the same template tree the game's power-up comes from.
  std::vector<CheckProblem> problems = CheckLevelTemplate(level, ASSETS);
  EXPECT_TRUE(problems.empty()) << Describe(problems);
}

TEST(PowerUpStatementTest, TheCheckRefusesAPowerUpOffItsGroundOrOfNoSingleKind) {
  struct Case {
    const char* what;
    // A plain function pointer is enough, since the edits capture nothing.
    void (*breakIt)(Json&);
    std::string message;  // the problem's message begins with this
  };
  // Each edit starts from a good small bonus at x=-2, z=-3. Moving it to x=-20 leaves the 16 wide
  // stage altogether, while a height of 4 keeps it above the ground but too far up; both get the
  // same message. Setting isSpeed beside the isBonus already there makes 2 kinds, and a count of 3
  // is neither 5 nor 10.
  const Case cases[] = {
      {"over the void",
       [](Json& level) {
         test::At(level, "Stage1/PowerUp1")["position"] = Json::array({-20, 1, -3});
       },
       "floats over no ground of its stage"},
      {"out of reach above the ground",
       [](Json& level) {
         test::At(level, "Stage1/PowerUp1")["position"] = Json::array({-2, 4, -3});
       },
       "floats over no ground of its stage"},
      {"two kinds",
       [](Json& level) {
         test::At(level, "Stage1/PowerUp1")["overrides"]["components"]["PowerUp"]["isSpeed"] = true;
       },
       "is not random (randomKind false) but has 2 kinds"},
      {"a bonus of 3",
       [](Json& level) {
         test::At(level, "Stage1/PowerUp1")["overrides"]["components"]["PowerUp"]["bonusCount"] = 3;
       },
       "is a bonus of 3 blocks"},
  };
  for (const Case& c : cases) {
    // Built anew for each case, because the edit changes it in place.
    Json level = TemplateWith("powerup x=-2 z=-3 kind=bonus");
    c.breakIt(level);
    std::vector<CheckProblem> problems = CheckLevelTemplate(level, ASSETS);
    // Exactly one problem: the edit must be reported, and must not set off complaints about the
    // rest of the level.
    ASSERT_EQ(problems.size(), 1u) << c.what << Describe(problems);
    // The level line gives no name, so the root is called P, as in the "P.level" handed to the
    // parser.
    EXPECT_EQ(problems[0].objectPath, "P/Stage1/PowerUp1") << c.what;
    EXPECT_EQ(problems[0].message.rfind(c.message, 0), 0u) << c.what << ": " << problems[0].message;
  }
}

}  // namespace
}  // namespace sky::leveltool
