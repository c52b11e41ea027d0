/*
 * Tests the path of a console line: it is split into a command name and an argument, the argument
 * is parsed to the kind the command was registered with, and the callback runs or a warning says
 * why not. Most tests use the fixture's own registry, whose callbacks append to calls so that a
 * test can see what ran and with which value. The last one goes through DebugConsole and its
 * static registry, which is filled in the loading queue. Commands belong to an owner object and
 * disappear with it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "Framework/Core/ConsoleRegistry.h"
#include "Framework/Core/DebugConsole.h"
#include "Framework/Core/ResourceManager.h"
#include "tests/Framework/Core/CoreFixture.h"

namespace sky::test {

namespace {

using sky::test::CoreFixture;
using Kind = ConsoleArgumentKind;
using sky::LogLevel;

TEST(ConsoleArgumentTest, ArgumentsParseOnlyWhenTheyFitTheirKind) {
  struct Case {
    Kind kind;
    const char* text;
    bool ok;
    // A row fills in only the value of its own kind. The others stay at zero and are compared too,
    // so parsing must not write into a field of another kind.
    int32_t intValue = 0;
    float floatValue = 0;
    bool boolValue = false;
  };
  // The whole text has to fit: "12abc" and "1.5" are no ints, and 2147483648 is one more than an
  // int32_t holds. 1e40 is beyond the float range and nan is refused although it names a float
  // value. Bool words ignore case, a string must not be empty, and NONE accepts nothing but empty
  // text.
  const Case cases[] = {
      {Kind::INT, "12", true, 12},
      {Kind::INT, "-5", true, -5},
      {Kind::INT, "+7", true, 7},
      {Kind::INT, "2147483647", true, 2147483647},
      {Kind::INT, "2147483648", false},
      {Kind::INT, "1.5", false},
      {Kind::INT, "12abc", false},
      {Kind::INT, "", false},
      {Kind::FLOAT, "0.25", true, 0, 0.25f},
      {Kind::FLOAT, "-3", true, 0, -3},
      {Kind::FLOAT, "nan", false},
      {Kind::FLOAT, "1e40", false},
      {Kind::FLOAT, "fast", false},
      {Kind::BOOL, "true", true, 0, 0, true},
      {Kind::BOOL, "OFF", true, 0, 0, false},
      {Kind::BOOL, "1", true, 0, 0, true},
      {Kind::BOOL, "maybe", false},
      {Kind::STRING, "hat crown", true},
      {Kind::STRING, "", false},
      {Kind::NONE, "", true},
      {Kind::NONE, "x", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << ConsoleRegistry::KindName(c.kind) << " \"" << c.text << "\"");
    ConsoleArgument argument;
    ASSERT_EQ(ConsoleRegistry::ParseArgument(c.kind, c.text, argument), c.ok);
    // After a refusal the argument's content is not checked, so callers should not rely on it.
    if (!c.ok) continue;
    EXPECT_EQ(argument.intValue, c.intValue);
    EXPECT_EQ(argument.floatValue, c.floatValue);
    EXPECT_EQ(argument.boolValue, c.boolValue);
    // The original text is kept for every kind, not just for strings.
    EXPECT_EQ(argument.text, c.text);
  }
  EXPECT_EQ(ConsoleRegistry::SplitWords("  hat   crown "), (std::vector<std::string>{"hat", "crown"}));
}

// Registers one command for each argument kind, all owned by managers. They are deliberately not
// in alphabetical order, which the listing test depends on.
class ConsoleRegistryTest : public CoreFixture {
 protected:
  ConsoleRegistryTest() {
    registry.AddIntCommand(managers, "progression", "level", "Loads the desired level",
                           [this](int32_t level) { calls.push_back("level " + std::to_string(level)); });
    registry.AddCommand(managers, "progression", "win", "Wins the current level",
                        [this] { calls.push_back("win"); });
    registry.AddStringCommand(managers, "skins", "unlock", "Unlocks a skin",
                              [this](const std::string& words) { calls.push_back("unlock " + words); });
    registry.AddFloatCommand(managers, "game", "speed", "Sets the time scale",
                             [this](float speed) { calls.push_back("speed " + std::to_string(speed)); });
    registry.AddBoolCommand(managers, "debug", "draw", "Debug drawing on or off",
                            [this](bool on) { calls.push_back(on ? "draw on" : "draw off"); });
  }
  ConsoleRegistry registry;
  std::vector<std::string> calls;
};

TEST_F(ConsoleRegistryTest, ALineRunsItsCommandOrWarnsNamingIt) {
  struct Case {
    const char* line;
    bool runs;
    const char* call;     // what the command recorded
    const char* warning;  // the exact warning otherwise
  };
  // Outer spaces and the case of the name do not matter, so "  Progression.Level   3 " runs
  // progression.level with 3. Spaces inside a string argument survive: "hat  crown" keeps both.
  // The speed reads 0.500000 because std::to_string writes six decimals.
  const Case cases[] = {
      {"progression.level 12", true, "level 12", nullptr},
      {"  Progression.Level   3 ", true, "level 3", nullptr},
      {"progression.win", true, "win", nullptr},
      {"skins.unlock hat  crown", true, "unlock hat  crown", nullptr},
      {"game.speed 0.5", true, "speed 0.500000", nullptr},
      {"debug.draw off", true, "draw off", nullptr},
      {"progression.lvl 3", false, nullptr, "Unknown console command \"progression.lvl\""},
      {"level 3", false, nullptr, "Unknown console command \"level\""},
      {"", false, nullptr, "Empty console command"},
      {"progression.level", false, nullptr, "Console command \"progression.level\" needs an int argument"},
      {"progression.level ten", false, nullptr,
       "Console command \"progression.level\": \"ten\" is not a valid int"},
      {"progression.win now", false, nullptr,
       "Console command \"progression.win\" takes no argument, got \"now\""},
      {"debug.draw perhaps", false, nullptr,
       "Console command \"debug.draw\": \"perhaps\" is not a valid bool"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // Calls and log both accumulate, so they are emptied for each line; otherwise an earlier row
    // could satisfy or break the counts below.
    calls.clear();
    log.Clear();
    EXPECT_EQ(registry.Execute(c.line), c.runs);
    if (c.runs) {
      EXPECT_EQ(calls, (std::vector<std::string>{c.call}));
      EXPECT_EQ(log.Count(LogLevel::Warning), 0) << log.Dump();
    } else {
      EXPECT_TRUE(calls.empty());
      EXPECT_EQ(Count(LogLevel::Warning, c.warning), 1) << log.Dump();
    }
  }
}

TEST_F(ConsoleRegistryTest, CommandsOfADestroyedOwnerAreGone) {
  auto* roadMap = sky::GameObject::Create("RoadMap");
  int runs = 0;
  registry.AddIntCommand(roadMap, "roadmap", "env", "Sets the current environment", [&](int32_t) { ++runs; });
  EXPECT_TRUE(registry.Execute("roadmap.env 2"));
  // The object is only removed in the next engine step, so the command is tried both before and
  // after it and must be refused each time.
  sky::GameObject::Destroy(roadMap);
  EXPECT_FALSE(registry.Execute("roadmap.env 2"));  // already on its way out
  engine.Step();
  EXPECT_FALSE(registry.Execute("roadmap.env 2"));
  // Only the call made before Destroy reached the callback.
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(registry.Find("roadmap.env"), nullptr);
}

TEST_F(ConsoleRegistryTest, AThrowingCommandIsLoggedAndCountsAsRun) {
  // A command may have no owner; nullptr does not stop it from running.
  registry.AddCommand(nullptr, "debug", "crash", "", [] { throw std::runtime_error("boom"); });
  // The result says that a command was found and started, not that it succeeded. The exception is
  // caught and its text ends up in the error log.
  EXPECT_TRUE(registry.Execute("debug.crash"));
  EXPECT_TRUE(log.ContainsExact(LogLevel::Error, "Console command \"debug.crash\" failed: boom"));
}

TEST_F(ConsoleRegistryTest, ListingsAreSortedAndHelpFindsACommandOrANamespace) {
  // A command with an argument shows its kind in angle brackets, one without shows none.
  EXPECT_EQ(registry.List(),
            (std::vector<std::string>{
                "debug.draw <bool> - Debug drawing on or off", "game.speed <float> - Sets the time scale",
                "progression.level <int> - Loads the desired level",
                "progression.win - Wins the current level", "skins.unlock <string> - Unlocks a skin"}));
  EXPECT_EQ(registry.Help("progression.win"),
            (std::vector<std::string>{"progression.win - Wins the current level"}));
  // A bare namespace lists its commands, here level and win.
  EXPECT_EQ(registry.Help("progression").size(), 2u);
  EXPECT_TRUE(registry.Help("nothing").empty());
}

TEST_F(ConsoleRegistryTest, RegisteringAgainReplacesAndBadNamesAreRefused) {
  registry.AddCommand(managers, "progression", "win", "Wins", [this] { calls.push_back("new win"); });
  registry.Execute("progression.win");
  // The old callback would have added "win", so a single "new win" shows that it was replaced and
  // not kept alongside.
  EXPECT_EQ(calls, (std::vector<std::string>{"new win"}));
  // The dot separates namespace from command and a space ends the name in a typed line, so neither
  // may occur inside a part.
  EXPECT_FALSE(registry.AddCommand(managers, "a.b", "c", "", [] {}));
  EXPECT_FALSE(registry.AddCommand(managers, "ns", "two words", "", [] {}));
  EXPECT_FALSE(registry.AddCommand(managers, "ns", "", "", [] {}));
  // One warning for each of the three refusals; the replacement above adds none.
  EXPECT_EQ(log.Count(LogLevel::Warning), 3);
}

TEST_F(ConsoleRegistryTest, TheConsoleManagerAddsItsOwnCommandsInItsLoadingStep) {
  // The resource manager comes first because the console queues its loading step there.
  auto* resources = managers->AddComponent<ResourceManager>();
  auto* console = managers->AddComponent<DebugConsole>();
  EXPECT_EQ(DebugConsole::instance.Get(), console);
  EXPECT_EQ(resources->QueuedNames(), (std::vector<std::string>{"DebugConsole"}));
  // The console's own commands are added in this step, so console.help and console.list depend on
  // it having run.
  resources->ProcessLoadingQueue();
  DebugConsole::Registry().AddCommand(managers, "test", "ping", "Answers",
                                      [this] { calls.push_back("pong"); });
  EXPECT_TRUE(DebugConsole::Execute("test.ping"));
  EXPECT_EQ(calls, (std::vector<std::string>{"pong"}));
  // Command output is printed (standard output), not logged.
  std::vector<std::string> printed;
  // The callback holds a reference to the local vector, so the output has to be reset before this
  // test returns.
  ConsoleRegistry::SetOutput([&](std::string_view line) { printed.emplace_back(line); });
  EXPECT_TRUE(DebugConsole::Execute("console.help test"));
  EXPECT_EQ(printed, (std::vector<std::string>{"test.ping - Answers"}));
  EXPECT_TRUE(DebugConsole::Execute("console.list"));
  // Searched for rather than compared as a whole, since printed also holds the help line and the
  // other commands.
  EXPECT_NE(std::find(printed.begin(), printed.end(), "console.list - Lists every console command"),
            printed.end());
  EXPECT_FALSE(log.ContainsExact(LogLevel::Info, "console.list - Lists every console command"));
  ConsoleRegistry::SetOutput({});
  // The manager's commands go with it.
  sky::GameObject::Destroy(managers);
  engine.Step();
  // Execute is static and can still be called without a console; it finds no command and answers
  // false.
  EXPECT_FALSE(DebugConsole::Execute("console.list"));
}

}  // namespace

}  // namespace sky::test
